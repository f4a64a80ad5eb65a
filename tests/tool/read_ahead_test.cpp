// Reading a block ahead: every block comes, in order, whatever the reading
// thread's pace and whether it was started at all; the end comes once; a
// failed read is thrown where it fell; a file smaller than the bytes after
// which the thread starts is read without it.
#include "tool/read_ahead.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "tool/tool_failure.h"

namespace soil::tool {
namespace {

// Hands out `text` a few bytes a read, then fails if told to.
class PieceFile final : public InputFile {
public:
  PieceFile(std::string text, std::size_t piece, bool fail_at_end)
      : InputFile("pieces"), text_(std::move(text)), piece_(piece), fail_(fail_at_end) {}
  std::size_t Read(std::span<char> buffer) override {
    std::size_t n = std::min({buffer.size(), piece_, text_.size() - at_});
    if (n == 0 && fail_) throw ToolFailure("cannot read 'pieces': broken");
    std::copy_n(text_.data() + at_, n, buffer.data());
    at_ += n;
    return n;
  }

private:
  std::string text_;
  std::size_t piece_;
  bool fail_;
  std::size_t at_ = 0;
};

std::string Text() {
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += std::to_string(i) + '\n';
  return text;
}

// The bytes after which the thread starts: at once, part way through the
// text, never.
constexpr std::uint64_t kThreadAfter[] = {0, 3000, std::uint64_t{1} << 62};

TEST(ReadAhead, EveryBlockInOrder) {
  for (std::uint64_t after : kThreadAfter) {
    for (std::size_t piece : {1U, 7U, 4096U}) {
      PieceFile file(Text(), piece, false);
      ReadAhead blocks(file, 1000, after);
      std::string read;
      for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next())
        read += block;
      EXPECT_EQ(read, Text()) << piece << " " << after;
      EXPECT_EQ(blocks.Threaded(), after < Text().size()) << piece << " " << after;
    }
  }
}

TEST(ReadAhead, AFailedReadIsThrownAfterTheBlocksBeforeIt) {
  for (std::uint64_t after : kThreadAfter) {
    PieceFile file(Text(), 300, true);
    ReadAhead blocks(file, 1000, after);
    std::string read;
    try {
      for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next())
        read += block;
      ADD_FAILURE() << "no failure " << after;
    } catch (const ToolFailure& failure) {
      EXPECT_STREQ(failure.what(), "cannot read 'pieces': broken");
    }
    EXPECT_EQ(read, Text()) << after;
  }
}

TEST(ReadAhead, StoppedBeforeTheEnd) {
  for (std::uint64_t after : kThreadAfter) {
    PieceFile file(Text(), 10, false);
    ReadAhead blocks(file, 16, after);
    EXPECT_FALSE(blocks.Next().empty()); // the destructor stops the thread
  }
}

} // namespace
} // namespace soil::tool
