// UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace soil::tool {

/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view wide);

/// UTF-8 to UTF-16; false when `text` is not valid UTF-8.
bool FromUtf8(std::string_view text, std::wstring& wide);

} // namespace soil::tool
