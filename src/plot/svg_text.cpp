#include "plot/svg_text.h"

#include <algorithm>
#include <array>

#include "schema/number_text.h"
#include "schema/utf8_text.h"

namespace soil::tool {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The characters of XML 1.0, less the controls that a name has no use for.
bool XmlHolds(std::uint32_t c) {
  if (c < 0x20 || c == 0x7F) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

// The advance widths of DejaVu Sans (version 2.37) from U+0020 to U+007E,
// in 1/2048 em, as its hmtx table gives them.
constexpr std::array<int, 95> kAsciiAdvance = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr double kUnitsPerEm = 2048;
constexpr double kOtherAdvance = 1.05; // in ems; U+FFFD is 2100 units

} // namespace

double TextWidth(std::string_view bytes, double font_size) {
  double ems = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Step step = DecodeUtf8(bytes, at);
    std::uint32_t c = step.code_point;
    if (step.length != 0 && c >= 0x20 && c < 0x7F)
      ems += kAsciiAdvance[c - 0x20] / kUnitsPerEm;
    else
      ems += kOtherAdvance;
    at += step.length == 0 ? 1 : step.length;
  }
  return ems * font_size;
}

double TextRoom(std::string_view bytes, double font_size) {
  double characters = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Step step = DecodeUtf8(bytes, at);
    characters += 1;
    at += step.length == 0 ? 1 : step.length;
  }
  return std::max(characters * font_size, TextWidth(bytes, font_size));
}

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
