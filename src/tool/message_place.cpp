#include "tool/message_place.h"

namespace soil::tool {

std::string ShownName(const std::string& name) {
  return name == "-" ? "<stdin>" : name;
}

std::string Place(const std::string& shown, std::uint64_t line, std::uint64_t column) {
  std::string place = shown;
  if (line == 0) return place;
  place += ":" + std::to_string(line);
  if (column != 0) place += ":" + std::to_string(column);
  return place;
}

std::string_view SeverityName(Severity severity) {
  switch (severity) {
  case Severity::kError:
    return "error";
  case Severity::kWarning:
    return "warning";
  case Severity::kNote:
    return "note";
  }
  return "error";
}

std::string MessageLine(const std::string& name, std::uint64_t line, std::uint64_t column,
                        Severity severity, std::string_view text) {
  std::string message = Place(ShownName(name), line, column);
  message += ": ";
  message += SeverityName(severity);
  message += ": ";
  message += text;
  message += '\n';
  return message;
}

std::string ShownArgument(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::size_t kLongest = 40;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += text[i];
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  if (text.size() > kLongest) shown += "...";
  return shown;
}

} // namespace soil::tool
