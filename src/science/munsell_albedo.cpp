#include "science/munsell_albedo.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace soil {

namespace {

// The hues of the Munsell circle, the two-letter ones first so that "YR"
// is not read as "Y".
constexpr std::array<std::string_view, 10> kHueLetters = {"YR", "GY", "BG", "PB", "RP",
                                                          "R",  "Y",  "G",  "B",  "P"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
}

// A number of digits with an optional decimal point at the front of
// `text`, taken off it; nothing when there is none.
std::optional<double> TakeNumber(std::string_view& text) {
  std::size_t end = 0;
  bool digits = false;
  bool point = false;
  for (; end < text.size(); ++end) {
    if (IsDigit(text[end])) {
      digits = true;
    } else if (text[end] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, value, std::chars_format::fixed);
  if (ec != std::errc{} || ptr != text.data() + end) return std::nullopt;
  text.remove_prefix(end);
  return value;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

} // namespace

std::optional<MunsellColour> ReadMunsellColour(std::string_view text) {
  SkipBlanks(text);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  const std::string upper = Upper(text);
  std::string_view rest = upper;
  MunsellColour colour;
  const bool neutral = rest.starts_with('N');
  if (neutral) {
    colour.hue = "N";
    rest.remove_prefix(1);
  } else {
    const std::string_view before = rest;
    std::optional<double> step = TakeNumber(rest);
    if (!step || !(*step > 0.0 && *step <= 10.0)) return std::nullopt;
    const auto* letters = std::find_if(kHueLetters.begin(), kHueLetters.end(),
                                       [&rest](std::string_view l) { return rest.starts_with(l); });
    if (letters == kHueLetters.end()) return std::nullopt;
    rest.remove_prefix(letters->size());
    colour.hue = std::string(before.substr(0, before.size() - rest.size()));
  }
  SkipBlanks(rest);
  std::optional<double> value = TakeNumber(rest);
  if (!value || *value > 10.0) return std::nullopt;
  colour.value = *value;
  SkipBlanks(rest);
  if (!rest.starts_with('/')) return std::nullopt;
  rest.remove_prefix(1);
  SkipBlanks(rest);
  if (rest.empty() && neutral) return colour;
  std::optional<double> chroma = TakeNumber(rest);
  if (!chroma || !rest.empty() || (neutral && *chroma != 0.0)) return std::nullopt;
  colour.chroma = *chroma;
  return colour;
}

double PostAlbedo(double value) {
  return kPostSlope * value + kPostIntercept;
}

} // namespace soil
