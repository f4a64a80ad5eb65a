// Values as messages show them: control bytes escaped, at most 80 bytes.
#include "schema/utf8_text.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(ShownValue, ControlBytesEscapedAndLongValuesCut) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"1.45\r", "1.45\\r"},
      {std::string("a\0b", 3), "a\\0b"},
      {"\x1b[31m", "\\x1b[31m"},
      {"\t\n\x7f", "\\t\\n\\x7f"},
      {"a\\b", "a\\\\b"},
      {"\xE9T", "\\xe9T"},      // no UTF-8: by its value
      {"\xC3\x96", "\xC3\x96"}, // UTF-8 as it is
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(81, 'x'), std::string(80, 'x') + "..."},
      // Never half a character: the sequence that would cross byte 80 goes.
      {std::string(79, 'x') + "\xC3\x96" + "y", std::string(79, 'x') + "..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownValue(c.text), c.shown) << c.text;
  EXPECT_EQ(ShownValue(std::string(50 << 20, 'n')).size(), 83U); // a 50 MB name
}

// Words that look alike but are not: among ASCII letters, every other
// character by its code point; a text of no ASCII letter as it is.
TEST(QuotedWithCodePoints, LookAlikesToldApart) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"name", "'name'"},
      {"name\xC2\xA0", "'name\\u00a0'"},                            // a no-break space
      {"n\xD0\xB0me", "'n\\u0430me'"},                              // a Cyrillic a
      {"\xEF\xBB\xBFname", "'\\ufeffname'"},                        // a byte order mark
      {"x\xF0\x9F\x98\x80", "'x\\U0001f600'"},                      // beyond the first plane
      {"\xCE\xB8s (%vol)", "'\\u03b8s (%vol)'"},                    // with ASCII letters
      {"\xCE\xB8 (%)", "'\xCE\xB8 (%)'"},                           // without
      {"a\x1b\xE9", "'a\\x1b\\xe9'"},                               // escaped as ever
      {std::string(100, 'a'), "'" + std::string(80, 'a') + "...'"}, // cut as ever
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuotedWithCodePoints(c.text), c.shown) << c.text;
}

TEST(AppendUtf8, EveryLength) {
  std::string out;
  for (std::uint32_t code_point : {0x41U, 0xD6U, 0x3B8U, 0x20ACU, 0xFEFFU, 0x1F600U, 0x10FFFFU})
    AppendUtf8(out, code_point);
  EXPECT_EQ(out, "A\xC3\x96\xCE\xB8\xE2\x82\xAC\xEF\xBB\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
  std::size_t at = 0;
  for (std::uint32_t code_point : {0x41U, 0xD6U, 0x3B8U, 0x20ACU, 0xFEFFU, 0x1F600U, 0x10FFFFU}) {
    Utf8Step step = DecodeUtf8(out, at);
    EXPECT_EQ(step.code_point, code_point);
    at += step.length;
  }
}

// A name as every command's text output shows it: UTF-8, a byte that is no
// UTF-8 as its Latin-1 character, and whatever a terminal acts on or moves
// text by as '?'.
TEST(ShownMaterialName, ControlsAsQuestionMarks) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"SM01", "SM01"},
      {"\x1b[2J", "?[2J"},
      {"B\nC", "B?C"},
      {"\tA\r", "?A?"},
      {std::string("A\0", 2), "A?"},
      {"D\x7f", "D?"},
      {"\xC3\x96L", "\xC3\x96L"}, // UTF-8 as it is
      {"\xD6L", "\xC3\x96L"},     // Latin-1 as UTF-8, as list and export take it
      {"\xC2\x9Bm", "?m"},        // the C1 control CSI
      {"\x9Bm", "?m"},            // CSI as a Latin-1 byte
      {"\xE2\x80\xAEz", "?z"},    // right-to-left override
      {"\xE2\x80\xA8", "?"},      // line separator
      {"\xC2\xA0z", "\xC2\xA0z"}, // a no-break space is shown
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownMaterialName(c.name), c.shown) << c.name;
}

} // namespace
} // namespace soil
