// Reading one user soil file for a subcommand: its bytes from the file (or
// standard input) through the reader, in blocks, with what the subcommand
// writes about it held back until the file shows it is a user soil file, so
// that any other file gets one message alone. The reading is bounded: the
// options --max-preamble and --max-errors, which every subcommand that
// reads a user soil file takes, set its limits.
#pragma once

#include <cstdint>
#include <string>

#include "soilfile/soil_file_reader.h"

namespace CLI {
class App;
}

namespace soil::tool {

/// What a subcommand writes about the file while it is read, handed on
/// after each block once the file shows it is a user soil file (unlike
/// HeldBackOutput, which holds a whole run's standard output until it ends
/// well).
struct ReadingOutput {
  std::string out; ///< for standard output
  std::string err; ///< for standard error
};

/// Writes what `held` holds to standard output and error, in that order,
/// and empties it: what ReadSoilInput does after each block, for a
/// subcommand that may write more about a block than it should hold.
void HandOn(ReadingOutput& held);

/// Adds --max-preamble SIZE and --max-errors N to `command`; they set
/// `limits`, which must outlive the command line's parsing.
void AddReadLimitOptions(CLI::App& command, ReadLimits& limits);

/// The bytes a file (or a pipe) gives before it is read a block ahead on a
/// thread of its own (read_ahead.h): a small file is read without one.
inline constexpr std::uint64_t kReadAheadAfter = std::uint64_t{4} << 20;

/// Feeds all of `name` ("-": standard input) to `reader` and finishes it,
/// handing `held` on to standard output and error after each block once
/// some line had "!" in column 23. Throws ToolFailure when the file cannot
/// be read, and when no line has "!" in column 23 (it is no user soil file),
/// or none in the preamble's limit. Stops reading where the reader stops
/// (too many errors, a line too long), which it returns true for, all of
/// `held` handed on. The file is read a block ahead once `read_ahead_after`
/// bytes of it were read.
bool ReadSoilInput(const std::string& name, SoilFileReader& reader, ReadingOutput& held,
                   std::uint64_t read_ahead_after = kReadAheadAfter);

/// Why the reading stopped, as "SHOWN:LINE: too many errors; stopping" (or
/// a line too long), without a line end.
std::string StopMessage(const std::string& name, const SoilFileReader& reader);

} // namespace soil::tool
