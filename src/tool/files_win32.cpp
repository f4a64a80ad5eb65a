#include <climits>
#include <cstdio>
#include <string>

#include "platform/win32_api.h"
#include "tool/input_file.h"
#include "tool/output_file.h"
#include "tool/tool_failure.h"
#include "tool/utf8_win32.h"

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

void WriteOut(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void WriteErr(std::string_view bytes) {
  std::fflush(stdout);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void FinishOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw ToolFailure("cannot write to standard output");
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  if (name == "-") {
    WriteOut(bytes);
    return;
  }
  std::wstring path = WideName(name, "write");
  std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw ToolFailure("cannot write '" + name + "': " + Reason(GetLastError()));
  bool written = WriteAll(handle, bytes);
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(handle) && written) {
    written = false;
    error = GetLastError();
  }
  if (written && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    written = false;
    error = GetLastError();
  }
  if (!written) {
    DeleteFileW(temporary.c_str());
    throw ToolFailure("cannot write '" + name + "': " + Reason(error));
  }
}

} // namespace soil::tool
