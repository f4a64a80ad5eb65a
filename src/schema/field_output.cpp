#include "schema/field_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace soil {

namespace {

// Writes `text` right-justified in `width` columns, or `width` asterisks
// when it needs more; returns the end of the field.
char* PutJustified(char* at, std::string_view text, int width) {
  auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::fill_n(at, w, '*');
  at = std::fill_n(at, w - text.size(), ' ');
  return std::copy(text.begin(), text.end(), at);
}

} // namespace

char* PutIntegerField(char* at, std::int32_t value, int width) {
  std::array<char, 16> digits;
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return PutJustified(at, {digits.data(), result.ptr}, width);
}

char* PutRealField(char* at, float value, int width, int decimals) {
  // Blanks as wide as the widest field, then room for any float in fixed
  // notation: 39 integer digits, a sign, the point and the decimals.
  constexpr std::size_t kBlanks = 16;
  std::array<char, kBlanks + 64> field;
  std::fill_n(field.begin(), kBlanks, ' ');
  char* digits = field.data() + kBlanks;
  auto w = static_cast<std::size_t>(width);
  // Widening to double is exact, so these are the digits of the stored value.
  auto result = std::to_chars(digits, field.data() + field.size(), static_cast<double>(value),
                              std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return std::fill_n(at, w, '*');
  if (decimals == 0) *result.ptr++ = '.'; // the point stands even without decimals
  auto shown = static_cast<std::size_t>(result.ptr - digits);
  if (*digits != '-' && shown <= w && w <= kBlanks) {
    // The usual case: right-justified as it stands, with the blanks before it.
    return std::copy_n(result.ptr - w, w, at);
  }
  std::string_view text(digits, shown);
  bool negative = !text.empty() && text.front() == '-';
  std::string_view body = negative ? text.substr(1) : text;
  // A result of nothing but zeros shows no sign.
  if (negative && body.find_first_not_of("0.") == std::string_view::npos) negative = false;

  std::size_t length = body.size() + (negative ? 1 : 0);
  bool drop_zero = length > w && body.size() > 1 && body[0] == '0' && body[1] == '.';
  if (drop_zero) {
    body.remove_prefix(1);
    --length;
  }
  if (length > w) return std::fill_n(at, w, '*');
  at = std::fill_n(at, w - length, ' ');
  if (negative) *at++ = '-';
  return std::copy(body.begin(), body.end(), at);
}

void AppendIntegerField(std::string& out, std::int32_t value, int width) {
  std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(width));
  PutIntegerField(out.data() + start, value, width);
}

void AppendRealField(std::string& out, float value, int width, int decimals) {
  std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(width));
  PutRealField(out.data() + start, value, width, decimals);
}

} // namespace soil
