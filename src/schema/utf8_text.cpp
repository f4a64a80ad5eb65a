#include "schema/utf8_text.h"

#include <algorithm>

namespace soil {

Utf8Step DecodeUtf8(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1FU;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0FU;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07U;
    least = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() - at < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) return {0, 0};
    value = (value << 6) | (byte(i) & 0x3FU);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, length};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    Utf8Step step = DecodeUtf8(text, at);
    if (step.length == 0) return false;
    at += step.length;
  }
  return true;
}

std::string ReplaceInvalidUtf8(std::string_view text, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Utf8Step step = DecodeUtf8(text, at);
    if (step.length == 0) {
      out += replacement;
      ++at;
    } else {
      out.append(text.substr(at, step.length));
      at += step.length;
    }
  }
  return out;
}

std::string Latin1Fallback(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Step step = DecodeUtf8(bytes, at);
    if (step.length > 0) {
      text.append(bytes.substr(at, step.length));
      at += step.length;
    } else {
      auto byte = static_cast<unsigned char>(bytes[at++]);
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

namespace {

bool ActsOnText(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

} // namespace

std::string ShownMaterialName(std::string_view name) {
  const std::string text = Latin1Fallback(name);
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Utf8Step step = DecodeUtf8(text, at);
    if (ActsOnText(step.code_point))
      shown += '?';
    else
      shown.append(text, at, step.length);
    at += step.length;
  }
  return shown;
}

void AppendUtf8(std::string& out, std::uint32_t code_point) {
  auto put = [&](std::uint32_t byte) { out += static_cast<char>(byte); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0U | (code_point >> 6));
    put(0x80U | (code_point & 0x3FU));
  } else if (code_point < 0x10000) {
    put(0xE0U | (code_point >> 12));
    put(0x80U | ((code_point >> 6) & 0x3FU));
    put(0x80U | (code_point & 0x3FU));
  } else {
    put(0xF0U | (code_point >> 18));
    put(0x80U | ((code_point >> 12) & 0x3FU));
    put(0x80U | ((code_point >> 6) & 0x3FU));
    put(0x80U | (code_point & 0x3FU));
  }
}

namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// ShownValue, and with `code_points` each character beyond ASCII as
// \uXXXX (\UXXXXXXXX above the first plane).
std::string Shown(std::string_view text, bool code_points) {
  std::size_t shown = text.size();
  if (shown > kShownValueBytes) {
    shown = kShownValueBytes;
    // Back to the start of a sequence that fits whole.
    for (std::size_t at = 0; at < text.size();) {
      Utf8Step step = DecodeUtf8(text, at);
      std::size_t next = at + (step.length == 0 ? 1 : step.length);
      if (next > kShownValueBytes) {
        shown = at;
        break;
      }
      at = next;
    }
  }
  std::string out;
  for (std::size_t at = 0; at < shown;) {
    char c = text[at];
    auto byte = static_cast<unsigned char>(c);
    Utf8Step step = DecodeUtf8(text.substr(0, shown), at);
    if (step.length > 1) {
      if (code_points) {
        const bool wide = step.code_point > 0xFFFF;
        out += wide ? "\\U" : "\\u";
        for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4)
          out += kHex[(step.code_point >> static_cast<unsigned>(shift)) & 0xFU];
      } else {
        out.append(text.substr(at, step.length));
      }
      at += step.length;
      continue;
    }
    ++at;
    switch (c) {
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\0':
      out += "\\0";
      break;
    case '\\':
      out += "\\\\";
      break;
    default:
      // A control byte, and a byte that is no UTF-8, by its value.
      if (byte < 0x20 || byte >= 0x7F) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xFU];
      } else {
        out += c;
      }
    }
  }
  if (shown < text.size()) out += "...";
  return out;
}

} // namespace

std::string ShownValue(std::string_view text) {
  return Shown(text, false);
}

std::string QuotedValue(std::string_view text) {
  return "'" + ShownValue(text) + "'";
}

std::string QuotedWithCodePoints(std::string_view text) {
  const bool ascii_letter = std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
  return "'" + Shown(text, ascii_letter) + "'";
}

} // namespace soil
