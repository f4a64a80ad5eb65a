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

} // namespace
} // namespace soil
