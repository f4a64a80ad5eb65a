// Differential fuzzing of number reading. When the input is a plain decimal
// number (a sign, digits with an optional point, an optional exponent), the
// real reply must give the bits of the exact decimal rounded to double and
// then to single, and the integer reply the range-checked integer or the
// truncated low 32 bits; both computed by the exact reference of the proof
// tests, which uses integer arithmetic alone. The same number after a repeat
// prefix and before further text must read the same. Any other input is read
// too, for the sanitizers. Every input also picks a number at or next to a
// rounding boundary (CheckNearBoundary), checked the same way.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "reference_decimal.h"
#include "schema/reply_reader.h"
#include "support/test_source.h"

namespace {

using soil::ReplyStatus;

ReplyStatus ReadReal(const std::string& input, float& value) {
  soil::testing::TestSource source(input);
  soil::ReplyStream stream(source, 256);
  return soil::ReadRealReply(stream, value);
}

ReplyStatus ReadInteger(const std::string& input, std::int32_t& value) {
  soil::testing::TestSource source(input);
  soil::ReplyStream stream(source, 256);
  return soil::ReadIntegerReply(stream, value);
}

[[noreturn]] void Mismatch(const std::string& input, const char* kind, int status, long long got,
                           long long expected, bool expected_failure) {
  std::fprintf(stderr, "%s reply \"%.300s\": status %d value %lld, expected %s %lld\n", kind,
               input.c_str(), status, got, expected_failure ? "a conversion failure" : "value",
               expected);
  std::abort();
}

void CheckReal(const std::string& input, const std::optional<std::uint32_t>& expected) {
  float value = 0;
  ReplyStatus status = ReadReal(input, value);
  auto bits = std::bit_cast<std::uint32_t>(value);
  bool ok = expected ? status == ReplyStatus::kValue && bits == *expected
                     : status == ReplyStatus::kConversionError;
  if (!ok) Mismatch(input, "real", static_cast<int>(status), bits, expected.value_or(0), !expected);
}

void CheckInteger(const std::string& input, const std::optional<std::int32_t>& expected) {
  std::int32_t value = 0;
  ReplyStatus status = ReadInteger(input, value);
  bool ok = expected ? status == ReplyStatus::kValue && value == *expected
                     : status == ReplyStatus::kConversionError;
  if (!ok)
    Mismatch(input, "integer", static_cast<int>(status), value, expected.value_or(0), !expected);
}

// A number right at a rounding boundary or next to it, chosen by the first
// six bytes, so the search reaches the cases random text almost never hits:
//   bytes 0-3  a float (its pattern, any finite one); the boundary is the
//              midpoint between it and the next float
//   byte 4     0: the boundary itself; 1 to 127: one unit more or less in
//              that digit place; 128 and up: a unit that far beyond the
//              boundary's last digit, 7 places a step (past the 800 digits
//              the scanner keeps)
//   byte 5     bit 0: the midpoint to the neighbouring double instead (bit 1:
//              the one below), where rounding twice and once differ; bit 2:
//              less rather than more; bit 3: negative; bits 4-5: the form
void CheckNearBoundary(const std::uint8_t* data, std::size_t size) {
  using namespace soil::proof;
  if (size < 6) return;
  std::uint32_t pattern = 0;
  std::memcpy(&pattern, data, sizeof pattern);
  pattern %= 0x7f800000U;
  const std::uint8_t place = data[4];
  const std::uint8_t mode = data[5];
  Decimal x = MidpointAbove(kSingle, pattern);
  if ((mode & 1) != 0) {
    std::uint64_t wide = *RoundDecimal(kDouble, x); // exact: a float midpoint has 25 bits
    x = MidpointAbove(kDouble, (mode & 2) != 0 ? wide - 1 : wide);
  }
  auto length = static_cast<std::int64_t>(x.digits.size());
  if (place != 0) {
    std::int64_t at = place < 128 ? place : length + 7 * (place - 127);
    // Less than the boundary only where one unit leaves something.
    x = AddUnitAt(x, at, (mode & 4) != 0 && at > 1 ? -1 : 1);
  }
  x.negative = (mode & 8) != 0;
  std::string magnitude;
  switch ((mode >> 4) & 3) {
  case 0:
    magnitude = PlainText({false, x.digits, x.point});
    break;
  case 1:
    magnitude = "0." + x.digits + "e" + std::to_string(x.point);
    break;
  case 2:
    magnitude =
        x.digits + "E" + std::to_string(x.point - static_cast<std::int64_t>(x.digits.size()));
    break;
  default:
    magnitude = "." + x.digits + "d" + std::to_string(x.point);
    break;
  }
  std::string text = (x.negative ? "-" : "") + magnitude;
  std::optional<PlainNumber> number = ParsePlainNumber(text);
  if (!number) std::abort(); // the forms above are all plain numbers
  CheckReal(text + "\n", ExpectedReal(number->value));
  CheckInteger(text + "\n", ExpectedInteger(*number));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckNearBoundary(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<soil::proof::PlainNumber> number = soil::proof::ParsePlainNumber(text);
  if (!number) {
    // Not a plain number: only read, for the sanitizers.
    float real = 0;
    std::int32_t integer = 0;
    ReadReal(std::string(text) + "\n", real);
    ReadInteger(std::string(text) + "\n", integer);
    return 0;
  }
  std::optional<std::uint32_t> real = soil::proof::ExpectedReal(number->value);
  std::optional<std::int32_t> integer = soil::proof::ExpectedInteger(*number);
  const std::string plain = std::string(text) + "\n";
  const std::string framed = " 7*" + std::string(text) + ",1 x\r\n";
  CheckReal(plain, real);
  CheckReal(framed, real);
  CheckInteger(plain, integer);
  CheckInteger(framed, integer);
  return 0;
}
