// The word-at-a-time scans against the plain byte-by-byte answer.
#include "soilfile/byte_scan.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(ByteScan, ZeroBytesExactlyMarksZeroBytesAlone) {
  std::mt19937_64 random(23);
  for (int round = 0; round < 2000; ++round) {
    std::uint64_t word = random();
    // Zero some bytes and put 0x01 and 0x80 beside them, where carries and
    // borrows would mislead a looser test.
    for (int byte = 0; byte < 8; ++byte) {
      auto kind = random() % 4;
      std::uint64_t value = kind == 0   ? 0
                            : kind == 1 ? 1
                            : kind == 2 ? 0x80
                                        : (word >> (8 * byte)) & 0xFF;
      word = (word & ~(0xFFULL << (8 * byte))) | (value << (8 * byte));
    }
    std::uint64_t expected = 0;
    for (int byte = 0; byte < 8; ++byte)
      if (((word >> (8 * byte)) & 0xFF) == 0) expected |= 0x80ULL << (8 * byte);
    ASSERT_EQ(ZeroBytesExactly(word), expected) << std::hex << word;
  }
}

TEST(ByteScan, FindAndAllBytes) {
  for (std::size_t length = 0; length < 80; ++length) {
    std::string text(length, ' ');
    EXPECT_TRUE(AllBytesAre(text, ' ')) << length;
    EXPECT_EQ(FindByte(text, '\r'), std::string::npos) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string marked = text;
      marked[at] = '\r';
      EXPECT_EQ(FindByte(marked, '\r'), at) << length;
      EXPECT_FALSE(AllBytesAre(marked, ' ')) << length << " " << at;
    }
  }
}

} // namespace
} // namespace soil
