// Numbers in messages and tables, for people: six significant digits, in
// cells padded to their column's width.
#pragma once

#include <cstddef>
#include <string>

namespace soil::tool {

/// `value` with six significant digits, in the shorter of fixed and
/// scientific notation (%g).
std::string Readable(double value);

/// `text` padded with blanks to `width` bytes, on the left when `right`
/// (aligned right); as it is when it is that wide already.
std::string Padded(std::string text, std::size_t width, bool right);

} // namespace soil::tool
