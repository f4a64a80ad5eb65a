// The zero bytes of a word, found a word at a time, against the byte-by-byte
// answer.
#include "soilfile/byte_scan.h"

#include <cstdint>
#include <random>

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

} // namespace
} // namespace soil
