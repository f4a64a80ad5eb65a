// The transcript of one run: every read the run needs and every write it
// makes, in order. record_transcript writes it from the program's own
// dialogue; minimal_batch replays it.
#pragma once

#include <cstdint>

namespace soil::bench {

inline constexpr char kTranscriptMagic[8] = {'S', 'O', 'I', 'L', 'T', 'R', 'N', '1'};

/// What a step of the transcript does.
enum class StepKind : std::uint32_t {
  kExit = 0,      ///< end the process; `length` is the exit status
  kWriteOut = 1,  ///< one write to standard output: `length` bytes follow
  kWriteErr = 2,  ///< one write to standard error: `length` bytes follow
  kOpen = 3,      ///< open the user soil file, named by the `length` bytes that follow
  kFileLine = 4,  ///< one write to the user soil file: `length` bytes follow
  kClose = 5,     ///< close the user soil file
  kReadToEnd = 6, ///< read the replies until their end
};

/// The head of a step. Before the step, at least `need` bytes of replies
/// have been read.
struct StepHead {
  std::uint64_t need;
  StepKind kind;
  std::uint32_t length;
};

} // namespace soil::bench
