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

// The decimal mark made a point; the other mark, alone in a number, is
// refused naming both readings, and read only where --thousands names it
// the thousands separator.
TEST(WithDecimalPoint, TheSheetsMarksAndTheThousandsSeparator) {
  struct Case {
    std::string_view cell;
    NumberMarks marks;
    std::string_view text; ///< empty: refused
    std::string_view message = {};
  };
  const NumberMarks point{'.', std::nullopt};
  const NumberMarks comma{',', std::nullopt};
  const NumberMarks thousand_points{',', '.'};
  const NumberMarks thousand_commas{'.', ','};
  const Case cases[] = {
      {"1,58", comma, "1.58"},
      {" -0,5 ", comma, " -0.5 "},
      {"1.58", point, "1.58"},
      {"1,2,3", comma, "1,2,3"}, // no number: as it is
      {"x", comma, "x"},
      {"", comma, ""},
      {"1.420", comma, "",
       "in a sheet with decimal commas, is the point a thousands separator (1420) or a decimal "
       "point (1.42)? --thousands . reads it as the first, --thousands , as the second"},
      {"1,420", point, "",
       "in a sheet with decimal points, is the comma a thousands separator (1420) or a decimal "
       "comma (1.42)? --thousands , reads it as the first, --decimal-comma as the second"},
      {"1.58", comma, "",
       "a decimal point in a sheet with decimal commas: --thousands , reads it as one"},
      {"1,58", point, "",
       "a decimal comma in a sheet with decimal points: --decimal-comma reads it as one"},
      {"1.5e-05", comma, "",
       "a decimal point in a sheet with decimal commas: --thousands , reads it as one"},
      {"1.234,5", comma, "",
       "both '.' and ',' in a number: which is the decimal mark cannot be told"},
      {"1,234.5", point, "",
       "both '.' and ',' in a number: which is the decimal mark cannot be told"},
      {"1.420", thousand_points, "1420"},
      {"1.420,5", thousand_points, "1420.5"},
      {"-12.345.678,25", thousand_points, "-12345678.25"},
      {"0,5", thousand_points, "0.5"},
      {"1,420.5", thousand_commas, "1420.5"},
      {"1,420", thousand_commas, "1420"},
      {"1.42", thousand_points, "",
       "the thousands separator '.' does not part groups of three digits before the decimal comma"},
      {"1.4200", thousand_points, "",
       "the thousands separator '.' does not part groups of three digits before the decimal comma"},
      {"1234.567", thousand_points, "",
       "the thousands separator '.' does not part groups of three digits before the decimal comma"},
  };
  for (const Case& c : cases) {
    auto result = WithDecimalPoint(c.cell, c.marks);
    if (!c.message.empty()) {
      ASSERT_TRUE(std::holds_alternative<DecimalMarkError>(result)) << c.cell;
      EXPECT_EQ(std::get<DecimalMarkError>(result).message, c.message) << c.cell;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.cell;
      EXPECT_EQ(std::get<std::string>(result), c.text) << c.cell;
    }
  }
}

} // namespace
} // namespace soil
