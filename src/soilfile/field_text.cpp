#include "soilfile/field_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace soil {

namespace {

// The least magnitude that single precision, correctly rounded, takes for
// infinity: the largest float and half of its last digit's step.
constexpr double kBeyondSingle = 0x1.ffffffp127;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

FieldReading Malformed(std::size_t at, std::string_view problem) {
  return {FieldOutcome::kMalformed, 0.0, at, problem};
}

// The number part of a numeric field, its blanks around it removed: where it
// starts in the field, and its text.
struct Trimmed {
  std::size_t start;
  std::string_view text;
};

Trimmed TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {text.size(), {}};
  std::size_t last = text.find_last_not_of(' ');
  return {first, text.substr(first, last - first + 1)};
}

bool AllAsterisks(std::string_view text) {
  return text.find_first_not_of('*') == std::string_view::npos;
}

// Scans an optional sign and digits from `at`; returns the end, or the
// offset of the first character that cannot stand there.
struct Scan {
  std::size_t end;
  std::size_t digits;
};
Scan SignAndDigits(std::string_view text, std::size_t at, bool sign_allowed) {
  std::size_t i = at;
  if (sign_allowed && i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t first_digit = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  return {i, i - first_digit};
}

// Why the character at `at` cannot stand where it stands.
std::string_view FaultAt(std::string_view text, std::size_t at) {
  char c = text[at];
  if (c == ' ') return "a blank inside the number";
  if (c == '+' || c == '-') return "a sign out of place";
  if (c == '.') return "a decimal point out of place";
  return "not a number";
}

FieldReading ReadInteger(std::string_view number, std::size_t start) {
  Scan scan = SignAndDigits(number, 0, true);
  if (scan.end < number.size()) {
    if (number[scan.end] == '.')
      return Malformed(start + scan.end, "a decimal point in an integer");
    return Malformed(start + scan.end, FaultAt(number, scan.end));
  }
  if (scan.digits == 0) return Malformed(start, "a sign without digits");
  std::size_t from = number.front() == '+' ? 1 : 0;
  long long value = 0;
  auto [end, error] = std::from_chars(number.data() + from, number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size())
    return Malformed(start, "a number too large");
  return {FieldOutcome::kValue, static_cast<double>(value), 0, {}};
}

FieldReading ReadReal(std::string_view number, std::size_t start) {
  // The form: sign, digits, point, digits, then an optional exponent.
  Scan whole = SignAndDigits(number, 0, true);
  std::size_t i = whole.end;
  std::size_t digits = whole.digits;
  bool point = i < number.size() && number[i] == '.';
  if (point) {
    Scan fraction = SignAndDigits(number, i + 1, false);
    i = fraction.end;
    digits += fraction.digits;
  }
  std::size_t exponent_at = i;
  if (i < number.size() &&
      (number[i] == 'e' || number[i] == 'E' || number[i] == 'd' || number[i] == 'D')) {
    Scan exponent = SignAndDigits(number, i + 1, true);
    if (exponent.digits == 0) return Malformed(start + i, "an exponent without digits");
    i = exponent.end;
  }
  if (i < number.size()) return Malformed(start + i, FaultAt(number, i));
  if (digits == 0) return Malformed(start, "no digits");
  if (!point) return Malformed(start, "no decimal point (a Fortran reader would scale the digits)");

  // std::from_chars takes no plus sign and no Fortran exponent letter d.
  std::array<char, 64> buffer{};
  if (number.size() > buffer.size()) return Malformed(start, "a number too long");
  std::size_t length = 0;
  for (std::size_t k = number.front() == '+' ? 1 : 0; k < number.size(); ++k) {
    char c = number[k];
    buffer[length++] = (k == exponent_at && (c == 'd' || c == 'D')) ? 'e' : c;
  }
  double value = 0.0;
  auto [end, error] = std::from_chars(buffer.data(), buffer.data() + length, value);
  if (error != std::errc() || end != buffer.data() + length || std::fabs(value) >= kBeyondSingle)
    return Malformed(start, "a number beyond single precision, which a reader of the file "
                            "cannot hold");
  return {FieldOutcome::kValue, value, 0, {}};
}

} // namespace

std::optional<double> ReadPlainDecimal(std::string_view text) {
  constexpr std::size_t kMostDigits = 15;
  constexpr std::array<double, kMostDigits + 1> kPowersOfTen = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::size_t point = std::string_view::npos;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (++count > kMostDigits) return std::nullopt;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && point == std::string_view::npos) {
      point = count;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0 || point == std::string_view::npos) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowersOfTen[count - point];
  return negative ? -value : value;
}

FieldReading ReadFieldText(std::string_view text, const MaterialField& field, bool plain_decimals) {
  if (field.kind() == ValueKind::kText) return {};
  Trimmed trimmed = TrimBlanks(text);
  if (trimmed.text.empty()) return {FieldOutcome::kBlank, 0.0, 0, {}};
  if (plain_decimals && field.kind() == ValueKind::kReal) {
    if (const std::optional<double> value = ReadPlainDecimal(trimmed.text))
      return {FieldOutcome::kValue, *value, 0, {}};
  }
  if (AllAsterisks(trimmed.text)) return {FieldOutcome::kAsterisks, 0.0, 0, {}};
  return field.kind() == ValueKind::kInteger ? ReadInteger(trimmed.text, trimmed.start)
                                             : ReadReal(trimmed.text, trimmed.start);
}

} // namespace soil
