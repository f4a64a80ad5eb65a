// Reading a file a block ahead: one thread reads the next block from the
// file while the caller works on the one before, so that the copying of the
// system's read and the reading of the bytes overlap. Two blocks in all.
// The thread starts only once the file has given a few MiB: a small file,
// or a pipe that brings little, is read on the caller's thread alone.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "tool/input_file.h"

namespace soil::tool {

class ReadAhead {
public:
  /// Reads `file`, which must outlive this, in blocks of `block` bytes: on
  /// the caller's thread until `thread_after` bytes were handed out, then a
  /// block ahead on a thread of its own (0: from the first block); on the
  /// caller's thread to the end where no thread can be started.
  ReadAhead(InputFile& file, std::size_t block, std::uint64_t thread_after);
  /// Waits for the reading thread, which stops after the block it reads.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// The next block of the file, valid until the next call; empty at the
  /// end. Throws what the file's read threw (ToolFailure) where it failed.
  std::string_view Next();

  /// True once the reading thread was started.
  bool Threaded() const { return thread_.joinable(); }

private:
  void Run();

  InputFile& file_;
  std::uint64_t thread_after_;
  std::uint64_t handed_bytes_ = 0; // before the thread started

  std::array<std::vector<char>, 2> buffers_;
  std::array<std::size_t, 2> sizes_{};
  std::array<bool, 2> full_{};
  int handed_ = -1; // the buffer last handed out, the caller's until Next
  int next_ = 0;
  bool stop_ = false;
  bool failed_ = false;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_; // started once everything above is set
};

} // namespace soil::tool
