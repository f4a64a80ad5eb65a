// Finding the next item of a free-form reply: what the finder decides
// before any value is edited, and where it leaves the stream.
#include "format/list_items.h"

#include <string>

#include <gtest/gtest.h>

#include "support/test_source.h"

namespace soil {
namespace {

struct ItemCase {
  std::string input;
  ItemKind kind;
  bool repeated;
  std::string leading; // the digits handed to the value's editor
  int next;            // the character the stream stands on (for a value)
};

const ItemCase kItemCases[] = {
    {"5\n", ItemKind::kValue, false, "5", ReplyStream::kEndOfLine},
    {"007.5\n", ItemKind::kValue, false, "007", '.'},
    {"12ab\n", ItemKind::kValue, false, "12", 'a'},
    {"1.49\n", ItemKind::kValue, false, "1", '.'},
    {" \t\n\n  -3\n", ItemKind::kValue, false, "", '-'},
    {"'SM01'\n", ItemKind::kValue, false, "", '\''},
    {"3*7.5\n", ItemKind::kValue, true, "", '7'},
    {"0*'x'\n", ItemKind::kValue, true, "", '\''},
    {"3**\n", ItemKind::kValue, true, "", '*'},
    {"3*\n", ItemKind::kNull, true, "", 0},
    {"3* 4\n", ItemKind::kNull, true, "", 0},
    {"3*,4\n", ItemKind::kNull, true, "", 0},
    {"3*/\n", ItemKind::kNull, true, "", 0},
    {",5\n", ItemKind::kNull, false, "", 0},
    {"  /\n", ItemKind::kNull, false, "", 0},
    {"*5\n", ItemKind::kValue, false, "", '*'},
    {"", ItemKind::kEnd, false, "", 0},
    {"\n \t\n", ItemKind::kEnd, false, "", 0},
    {"\x1a\n5\n", ItemKind::kEnd, false, "", 0},
};

TEST(FindNextItem, Cases) {
  for (const ItemCase& c : kItemCases) {
    for (std::size_t piece : {std::size_t{1}, testing::TestSource::kWhole}) {
      testing::TestSource source(c.input, {piece});
      ReplyStream in(source, 4);
      DigitString leading;
      leading.AddIntegerDigit('9'); // whatever it held is replaced
      ListItem item = FindNextItem(in, leading);
      SCOPED_TRACE("input \"" + c.input + "\", pieces of " + std::to_string(piece));
      EXPECT_EQ(item.kind, c.kind);
      EXPECT_EQ(item.repeated, c.repeated);
      std::string digits;
      for (std::size_t i = 0; i < leading.length(); ++i)
        digits += leading.IntegerCharacter(i);
      EXPECT_EQ(digits, c.leading);
      if (c.kind == ItemKind::kValue) {
        EXPECT_EQ(in.Peek(), c.next);
      }
    }
  }
}

} // namespace
} // namespace soil
