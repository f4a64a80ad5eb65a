// Reading numbers against the exact reference: decimal replies around every
// kind of rounding boundary, each value compared bit for bit with the
// decimal rounded exactly, first to double and then to single.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "proof_support.h"
#include "reference_decimal.h"
#include "schema/reply_reader.h"
#include "support/test_source.h"

namespace soil::proof {
namespace {

// One reply, read the way the program reads it.
ReplyStatus ReadReal(const std::string& text, float& value, std::size_t chunk = 1 << 20) {
  testing::TestSource source(text + "\n", {chunk});
  ReplyStream stream(source);
  return ReadRealReply(stream, value);
}

ReplyStatus ReadInteger(const std::string& text, std::int32_t& value) {
  testing::TestSource source(text + "\n");
  ReplyStream stream(source);
  return ReadIntegerReply(stream, value);
}

// The reference's reading of a test input; a failure when it cannot read it.
std::optional<PlainNumber> ReferenceNumber(const std::string& text) {
  std::optional<PlainNumber> number = ParsePlainNumber(text);
  if (!number) ADD_FAILURE() << "not a plain number: " << Shortened(text);
  return number;
}

// Reads real replies and compares them with the reference; keeps the first
// few differences.
class RealChecker {
public:
  void Check(const std::string& text) {
    std::optional<PlainNumber> number = ReferenceNumber(text);
    if (!number) return;
    ++checked_;
    std::optional<std::uint32_t> expected = ExpectedReal(number->value);
    std::optional<std::uint32_t> direct = DirectSingle(number->value);
    if (expected != direct) ++double_rounding_cases_;
    float value = 0;
    ReplyStatus status = ReadReal(text, value);
    bool ok =
        expected ? status == ReplyStatus::kValue && std::bit_cast<std::uint32_t>(value) == *expected
                 : status == ReplyStatus::kConversionError;
    if (!ok && ++failures_ <= 10) {
      ADD_FAILURE() << "reply " << Shortened(text) << ": status " << static_cast<int>(status)
                    << " value " << HexBits(value) << ", expected "
                    << (expected ? HexBits(*expected) : std::string("a conversion failure"));
    }
  }

  std::uint64_t checked() const { return checked_; }
  std::uint64_t failures() const { return failures_; }
  std::uint64_t double_rounding_cases() const { return double_rounding_cases_; }

private:
  std::uint64_t checked_ = 0;
  std::uint64_t failures_ = 0;
  std::uint64_t double_rounding_cases_ = 0;
};

// The number written in one of the forms a reply may use.
std::string Written(const Decimal& x, Rng& rng) {
  std::string sign = x.negative ? "-" : (rng.Below(4) == 0 ? "+" : "");
  if (x.IsZero()) return sign + "0";
  static const char kLetters[] = "EeDdQq";
  std::string letter(1, kLetters[rng.Below(6)]);
  switch (rng.Below(5)) {
  case 0: { // plain digits and point
    Decimal magnitude = x;
    magnitude.negative = false;
    std::string text = PlainText(magnitude);
    if (text.find('.') == std::string::npos && rng.Below(2) == 0) text += ".";
    return sign + text;
  }
  case 1: // 0.digits with an exponent
    return sign + "0." + x.digits + letter + std::to_string(x.point);
  case 2: // d.igits with an exponent, the letter left out when signed
  {
    std::int64_t e = x.point - 1;
    std::string mantissa = x.digits.substr(0, 1) + "." + x.digits.substr(1);
    if (e != 0 && rng.Below(3) == 0)
      return sign + mantissa + (e > 0 ? "+" : "") + std::to_string(e);
    return sign + mantissa + letter + std::to_string(e);
  }
  case 3: // integer digits, leading zeros, a power of ten
    return sign + "000" + x.digits + letter +
           std::to_string(x.point - static_cast<std::int64_t>(x.digits.size()));
  default: // digits with trailing zeros, the point moved by the exponent
    return sign + "." + x.digits + "000" + letter + (x.point >= 0 ? "+" : "") +
           std::to_string(x.point);
  }
}

Decimal Negated(Decimal x, bool negative) {
  x.negative = negative;
  return x;
}

// The known cases, written as C++ literals: the compiler rounds each to
// double, and the cast to float is folded the same way, so these check the
// reference and the program against a third computation.
struct LiteralCase {
  const char* text;
  float value;
};
#define LITERAL(x)                                                                                 \
  { #x, static_cast < float>(x) }
const LiteralCase kLiterals[] = {
    LITERAL(1.49),
    LITERAL(0.1),
    LITERAL(0.0007987),
    LITERAL(8888.0004),
    LITERAL(12345.678),
    LITERAL(3.4028235e38),
    LITERAL(3.40282356e38),
    LITERAL(1e-40),
    LITERAL(1.4e-45),
    LITERAL(7.1e-46),
    LITERAL(-2.5e-39),
    // 1 + 2^-24 is the midpoint between 1 and the next float; these lie just
    // above it but round to it in double, and then to even: 1.
    LITERAL(1.0000000596046448),
    LITERAL(1.00000005960464477539062500001),
    // Just above the midpoint by more than half a double place: up.
    LITERAL(1.0000000596046451),
    // Just above 2^-150, the midpoint between 0 and the smallest float: in
    // double it is 2^-150, and the tie goes to 0.
    LITERAL(7.0064923216240854e-46),
};
#undef LITERAL

TEST(NumberProof, LiteralsAgree) {
  RealChecker checker;
  for (const LiteralCase& c : kLiterals) {
    std::optional<PlainNumber> number = ParsePlainNumber(c.text);
    ASSERT_TRUE(number) << c.text;
    std::optional<std::uint32_t> expected = ExpectedReal(number->value);
    ASSERT_TRUE(expected) << c.text;
    EXPECT_EQ(HexBits(*expected), HexBits(c.value)) << c.text;
    checker.Check(c.text);
  }
  EXPECT_EQ(checker.failures(), 0U);
  // The three that round differently from a direct rounding to single.
  EXPECT_EQ(checker.double_rounding_cases(), 3U);
}

TEST(NumberProof, LiteralsBeyondTheRange) {
  RealChecker checker;
  // 0x1.ffffffp127 is the midpoint between the largest float and 2^128: the
  // first lies just below it, but in double it is the midpoint itself, and
  // the tie goes to 2^128, out of range.
  for (const char* text : {"3.4028235677973366e38", "3.4028236e38", "1e39", "-1e39", "1.8e308",
                           "1e400", "1e999999999999", "-123456789e999999999"})
    checker.Check(text);
  for (const char* text :
       {"0e999999999", "1e-400", "-1e-999999999999", "0.000", "-0", "4.9e-324", "1e-320"})
    checker.Check(text);
  EXPECT_EQ(checker.failures(), 0U);
}

// Midpoints between adjacent floats: exactly (a tie, to even), and at
// distances from a few digits to far beyond a double's precision.
TEST(NumberProof, FloatMidpoints) {
  Rng rng(10);
  RealChecker checker;
  const int places[] = {3, 8, 12, 15, 16, 17, 18, 20, 30};
  for (std::uint64_t i = 0; i < Samples(5000); ++i) {
    std::uint64_t pattern = rng.Below(0x7f7fffff);
    if (i < 4) pattern = std::uint64_t{0x7f7ffffe} + (i % 2); // the largest ones
    if (i >= 4 && i < 8) pattern = i - 4;                     // the smallest ones
    Decimal mid = Negated(MidpointAbove(kSingle, pattern), rng.Below(2) == 0);
    checker.Check(Written(mid, rng));
    for (int place : places) {
      auto p = static_cast<std::int64_t>(place);
      checker.Check(Written(AddUnitAt(mid, p, +1), rng));
      checker.Check(Written(AddUnitAt(mid, p, -1), rng));
    }
  }
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  EXPECT_GT(checker.double_rounding_cases(), 0U);
}

// A float midpoint is a double; around it stand the midpoints to the
// neighbouring doubles. Just inside them the double is the float midpoint
// and the tie goes to even; just outside, the double decides. Here rounding
// twice and rounding once part ways.
TEST(NumberProof, DoubleRounding) {
  Rng rng(11);
  RealChecker checker;
  for (std::uint64_t i = 0; i < Samples(5000); ++i) {
    std::uint64_t pattern = i == 0 ? 0x7f7fffff : i == 1 ? 0 : rng.Below(0x7f7fffff);
    // The float midpoint as a double pattern (exact: it has 25 bits).
    std::optional<std::uint64_t> mid_single =
        RoundDecimal(kDouble, MidpointAbove(kSingle, pattern));
    ASSERT_TRUE(mid_single);
    bool negative = rng.Below(2) == 0;
    for (std::uint64_t d : {*mid_single - 1, *mid_single}) {
      Decimal m = Negated(MidpointAbove(kDouble, d), negative);
      checker.Check(Written(m, rng));
      for (std::int64_t beyond : {5, 25}) {
        auto place = static_cast<std::int64_t>(m.digits.size()) + beyond;
        checker.Check(Written(AddUnitAt(m, place, +1), rng));
        checker.Check(Written(AddUnitAt(m, place, -1), rng));
      }
    }
  }
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  // Rounding twice differs from rounding once in a large share of these.
  EXPECT_GT(checker.double_rounding_cases(), checker.checked() / 10);
}

// Replies as people type them: a few significant digits, any exponent.
TEST(NumberProof, ShortDecimals) {
  Rng rng(12);
  RealChecker checker;
  for (std::uint64_t i = 0; i < Samples(60'000); ++i) {
    std::string digits = std::to_string(rng.Below(1'000'000'000) >> rng.Below(30));
    Decimal x = MakeDecimal(rng.Below(3) == 0, digits, rng.Between(-60, 42));
    checker.Check(Written(x, rng));
  }
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
}

// The exact value of a float, written out, reads as that float; its
// neighbours' values too, in all the forms.
TEST(NumberProof, ExactValuesOfFloats) {
  Rng rng(13);
  RealChecker checker;
  for (std::uint64_t i = 0; i < Samples(10'000); ++i) {
    Binary b = ValueOfPattern(kSingle, rng.Below(0x7f800000));
    checker.Check(Written(ExactDecimalOf(rng.Below(2) == 0, b.mantissa, b.exponent), rng));
  }
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
}

// Numbers longer than the digits the scanner keeps (800): what lies beyond
// still decides a tie. The midpoint between the double that is a float
// midpoint and the next double is written out, and a 1 far behind it puts
// the value above: the next double, so the float above.
TEST(NumberProof, LongNumbers) {
  Rng rng(14);
  RealChecker checker;
  const std::int64_t lengths[] = {799, 800, 801, 802, 1000, 5000};
  for (std::uint64_t i = 0; i < Samples(300); ++i) {
    std::uint64_t pattern = rng.Below(0x7f7fffff);
    std::uint64_t mid_single = *RoundDecimal(kDouble, MidpointAbove(kSingle, pattern));
    for (std::uint64_t d : {mid_single - 1, mid_single}) {
      Decimal m = MidpointAbove(kDouble, d);
      for (std::int64_t length : lengths) {
        if (length <= static_cast<std::int64_t>(m.digits.size())) continue;
        checker.Check(Written(AddUnitAt(m, length, +1), rng));
        checker.Check(Written(AddUnitAt(m, length, -1), rng));
      }
      // A thousand digits that are the midpoint itself, zeros to the end.
      std::string thousand = m.digits;
      thousand.resize(std::max<std::size_t>(thousand.size(), 1000), '0');
      checker.Check(thousand + "e" +
                    std::to_string(m.point - static_cast<std::int64_t>(thousand.size())));
    }
  }
  // A thousand random digits, in many places.
  for (std::uint64_t i = 0; i < Samples(400); ++i) {
    std::string digits;
    for (int k = 0; k < 1000; ++k)
      digits.push_back(static_cast<char>('0' + rng.Below(10)));
    checker.Check(digits.substr(0, 500) + "." + digits.substr(500) + "e" +
                  std::to_string(rng.Between(-560, -460)));
  }
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  EXPECT_GT(checker.double_rounding_cases(), 0U);
}

TEST(NumberProof, MillionDigits) {
  RealChecker checker;
  const std::size_t kMillion = 1'000'000;
  // 1 and a million zeros, brought back to 1; the same after the point.
  checker.Check("1" + std::string(kMillion, '0') + "e-1000000");
  checker.Check("0." + std::string(kMillion, '0') + "1e1000001");
  checker.Check(std::string(kMillion, '0') + "7.5");
  // Just above the midpoint between 1 and the next float (in double it is
  // that midpoint: even, 1), then far above the next double midpoint.
  Decimal tie = MidpointAbove(kSingle, PatternOf(1.0F));
  checker.Check(PlainText(AddUnitAt(tie, kMillion, +1)));
  Decimal upper = MidpointAbove(kDouble, PatternOf(static_cast<double>(1.0F)) + (1ULL << 28));
  checker.Check(PlainText(AddUnitAt(upper, kMillion, +1)));
  checker.Check(PlainText(AddUnitAt(upper, kMillion, -1)));
  // A million digits of 9: 10^1000000 - 1, scaled back below 1.
  checker.Check("0." + std::string(kMillion, '9'));
  checker.Check(std::string(kMillion, '9') + "e-999962"); // about 1e38, near the top
  checker.Check(std::string(kMillion, '9') + "e-999961"); // about 1e39: out of range
  EXPECT_EQ(checker.failures(), 0U);
}

// Reading does not depend on how the input arrives: the same replies in
// one-byte pieces.
TEST(NumberProof, OneBytePieces) {
  Rng rng(15);
  std::uint64_t failures = 0;
  for (std::uint64_t i = 0; i < Samples(2000); ++i) {
    Decimal mid = MidpointAbove(kSingle, rng.Below(0x7f7fffff));
    std::string text = Written(AddUnitAt(mid, 17, rng.Below(2) == 0 ? 1 : -1), rng);
    float whole = 0;
    float pieces = 0;
    ReplyStatus a = ReadReal(text, whole);
    ReplyStatus b = ReadReal(text, pieces, 1);
    if ((a != b || std::bit_cast<std::uint32_t>(whole) != std::bit_cast<std::uint32_t>(pieces)) &&
        ++failures <= 10)
      ADD_FAILURE() << text;
  }
  EXPECT_EQ(failures, 0U);
}

// Integer replies against the reference.
class IntegerChecker {
public:
  void Check(const std::string& text) {
    std::optional<PlainNumber> number = ReferenceNumber(text);
    if (!number) return;
    ++checked_;
    std::optional<std::int32_t> expected = ExpectedInteger(*number);
    std::int32_t value = 0;
    ReplyStatus status = ReadInteger(text, value);
    bool ok = expected ? status == ReplyStatus::kValue && value == *expected
                       : status == ReplyStatus::kConversionError;
    if (!ok && ++failures_ <= 10) {
      ADD_FAILURE() << "reply " << Shortened(text) << ": status " << static_cast<int>(status)
                    << " value " << value << ", expected "
                    << (expected ? std::to_string(*expected) : "a conversion failure");
    }
  }
  std::uint64_t checked() const { return checked_; }
  std::uint64_t failures() const { return failures_; }

private:
  std::uint64_t checked_ = 0;
  std::uint64_t failures_ = 0;
};

struct KnownInteger {
  const char* text;
  std::optional<std::int32_t> value; // nothing: a conversion failure
};
const KnownInteger kKnownIntegers[] = {
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"+0002147483647", 2147483647},
    {"4294967296", std::nullopt},
    {"18446744073709551616", std::nullopt}, // 2^64: no wrap to 0
    {"18446744073709551617", std::nullopt},
    {"4294967296.5", 0},
    {"-1.5", -1},
    {"-0.9", 0},
    {"88.9", 88},
    {"1e10", 1410065408},
    {"1.5+3", 1500},
    {"1+3", std::nullopt},
    {"2147483648.0", std::numeric_limits<std::int32_t>::min()},
    {"-2147483649.0", 2147483647},
    {"9007199254740993.0", 0}, // 2^53 + 1: the tie goes to 2^53
    {"9007199254740995.0", 4}, // between 2^53 + 2 and + 4: to + 4
    {"4294967297e0", 1},
    {"1e300", 0},
    {"1e308", 0},
    {"1e309", std::nullopt},
    {"1e-400", 0},
};

TEST(NumberProof, KnownIntegers) {
  IntegerChecker checker;
  for (const KnownInteger& k : kKnownIntegers) {
    std::optional<PlainNumber> number = ParsePlainNumber(k.text);
    ASSERT_TRUE(number) << k.text;
    EXPECT_EQ(ExpectedInteger(*number), k.value) << k.text;
    checker.Check(k.text);
  }
  EXPECT_EQ(checker.failures(), 0U);
}

TEST(NumberProof, IntegerRange) {
  Rng rng(20);
  IntegerChecker checker;
  for (std::int64_t around : {std::int64_t{1} << 31, std::int64_t{1} << 32, std::int64_t{1} << 33,
                              std::int64_t{10'000'000'000}, std::int64_t{1} << 62}) {
    for (std::int64_t k = -40; k <= 40; ++k) {
      std::string digits = std::to_string(around + k);
      checker.Check(digits);
      checker.Check("-" + digits);
      checker.Check("+000" + digits);
    }
  }
  for (std::uint64_t i = 0; i < Samples(20'000); ++i) {
    std::string digits = std::to_string(rng.Next() >> rng.Below(64));
    checker.Check((rng.Below(2) == 0 ? "-" : "") + digits.substr(0, 1 + rng.Below(20)));
  }
  checker.Check(std::string(1'000'000, '0') + "7");
  checker.Check("-" + std::string(1'000'000, '0') + "2147483648");
  checker.Check("1" + std::string(1'000'000, '0'));
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
}

// Numbers with a point or an exponent: rounded to double, truncated toward
// zero, the low 32 bits kept; including ties between doubles above 2^53.
TEST(NumberProof, IntegerFromRealForms) {
  Rng rng(21);
  IntegerChecker checker;
  for (std::uint64_t i = 0; i < Samples(20'000); ++i) {
    // A double of any size up to 2^100, its exact value or a midpoint.
    std::uint64_t pattern = (std::uint64_t{1023 + rng.Below(100)} << 52) | (rng.Next() >> 12);
    if (rng.Below(4) == 0) pattern = rng.Below(std::uint64_t{1023} << 52); // below 1
    bool negative = rng.Below(2) == 0;
    Decimal x = rng.Below(2) == 0 ? MidpointAbove(kDouble, pattern)
                                  : ExactDecimalOfPattern(kDouble, pattern);
    x.negative = negative;
    std::string text = Written(x, rng);
    if (text.find_first_of(".EeDdQq+-", 1) == std::string::npos) text += ".0";
    checker.Check(text);
  }
  // Short numbers with a point or an exponent, as typed: up to 19 digits and
  // powers of ten on both sides of the exactly representable ones (10^22).
  for (std::uint64_t i = 0; i < Samples(40'000); ++i) {
    std::string digits = std::to_string(rng.Next() >> rng.Below(64));
    digits.resize(1 + rng.Below(std::min<std::uint64_t>(digits.size(), 19)));
    Decimal x = MakeDecimal(rng.Below(2) == 0, digits, rng.Between(-40, 30));
    std::string text = Written(x, rng);
    if (text.find_first_of(".EeDdQq+-", 1) == std::string::npos) text += "e0";
    checker.Check(text);
  }
  EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
}

} // namespace
} // namespace soil::proof
