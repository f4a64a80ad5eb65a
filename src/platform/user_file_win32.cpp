#include "platform/user_file.h"

#include <algorithm>
#include <climits>

#include "platform/system_parts.h"
#include "platform/wide_text.h"
#include "platform/win32_api.h"

namespace soil {

namespace {

// The open-failure code for the system's reason.
OpenFailure OpenFailureOf(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    return OpenFailure::kNotFound;
  case ERROR_ACCESS_DENIED:
  case ERROR_WRITE_PROTECT:
    return OpenFailure::kAccessDenied;
  case ERROR_INVALID_NAME:
  case ERROR_BAD_PATHNAME:
  case ERROR_FILENAME_EXCED_RANGE:
  case ERROR_DIRECTORY:
    return OpenFailure::kInvalidName;
  case ERROR_INVALID_DRIVE:
  case ERROR_BAD_UNIT:
  case ERROR_NOT_READY:
  case ERROR_BAD_NETPATH:
  case ERROR_DEV_NOT_EXIST:
    return OpenFailure::kInvalidDevice;
  default:
    return OpenFailure::kOther; // a sharing conflict, too many open files, ...
  }
}

// The name is typed at the console, so it is in the console's input code
// page; without a console, in the system's ANSI code page.
UINT NameCodePage() {
  UINT code_page = GetConsoleCP();
  return code_page != 0 ? code_page : CP_ACP;
}

// A path in its plain form: \\?\C:\... as C:\..., \\?\UNC\server\... as
// \\server\...; any other path as it is.
std::wstring WithoutLongPathPrefix(std::wstring path) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
  if (path.starts_with(kUncPrefix)) return L"\\\\" + path.substr(kUncPrefix.size());
  bool drive = path.size() >= kPrefix.size() + 2 && path[kPrefix.size() + 1] == L':';
  if (path.starts_with(kPrefix) && drive) return path.substr(kPrefix.size());
  return path;
}

// The normalised full path as the system resolves the name now (no "." or
// ".." components, no doubled separators), in its plain drive-letter form
// and the name's code page; the name itself when the system cannot tell.
std::string FullPathOf(const std::wstring& path, UINT code_page, std::string_view name) {
  // The prefix turns normalisation off: take it away first.
  std::wstring plain = WithoutLongPathPrefix(path);
  DWORD needed = GetFullPathNameW(plain.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::string(name);
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(plain.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return std::string(name);
  full.resize(length);
  std::string text = FromWide(WithoutLongPathPrefix(std::move(full)), code_page);
  return text.empty() ? std::string(name) : text;
}

// Reads through what a pipe holds now, with bounded memory and without
// waiting for more; true when it held at least one byte.
bool ReadThroughPipe(HANDLE handle) {
  bool any = false;
  char block[64 * 1024];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available == 0)
      return any;
    DWORD got = 0;
    DWORD size = std::min<DWORD>(available, sizeof block);
    if (!ReadFile(handle, block, size, &got, nullptr) || got == 0) return any;
    any = true;
  }
}

// Reads a disk file to its end when its size cannot be asked for; the end
// offset is where new lines go.
ULONGLONG ReadThroughDisk(HANDLE handle) {
  char block[64 * 1024];
  ULONGLONG end = 0;
  DWORD got = 0;
  while (ReadFile(handle, block, sizeof block, &got, nullptr) && got > 0)
    end += got;
  return end;
}

class Win32UserFile final : public UserFile {
public:
  Win32UserFile(HANDLE handle, bool read_only, bool disk, ULONGLONG end, std::string full_path)
      : handle_(handle), read_only_(read_only), disk_(disk), end_(end),
        full_path_(std::move(full_path)) {}
  ~Win32UserFile() override { Close(); }

  Failure Append(std::string_view line) override {
    if (handle_ == INVALID_HANDLE_VALUE) return Failure::kWriteError;
    if (read_only_) return Failure::kWriteToReadOnly;
    std::size_t done = 0;
    while (done < line.size()) {
      DWORD size = static_cast<DWORD>(std::min<std::size_t>(line.size() - done, 1u << 30));
      DWORD written = 0;
      BOOL ok;
      if (disk_) {
        // Right after the last byte, wherever the file pointer stands.
        ULONGLONG offset = end_ + done;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        ok = WriteFile(handle_, line.data() + done, size, &written, &at);
      } else {
        ok = WriteFile(handle_, line.data() + done, size, &written, nullptr);
      }
      done += written;
      if (ok && written > 0) continue;
      DWORD error = ok ? ERROR_WRITE_FAULT : GetLastError();
      if (error == ERROR_OPERATION_ABORTED) continue; // cancelled by an interrupt: go on
      if (done > 0) TakeBack(done);
      // Disk full and every other reason are a failed write.
      return error == ERROR_ACCESS_DENIED ? Failure::kWriteToReadOnly : Failure::kWriteError;
    }
    end_ += line.size();
    return Failure::kNone;
  }

  Failure Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return Failure::kNone;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? Failure::kNone : Failure::kCloseError; // never retried
  }

  const std::string& FullPath() const override { return full_path_; }

private:
  // Removes the `written` bytes of a line that could not be completed, but
  // only while the file still ends with them: nothing else is ever cut.
  void TakeBack(std::size_t written) {
    LARGE_INTEGER size{};
    if (!disk_ || !GetFileSizeEx(handle_, &size) ||
        static_cast<ULONGLONG>(size.QuadPart) != end_ + written)
      return;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(end_);
    if (SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) && !SetEndOfFile(handle_)) {
      // Nothing more can be done here; the failure report follows.
    }
  }

  HANDLE handle_;
  bool read_only_;
  bool disk_;
  ULONGLONG end_; // where the next line starts
  std::string full_path_;
};

class Win32FileSystem final : public FileSystem {
public:
  OpenResult Open(std::string_view name) override {
    OpenResult result;
    if (name.find('\0') != std::string_view::npos) {
      result.failure = OpenFailure::kInvalidName; // no such name on this system
      return result;
    }
    UINT code_page = NameCodePage();
    std::wstring path; // an empty name stays an empty path: the system gives the reason
    if (!ToWide(name, code_page, false, path)) {
      result.failure = OpenFailure::kInvalidName;
      return result;
    }
    // Others may read the file while it is open, nobody may write to it: a
    // second run of the program on the same file is refused.
    bool read_only = false;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT) {
        result.failure = OpenFailureOf(error);
        return result;
      }
      // Write access refused: reading alone, the first write then fails.
      handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        result.failure = OpenFailure::kAccessDenied;
        return result;
      }
      read_only = true;
    }

    bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    ULONGLONG end = 0;
    if (disk) {
      // New lines go after the last byte; no need to read the content.
      LARGE_INTEGER size{};
      end = GetFileSizeEx(handle, &size) ? static_cast<ULONGLONG>(size.QuadPart)
                                         : ReadThroughDisk(handle);
      result.held_lines = end > 0;
    } else if (GetFileType(handle) == FILE_TYPE_PIPE) {
      result.held_lines = ReadThroughPipe(handle);
    }
    // A character device (NUL, a serial port) is not read: a read may wait.
    result.file = std::make_unique<Win32UserFile>(handle, read_only, disk, end,
                                                  FullPathOf(path, code_page, name));
    return result;
  }
};

} // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<Win32FileSystem>();
}

} // namespace soil
