#include "tool/readable_number.h"

#include <array>
#include <charconv>

namespace soil::tool {

std::string Readable(double value) {
  std::array<char, 32> digits{};
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                              std::chars_format::general, 6);
  return {digits.data(), result.ptr};
}

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  std::string blanks(width - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

} // namespace soil::tool
