#include "platform/console.h"

#include <algorithm>
#include <memory>

#include "platform/interrupts.h"
#include "platform/interrupts_win32.h"
#include "platform/system_parts.h"

namespace soil {

namespace {

// How long an aborted console read waits for the interrupt that caused it:
// control-C ends a console read before the handler thread has run.
constexpr DWORD kAbortedReadWaitMs = 1000;

// The largest block handed to one ReadFile or WriteFile call; a console
// read takes its buffer from a small shared heap on older Windows.
constexpr std::size_t kMaxBlock = 1u << 30;
constexpr std::size_t kMaxConsoleRead = 16 * 1024;

// What one ReadFile call gave.
struct RawRead {
  BOOL ok = FALSE;
  DWORD count = 0;
  DWORD error = 0;
};

RawRead ReadOnce(HANDLE in, char* buffer, std::size_t size) {
  RawRead read;
  SetLastError(ERROR_SUCCESS);
  read.ok =
      ReadFile(in, buffer, static_cast<DWORD>(std::min(size, kMaxBlock)), &read.count, nullptr);
  read.error = GetLastError();
  return read;
}

// Reads on a thread of its own, so that the main thread can wait for the
// reply and for an interrupt at once: a read from a pipe cannot always be
// cancelled. After an interrupt the read is left waiting; the program ends.
class ReaderThread {
public:
  explicit ReaderThread(HANDLE in) : shared_(std::make_shared<Shared>()) {
    shared_->in = in;
    shared_->request = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    shared_->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (shared_->request == nullptr || shared_->done == nullptr) return;
    auto* handed = new std::shared_ptr<Shared>(shared_);
    HANDLE thread = CreateThread(nullptr, 0, Run, handed, 0, nullptr);
    if (thread == nullptr) {
      delete handed;
      return;
    }
    CloseHandle(thread);
    started_ = true;
  }

  ~ReaderThread() {
    if (started_ && !busy_) {
      shared_->quit = true;
      SetEvent(shared_->request);
    }
    // A thread still in its read keeps the shared state alive.
  }

  bool started() const { return started_; }

  /// One read into `buffer`; nullopt when an interrupt arrived first.
  std::optional<RawRead> Read(char* buffer, std::size_t size) {
    if (!busy_) {
      shared_->size = std::min(size, sizeof shared_->block);
      busy_ = true;
      SetEvent(shared_->request);
    }
    HANDLE events[2] = {shared_->done, InterruptEvent()};
    DWORD woke = WaitForMultipleObjects(events[1] != nullptr ? 2 : 1, events, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0) return std::nullopt;
    busy_ = false;
    RawRead read = shared_->result;
    read.count = std::min<DWORD>(read.count, static_cast<DWORD>(size));
    std::copy_n(shared_->block, read.count, buffer);
    return read;
  }

private:
  struct Shared {
    HANDLE in = nullptr;
    HANDLE request = nullptr; // auto-reset: a read is wanted
    HANDLE done = nullptr;    // auto-reset: the read has ended
    bool quit = false;
    std::size_t size = 0;
    RawRead result;
    char block[64 * 1024];

    ~Shared() {
      if (request != nullptr) CloseHandle(request);
      if (done != nullptr) CloseHandle(done);
    }
  };

  static DWORD WINAPI Run(void* parameter) {
    std::shared_ptr<Shared> shared = std::move(*static_cast<std::shared_ptr<Shared>*>(parameter));
    delete static_cast<std::shared_ptr<Shared>*>(parameter);
    for (;;) {
      WaitForSingleObject(shared->request, INFINITE);
      if (shared->quit) return 0;
      shared->result = ReadOnce(shared->in, shared->block, shared->size);
      SetEvent(shared->done);
    }
  }

  std::shared_ptr<Shared> shared_;
  bool started_ = false;
  bool busy_ = false; // a read was requested and has not been collected
};

// Writes all of `bytes` to `handle`, each message in one call retried for
// the rest; the bytes go out exactly as given.
WriteResult WriteAll(HANDLE handle, std::string_view bytes, bool stop_on_interrupt) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(std::min(bytes.size() - done, kMaxBlock));
    BOOL ok = WriteFile(handle, bytes.data() + done, size, &written, nullptr);
    done += written;
    if (ok && written > 0) continue;
    if (!ok && GetLastError() == ERROR_OPERATION_ABORTED) {
      // Cancelled by the interrupt handler.
      if (stop_on_interrupt) return WriteResult::kInterrupted;
      continue;
    }
    return WriteResult::kFailed;
  }
  return WriteResult::kDone;
}

class Win32Console final : public Console {
public:
  Win32Console()
      : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)),
        err_(GetStdHandle(STD_ERROR_HANDLE)) {
    DWORD mode = 0;
    bool console = GetConsoleMode(in_, &mode) != 0;
    read_limit_ = console ? kMaxConsoleRead : kMaxBlock;
    // A disk file never makes a read wait; anything else may.
    input_may_wait_ = console || GetFileType(in_) != FILE_TYPE_DISK;
  }

  SourceRead Read(std::span<char> buffer) override {
    if (in_ == nullptr || in_ == INVALID_HANDLE_VALUE) return {0, SourceStatus::kEnd};
    for (;;) {
      if (ArrivedInterrupt()) return {0, SourceStatus::kInterrupted};
      std::optional<RawRead> read = ReadSome(buffer);
      if (!read || ArrivedInterrupt()) return {0, SourceStatus::kInterrupted};
      if (read->ok && read->count > 0) return {read->count, SourceStatus::kData};
      if (read->error == ERROR_OPERATION_ABORTED) {
        // Control-C typed at the console, or the handler's cancel: the
        // interrupt is on its way; without one the read is made again.
        if (InterruptEvent() != nullptr) WaitForSingleObject(InterruptEvent(), kAbortedReadWaitMs);
        continue;
      }
      // Closed input (ERROR_BROKEN_PIPE), the end of a file, a Ctrl-Z line
      // at the console, or an unreadable input.
      return {0, SourceStatus::kEnd};
    }
  }

  WriteResult WriteOut(std::string_view bytes) override {
    if (ArrivedInterrupt()) return WriteResult::kInterrupted;
    WriteResult result = WriteAll(out_, bytes, true);
    // A write that failed because an interrupt arrived is the interrupt's.
    if (result == WriteResult::kFailed && ArrivedInterrupt()) return WriteResult::kInterrupted;
    return result;
  }

  void WriteErr(std::string_view bytes) override { WriteAll(err_, bytes, false); }

  std::optional<Interrupt> PendingInterrupt() const override { return ArrivedInterrupt(); }

private:
  std::optional<RawRead> ReadSome(std::span<char> buffer) {
    std::size_t size = std::min(buffer.size(), read_limit_);
    if (input_may_wait_ && !reader_) {
      reader_ = std::make_unique<ReaderThread>(in_);
      if (!reader_->started()) input_may_wait_ = false; // read here, then
    }
    if (input_may_wait_) return reader_->Read(buffer.data(), size);
    return ReadOnce(in_, buffer.data(), size);
  }

  HANDLE in_;
  HANDLE out_;
  HANDLE err_;
  bool input_may_wait_ = true;
  std::size_t read_limit_ = kMaxBlock;
  std::unique_ptr<ReaderThread> reader_;
};

} // namespace

std::unique_ptr<Console> MakeSystemConsole() {
  return std::make_unique<Win32Console>();
}

} // namespace soil
