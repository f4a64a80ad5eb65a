#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tool/input_file.h"
#include "tool/output_file.h"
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

void WriteOut(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void WriteErr(std::string_view bytes) {
  std::fflush(stdout); // what was said before stays before
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void FinishOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw ToolFailure(std::string("cannot write to standard output: ") + Reason(errno));
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  if (name == "-") {
    WriteOut(bytes);
    return;
  }
  if (name.find('\0') != std::string::npos)
    throw ToolFailure("cannot write '" + name + "': invalid name");
  std::string temporary = name + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) throw ToolFailure("cannot write '" + name + "': " + Reason(errno));
  fchmod(
      fd, 0666 & ~[] {
        mode_t mask = umask(0);
        umask(mask);
        return mask;
      }());
  bool written = WriteAll(fd, bytes);
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written || rename(temporary.c_str(), name.c_str()) != 0) {
    if (written) error = errno;
    unlink(temporary.c_str());
    throw ToolFailure("cannot write '" + name + "': " + Reason(error));
  }
}

} // namespace soil::tool
