#include "sheets/reply_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "schema/memory_source.h"
#include "schema/number_text.h"
#include "schema/reply_reader.h"
#include "schema/utf8_text.h"
#include "sheets/csv_table.h"

namespace soil {

namespace {

// Reads `line` as the dialogue reads the reply to one question.
template <typename Value, typename Read>
ReplyStatus ReadBack(std::string_view line, Value& value, Read read) {
  std::string bytes(line);
  bytes += '\n';
  MemorySource source(bytes);
  ReplyStream stream(source, bytes.size());
  return read(stream, value);
}

bool IsPlain(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string WithComment(std::string value, std::string_view comment) {
  if (!comment.empty()) {
    value += ' ';
    value += comment;
  }
  return value;
}

// A count in words up to ten, as a sentence says it.
std::string Counted(std::size_t n) {
  constexpr std::array<std::string_view, 11> kWords = {
      "no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  return n < kWords.size() ? std::string(kWords[n]) : std::to_string(n);
}

// Why a name does not fit the file's four bytes, counted as the file counts
// them: in bytes. Blanks before a name belong to it, so the message shows
// them and says so.
std::string NameTooLong(std::string_view held) {
  const std::string limit = "; a name holds " + std::to_string(NameText{}.size());
  std::size_t characters = 0;
  bool utf8 = IsValidUtf8(held);
  for (std::size_t at = 0; at < held.size(); ++characters)
    at += utf8 ? DecodeUtf8(held, at).length : 1;
  if (characters != held.size())
    return "the name " + QuotedValue(held) + " is " + std::to_string(held.size()) +
           " bytes in UTF-8" + limit;
  std::size_t blanks = held.find_first_not_of(' ');
  if (blanks == 0)
    return "the name " + QuotedValue(held) + " is " + Counted(held.size()) + " characters" + limit;
  std::string_view rest = held.substr(blanks);
  bool letters = std::all_of(rest.begin(), rest.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  std::string kind = letters ? " letter" : " character";
  return "the name " + QuotedValue(held) + " is " +
         (blanks == 1 ? "a blank" : Counted(blanks) + " blanks") + " and " + Counted(rest.size()) +
         kind + (rest.size() == 1 ? "" : "s") + ", " + Counted(held.size()) + " characters" + limit;
}

} // namespace

std::string FileNameReply(std::string_view name) {
  if (name.empty()) throw RefusedValue("the file name is empty");
  for (char c : name)
    if (IsControl(c)) throw RefusedValue("the file name holds a control character");
  if (name.front() == ' ' || name.back() == ' ')
    throw RefusedValue("the file name has blanks at its ends, which the dialogue drops");
  if (name.size() > kFileNameLength)
    throw RefusedValue("the file name is longer than the " + std::to_string(kFileNameLength) +
                       " characters the dialogue reads");
  std::string line(name);
  std::string read(kFileNameLength, '\0');
  if (ReadBack(line, read, ReadLineReply) != ReplyStatus::kValue ||
      read.substr(0, name.size()) != name ||
      read.find_first_not_of(' ', name.size()) != std::string::npos)
    throw RefusedValue("the dialogue would not read the file name as it is");
  return line;
}

std::string NameReply(std::string_view name, std::string_view comment) {
  std::size_t end = name.find_last_not_of(' ');
  std::string_view held =
      end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
  if (held.size() > NameText{}.size()) throw RefusedValue(NameTooLong(held));
  for (char c : held)
    if (IsControl(c))
      throw RefusedValue("the name " + QuotedValue(held) + " holds a control character");

  std::string line;
  bool plain = !held.empty();
  for (char c : held)
    plain = plain && IsPlain(c);
  if (plain) {
    line = held;
  } else {
    line = "'";
    for (char c : held) {
      if (c == '\'') line += '\'';
      line += c;
    }
    line += '\'';
  }

  NameText expected;
  expected.fill(' ');
  for (std::size_t i = 0; i < held.size(); ++i)
    expected[i] = held[i];
  line = WithComment(std::move(line), comment);
  NameText read{};
  if (ReadBack(line, read, ReadTextReply) != ReplyStatus::kValue || read != expected)
    throw RefusedValue("the dialogue would not read the name " + QuotedValue(name) + " as it is");
  return line;
}

std::optional<std::string> NameRefusal(std::string_view name) {
  try {
    NameReply(name);
  } catch (const RefusedValue& refused) {
    return refused.what();
  }
  return std::nullopt;
}

std::optional<std::string> TableNameRefusal(std::string_view name) {
  std::optional<std::string> why = NameRefusal(name);
  std::size_t end = name.find_last_not_of(' ');
  if (why && end != std::string_view::npos && end + 1 > NameText{}.size())
    *why += "; give --column name=HEADER for another column, or --short-names";
  return why;
}

std::int32_t WholeNumber(std::string_view cell) {
  std::optional<double> value = ParseCsvNumber(cell);
  if (!value || *value != std::trunc(*value) || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max())
    throw RefusedValue(QuotedValue(TrimCell(cell)) + " is not a whole number");
  return static_cast<std::int32_t>(*value);
}

std::string IntegerReply(std::int32_t value, const IntegerFormat& format,
                         std::string_view comment) {
  if (value == format.help)
    throw RefusedValue(std::to_string(value) + " asks the dialogue for help instead");
  std::string line = WithComment(ShortestText(value), comment);
  std::int32_t read = 0;
  if (ReadBack(line, read, ReadIntegerReply) != ReplyStatus::kValue || read != value)
    throw RefusedValue("the dialogue would not read " + std::to_string(value) + " as it is");
  return line;
}

GivenReal GivenRealReply(std::string_view cell, const RealFormat& format) {
  std::string_view text = TrimCell(cell);
  std::optional<double> value = ParseCsvNumber(text);
  if (!value) throw RefusedValue(QuotedValue(text) + " is not a number");
  float read = 0;
  switch (ReadBack(text, read, ReadRealReply)) {
  case ReplyStatus::kValue:
    break;
  case ReplyStatus::kConversionError:
    throw RefusedValue(ShownValue(text) + " is beyond single precision");
  default:
    throw RefusedValue("the dialogue would not read " + QuotedValue(text) + " as a number");
  }
  if (read == format.help)
    throw RefusedValue(ShownValue(text) + " is " + ShortestText(format.help) +
                       " in single precision, which asks the dialogue for help instead");
  if (read != static_cast<float>(*value))
    throw RefusedValue("the dialogue would read " + QuotedValue(text) + " as " +
                       ShortestText(read));
  return {std::string(text), *value};
}

std::string ComputedRealReply(double value, const RealFormat& format, std::string_view comment) {
  const auto stored = static_cast<float>(value);
  if (!std::isfinite(stored))
    throw RefusedValue(ShortestText(value) + " is beyond single precision");
  if (stored == format.help)
    throw RefusedValue(ShortestText(value) + " asks the dialogue for help instead");
  // The shortest text that gives the single precision value back reads
  // back through double precision, as the dialogue reads, all but always;
  // the double's own shortest text always does.
  for (std::string text : {ShortestText(stored), ShortestText(static_cast<double>(stored))}) {
    // A whole number still reads as a real: 999.0, as the dialogue advises.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    std::string line = WithComment(text, comment);
    float read = 0;
    if (ReadBack(line, read, ReadRealReply) == ReplyStatus::kValue && read == stored) return line;
  }
  throw RefusedValue("the dialogue would not read " + ShortestText(value) + " as it is");
}

} // namespace soil
