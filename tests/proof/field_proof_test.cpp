// The record fields against the exact reference: millions of single
// precision values, in every real field of the record table, each compared
// with the text laid out from the value's exact binary expansion.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "exact_field.h"
#include "proof_support.h"
#include "schema/field_output.h"
#include "schema/records.h"

namespace soil::proof {
namespace {

struct RealField {
  int width;
  int decimals;
};

// Every distinct (width, decimals) of the real records.
std::vector<RealField> RealFieldsOfTheTable() {
  std::set<std::pair<int, int>> seen;
  std::vector<RealField> fields;
  for (int n = 1; n <= kRecordCount; ++n) {
    const MaterialField& field = FieldOfRecord(n);
    if (field.kind() == ValueKind::kReal && seen.insert({field.width(), field.decimals()}).second)
      fields.push_back({field.width(), field.decimals()});
  }
  return fields;
}

// Renders values in one field and keeps the first few differences.
class FieldChecker {
public:
  explicit FieldChecker(RealField field) : field_(field) {}

  /// Checks the value and its negation.
  void CheckBothSigns(float v) {
    Check(v);
    Check(-v);
  }

  void Check(float v) {
    if (!std::isfinite(v)) return; // never reaches a record
    ++checked_;
    std::string got;
    AppendRealField(got, v, field_.width, field_.decimals);
    std::string expected = ExpectedRealField(v, field_.width, field_.decimals);
    if (got != expected && ++failures_ <= 10) {
      ADD_FAILURE() << "value " << HexBits(v) << " (" << PlainText(ExactOf(v)) << ") in F"
                    << field_.width << "." << field_.decimals << ": got \"" << got
                    << "\", expected \"" << expected << "\"";
    }
  }

  /// The float `steps` places above (or below) v, staying finite.
  static float Step(float v, std::int64_t steps) {
    auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v) & 0x7fffffffU);
    bool negative = std::signbit(v);
    std::int64_t moved = std::clamp<std::int64_t>(bits + steps, 0, 0x7f7fffff);
    auto out = static_cast<std::uint32_t>(moved) | (negative ? 0x80000000U : 0U);
    return std::bit_cast<float>(out);
  }

  /// Checks every float within `reach` places of v, both signs.
  void CheckAround(float v, std::int64_t reach) {
    for (std::int64_t i = -reach; i <= reach; ++i)
      CheckBothSigns(Step(v, i));
  }

  std::uint64_t checked() const { return checked_; }
  std::uint64_t failures() const { return failures_; }

private:
  static Decimal ExactOf(float v) {
    Binary b = ValueOfPattern(kSingle, PatternOf(v));
    return ExactDecimalOf(std::signbit(v), b.mantissa, b.exponent);
  }

  RealField field_;
  std::uint64_t checked_ = 0;
  std::uint64_t failures_ = 0;
};

double PowerOfTen(int k) {
  double p = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i)
    p *= 10;
  return k < 0 ? 1 / p : p;
}

// The reference itself, on values whose fields are known by hand.
struct KnownField {
  float value;
  int width;
  int decimals;
  const char* text;
};
const KnownField kKnownFields[] = {
    {1.49F, 8, 3, "   1.490"},
    {0.0007987F, 13, 9, "  0.000798700"},
    {1.49F, 13, 9, "  1.490000010"},
    {2310.0F, 7, 1, " 2310.0"},
    {2310.0F, 7, 3, "*******"},
    {999.0F, 6, 2, "999.00"},
    {-0.0004F, 7, 3, "  0.000"},
    {-0.5F, 7, 3, " -0.500"},
    {0.0625F, 7, 3, "  0.062"},
    {0.1875F, 7, 3, "  0.188"},
    {0.9996F, 7, 3, "  1.000"},
    {12345.678F, 10, 4, "12345.6777"},
    {-0.0F, 6, 2, "  0.00"},
    {-999.99F, 7, 2, "-999.99"},
    {-9999.99F, 7, 2, "*******"},
    {99999.95F, 7, 1, "*******"}, // stored just above the tie: rounds up to 100000.0
    {0.25F, 7, 1, "    0.2"},
    {0.75F, 7, 1, "    0.8"},
    {-0.05F, 7, 1, "   -0.1"},  // stored as -0.0500000007
    {-0.049F, 7, 1, "    0.0"}, // negative, rounds to zero: no sign
    {1e-45F, 13, 9, "  0.000000000"},
    {3.4028235e38F, 13, 9, "*************"},
};

TEST(FieldProof, ReferenceMatchesKnownFields) {
  for (const KnownField& k : kKnownFields) {
    EXPECT_EQ(ExpectedRealField(k.value, k.width, k.decimals), k.text)
        << HexBits(k.value) << " in F" << k.width << "." << k.decimals;
    std::string got;
    AppendRealField(got, k.value, k.width, k.decimals);
    EXPECT_EQ(got, k.text) << HexBits(k.value) << " in F" << k.width << "." << k.decimals;
  }
}

// A second way to the same text, for the reference itself: the float's
// full decimal expansion (from the big integer), rounded as a digit string.
std::string FieldFromExpansion(float v, int width, int decimals) {
  Binary b = ValueOfPattern(kSingle, PatternOf(v));
  Decimal x = ExactDecimalOf(false, b.mantissa, b.exponent);
  // The digits of x * 10^decimals before the point, and those after it.
  std::int64_t cut = x.point + decimals;
  std::string whole;
  std::string rest;
  if (cut <= 0) {
    rest = std::string(static_cast<std::size_t>(-cut), '0') + x.digits;
  } else if (static_cast<std::size_t>(cut) >= x.digits.size()) {
    whole = x.digits + std::string(static_cast<std::size_t>(cut) - x.digits.size(), '0');
  } else {
    whole = x.digits.substr(0, static_cast<std::size_t>(cut));
    rest = x.digits.substr(static_cast<std::size_t>(cut));
  }
  if (whole.empty()) whole = "0";
  bool up = false;
  if (!rest.empty()) {
    bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
    int last = whole.back() - '0';
    up = rest[0] > '5' || (rest[0] == '5' && (beyond || last % 2 == 1));
  }
  if (up) {
    std::size_t i = whole.size();
    while (i > 0 && whole[i - 1] == '9')
      whole[--i] = '0';
    if (i == 0)
      whole.insert(whole.begin(), '1');
    else
      ++whole[i - 1];
  }
  auto d = static_cast<std::size_t>(decimals);
  if (whole.size() < d + 1) whole.insert(0, d + 1 - whole.size(), '0');
  bool zero = whole.find_first_not_of('0') == std::string::npos;
  std::string sign = std::signbit(v) && !zero ? "-" : "";
  std::string integer = whole.substr(0, whole.size() - d);
  std::string fraction = whole.substr(whole.size() - d);
  std::string text = sign + integer + "." + fraction;
  if (text.size() > static_cast<std::size_t>(width) && integer == "0") text = sign + "." + fraction;
  return Justified(text, width);
}

TEST(FieldProof, ReferenceAgreesWithTheFullExpansion) {
  Rng rng(6);
  std::uint64_t failures = 0;
  for (RealField field : RealFieldsOfTheTable()) {
    for (std::uint64_t i = 0; i < Samples(40'000); ++i) {
      float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng.Next()));
      if (i % 2 == 0) // most of them where the fields show digits
        v = std::ldexp(1.0F + static_cast<float>(rng.Below(1U << 23)) / (1U << 23),
                       static_cast<int>(rng.Between(-36, 40)));
      if (i % 7 == 0) // an exact tie of the field's last decimal
        v = static_cast<float>(static_cast<double>(2 * rng.Below(1U << 20) + 1) *
                               std::ldexp(1.0, -(field.decimals + 1)));
      if (!std::isfinite(v)) continue;
      std::string a = ExpectedRealField(v, field.width, field.decimals);
      std::string b = FieldFromExpansion(v, field.width, field.decimals);
      if (a != b && ++failures <= 10)
        ADD_FAILURE() << HexBits(v) << " in F" << field.width << "." << field.decimals << ": \""
                      << a << "\" and \"" << b << "\"";
    }
  }
  EXPECT_EQ(failures, 0U);
}

TEST(FieldProof, TableHasTheRealFieldsExpected) {
  // A guard for the loops below: a table change that drops fields would
  // quietly shrink the proof.
  EXPECT_EQ(RealFieldsOfTheTable().size(), 8U);
}

// Uniform bit patterns: every exponent, from subnormals to the largest.
TEST(FieldProof, EveryExponent) {
  Rng rng(1);
  for (RealField field : RealFieldsOfTheTable()) {
    FieldChecker checker(field);
    for (std::uint64_t i = 0; i < Samples(300'000); ++i)
      checker.Check(std::bit_cast<float>(static_cast<std::uint32_t>(rng.Next())));
    // Every binary exponent, a few mantissas each.
    for (std::uint32_t biased = 0; biased < 255; ++biased)
      for (int j = 0; j < 64; ++j)
        checker.CheckBothSigns(std::bit_cast<float>(
            (biased << 23) | static_cast<std::uint32_t>(rng.Below(std::uint64_t{1} << 23))));
    EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  }
}

// The binades a field can show: from below half its last decimal place to
// beyond its overflow threshold.
TEST(FieldProof, ShownRange) {
  Rng rng(2);
  for (RealField field : RealFieldsOfTheTable()) {
    FieldChecker checker(field);
    int low = -static_cast<int>(std::ceil(field.decimals * 3.33)) - 3;
    int high = static_cast<int>(std::ceil(field.width * 3.33)) + 2;
    for (std::uint64_t i = 0; i < Samples(600'000); ++i) {
      auto e = static_cast<int>(rng.Between(low, high));
      float v = std::ldexp(1.0F + static_cast<float>(rng.Below(1U << 23)) / (1U << 23), e);
      checker.CheckBothSigns(v);
    }
    EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  }
}

// Exact ties of d decimals are the odd multiples of 2^-(d+1); each is
// checked with its neighbours, where the rounding goes the other way.
TEST(FieldProof, TiesAndTheirNeighbours) {
  for (RealField field : RealFieldsOfTheTable()) {
    FieldChecker checker(field);
    const double unit = std::ldexp(1.0, -(field.decimals + 1));
    // Up to a little beyond the largest value the field shows.
    double limit = PowerOfTen(field.width - field.decimals - 1) * 1.01;
    auto odd_count = static_cast<std::uint64_t>(limit / unit / 2) + 1;
    odd_count = std::min<std::uint64_t>(odd_count, std::uint64_t{1} << 23); // q < 2^24: exact
    std::uint64_t stride = std::max<std::uint64_t>(1, odd_count / Samples(250'000));
    for (std::uint64_t k = 0; k < odd_count; k += stride) {
      auto tie = static_cast<float>(static_cast<double>(2 * k + 1) * unit);
      checker.CheckAround(tie, 1);
    }
    EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  }
}

// Where the digits change: powers of ten, values that round up to the next
// power (the carry), the overflow thresholds of positive and negative values,
// and half the last decimal place, where negative values round to zero.
TEST(FieldProof, Thresholds) {
  const std::int64_t reach = static_cast<std::int64_t>(Samples(4000));
  for (RealField field : RealFieldsOfTheTable()) {
    FieldChecker checker(field);
    const double half_place = PowerOfTen(-field.decimals) / 2;
    for (int k = -field.decimals - 1; k <= field.width; ++k) {
      double power = PowerOfTen(k);
      checker.CheckAround(static_cast<float>(power), reach);
      checker.CheckAround(static_cast<float>(power - half_place), reach);
    }
    checker.CheckAround(static_cast<float>(half_place), reach);
    checker.CheckAround(static_cast<float>(3 * half_place), reach);
    // The negative values that round to zero, and the smallest magnitudes.
    checker.CheckAround(0.0F, reach);
    checker.CheckAround(std::numeric_limits<float>::min(), reach);
    checker.CheckAround(std::numeric_limits<float>::max(), reach);
    EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  }
}

// Values typed as short decimals, as replies give them.
TEST(FieldProof, ShortDecimals) {
  Rng rng(3);
  for (RealField field : RealFieldsOfTheTable()) {
    FieldChecker checker(field);
    for (std::uint64_t i = 0; i < Samples(300'000); ++i) {
      double digits = static_cast<double>(rng.Below(10'000'000));
      auto v = static_cast<float>(digits / PowerOfTen(static_cast<int>(rng.Below(12))));
      checker.CheckAround(v, 1);
    }
    EXPECT_EQ(checker.failures(), 0U) << "of " << checker.checked();
  }
}

TEST(FieldProof, IntegerField) {
  const int width = FieldOfRecord(2).width();
  std::uint64_t failures = 0;
  auto check = [&](std::int32_t v) {
    std::string got;
    AppendIntegerField(got, v, width);
    std::string expected = ExpectedIntegerField(v, width);
    if (got != expected && ++failures <= 10)
      ADD_FAILURE() << v << ": got \"" << got << "\", expected \"" << expected << "\"";
  };
  for (std::int32_t v = -20'000; v <= 20'000; ++v)
    check(v);
  for (std::int32_t v :
       {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() + 1,
        std::numeric_limits<std::int32_t>::max()})
    check(v);
  Rng rng(4);
  for (std::uint64_t i = 0; i < Samples(200'000); ++i)
    check(static_cast<std::int32_t>(static_cast<std::uint32_t>(rng.Next())));
  EXPECT_EQ(failures, 0U);
  EXPECT_EQ(ExpectedIntegerField(-5, 3), " -5");
  EXPECT_EQ(ExpectedIntegerField(1000, 3), "***");
  EXPECT_EQ(ExpectedIntegerField(-100, 3), "***");
}

// Whatever the value, a record keeps its shape: "!" in column 23 and at most
// 75 characters before the CR LF.
TEST(FieldProof, RecordsKeepTheirColumns) {
  Rng rng(5);
  std::string line;
  for (int n = 1; n <= kRecordCount; ++n) {
    const MaterialField& field = FieldOfRecord(n);
    for (int i = 0; i < 2000; ++i) {
      RecordValue value;
      switch (field.kind()) {
      case ValueKind::kText:
        value = NameText{static_cast<char>(rng.Below(256)), 'a', '\0', ' '};
        break;
      case ValueKind::kInteger:
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(rng.Next()));
        break;
      case ValueKind::kReal:
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng.Next()));
        value = std::isfinite(v) ? v : 1.0F;
        break;
      }
      ASSERT_TRUE(RenderRecordValue(line, field, value));
      ASSERT_GE(line.size(), 25U);
      EXPECT_EQ(line[22], '!') << "record " << n;
      EXPECT_LE(line.size(), 77U) << "record " << n;
      EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << "record " << n;
    }
  }
}

} // namespace
} // namespace soil::proof
