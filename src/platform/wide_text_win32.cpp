#include "platform/wide_text.h"

#include <climits>

#include "platform/win32_api.h"

namespace soil {

bool ToWide(std::string_view text, unsigned code_page, bool strict, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), length) == length;
}

std::string FromWide(std::wstring_view wide, unsigned code_page) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::string ToUtf8(std::wstring_view wide) {
  return FromWide(wide, CP_UTF8);
}

bool FromUtf8(std::string_view text, std::wstring& wide) {
  return ToWide(text, CP_UTF8, true, wide);
}

} // namespace soil
