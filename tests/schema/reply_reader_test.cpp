// Reading replies: each case is the whole console input and what the first
// reply read from it gives, run through several buffer and chunk sizes.
#include "schema/reply_reader.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_source.h"

namespace soil {
namespace {

using testing::TestSource;
using S = ReplyStatus;

// The stream's block size and the source's chunk size: small ones cross
// every buffer boundary, a large one reads in one go.
struct Sizes {
  std::size_t block;
  std::size_t chunk;
};
const Sizes kSizes[] = {{1, 1}, {2, 3}, {8, 5}, {64 * 1024, 64 * 1024}};

std::string Shown(const std::string& s) {
  std::string out;
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out += c;
    } else {
      out += "\\x";
      out += "0123456789abcdef"[u >> 4];
      out += "0123456789abcdef"[u & 15];
    }
  }
  return out;
}

struct RealCase {
  std::string input;
  S status;
  float value; // expected value; unchanged (kInitialReal) unless kValue
};
constexpr float kInitialReal = 42.5F;

const RealCase kRealCases[] = {
    {"1.49\n", S::kValue, 1.49F},
    {"1.49 2.73\n", S::kValue, 1.49F},
    {" \t 5\n", S::kValue, 5},
    {"\n\n \t \n5\n", S::kValue, 5},
    {"5,6\n", S::kValue, 5},
    {"5/\n", S::kValue, 5},
    {"5)\n", S::kValue, 5},
    {"5", S::kValue, 5},
    {"5\r\n", S::kValue, 5},
    {"5\r", S::kSyntaxError, 0}, // a CR not before an LF is part of the line
    {",\n", S::kNull, kInitialReal},
    {"/\n", S::kNull, kInitialReal},
    {"  ,5\n", S::kNull, kInitialReal},
    {"3*7.5\n", S::kValue, 7.5F},
    {"0*2\n", S::kValue, 2},
    {"3*\n", S::kNull, kInitialReal},
    {"3* 4\n", S::kNull, kInitialReal},
    {"3*,4\n", S::kNull, kInitialReal},
    {"1e3\n", S::kValue, 1000},
    {"1E-3\n", S::kValue, 0.001F},
    {"1d3\n", S::kValue, 1000},
    {"1.5q0\n", S::kValue, 1.5F},
    {"1.5+3\n", S::kValue, 1500},
    {"1.5-1\n", S::kValue, 0.15F},
    {"2e\n", S::kValue, 2},
    {"2E+\n", S::kValue, 2},
    {"5.\n", S::kValue, 5},
    {".5\n", S::kValue, 0.5F},
    {"+1.5\n", S::kValue, 1.5F},
    {"-0.25\n", S::kValue, -0.25F},
    {"8.888E3\n", S::kValue, 8888},
    {"8888.0004\n", S::kValue, 8888},
    {"T\n", S::kValue, -1},
    {"true\n", S::kValue, -1},
    {"F\n", S::kValue, 0},
    {".t\n", S::kValue, -1},
    {".false\n", S::kValue, 0},
    {"Fred\n", S::kValue, 0},
    {"abc\n", S::kSyntaxError, 0},
    {".\n", S::kSyntaxError, 0},
    {"-\n", S::kSyntaxError, 0},
    {"+ 5\n", S::kSyntaxError, 0},
    {"1.2.3\n", S::kSyntaxError, 0},
    {"5x\n", S::kSyntaxError, 0},
    {"e5\n", S::kSyntaxError, 0},
    {"1e5e\n", S::kSyntaxError, 0},
    {"1e5.0\n", S::kSyntaxError, 0},
    {"1e5+3\n", S::kSyntaxError, 0},
    {"--1\n", S::kSyntaxError, 0},
    {"-T\n", S::kSyntaxError, 0},
    {"-.T\n", S::kSyntaxError, 0},
    {"(5)\n", S::kSyntaxError, 0},
    {"3*abc\n", S::kSyntaxError, 0},
    {"'5'\n", S::kConversionError, 0},
    {"\"5\"\n", S::kConversionError, 0},
    {"1e39\n", S::kConversionError, 0},
    {"-1e39\n", S::kConversionError, 0},
    {"1e400\n", S::kConversionError, 0},
    {"3.4028235e38\n", S::kValue, FLT_MAX},
    {"3.40282356e38\n", S::kValue, FLT_MAX},    // below the midpoint to 2^128
    {"3.4028236e38\n", S::kConversionError, 0}, // above it
    {"1e-40\n", S::kValue, 1e-40F},             // subnormal
    {"1e-50\n", S::kValue, 0},
    {"-1e-400\n", S::kValue, -0.0F},
    {"0." + std::string(1000, '0') + "1e1000\n", S::kValue, 0.1F},
    {"1" + std::string(400, '0') + "e-400\n", S::kValue, 1},
    {"", S::kEndOfInput, kInitialReal},
    {"\n \n\t\n", S::kEndOfInput, kInitialReal},
    {"\x1a\n5\n", S::kEndOfInput, kInitialReal},
    {"\x1a\r\n5\n", S::kEndOfInput, kInitialReal},
    {"\n\x1a", S::kEndOfInput, kInitialReal},
    {"\x1a"
     "a\n5\n",
     S::kSyntaxError, 0}, // not Ctrl-Z alone
    {"\x1a\r", S::kSyntaxError, 0},
};

TEST(ReadRealReply, Cases) {
  for (const Sizes& sizes : kSizes) {
    for (const RealCase& c : kRealCases) {
      TestSource source(c.input, {sizes.chunk});
      ReplyStream in(source, sizes.block);
      float value = kInitialReal;
      S status = ReadRealReply(in, value);
      SCOPED_TRACE("input \"" + Shown(c.input) + "\" block " + std::to_string(sizes.block) +
                   " chunk " + std::to_string(sizes.chunk));
      ASSERT_EQ(status, c.status);
      if (status == S::kValue || status == S::kNull || status == S::kEndOfInput) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.value))
            << value << " expected " << c.value;
      }
    }
  }
}

struct IntegerCase {
  std::string input;
  S status;
  std::int32_t value;
};
constexpr std::int32_t kInitialInteger = 1;

const IntegerCase kIntegerCases[] = {
    {"7\n", S::kValue, 7},
    {"-7\n", S::kValue, -7},
    {"+7\n", S::kValue, 7},
    {"007\n", S::kValue, 7},
    {"2147483647\n", S::kValue, INT32_MAX},
    {"-2147483648\n", S::kValue, INT32_MIN},
    {"2147483648\n", S::kConversionError, 0},
    {"-2147483649\n", S::kConversionError, 0},
    {std::string(1000, '9') + "\n", S::kConversionError, 0},
    {"88.9\n", S::kValue, 88},
    {"-1.5\n", S::kValue, -1},
    {"1e3\n", S::kValue, 1000},
    {"1.5+3\n", S::kValue, 1500},
    {"1e10\n", S::kValue, 1410065408},
    {"4294967296.5\n", S::kValue, 0},
    {"-2147483649.0\n", S::kValue, INT32_MAX},
    {"1e400\n", S::kConversionError, 0},
    {"1+1\n", S::kConversionError, 0},
    {"1-\n", S::kConversionError, 0},
    {"'1'\n", S::kConversionError, 0},
    {"T\n", S::kValue, -1},
    {"true\n", S::kValue, -1},
    {"f\n", S::kValue, 0},
    {".F\n", S::kValue, 0},
    {"yes\n", S::kSyntaxError, 0},
    {"no\n", S::kSyntaxError, 0},
    {"1x\n", S::kSyntaxError, 0},
    {",\n", S::kNull, kInitialInteger},
    {"3*5\n", S::kValue, 5},
    {"2 3\n", S::kValue, 2},
    {"", S::kEndOfInput, kInitialInteger},
};

TEST(ReadIntegerReply, Cases) {
  for (const Sizes& sizes : kSizes) {
    for (const IntegerCase& c : kIntegerCases) {
      TestSource source(c.input, {sizes.chunk});
      ReplyStream in(source, sizes.block);
      std::int32_t value = kInitialInteger;
      S status = ReadIntegerReply(in, value);
      SCOPED_TRACE("input \"" + Shown(c.input) + "\" block " + std::to_string(sizes.block));
      ASSERT_EQ(status, c.status);
      if (status == S::kValue || status == S::kNull) {
        EXPECT_EQ(value, c.value);
      }
    }
  }
}

struct TextCase {
  std::string input;
  S status;
  std::string value; // four characters
};
const std::string kInitialText("WXYZ");

const TextCase kTextCases[] = {
    {"SM01\n", S::kValue, "SM01"},
    {"SM\n", S::kValue, "SM  "},
    {"sm01\n", S::kValue, "sm01"},
    {"abcdef\n", S::kValue, "abcd"},
    {"  \tname\n", S::kValue, "name"},
    {"ab,cd\n", S::kValue, "ab  "},
    {"ab/cd\n", S::kValue, "ab  "},
    {"a'b\n", S::kValue, "a'b "},
    {"(x).y\n", S::kValue, "(x)."},
    {"12ab\n", S::kValue, "12ab"},
    {"'A B'\n", S::kValue, "A B "},
    {"''\n", S::kValue, "    "},
    {"'it''s'\n", S::kValue, "it's"},
    {"\"q\"\"x\"\n", S::kValue, "q\"x "},
    {"'ab\ncd'\n", S::kValue, "abcd"},
    {"'a\r\n\r\nb'\n", S::kValue, "ab  "},
    {"'abc'def\n", S::kValue, "abc "},
    {"'a,b/c'\n", S::kValue, "a,b/"},
    {"2*'AB'\n", S::kValue, "AB  "},
    {"2*AB\n", S::kSyntaxError, ""},
    {"2*\n", S::kNull, kInitialText},
    {",\n", S::kNull, kInitialText},
    {"/\n", S::kNull, kInitialText},
    {std::string(2049, 'x') + "\n", S::kValue, "xxxx"},
    {std::string(2050, 'x') + "\n", S::kSyntaxError, ""},
    {"'" + std::string(2050, 'x') + "'\n", S::kSyntaxError, ""},
    {"'ab", S::kEndOfInput, ""},
    {"'ab\n\x1a\n'\n", S::kEndOfInput, ""},
    {"", S::kEndOfInput, kInitialText},
};

TEST(ReadTextReply, Cases) {
  for (const Sizes& sizes : kSizes) {
    for (const TextCase& c : kTextCases) {
      TestSource source(c.input, {sizes.chunk});
      ReplyStream in(source, sizes.block);
      NameText text = {'W', 'X', 'Y', 'Z'};
      S status = ReadTextReply(in, text);
      SCOPED_TRACE("input \"" + Shown(c.input) + "\" block " + std::to_string(sizes.block));
      ASSERT_EQ(status, c.status);
      if (!c.value.empty()) {
        EXPECT_EQ(std::string(text.data(), text.size()), c.value);
      }
    }
  }
}

struct LineCase {
  std::string input;
  S status;
  std::string value; // trailing blanks of the 160 not shown
};

const LineCase kLineCases[] = {
    {"soils.txt\n", S::kValue, "soils.txt"},
    {"  a\tb, 'c'\n", S::kValue, "  a\tb, 'c'"},
    {"abc\r\n", S::kValue, "abc"},
    {"ab\rc\n", S::kValue, "ab\rc"},
    {"\n", S::kValue, ""},
    {"last", S::kValue, "last"},
    {std::string(200, 'n') + "\n", S::kValue, std::string(160, 'n')},
    {"", S::kEndOfInput, ""},
    {"\x1a\n", S::kEndOfInput, ""},
};

TEST(ReadLineReply, Cases) {
  for (const Sizes& sizes : kSizes) {
    for (const LineCase& c : kLineCases) {
      TestSource source(c.input, {sizes.chunk});
      ReplyStream in(source, sizes.block);
      std::array<char, 160> text;
      text.fill('?');
      S status = ReadLineReply(in, text);
      SCOPED_TRACE("input \"" + Shown(c.input) + "\" block " + std::to_string(sizes.block));
      ASSERT_EQ(status, c.status);
      if (status == S::kValue) {
        std::string expected = c.value + std::string(160 - c.value.size(), ' ');
        EXPECT_EQ(std::string(text.data(), text.size()), expected);
      }
    }
  }
}

TEST(ReplyStream, EachReplyStartsOnAFreshLine) {
  TestSource source("5 6\n\n'ab\ncd' x\n  7,8\nlong line " + std::string(100000, 'z') + "\nname\n",
                    {3});
  ReplyStream in(source, 16);
  std::int32_t integer = 0;
  NameText text{};
  float real = 0;
  ASSERT_EQ(ReadIntegerReply(in, integer), S::kValue);
  EXPECT_EQ(integer, 5);
  ASSERT_EQ(ReadTextReply(in, text), S::kValue);
  EXPECT_EQ(std::string(text.data(), 4), "abcd");
  ASSERT_EQ(ReadRealReply(in, real), S::kValue);
  EXPECT_EQ(real, 7.0F);
  std::array<char, 4> line;
  ASSERT_EQ(ReadLineReply(in, line), S::kValue);
  EXPECT_EQ(std::string(line.data(), 4), "long");
  ASSERT_EQ(ReadTextReply(in, text), S::kValue);
  EXPECT_EQ(std::string(text.data(), 4), "name");
  EXPECT_EQ(ReadTextReply(in, text), S::kEndOfInput);
  EXPECT_EQ(ReadTextReply(in, text), S::kEndOfInput); // and it stays so
}

TEST(ReplyStream, AnInterruptWinsOverAnUnfinishedLine) {
  // "12" has no line end yet when the interrupt arrives: it may not be all.
  TestSource source("12", {3}, testing::AfterBytes::kInterrupt);
  ReplyStream in(source);
  std::int32_t value = 0;
  EXPECT_EQ(ReadIntegerReply(in, value), S::kInterrupted);
  EXPECT_EQ(ReadIntegerReply(in, value), S::kInterrupted);
}

TEST(ReplyStream, ReadsNoFurtherThanTheReplyLine) {
  // Interactive input: the next line is typed only after the next prompt, so
  // reading a reply must not ask the source for anything past its line end.
  TestSource source("5\n7\n", {2});
  ReplyStream in(source);
  std::int32_t value = 0;
  ASSERT_EQ(ReadIntegerReply(in, value), S::kValue);
  EXPECT_EQ(source.consumed(), 2U);
}

TEST(ReplyStream, ACtrlZLineEndsTheInputOnceItsLineEndHasArrived) {
  // More input may follow later, as through a pipe: asking for it would wait.
  struct Case {
    const char* input;
    std::size_t replies; // read as values before the end
  };
  for (Case c :
       {Case{"\x1a\n", 0}, Case{"\x1a\r\n", 0}, Case{"5\n\x1a\n", 1}, Case{"5\r\n\x1a\r\n", 1}}) {
    for (std::size_t piece : {std::size_t{1}, TestSource::kWhole}) {
      TestSource source(c.input, {piece}, testing::AfterBytes::kWait);
      ReplyStream in(source);
      std::int32_t value = 0;
      for (std::size_t i = 0; i < c.replies; ++i)
        ASSERT_EQ(ReadIntegerReply(in, value), S::kValue) << Shown(c.input);
      EXPECT_EQ(ReadIntegerReply(in, value), S::kEndOfInput) << Shown(c.input);
      EXPECT_EQ(source.waits(), 0U) << Shown(c.input) << (piece == 1 ? " byte by byte" : "");
    }
  }
}

TEST(ReplyStream, MemoryStaysBoundedForHugeLines) {
  // A 16 MiB line after the value is skipped through a 64-byte block.
  std::string input = "3 " + std::string(16 << 20, 'x') + "\n4\n";
  TestSource source(std::move(input), {1 << 20});
  ReplyStream in(source, 64);
  std::int32_t value = 0;
  ASSERT_EQ(ReadIntegerReply(in, value), S::kValue);
  ASSERT_EQ(ReadIntegerReply(in, value), S::kValue);
  EXPECT_EQ(value, 4);
}

} // namespace
} // namespace soil
