// Text and numbers in an SVG document.
#pragma once

#include <string>
#include <string_view>

namespace soil::tool {

/// `bytes` as XML character data or attribute value: & < > " ' escaped;
/// NUL and other control characters, code points XML cannot hold, and
/// bytes that are not valid UTF-8 each replaced by U+FFFD.
std::string XmlText(std::string_view bytes);

/// A coordinate or length in pixels, with two decimals.
std::string Px(double value);

} // namespace soil::tool
