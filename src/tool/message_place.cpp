#include "tool/message_place.h"

#include <charconv>
#include <iterator>

namespace soil::tool {

std::string ShownName(const std::string& name) {
  return name == "-" ? "<stdin>" : name;
}

namespace {

void AppendNumber(std::string& out, std::uint64_t number) {
  char digits[24];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
  (void)error; // 20 digits at most
  out.append(digits, end);
}

void AppendPlace(std::string& out, std::string_view shown, std::uint64_t line,
                 std::uint64_t column) {
  out += shown;
  if (line == 0) return;
  out += ':';
  AppendNumber(out, line);
  if (column == 0) return;
  out += ':';
  AppendNumber(out, column);
}

} // namespace

std::string Place(const std::string& shown, std::uint64_t line, std::uint64_t column) {
  std::string place;
  AppendPlace(place, shown, line, column);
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

void AppendMessageLine(std::string& out, std::string_view shown, std::uint64_t line,
                       std::uint64_t column, Severity severity, std::string_view text) {
  AppendPlace(out, shown, line, column);
  out += ": ";
  out += SeverityName(severity);
  out += ": ";
  out += text;
  out += '\n';
}

std::string MessageLine(const std::string& name, std::uint64_t line, std::uint64_t column,
                        Severity severity, std::string_view text) {
  std::string message;
  AppendMessageLine(message, ShownName(name), line, column, severity, text);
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
