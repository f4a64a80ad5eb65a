// Finding the next item of a free-form reply: what the finder decides
// before any value is edited, and where it leaves the stream.
#include "schema/list_items.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/test_source.h"

namespace soil {
namespace {

struct ItemCase {
  std::string input;
  ItemKind kind;
  bool repeated;
  std::string value; // what the value's editor sees: the leading digits, then the line
};

const ItemCase kItemCases[] = {
    {"5\n", ItemKind::kValue, false, "5"},
    {"007.5\n", ItemKind::kValue, false, "007.5"},
    {"12ab\n", ItemKind::kValue, false, "12ab"},
    {"1.49 2\n", ItemKind::kValue, false, "1.49 2"},
    {" \t\n\n  -3\n", ItemKind::kValue, false, "-3"},
    {"'SM01'\n", ItemKind::kValue, false, "'SM01'"},
    {"3*7.5\n", ItemKind::kValue, true, "7.5"},
    {"0*'x'\n", ItemKind::kValue, true, "'x'"},
    {"123456789*5\n", ItemKind::kValue, true, "5"},
    {"3**\n", ItemKind::kValue, true, "*"},
    {"3*\n", ItemKind::kNull, true, ""},
    {"3* 4\n", ItemKind::kNull, true, ""},
    {"3*,4\n", ItemKind::kNull, true, ""},
    {"3*/\n", ItemKind::kNull, true, ""},
    {",5\n", ItemKind::kNull, false, ""},
    {"  /\n", ItemKind::kNull, false, ""},
    {"*5\n", ItemKind::kValue, false, "*5"},
    {"", ItemKind::kEnd, false, ""},
    {"\n \t\n", ItemKind::kEnd, false, ""},
    {"\x1a\n5\n", ItemKind::kEnd, false, ""},
};

TEST(FindNextItem, Cases) {
  // Small blocks and pieces take digits past the end of what is buffered,
  // large ones settle the item with a look.
  const std::pair<std::size_t, std::size_t> sizes[] = {{1, 1}, {4, 3}, {64, 64 * 1024}};
  for (const ItemCase& c : kItemCases) {
    for (auto [block, piece] : sizes) {
      testing::TestSource source(c.input, {piece});
      ReplyStream in(source, block);
      DigitString leading;
      leading.TakeIntegerDigits("9"); // whatever it held is replaced
      ListItem item = FindNextItem(in, leading);
      SCOPED_TRACE("input \"" + c.input + "\", block " + std::to_string(block));
      EXPECT_EQ(item.kind, c.kind);
      EXPECT_EQ(item.repeated, c.repeated);
      if (c.kind != ItemKind::kValue) continue;
      std::string value;
      for (std::size_t i = 0; i < leading.length(); ++i)
        value += leading.IntegerCharacter(i);
      for (int ch = in.Peek(); ch != ReplyStream::kEndOfLine; ch = in.Peek()) {
        value += static_cast<char>(ch);
        in.Advance();
      }
      EXPECT_EQ(value, c.value);
    }
  }
}

} // namespace
} // namespace soil
