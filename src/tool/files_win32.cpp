#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "platform/wide_text.h"
#include "platform/win32_api.h"
#include "tool/file_identity.h"
#include "tool/input_file.h"
#include "tool/output_file.h"
#include "tool/output_target.h"
#include "tool/temporary_file.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

// The system's text for an error code, in UTF-8, without its final period
// and line end.
std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? ToUtf8(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' '))
    reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

class Win32InputFile final : public InputFile {
public:
  Win32InputFile(std::string name, HANDLE handle, bool owned)
      : InputFile(std::move(name)), handle_(handle), owned_(owned) {}
  ~Win32InputFile() override {
    if (owned_) CloseHandle(handle_);
  }

  std::size_t Read(std::span<char> buffer) override {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return 0;
    DWORD got = 0;
    DWORD size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (ReadFile(handle_, buffer.data(), size, &got, nullptr)) return got;
    DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0; // the writer closed
    throw ToolFailure("cannot read '" + name() + "': " + Reason(error));
  }

private:
  HANDLE handle_;
  bool owned_;
};

std::wstring WideName(const std::string& name, const char* action) {
  std::wstring wide;
  if (name.find('\0') != std::string::npos || !FromUtf8(name, wide))
    throw ToolFailure(std::string("cannot ") + action + " '" + name + "': invalid name");
  return wide;
}

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Writes each block to `handle`; false at the first write that fails,
// with its error in `error`. A throw of `blocks` closes `handle` and
// deletes `made` (unless empty), then goes on.
bool WriteBlocks(HANDLE handle, const FileBlocks& blocks, DWORD& error,
                 const std::wstring& made = {}) {
  bool written = true;
  try {
    blocks([&](std::string_view block) {
      if (written && !WriteAll(handle, block)) {
        written = false;
        error = GetLastError();
      }
    });
  } catch (...) {
    CloseHandle(handle);
    if (!made.empty()) DeleteFileW(made.c_str());
    throw;
  }
  return written;
}

// Closes a handle when it goes.
struct OwnedHandle {
  HANDLE handle;
  explicit OwnedHandle(HANDLE owned) : handle(owned) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { CloseHandle(handle); }
};

[[noreturn]] void Fail(const std::string& name, DWORD error) {
  throw ToolFailure("cannot write '" + name + "': " + Reason(error));
}

// The path of the file that `handle` (opened through any links) is open on.
std::wstring FinalPath(const std::string& name, HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) Fail(name, GetLastError());
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length); // the size it needs, its final null included
  }
}

// Opens `path` for writing as `cat > path` would and writes `bytes` there:
// a device, a pipe or what a link leads to.
void WriteInPlace(const std::string& name, const std::wstring& path, DWORD disposition,
                  const FileBlocks& bytes) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail(name, GetLastError());
  DWORD error = ERROR_SUCCESS;
  bool written = WriteBlocks(handle, bytes, error);
  if (!CloseHandle(handle) && written) {
    written = false;
    error = GetLastError();
  }
  if (!written) Fail(name, error);
}

// Writes `bytes` to a new file beside `target` and moves it over `target`,
// a regular file or nothing: a failure leaves what was there.
void Replace(const std::string& name, const std::wstring& target, const FileBlocks& bytes) {
  std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail(name, GetLastError());
  DWORD error = ERROR_SUCCESS;
  bool written = WriteBlocks(handle, bytes, error, temporary);
  if (written && !FlushFileBuffers(handle)) {
    written = false;
    error = GetLastError();
  }
  if (!CloseHandle(handle) && written) {
    written = false;
    error = GetLastError();
  }
  if (written && !MoveFileExW(temporary.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = false;
    error = GetLastError();
  }
  if (!written) {
    DeleteFileW(temporary.c_str());
    Fail(name, error);
  }
}

} // namespace

std::unique_ptr<InputFile> OpenInput(const std::string& name) {
  if (name == "-")
    return std::make_unique<Win32InputFile>(name, GetStdHandle(STD_INPUT_HANDLE), false);
  std::wstring path = WideName(name, "open");
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw ToolFailure("cannot read '" + name + "': Is a directory");
  // Shared with writers: a run of make_user_soil_file may hold the file.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw ToolFailure("cannot open '" + name + "': " + Reason(GetLastError()));
  return std::make_unique<Win32InputFile>(name, handle, true);
}

std::optional<FileIdentity> RegularFileIdentity(const std::string& name) {
  HANDLE handle = nullptr;
  bool owned = name != "-";
  if (!owned) {
    handle = GetStdHandle(STD_INPUT_HANDLE);
  } else {
    std::wstring path;
    if (IsWindowsDeviceName(name) || name.find('\0') != std::string::npos || !FromUtf8(name, path))
      return std::nullopt;
    // Opened to be looked at only, links and junctions followed.
    handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    identity = FileIdentity{info.dwVolumeSerialNumber,
                            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  if (owned) CloseHandle(handle);
  return identity;
}

TemporaryFile OpenTemporaryFile() {
  // GetTempPathW looks at TMP, then TEMP, then the user's folder; the path
  // it gives ends with a backslash.
  std::wstring folder(MAX_PATH + 1, L'\0');
  DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  if (length > folder.size()) {
    folder.resize(length);
    length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  }
  folder.resize(length <= folder.size() ? length : 0);
  TemporaryFile temporary;
  temporary.folder = ToUtf8(folder);
  if (temporary.folder.size() > 1 && temporary.folder.back() == '\\') temporary.folder.pop_back();
  auto fail = [&temporary](DWORD error) {
    throw ToolFailure("cannot make the temporary file for the output in '" + temporary.folder +
                      "': " + Reason(error));
  };
  if (folder.empty()) fail(GetLastError());
  // Deleted by the system when its handle closes, as the program ends too.
  static unsigned made = 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    std::wstring path = folder + L"user_soil_file." + std::to_wstring(GetCurrentProcessId()) +
                        L"." + std::to_wstring(made++) + L".tmp";
    handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  }
  if (handle == INVALID_HANDLE_VALUE) fail(error);
  int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    fail(ERROR_TOO_MANY_OPEN_FILES);
  }
  temporary.file = _fdopen(fd, "w+b");
  if (temporary.file == nullptr) {
    _close(fd);
    fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return temporary;
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  WriteWholeFileInBlocks(name, [bytes](const auto& write) { write(bytes); });
}

void WriteWholeFileInBlocks(const std::string& name, const FileBlocks& bytes) {
  if (name == "-") {
    bytes([](std::string_view block) { WriteOut(block); });
    return;
  }
  std::wstring path = WideName(name, "write");
  if (IsWindowsDeviceName(name)) {
    WriteInPlace(name, path, OPEN_EXISTING, bytes);
    return;
  }
  // What stands there, links and junctions followed: a handle that reads
  // nothing, which a folder gives too.
  HANDLE probe =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) Fail(name, error);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      WriteInPlace(name, path, CREATE_ALWAYS, bytes); // a link to nothing: its target is made
    else
      Replace(name, path, bytes);
    return;
  }
  TargetKind kind = TargetKind::kOther; // a pipe, the console, a device
  std::wstring target;
  {
    OwnedHandle owned(probe);
    if (GetFileType(probe) == FILE_TYPE_DISK) {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(probe, &info)) Fail(name, GetLastError());
      kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TargetKind::kFolder
                                                                     : TargetKind::kRegular;
      if (kind == TargetKind::kRegular) target = FinalPath(name, probe);
    }
  }
  TargetRule rule = RuleFor(kind);
  switch (rule.write) {
  case TargetWrite::kReplace:
    Replace(name, target, bytes);
    return;
  case TargetWrite::kWriteThrough:
    WriteInPlace(name, path, OPEN_EXISTING, bytes);
    return;
  case TargetWrite::kRefuse:
    throw ToolFailure("cannot write '" + name + "': " + std::string(rule.refusal));
  }
}

} // namespace soil::tool
