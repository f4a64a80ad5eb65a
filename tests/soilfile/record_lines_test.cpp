// One line to what it is, and the lines of a whole block matched at once:
// a block as the program writes it gives its 23 records and the separator,
// the same lines as ClassifyLine gives them one by one; anything else
// gives nothing.
#include "soilfile/record_lines.h"

#include <gtest/gtest.h>

#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

using test::Block;
using test::SiltySand;

std::string Describe(const ReadLine& line) {
  return "'" + std::string(line.content) + "' length " + std::to_string(line.content_length) +
         " cr " + std::to_string(line.stray_cr) + (line.lf ? " lf" : "") +
         (line.crlf ? " crlf" : "") + (line.marked ? " marked" : "") +
         (line.other ? " other" : "") + (line.blank ? " blank" : "") + " record " +
         std::to_string(line.match.record) + " mark " + std::to_string(line.match.mark) +
         (line.match.mark_missing ? " missing" : "");
}

ReadLine Classified(std::string_view bytes, int expected = 1) {
  return ClassifyLine(WholeLine(bytes), expected);
}

TEST(RecordLines, WhatALineIs) {
  const std::vector<std::string> lines = test::SplitLines(Block(SiltySand()));
  auto without_lf = [](std::string_view line) { return line.substr(0, line.size() - 1); };
  ReadLine bulk = Classified(without_lf(lines[2]), 3);
  EXPECT_EQ(bulk.match.record, 3) << Describe(bulk);
  EXPECT_EQ(bulk.match.mark, kCommentOffset);
  EXPECT_TRUE(bulk.marked && bulk.crlf && !bulk.other && !bulk.blank) << Describe(bulk);
  EXPECT_EQ(bulk.stray_cr, 0U);
  // Known by its comment even when another record is expected.
  EXPECT_EQ(Classified(without_lf(lines[2]), 9).match.record, 3);

  ReadLine separator = Classified(without_lf(lines[23]));
  EXPECT_TRUE(separator.blank && !separator.other) << Describe(separator);
  EXPECT_EQ(separator.match.record, 0);

  ReadLine other = Classified("not a record\r");
  EXPECT_TRUE(other.other && !other.blank && !other.marked) << Describe(other);

  ReadLine lf_only = Classified("  ");
  EXPECT_TRUE(lf_only.blank && lf_only.lf && !lf_only.crlf) << Describe(lf_only);

  ReadLine stray = Classified("ab\rc\r");
  EXPECT_EQ(stray.stray_cr, 3U) << Describe(stray);
  EXPECT_EQ(stray.content, "ab\rc");
}

// The codes of the whole-block match this processor runs.
std::vector<VectorCode> Codes() {
  std::vector<VectorCode> codes = {VectorCode::kPortable};
  if (Runs(VectorCode::kAvx2)) codes.push_back(VectorCode::kAvx2);
  return codes;
}

TEST(RecordLines, AWholeBlockIsItsLinesOneByOne) {
  for (VectorCode code : Codes()) {
    const BlockTemplate block;
    const std::string good = Block(SiltySand());
    ASSERT_EQ(good.size(), block.size);
    const std::string file = good + "more";
    WholeBlock whole;
    ASSERT_TRUE(WholeBlockLines(block, file, whole, code));
    const WholeBlock* lines = &whole;
    const std::vector<std::string> split = test::SplitLines(good);
    ASSERT_EQ(split.size(), lines->size());
    for (std::size_t i = 0; i < split.size(); ++i) {
      const std::string line = split[i].substr(0, split[i].size() - 1);
      ReadLine one = Classified(line, static_cast<int>(i) + 1);
      EXPECT_EQ(Describe((*lines)[i]), Describe(one)) << "line " << i + 1;
      EXPECT_EQ((*lines)[i].blank_around, i < kRecordCount);
    }
  }
}

TEST(RecordLines, AnythingElseIsNoWholeBlock) {
  for (VectorCode code : Codes()) {
    const BlockTemplate block;
    const std::string good = Block(SiltySand());
    WholeBlock lines;
    EXPECT_FALSE(WholeBlockLines(block, good.substr(0, good.size() - 1), lines, code));
    struct Edit {
      std::size_t at;
      char byte;
    };
    // A byte of record 1's comment, a blank before record 2's field, a line
    // end in that field, the separator.
    const std::size_t second = test::SplitLines(good)[0].size();
    for (Edit edit : {Edit{25, 'X'}, Edit{second + 1, 'X'}, Edit{second + 6, '\n'},
                      Edit{good.size() - 3, 'x'}}) {
      std::string broken = good;
      broken[edit.at] = edit.byte;
      EXPECT_FALSE(WholeBlockLines(block, broken, lines, code)) << edit.at;
    }
  }
}

// Every byte of a block changed in turn, to a CR, an LF and others: the
// block still matches when the byte stands in a value field and is no line
// end, and otherwise not, whichever code matches it.
TEST(RecordLines, EveryByteOfTheBlockMatchedAsTheTemplateSays) {
  const BlockTemplate block;
  const std::string good = Block(SiltySand());
  // The columns of the value fields, from the template's lines.
  std::vector<bool> in_field(good.size(), false);
  for (const BlockTemplate::Line& line : block.lines)
    for (std::size_t i = 0; i < line.width; ++i)
      in_field[line.offset + line.first + i] = true;
  WholeBlock lines;
  std::size_t matched = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (char byte : {'\r', '\n', ' ', 'x', '!', '\0', '\x80', '\xFF'}) {
      if (byte == good[at]) continue;
      std::string edited = good;
      edited[at] = byte;
      const bool expected = in_field[at] && byte != '\r' && byte != '\n';
      for (VectorCode code : Codes())
        ASSERT_EQ(WholeBlockLines(block, edited, lines, code), expected)
            << "byte " << at << " to " << static_cast<int>(byte) << " by code "
            << static_cast<int>(code);
      matched += expected ? 1 : 0;
    }
  }
  EXPECT_GT(matched, 500U);
}

} // namespace
} // namespace soil
