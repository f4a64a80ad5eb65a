// Standard output and error, the same on every platform: C streams, whose
// first failed write stops the command.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tool/output_file.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

// The reason of the first write to standard output that failed; 0 while
// none has.
int output_error = 0;

// Standard output was closed at start-up.
bool output_closed = false;

constexpr const char* kClosedMessage = "cannot write to standard output: it is closed";

void NoteFailure() {
  if (output_error == 0) output_error = errno != 0 ? errno : EIO;
}

[[noreturn]] void FailOutput() {
  if (output_closed) throw ToolFailure(kClosedMessage);
  throw ToolFailure(std::string("cannot write to standard output: ") + std::strerror(output_error));
}

} // namespace

void WriteOut(std::string_view bytes) {
  if (output_error != 0 || (output_closed && !bytes.empty())) FailOutput();
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout)) {
    NoteFailure();
    FailOutput();
  }
}

void WriteErr(std::string_view bytes) {
  // What was said before stays before; a failure here is found by the next
  // write to standard output, or by FinishOutput.
  errno = 0;
  if (std::fflush(stdout) != 0) NoteFailure();
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  // Out at once, as what follows on standard output may be: a Windows C
  // runtime buffers standard error that is no console.
  std::fflush(stderr);
}

void FinishOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) NoteFailure();
  if (output_error != 0) FailOutput();
}

void MarkStandardOutputClosed() {
  output_closed = true;
}

void RequireStandardOutput() {
  if (output_closed) throw ToolFailure(kClosedMessage);
}

} // namespace soil::tool
