// Reading a block ahead: every block comes, in order, whatever the reading
// thread's pace; the end comes once; a failed read is thrown where it fell.
#include "tool/read_ahead.h"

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

TEST(ReadAhead, EveryBlockInOrder) {
  for (std::size_t piece : {1U, 7U, 4096U}) {
    PieceFile file(Text(), piece, false);
    ReadAhead blocks(file, 1000);
    std::string read;
    for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next())
      read += block;
    EXPECT_EQ(read, Text()) << piece;
  }
}

TEST(ReadAhead, AFailedReadIsThrownAfterTheBlocksBeforeIt) {
  PieceFile file(Text(), 300, true);
  ReadAhead blocks(file, 1000);
  std::string read;
  try {
    for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next())
      read += block;
    ADD_FAILURE() << "no failure";
  } catch (const ToolFailure& failure) {
    EXPECT_STREQ(failure.what(), "cannot read 'pieces': broken");
  }
  EXPECT_EQ(read, Text());
}

TEST(ReadAhead, StoppedBeforeTheEnd) {
  PieceFile file(Text(), 10, false);
  ReadAhead blocks(file, 16);
  EXPECT_FALSE(blocks.Next().empty()); // the destructor stops the thread
}

} // namespace
} // namespace soil::tool
