// The one conversion between the byte texts of the program and the UTF-16
// of the Windows API, for both programs. Windows only (wide_text_win32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace soil {

/// `text`, in the code page `code_page` (CP_UTF8, the console's, the ANSI
/// one), as UTF-16. False when it cannot be converted; with `strict`, also
/// when `text` holds bytes that are not valid in the code page (which
/// otherwise become U+FFFD).
bool ToWide(std::string_view text, unsigned code_page, bool strict, std::wstring& wide);

/// `wide` in the code page `code_page`; empty when it cannot be converted.
/// Unpaired surrogates become U+FFFD in UTF-8.
std::string FromWide(std::wstring_view wide, unsigned code_page);

/// UTF-16 to UTF-8, and back: false when `text` is not valid UTF-8.
std::string ToUtf8(std::wstring_view wide);
bool FromUtf8(std::string_view text, std::wstring& wide);

} // namespace soil
