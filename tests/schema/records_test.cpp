// The record layouts: whole lines as they reach the file.
#include "schema/records.h"

#include <cfloat>
#include <string>

#include <gtest/gtest.h>

namespace soil {
namespace {

struct RecordCase {
  int number;
  RecordValue value;
  std::string expected;
};

TEST(RenderRecord, WholeLines) {
  const RecordCase cases[] = {
      {1, NameText{'S', 'M', '0', '1'}, "SM01                  !new soil name\r\n"},
      {1, NameText{'S', 'M', ' ', ' '}, "SM                    !new soil name\r\n"},
      {1, NameText{'\0', '\0', '\0', '\0'},
       std::string(4, '\0') + std::string(18, ' ') + "!new soil name\r\n"},
      {2, 7, "      7               !soil type and class  \r\n"},
      {2, -5, "     -5               !soil type and class  \r\n"},
      {2, 8888, "    ***               !soil type and class  \r\n"},
      {3, 1.49F, "      1.490           !bulk density of dry material (g/cm^3)        \r\n"},
      {3, 999.0F, "    999.000           !bulk density of dry material (g/cm^3)        \r\n"},
      {7, 0.4F, "      0.40            !Surface albedo-normal incidences\r\n"},
      {11, 0.281F,
       "      0.2810          !thermal conductivity of the bulk dry material(W/m*K)\r\n"},
      {12, 730.0F, "    730.00            !specific heat of dry material (J/kg*K)\r\n"},
      {13, 0.0007987F, "      0.000798700     !saturated hydraulic conductivity (cm/s)\r\n"},
      {16, 2310.0F, "   2310.0             !van Genuchten Bubbling pressure head (cm)\r\n"},
      {19, 12345.678F, "  12345.6777          !percent silt\r\n"},
      {23, 55.0F, "     55.0000          !percent passing #200 sieve\r\n"},
  };
  std::string line;
  for (const auto& c : cases) {
    ASSERT_TRUE(RenderRecordValue(line, FieldOfRecord(c.number), c.value)) << c.number;
    EXPECT_EQ(line, c.expected) << "record " << c.number;
  }
}

TEST(RenderRecord, CommentInColumn23AndAtMost75Characters) {
  // Whatever the value, the value area is 22 columns wide.
  const float reals[] = {0.0F, -0.0004F, 1.49F, -1.0F, 999.0F, -99999.0F, 1e30F, -FLT_MAX};
  const std::int32_t integers[] = {0, -99, 999, 1000, INT32_MIN};
  std::string line;
  for (int n = 1; n <= kRecordCount; ++n) {
    const MaterialField& field = FieldOfRecord(n);
    EXPECT_EQ(field.blanks_before + field.width() + field.blanks_after, 22) << "record " << n;
    auto check = [&](const RecordValue& value) {
      ASSERT_TRUE(RenderRecordValue(line, field, value));
      ASSERT_GE(line.size(), 24U);
      EXPECT_EQ(line[22], '!') << "record " << n;
      EXPECT_LE(line.size() - 2, 75U) << "record " << n;
      EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
      EXPECT_EQ(line.substr(22, line.size() - 24), field.comment);
    };
    switch (field.kind()) {
    case ValueKind::kText:
      check(NameText{'a', 'b', 'c', 'd'});
      break;
    case ValueKind::kInteger:
      for (auto v : integers)
        check(v);
      break;
    case ValueKind::kReal:
      for (auto v : reals)
        check(v);
      break;
    }
  }
}

TEST(RenderRecordValue, RefusesAValueOfAnotherKind) {
  std::string line = "unchanged";
  EXPECT_FALSE(RenderRecordValue(line, FieldOfRecord(3), std::int32_t{1}));
  EXPECT_FALSE(RenderRecordValue(line, FieldOfRecord(1), 1.0F));
  EXPECT_FALSE(RenderRecordValue(line, FieldOfRecord(2), NameText{}));
  EXPECT_EQ(line, "unchanged");
}

} // namespace
} // namespace soil
