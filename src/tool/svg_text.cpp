#include "tool/svg_text.h"

#include "soilfile/number_text.h"
#include "soilfile/utf8_text.h"

namespace soil::tool {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The characters of XML 1.0, less the controls that a name has no use for.
bool XmlHolds(std::uint32_t c) {
  if (c < 0x20 || c == 0x7F) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

std::string XmlText(std::string_view bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Step step = DecodeUtf8(bytes, at);
    if (step.length == 0 || !XmlHolds(step.code_point)) {
      out += kReplacement;
      at += step.length == 0 ? 1 : step.length;
      continue;
    }
    switch (step.code_point) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out.append(bytes.substr(at, step.length));
    }
    at += step.length;
  }
  return out;
}

std::string Px(double value) {
  std::string out = FixedText(value, 2);
  if (out == "-0.00") out = "0.00"; // -0 and what rounds to it
  return out;
}

} // namespace soil::tool
