// Field editing: integer fields and Fw.d real fields, from the exact stored
// single precision value.
#include "schema/field_output.h"

#include <cfloat>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace soil {
namespace {

struct IntegerFieldCase {
  std::int32_t value;
  const char* expected;
};

TEST(AppendIntegerField, WidthThree) {
  const IntegerFieldCase cases[] = {
      {0, "  0"},    {7, "  7"},         {-5, " -5"},        {88, " 88"},
      {999, "999"},  {-99, "-99"},       {1000, "***"},      {-100, "***"},
      {8888, "***"}, {INT32_MIN, "***"}, {INT32_MAX, "***"},
  };
  for (const auto& c : cases) {
    std::string out = "<";
    AppendIntegerField(out, c.value, 3);
    EXPECT_EQ(out, std::string("<") + c.expected) << c.value;
  }
}

struct RealFieldCase {
  float value;
  int width;
  int decimals;
  const char* expected;
};

TEST(AppendRealField, Cases) {
  const RealFieldCase cases[] = {
      {1.49F, 8, 3, "   1.490"},
      {0.0007987F, 13, 9, "  0.000798700"},
      {1.49F, 13, 9, "  1.490000010"}, // the digits of the stored value
      {2310, 7, 1, " 2310.0"},
      {2310, 7, 3, "*******"},
      {999, 6, 2, "999.00"},
      {999, 8, 3, " 999.000"},
      {-0.0004F, 7, 3, "  0.000"}, // rounds to zero: no sign
      {-0.0F, 7, 3, "  0.000"},
      {-0.5F, 7, 3, " -0.500"},
      {0.0625F, 7, 3, "  0.062"}, // a true tie goes to even
      {0.1875F, 7, 3, "  0.188"},
      {0.125F, 6, 2, "  0.12"},
      {0.375F, 6, 2, "  0.38"},
      {2.5F, 7, 0, "     2."},
      {0.9996F, 7, 3, "  1.000"},
      {12345.678F, 10, 4, "12345.6777"},
      {0.5F, 5, 3, "0.500"},
      {0.5F, 4, 3, ".500"}, // the leading zero goes only when there is no room
      {-0.5F, 5, 3, "-.500"},
      {-0.5F, 4, 3, "****"},
      {99.995F, 6, 2, "100.00"}, // stored as 99.9950027...
      {999.996F, 6, 2, "******"},
      {999.995F, 6, 2, "999.99"}, // stored as 999.9949951...
      {-999.99F, 7, 2, "-999.99"},
      {1e30F, 13, 9, "*************"},
      {FLT_MAX, 10, 4, "**********"},
      {FLT_TRUE_MIN, 10, 4, "    0.0000"},
      {-FLT_TRUE_MIN, 10, 4, "    0.0000"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendRealField(out, c.value, c.width, c.decimals);
    EXPECT_EQ(out, c.expected) << c.value << " F" << c.width << "." << c.decimals;
  }
}

} // namespace
} // namespace soil
