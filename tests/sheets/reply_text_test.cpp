// Reply lines checked with the dialogue's own reader: what is written is
// what the dialogue reads, and what it would read otherwise is refused.
#include "sheets/reply_text.h"

#include <bit>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "schema/memory_source.h"
#include "schema/reply_reader.h"

namespace soil {
namespace {

const RealFormat& Real(std::string_view key) {
  return std::get<RealFormat>(FieldOfKey(key)->format);
}
const IntegerFormat& Classification() {
  return std::get<IntegerFormat>(FieldOfKey("classification")->format);
}

float ReadReal(const std::string& line) {
  std::string bytes = line + "\n";
  MemorySource source(bytes);
  ReplyStream stream(source);
  float value = 0;
  EXPECT_EQ(ReadRealReply(stream, value), ReplyStatus::kValue) << line;
  return value;
}

TEST(GivenRealReply, KeepsTheNumberAsWritten) {
  struct Case {
    std::string_view cell;
    std::string_view line;
  };
  const Case cases[] = {{"1.49", "1.49"},
                        {" 0.0007987 ", "0.0007987"},
                        {"8888.01", "8888.01"},
                        {"88", "88"},
                        {"-0.5", "-0.5"},
                        {"1e3", "1e3"},
                        {"3.4028234e38", "3.4028234e38"}};
  for (const Case& c : cases) {
    GivenReal given = GivenRealReply(c.cell, Real("bulk_density"));
    EXPECT_EQ(given.line, c.line);
    EXPECT_EQ(ReadReal(given.line), static_cast<float>(given.value)) << c.cell;
  }
}

TEST(GivenRealReply, RefusesWhatTheDialogueTakesOtherwise) {
  struct Case {
    std::string_view cell;
    std::string_view message;
  };
  const Case cases[] = {
      {"8888", "8888 is 8888 in single precision, which asks the dialogue for help instead"},
      {"8888.0002", "8888.0002 is 8888 in single precision, which asks the dialogue for help "
                    "instead"},
      {"8.888e3", "8.888e3 is 8888 in single precision, which asks the dialogue for help instead"},
      {"1e39", "1e39 is beyond single precision"},
      {"-3.5e38", "-3.5e38 is beyond single precision"},
      {"abc", "'abc' is not a number"},
      {"1.5+3", "'1.5+3' is not a number"}, // the dialogue's form, not a table's
      {"1,5", "'1,5' is not a number"},
      {"1.2 3", "'1.2 3' is not a number"},
  };
  for (const Case& c : cases) {
    try {
      GivenRealReply(c.cell, Real("porosity"));
      ADD_FAILURE() << c.cell << " was taken";
    } catch (const RefusedValue& refused) {
      EXPECT_EQ(std::string(refused.what()), c.message);
    }
  }
}

TEST(IntegerReply, ClassificationsTheDialogueReadsAsGiven) {
  EXPECT_EQ(IntegerReply(WholeNumber("7"), Classification()), "7");
  EXPECT_EQ(IntegerReply(WholeNumber(" 7.0 "), Classification()), "7");
  EXPECT_EQ(IntegerReply(WholeNumber("-5"), Classification()), "-5");
  EXPECT_EQ(IntegerReply(108, Classification(), "!estimate: x"), "108 !estimate: x");
  for (std::string_view cell : {"88", "88.0"})
    EXPECT_THROW(IntegerReply(WholeNumber(cell), Classification()), RefusedValue) << cell;
  for (std::string_view cell : {"7.5", "88.9", "x", "", "3e9", "-2147483649"})
    EXPECT_THROW(WholeNumber(cell), RefusedValue) << cell;
  EXPECT_EQ(WholeNumber("2147483647"), 2147483647);
}

TEST(NameReply, PlainNamesAsTheyAreOthersQuoted) {
  struct Case {
    std::string_view name;
    std::string_view line;
  };
  const Case cases[] = {
      {"SM01", "SM01"},
      {"sm", "sm"},
      {"A B", "'A B'"},
      {"O'K", "'O''K'"},
      {"'", "''''"},
      {"a\"b", "'a\"b'"},
      {"SM  ", "SM"},
      {"   ", "''"},
      {"1,2", "'1,2'"},
      {"/", "'/'"},
      {"3*AB", "'3*AB'"},
      {" AB", "' AB'"},
      {"\xC3\xA4", "'\xC3\xA4'"}, // UTF-8 bytes, held as they are
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameReply(c.name), c.line) << c.name;
    EXPECT_EQ(NameRefusal(c.name), std::nullopt) << c.name;
  }
  for (std::string_view name : {"SM001", "ABCDE", "A\nB", "A\tB", "\x1A"}) {
    EXPECT_THROW(NameReply(name), RefusedValue) << name;
    EXPECT_NE(NameRefusal(name), std::nullopt) << name;
  }
}

TEST(FileNameReply, TheNameTheDialogueOpens) {
  EXPECT_EQ(FileNameReply("soils.txt"), "soils.txt");
  EXPECT_EQ(FileNameReply("my soils/a,b 'c'.txt"), "my soils/a,b 'c'.txt");
  EXPECT_EQ(FileNameReply(std::string(160, 'a')), std::string(160, 'a'));
  for (const std::string& name :
       {std::string(), std::string(161, 'a'), std::string(" a.txt"), std::string("a.txt "),
        std::string("a\r.txt"), std::string("a\0b", 3), std::string("\x1A")})
    EXPECT_THROW(FileNameReply(name), RefusedValue) << name;
}

// Computed values reach the dialogue bit for bit, also those whose
// shortest text would be rounded twice on its way through double
// precision.
TEST(ComputedRealReply, ReadsBackAsTheSingleValue) {
  std::mt19937 random(12);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
  for (int i = 0; i < 200000; ++i) {
    float value = std::bit_cast<float>(bits(random));
    if (value == 8888.0F) continue;
    std::string line = ComputedRealReply(value, Real("porosity"), "!note");
    ASSERT_EQ(std::bit_cast<std::uint32_t>(ReadReal(line)), std::bit_cast<std::uint32_t>(value))
        << line;
  }
  EXPECT_EQ(ComputedRealReply(999.0, Real("albedo"), "!unknown"), "999.0 !unknown");
  EXPECT_EQ(ComputedRealReply(0.00825, Real("albedo"), ""), "0.00825");
  EXPECT_THROW(ComputedRealReply(8888.0001, Real("albedo"), ""), RefusedValue);
  EXPECT_THROW(ComputedRealReply(1e39, Real("albedo"), ""), RefusedValue);
}

} // namespace
} // namespace soil
