// Field texts read as their layouts: what a Fortran reader takes as the
// number the field shows, and what it would read wrong.
#include "soilfile/field_text.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(ReadFieldText, RealsAndIntegers) {
  struct Case {
    int record;
    std::string_view text;
    FieldOutcome outcome;
    double number;
    std::size_t at;
  };
  const Case cases[] = {
      {3, "   1.490", FieldOutcome::kValue, 1.49, 0},
      {3, "  -0.500", FieldOutcome::kValue, -0.5, 0},
      {3, "1.49    ", FieldOutcome::kValue, 1.49, 0}, // left-justified still reads
      {3, "     .5 ", FieldOutcome::kValue, 0.5, 0},
      {3, "      5.", FieldOutcome::kValue, 5.0, 0},
      {3, "  +1.5E3", FieldOutcome::kValue, 1500.0, 0},
      {3, "  1.5d-1", FieldOutcome::kValue, 0.15, 0},
      {13, "  0.000798700", FieldOutcome::kValue, 0.0007987, 0},
      {3, "********", FieldOutcome::kAsterisks, 0, 0},
      {3, "        ", FieldOutcome::kBlank, 0, 0},
      {3, "    1490", FieldOutcome::kMalformed, 0, 4}, // no point: would be scaled
      {3, "  1. 49 ", FieldOutcome::kMalformed, 0, 4},
      {3, " 1.4.9  ", FieldOutcome::kMalformed, 0, 4},
      {3, "  1.49- ", FieldOutcome::kMalformed, 0, 6},
      {3, "   -    ", FieldOutcome::kMalformed, 0, 3},
      {3, "  1.5e  ", FieldOutcome::kMalformed, 0, 5},
      {3, "**1.5***", FieldOutcome::kMalformed, 0, 0},
      {3, " 1.0e999", FieldOutcome::kMalformed, 0, 1},
      {13, "   1.0e999   ", FieldOutcome::kMalformed, 0, 3},
      // Beyond single precision, which a reader of the file overflows on:
      // from the largest float and half its last step on.
      {3, "  1.0e99", FieldOutcome::kMalformed, 0, 2},
      {3, " -1.0e39", FieldOutcome::kMalformed, 0, 1},
      {13, "3.40282357e38", FieldOutcome::kMalformed, 0, 0},
      {13, "3.40282356e38", FieldOutcome::kValue, 3.40282356e38, 0},
      {3, "  3.4e38", FieldOutcome::kValue, 3.4e38, 0},
      {3, " 1.0e-99", FieldOutcome::kValue, 1.0e-99, 0},
      {2, "  7", FieldOutcome::kValue, 7, 0},
      {2, " -5", FieldOutcome::kValue, -5, 0},
      {2, "***", FieldOutcome::kAsterisks, 0, 0},
      {2, "7.0", FieldOutcome::kMalformed, 0, 1},
      {2, " 1 ", FieldOutcome::kValue, 1, 0},
      {2, "1 2", FieldOutcome::kMalformed, 0, 1},
  };
  for (const Case& c : cases) {
    FieldReading reading = ReadFieldText(c.text, FieldOfRecord(c.record));
    EXPECT_EQ(reading.outcome, c.outcome) << "'" << c.text << "'";
    if (c.outcome == FieldOutcome::kValue) {
      EXPECT_EQ(reading.number, c.number) << c.text;
    }
    if (c.outcome == FieldOutcome::kMalformed) {
      EXPECT_EQ(reading.at, c.at) << "'" << c.text << "': " << reading.problem;
      EXPECT_FALSE(reading.problem.empty());
    }
  }
}

// The number std::from_chars reads from a plain decimal (without its plus
// sign, which it does not take), as bits.
std::uint64_t FromChars(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return std::bit_cast<std::uint64_t>(value);
}

std::uint64_t Plain(std::string_view text) {
  const std::optional<double> value = ReadPlainDecimal(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? std::bit_cast<std::uint64_t>(*value) : 0;
}

// `digits` with a decimal point before the last `decimals` of them, and a
// zero before the point where there is no digit, as Fortran writes Fw.d.
std::string Decimal(std::string digits, std::size_t decimals, std::string_view sign) {
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, ".");
  return std::string(sign) + digits;
}

// Every text of every layout of the file's real fields up to eight
// characters wide (F6.2, F7.1, F7.2, F7.3, F8.3, F8.4: all their digits,
// with either sign, as the program writes them): the digits over ten to
// the decimals give from_chars's number, to the bit.
TEST(ReadPlainDecimal, EveryTextOfTheShortFieldsAsFromChars) {
  std::set<std::pair<int, int>> layouts;
  for (const MaterialField& field : MaterialFields())
    if (field.kind() == ValueKind::kReal && field.width() <= 8)
      layouts.insert({field.width(), field.decimals()});
  ASSERT_EQ(layouts.size(), 6U);
  for (const auto& [width, decimals] : layouts) {
    // The point takes a column, and a sign one more.
    std::uint32_t most = 1;
    for (int i = 1; i < width; ++i)
      most *= 10;
    for (std::uint32_t digits = 0; digits < most; ++digits) {
      for (std::string_view sign : {"", "-"}) {
        if (!sign.empty() && digits >= most / 10) break;
        const std::string text =
            Decimal(std::to_string(digits), static_cast<std::size_t>(decimals), sign);
        ASSERT_EQ(Plain(text), FromChars(text)) << text;
      }
    }
  }
}

// Random digits, 1 to 15 of them, leading zeros and all, the point
// anywhere among them or after them, with a sign or without: the wider
// fields (F8.3, F8.4, F10.4, F13.9) and every other plain decimal.
TEST(ReadPlainDecimal, RandomDigitsAsFromChars) {
  std::mt19937_64 random(15);
  for (int i = 0; i < 300000; ++i) {
    const std::size_t count = 1 + random() % 15;
    std::string digits;
    for (std::size_t k = 0; k < count; ++k)
      digits += static_cast<char>('0' + random() % 10);
    const std::size_t point = random() % (count + 1);
    std::string text = digits.substr(0, point) + "." + digits.substr(point);
    text.insert(0, std::array<const char*, 3>{"", "-", "+"}[random() % 3]);
    ASSERT_EQ(Plain(text), FromChars(text)) << text;
  }
  // The largest: 15 nines at every place of the point.
  for (std::size_t point = 0; point <= 15; ++point) {
    const std::string nines(15, '9');
    const std::string text = nines.substr(0, point) + "." + nines.substr(point);
    EXPECT_EQ(Plain(text), FromChars(text)) << text;
  }
  EXPECT_EQ(Plain("-0.000"), std::bit_cast<std::uint64_t>(-0.0));
}

// What is no plain decimal is left to the full reading.
TEST(ReadPlainDecimal, NothingForAnyOtherText) {
  for (std::string_view text : {"",
                                "-",
                                "+",
                                ".",
                                "-.",
                                "1490",
                                "1.5e3",
                                "1.5d-1",
                                "1.4.9",
                                "1. 49",
                                " 1.5",
                                "1.5 ",
                                "1.49-",
                                "--1.5",
                                "1.0000000000000000",
                                "1234567890123456.",
                                "***",
                                "1,5",
                                "0x1.8p1",
                                "1.5\r",
                                "inf",
                                "nan"})
    EXPECT_FALSE(ReadPlainDecimal(text).has_value()) << "'" << text << "'";
  EXPECT_EQ(ReadPlainDecimal("123456789012345."), 123456789012345.0);
}

// With the plain decimals read apart and without: the same readings of
// every kind of field text, good or bad.
TEST(ReadFieldText, PlainDecimalsChangeNothingRead) {
  std::mt19937_64 random(16);
  const std::string alphabet = "0123456789.  -+eEdD*x";
  for (int i = 0; i < 200000; ++i) {
    const int record = 3 + static_cast<int>(random() % 21); // every numeric field
    const MaterialField& field = FieldOfRecord(record);
    std::string text(static_cast<std::size_t>(field.width()), ' ');
    const std::size_t length = 1 + random() % text.size();
    for (std::size_t k = 0; k < length; ++k)
      text[text.size() - length + k] = random() % 3 == 0 ? alphabet[random() % alphabet.size()]
                                                         : static_cast<char>('0' + random() % 10);
    const FieldReading fast = ReadFieldText(text, field, true);
    const FieldReading full = ReadFieldText(text, field, false);
    ASSERT_EQ(fast.outcome, full.outcome) << "'" << text << "'";
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fast.number), std::bit_cast<std::uint64_t>(full.number))
        << "'" << text << "'";
    ASSERT_EQ(fast.at, full.at) << "'" << text << "'";
    ASSERT_EQ(fast.problem, full.problem) << "'" << text << "'";
  }
}

} // namespace
} // namespace soil
