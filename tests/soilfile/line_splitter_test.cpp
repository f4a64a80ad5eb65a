// A line read whole and the same line read in pieces of every size are
// the same LineView: its kept bytes, its length, its first CR, whether it
// ends with CR and whether anything but blanks stands beyond what is kept.
#include "soilfile/line_splitter.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

std::string Describe(const LineView& view) {
  return "head '" + std::string(view.head) + "' length " + std::to_string(view.length) +
         " first_cr " + std::to_string(view.first_cr) + (view.last_is_cr ? " last CR" : "") +
         (view.tail_nonblank ? " tail" : "") + (view.lf ? " LF" : "");
}

struct Case {
  std::string line; // before its LF
  std::uint64_t first_cr;
  bool last_is_cr;
  bool tail_nonblank;
};

std::vector<Case> Cases() {
  const std::string kept(kKeptLineBytes, 'x');
  return {
      {"", 0, false, false},
      {"abc", 0, false, false},
      {"abc\r", 4, true, false},
      {"a\rbc\r", 2, true, false},
      {"\r", 1, true, false},
      {"ab\rc", 3, false, false},
      {kept, 0, false, false},
      {kept + "   \r  ", kKeptLineBytes + 4, false, false},
      {kept + "  y ", 0, false, true},
      {kept + std::string(1000, ' ') + "\r", kKeptLineBytes + 1001, true, false},
      {kept + std::string(1000, ' ') + "z\r", kKeptLineBytes + 1002, true, true},
  };
}

TEST(LineSplitter, AWholeLine) {
  for (const Case& c : Cases()) {
    LineView view = WholeLine(c.line);
    EXPECT_EQ(view.head, std::string_view(c.line).substr(0, kKeptLineBytes)) << Describe(view);
    EXPECT_EQ(view.length, c.line.size()) << Describe(view);
    EXPECT_EQ(view.first_cr, c.first_cr) << Describe(view);
    EXPECT_EQ(view.last_is_cr, c.last_is_cr) << Describe(view);
    EXPECT_EQ(view.tail_nonblank, c.tail_nonblank) << Describe(view);
    EXPECT_TRUE(view.lf);
  }
}

TEST(LineSplitter, PiecesOfEverySizeGiveTheWholeLine) {
  PartialLine partial;
  for (const Case& c : Cases()) {
    const std::string whole = Describe(WholeLine(c.line));
    for (std::size_t piece = 1; piece <= c.line.size(); ++piece) {
      for (std::size_t at = 0; at < c.line.size(); at += piece)
        partial.Append(std::string_view(c.line).substr(at, piece));
      EXPECT_EQ(partial.open(), !c.line.empty());
      EXPECT_EQ(partial.length(), c.line.size());
      EXPECT_EQ(Describe(partial.End(true)), whole) << "pieces of " << piece;
      EXPECT_FALSE(partial.open());
      partial.Clear();
    }
    // Without its LF, at the end of the input.
    partial.Append(c.line);
    LineView last = partial.End(false);
    EXPECT_FALSE(last.lf);
    EXPECT_EQ(last.length, c.line.size());
    partial.Clear();
  }
}

} // namespace
} // namespace soil
