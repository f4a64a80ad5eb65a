#include "platform/user_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_parts.h"

namespace soil {

namespace {

// The open-failure code for the system's reason.
OpenFailure OpenFailureOf(int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    return OpenFailure::kNotFound;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
    return OpenFailure::kAccessDenied;
  case ENAMETOOLONG:
  case EINVAL:
    return OpenFailure::kInvalidName;
  case ENODEV:
  case ENXIO:
    return OpenFailure::kInvalidDevice;
  default:
    return OpenFailure::kOther;
  }
}

// The canonical path of the file just opened by the name `path`: no "." or
// ".." components, no doubled slashes, no symbolic links. Should the system
// not tell (the file was renamed meanwhile, a folder on the path cannot be
// searched), the name joined to the working folder.
std::string FullPathOf(const std::string& path) {
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
  }
  if (!path.empty() && path.front() == '/') return path;
  std::string cwd(PATH_MAX, '\0');
  if (getcwd(cwd.data(), cwd.size()) == nullptr) return path;
  cwd.resize(cwd.find('\0'));
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  return cwd + path;
}

// Reads through what a file that cannot be measured holds now, with bounded
// memory; true when it held at least one byte.
bool ReadThrough(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK); // a pipe: what it holds now
  bool any = false;
  char block[64 * 1024];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      any = true;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break; // the end, nothing more for now, or a failed read
    }
  }
  fcntl(fd, F_SETFL, flags);
  return any;
}

class PosixUserFile final : public UserFile {
public:
  PosixUserFile(int fd, bool read_only, bool regular, off_t end, std::string full_path)
      : fd_(fd), read_only_(read_only), regular_(regular), end_(end),
        full_path_(std::move(full_path)) {}
  ~PosixUserFile() override { Close(); }

  Failure Append(std::string_view line) override {
    if (fd_ < 0) return Failure::kWriteError;
    if (read_only_) return Failure::kWriteToReadOnly;
    std::size_t done = 0;
    while (done < line.size()) {
      ssize_t n = write(fd_, line.data() + done, line.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        int error = errno;
        if (done > 0) TakeBack(done);
        return n < 0 && error == EBADF ? Failure::kWriteToReadOnly : Failure::kWriteError;
      }
    }
    end_ += static_cast<off_t>(line.size());
    return Failure::kNone;
  }

  Failure Close() override {
    if (fd_ < 0) return Failure::kNone;
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0 ? Failure::kNone : Failure::kCloseError; // never retried
  }

  const std::string& FullPath() const override { return full_path_; }

private:
  // Removes the `written` bytes of a line that could not be completed, but
  // only while the file still ends with them: nothing else is ever cut.
  void TakeBack(std::size_t written) {
    struct stat info {};
    if (regular_ && fstat(fd_, &info) == 0 && info.st_size == end_ + static_cast<off_t>(written) &&
        ftruncate(fd_, end_) != 0) {
      // Nothing more can be done here; the failure report follows.
    }
  }

  int fd_;
  bool read_only_;
  bool regular_;
  off_t end_; // where the next line starts
  std::string full_path_;
};

class PosixFileSystem final : public FileSystem {
public:
  OpenResult Open(std::string_view name) override {
    OpenResult result;
    std::string path(name);
    if (path.find('\0') != std::string::npos) {
      result.failure = OpenFailure::kInvalidName; // no such name on this system
      return result;
    }
    bool read_only = false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        result.failure = OpenFailure::kAccessDenied;
        return result;
      }
      read_only = true;
    }
    if (fd < 0) {
      result.failure = OpenFailureOf(errno);
      return result;
    }
    // One run at a time per file: a second is refused as a sharing conflict.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      result.failure = OpenFailure::kOther;
      return result;
    }
    struct stat info {};
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    off_t end = 0;
    if (regular) {
      // New lines go after the last byte; no need to read the content.
      end = info.st_size;
      result.held_lines = info.st_size > 0;
    } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
      result.held_lines = ReadThrough(fd);
    }
    // A device holds no lines to move past: reading one such as /dev/zero
    // would never end.
    result.file = std::make_unique<PosixUserFile>(fd, read_only, regular, end, FullPathOf(path));
    return result;
  }
};

} // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<PosixFileSystem>();
}

} // namespace soil
