// Numbers in messages and tables, for people: six significant digits.
#pragma once

#include <string>

namespace soil::tool {

/// `value` with six significant digits, in the shorter of fixed and
/// scientific notation (%g).
std::string Readable(double value);

} // namespace soil::tool
