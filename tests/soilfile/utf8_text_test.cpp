// Values as messages show them: control bytes escaped, at most 80 bytes.
#include "soilfile/utf8_text.h"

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
