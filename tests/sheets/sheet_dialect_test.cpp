// The dialects of saved sheets: the delimiter, the decimal mark, workbooks.
#include "sheets/sheet_dialect.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(DetectDelimiter, MostCellsWinCommaWinsTies) {
  struct Case {
    std::string_view bytes;
    Delimiter delimiter;
  };
  const Case cases[] = {
      {"name,sand,silt\n", Delimiter::kComma},
      {"name;sand;silt\nA;0,5;0,3\n", Delimiter::kSemicolon},
      {"name\tsand\tsilt\r\n", Delimiter::kTab},
      {"name;sand,silt\n", Delimiter::kComma},             // a tie: comma
      {"name\tsand;silt\n", Delimiter::kSemicolon},        // a tie: semicolon before tab
      {"\"Ks, cm/d\";sand;silt\n", Delimiter::kSemicolon}, // quoted commas do not count
      {"name\n1,2,3,4\n", Delimiter::kComma},              // the first line only
      {"", Delimiter::kComma},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectDelimiter(c.bytes), c.delimiter) << c.bytes;
}

TEST(DelimiterNamed, NamesAndCharacters) {
  EXPECT_EQ(DelimiterNamed(";"), Delimiter::kSemicolon);
  EXPECT_EQ(DelimiterNamed("tab"), Delimiter::kTab);
  EXPECT_EQ(DelimiterNamed("comma"), Delimiter::kComma);
  EXPECT_EQ(DelimiterNamed("|"), std::nullopt);
}

TEST(IsWorkbook, TheZipSignature) {
  EXPECT_TRUE(IsWorkbook(std::string_view("PK\x03\x04\x14\x00", 6)));
  EXPECT_FALSE(IsWorkbook("PK,name\n"));
  EXPECT_FALSE(IsWorkbook("name,sand\n"));
}

TEST(WithDecimalPoint, CommaOnlyWhenAskedBothMarksRefused) {
  struct Case {
    std::string_view cell;
    bool decimal_comma;
    std::string_view text; ///< empty: refused
  };
  const Case cases[] = {
      {"1,58", true, "1.58"},     {"1,58", false, "1,58"}, {"1.58", true, "1.58"},
      {" -0,5 ", true, " -0.5 "}, {"1.234,5", true, ""},   {"1,234.5", false, ""},
      {"1,2,3", true, "1,2,3"},   {"", true, ""},
  };
  for (const Case& c : cases) {
    auto result = WithDecimalPoint(c.cell, c.decimal_comma);
    if (c.text.empty() && !c.cell.empty()) {
      EXPECT_TRUE(std::holds_alternative<DecimalMarkError>(result)) << c.cell;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.cell;
      EXPECT_EQ(std::get<std::string>(result), c.text) << c.cell;
    }
  }
}

} // namespace
} // namespace soil
