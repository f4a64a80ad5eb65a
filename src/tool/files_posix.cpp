#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tool/file_identity.h"
#include "tool/input_file.h"
#include "tool/output_file.h"
#include "tool/output_target.h"
#include "tool/temporary_file.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

class PosixInputFile final : public InputFile {
public:
  PosixInputFile(std::string name, int fd, bool owned)
      : InputFile(std::move(name)), fd_(fd), owned_(owned) {}
  ~PosixInputFile() override {
    if (owned_) close(fd_);
  }

  std::size_t Read(std::span<char> buffer) override {
    for (;;) {
      ssize_t n = read(fd_, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      throw ToolFailure("cannot read '" + name() + "': " + Reason(errno));
    }
  }

private:
  int fd_;
  bool owned_;
};

// The signals that end a run from outside.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// The first of them that arrived while recorded; 0 while none has.
volatile std::sig_atomic_t recorded_signal = 0;

extern "C" void RecordSignal(int number) {
  if (recorded_signal == 0) recorded_signal = number;
}

// While a file of ours has a name of its own (a temporary file beside its
// target, or one about to lose its name), an ending signal is only recorded,
// so that the writer can remove its file first. When this goes, the
// signals are as they were, and one that arrived meanwhile ends the program
// as it would have: by the signal, with its status. A signal the program was
// started with ignored stays ignored.
class EndingSignalsRecorded {
public:
  EndingSignalsRecorded() {
    struct sigaction record {};
    record.sa_handler = RecordSignal;
    sigemptyset(&record.sa_mask);
    record.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], nullptr, &before_[i]);
      if (before_[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &record, nullptr);
    }
  }
  ~EndingSignalsRecorded() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      sigaction(kEndingSignals[i], &before_[i], nullptr);
    if (int number = recorded_signal; number != 0) {
      std::signal(number, SIG_DFL);
      std::raise(number);
    }
  }
  EndingSignalsRecorded(const EndingSignalsRecorded&) = delete;
  EndingSignalsRecorded& operator=(const EndingSignalsRecorded&) = delete;

  bool Arrived() const { return recorded_signal != 0; }

private:
  std::array<struct sigaction, kEndingSignals.size()> before_{};
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// Writes each block to `fd`; false at the first write that fails, with
// its errno in `error`. A throw of `blocks` closes `fd` and removes `made`
// (unless empty), then goes on.
bool WriteBlocks(int fd, const FileBlocks& blocks, int& error, const std::string& made = {}) {
  bool written = true;
  try {
    blocks([&](std::string_view block) {
      if (written && !WriteAll(fd, block)) {
        written = false;
        error = errno;
      }
    });
  } catch (...) {
    close(fd);
    if (!made.empty()) unlink(made.c_str());
    throw;
  }
  return written;
}

[[noreturn]] void Fail(const std::string& name, int error) {
  throw ToolFailure("cannot write '" + name + "': " + Reason(error));
}

// What stands at a path once its links are followed.
struct Target {
  std::string path; ///< the last link's target, or the name itself
  TargetKind kind = TargetKind::kMissing;
  struct stat info {};         ///< for a regular file
  bool opened_by_name = false; ///< a link led to /proc/self/fd/N or the like
};

TargetKind KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return TargetKind::kRegular;
  if (S_ISDIR(info.st_mode)) return TargetKind::kFolder;
  if (S_ISSOCK(info.st_mode)) return TargetKind::kSocket;
  return TargetKind::kOther;
}

std::string LinkText(const std::string& name, const std::string& link) {
  std::string text(256, '\0');
  for (;;) {
    ssize_t n = readlink(link.c_str(), text.data(), text.size());
    if (n < 0) Fail(name, errno);
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// Follows the links from `name` to what they lead to, a link to nothing
// included (its target is then made, as `cat > link` makes it).
Target Resolve(const std::string& name) {
  constexpr int kMostLinks = 40; // as the kernel follows
  Target target{name};
  for (int links = 0;; ++links) {
    if (lstat(target.path.c_str(), &target.info) != 0) {
      if (errno != ENOENT) Fail(name, errno);
      target.kind = TargetKind::kMissing;
      return target;
    }
    if (!S_ISLNK(target.info.st_mode)) {
      target.kind = KindOf(target.info);
      return target;
    }
    if (links == kMostLinks) Fail(name, ELOOP);
    std::string next = LinkText(name, target.path);
    if (next.empty()) Fail(name, ENOENT);
    if (next.front() != '/') {
      std::size_t slash = target.path.rfind('/');
      if (slash != std::string::npos) next.insert(0, target.path, 0, slash + 1);
    }
    if (ClassifyOutputName(next) == OutputName::kOpenedByName) {
      target.opened_by_name = true;
      return target;
    }
    target.path = std::move(next);
  }
}

// Opens `path` as `cat > path` would and writes `bytes` there; `flags` adds
// O_APPEND (a descriptor's name: a file behind it keeps what it holds) or
// O_NOFOLLOW (a path already resolved).
void WriteInPlace(const std::string& name, const std::string& path, const FileBlocks& bytes,
                  int flags) {
  std::fflush(stdout); // what went to standard output before stays before, there too
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) Fail(name, errno);
  struct stat info {};
  bool written = fstat(fd, &info) == 0;
  // A regular file that took the place of what was looked at.
  if (written && S_ISREG(info.st_mode) && (flags & O_APPEND) == 0) written = ftruncate(fd, 0) == 0;
  int error = written ? 0 : errno;
  written = written && WriteBlocks(fd, bytes, error);
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) Fail(name, error);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes `bytes` to a new file beside the target and renames it over the
// target: a failure leaves what was there. A replaced file keeps its
// permission bits, and its owner where the system lets it. An ending
// signal that arrives before the rename removes the new file, leaves the
// target as it was and then ends the program.
void Replace(const std::string& name, const Target& target, const FileBlocks& bytes) {
  bool regular = target.kind == TargetKind::kRegular;
  if (regular && access(target.path.c_str(), W_OK) != 0) Fail(name, errno);
  std::string temporary = target.path + ".XXXXXX";
  EndingSignalsRecorded signals;
  int fd = mkstemp(temporary.data());
  if (fd < 0) Fail(name, errno);
  bool written = fchmod(fd, regular ? target.info.st_mode & 0777 : NewFileMode()) == 0;
  if (written && regular && fchown(fd, target.info.st_uid, target.info.st_gid) != 0)
    static_cast<void>(fchown(fd, static_cast<uid_t>(-1), target.info.st_gid));
  int error = written ? 0 : errno;
  written = written && !signals.Arrived() && WriteBlocks(fd, bytes, error, temporary) &&
            !signals.Arrived();
  if (written && fsync(fd) != 0) {
    written = false;
    error = errno;
  }
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && signals.Arrived()) written = false;
  if (written && rename(temporary.c_str(), target.path.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    if (!signals.Arrived()) Fail(name, error);
  }
}

} // namespace

std::unique_ptr<InputFile> OpenInput(const std::string& name) {
  if (name == "-") return std::make_unique<PosixInputFile>(name, 0, false);
  if (name.find('\0') != std::string::npos)
    throw ToolFailure("cannot open '" + name + "': invalid name");
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw ToolFailure("cannot open '" + name + "': " + Reason(errno));
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    throw ToolFailure("cannot read '" + name + "': " + Reason(EISDIR));
  }
  return std::make_unique<PosixInputFile>(name, fd, true);
}

std::optional<FileIdentity> RegularFileIdentity(const std::string& name) {
  struct stat info {};
  if (name == "-") {
    if (fstat(0, &info) != 0) return std::nullopt;
  } else if (name.find('\0') != std::string::npos || stat(name.c_str(), &info) != 0) {
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

TemporaryFile OpenTemporaryFile() {
  TemporaryFile temporary;
  const char* folder = std::getenv("TMPDIR");
  temporary.folder = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  std::string path = temporary.folder;
  if (!path.ends_with('/')) path += '/';
  path += "user_soil_file.XXXXXX";
  int fd = -1;
  int error = 0;
  {
    EndingSignalsRecorded signals; // the file has a name only in here
    fd = mkstemp(path.data());
    error = errno;
    if (fd >= 0 && unlink(path.c_str()) != 0) {
      error = errno;
      close(fd);
      fd = -1;
    }
  }
  if (fd >= 0) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    temporary.file = fdopen(fd, "w+b");
    error = errno;
    if (temporary.file == nullptr) close(fd);
  }
  if (temporary.file == nullptr)
    throw ToolFailure("cannot make the temporary file for the output in '" + temporary.folder +
                      "': " + Reason(error));
  return temporary;
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  WriteWholeFileInBlocks(name, [bytes](const auto& write) { write(bytes); });
}

void WriteWholeFileInBlocks(const std::string& name, const FileBlocks& bytes) {
  switch (ClassifyOutputName(name)) {
  case OutputName::kStandardOutput:
    bytes([](std::string_view block) { WriteOut(block); });
    return;
  case OutputName::kOpenedByName:
    WriteInPlace(name, name, bytes, O_APPEND);
    return;
  case OutputName::kLookedAt:
    break;
  }
  if (name.find('\0') != std::string::npos)
    throw ToolFailure("cannot write '" + name + "': invalid name");
  Target target = Resolve(name);
  if (target.opened_by_name) {
    WriteInPlace(name, name, bytes, O_APPEND);
    return;
  }
  TargetRule rule = RuleFor(target.kind);
  switch (rule.write) {
  case TargetWrite::kReplace:
    Replace(name, target, bytes);
    return;
  case TargetWrite::kWriteThrough:
    WriteInPlace(name, target.path, bytes, O_NOFOLLOW);
    return;
  case TargetWrite::kRefuse:
    throw ToolFailure("cannot write '" + name + "': " + std::string(rule.refusal));
  }
}

} // namespace soil::tool
