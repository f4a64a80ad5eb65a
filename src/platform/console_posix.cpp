#include "platform/console.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/interrupts.h"
#include "platform/interrupts_posix.h"
#include "platform/standard_streams.h"
#include "platform/system_parts.h"

namespace soil {

namespace {

constexpr int kIn = 0;
constexpr int kOut = 1;
constexpr int kErr = 2;

// Waits until `fd` is ready for `events` or an interrupt arrives.
void Wait(int fd, short events) {
  pollfd fds[2] = {{fd, events, 0}, {InterruptWakeDescriptor(), POLLIN, 0}};
  poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
}

// Writes all of `bytes` to `fd`; false on failure or interrupt.
bool WriteAll(int fd, std::string_view bytes, bool stop_on_interrupt) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (stop_on_interrupt && ArrivedInterrupt()) return false;
      if (errno == EAGAIN) Wait(fd, POLLOUT);
    } else {
      return false;
    }
  }
  return true;
}

class PosixConsole final : public Console {
public:
  PosixConsole() {
    // A standard stream that was closed when the program started stays
    // unusable, but no file opened later (the user soil file, the wake
    // pipe) can become standard input, output or error.
    ReserveClosedStandardStreams();
    struct stat info {};
    // A regular file never makes a read wait; anything else may.
    input_may_wait_ = !(fstat(kIn, &info) == 0 && S_ISREG(info.st_mode));
  }

  SourceRead Read(std::span<char> buffer) override {
    for (;;) {
      if (ArrivedInterrupt()) return {0, SourceStatus::kInterrupted};
      if (input_may_wait_) Wait(kIn, POLLIN);
      if (ArrivedInterrupt()) return {0, SourceStatus::kInterrupted};
      ssize_t n = read(kIn, buffer.data(), buffer.size());
      if (n > 0) return {static_cast<std::size_t>(n), SourceStatus::kData};
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        input_may_wait_ = true;
        continue;
      }
      return {0, SourceStatus::kEnd}; // closed, or unreadable
    }
  }

  WriteResult WriteOut(std::string_view bytes) override {
    if (ArrivedInterrupt()) return WriteResult::kInterrupted;
    if (WriteAll(kOut, bytes, true)) return WriteResult::kDone;
    return ArrivedInterrupt() ? WriteResult::kInterrupted : WriteResult::kFailed;
  }

  void WriteErr(std::string_view bytes) override { WriteAll(kErr, bytes, false); }

  std::optional<Interrupt> PendingInterrupt() const override { return ArrivedInterrupt(); }

private:
  bool input_may_wait_ = true;
};

} // namespace

std::unique_ptr<Console> MakeSystemConsole() {
  return std::make_unique<PosixConsole>();
}

} // namespace soil
