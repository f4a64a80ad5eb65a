#include "soilfile/record_lines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "schema/records.h"
#include "soilfile/byte_scan.h"

namespace soil {

namespace {

std::string_view TrimBlanksAndCrs(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r'))
    --end;
  return text.substr(0, end);
}

} // namespace

BlockTemplate::BlockTemplate() {
  std::string block;
  std::string fixed;
  for (const MaterialField& field : MaterialFields()) {
    std::string tail(field.comment);
    tail += kLineEnd;
    auto first = static_cast<std::size_t>(field.blanks_before);
    auto width = static_cast<std::size_t>(field.width());
    lines.push_back({size, first, width, field.kind()});
    std::string area(kCommentOffset, ' ');
    std::string area_fixed(kCommentOffset, '\xFF');
    area_fixed.replace(first, width, width, '\0');
    block += area + tail;
    fixed += area_fixed + std::string(tail.size(), '\xFF');
    size += kCommentOffset + tail.size();
  }
  separator_offset = size;
  block += kSeparatorLine;
  fixed += std::string(kSeparatorLine.size(), '\xFF');
  size += kSeparatorLine.size();
  for (std::size_t at = 0; at < size; at += 8) {
    std::size_t offset = std::min(at, size - 8);
    Word word;
    std::memcpy(&word.bytes, block.data() + offset, 8);
    std::memcpy(&word.fixed, fixed.data() + offset, 8);
    word.field = ~word.fixed & 0x8080808080808080ULL;
    words.push_back(word);
    word_offsets.push_back(offset);
  }
}

// What the line of `view` is; `expected` is the record tried first.
ReadLine ClassifyLine(const LineView& view, int expected) {
  ReadLine line;
  line.lf = view.lf;
  line.crlf = view.lf && view.last_is_cr;
  line.content_length = view.length - (line.crlf ? 1 : 0);
  line.content =
      view.head.substr(0, std::min<std::uint64_t>(view.head.size(), line.content_length));
  line.marked =
      line.content.size() > kCommentOffset && line.content[kCommentOffset] == kCommentMark;
  std::string_view trimmed = TrimBlanksAndCrs(line.content);
  line.other = view.tail_nonblank;
  if (!line.other && !trimmed.empty()) {
    line.match = MatchRecordComment(trimmed, expected);
    line.other = line.match.record == 0;
  }
  line.blank = !line.other && trimmed.empty();
  line.stray_cr = view.first_cr;
  if (line.crlf && line.stray_cr == view.length) line.stray_cr = 0;
  return line;
}

// The lines of a block exactly as the program writes it, which `bytes`
// begins with: every line's comment, CR LF and the separator in their
// places, and in each value area nothing but blanks around the field and
// no line end. False for anything else, which the line by line reading
// then takes apart. Reads `bytes` and nothing else, and writes `lines` only
// when they are a whole block.
bool WholeBlockLines(const BlockTemplate& block, std::string_view bytes, WholeBlock& lines) {
  if (bytes.size() < block.size) return false;
  const char* at = bytes.data();
  constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0DULL;
  constexpr std::uint64_t kLfs = 0x0A0A0A0A0A0A0A0AULL;
  const std::size_t count = block.words.size();
  for (std::size_t i = 0; i < count; ++i) {
    const BlockTemplate::Word& expected = block.words[i];
    std::uint64_t word = 0;
    std::memcpy(&word, at + block.word_offsets[i], sizeof word);
    if (((word ^ expected.bytes) & expected.fixed) != 0) return false;
    if (((ZeroBytesExactly(word ^ kCrs) | ZeroBytesExactly(word ^ kLfs)) & expected.field) != 0)
      return false;
  }
  for (std::size_t i = 0; i <= kRecordCount; ++i) {
    const std::size_t offset = i < kRecordCount ? block.lines[i].offset : block.separator_offset;
    const std::size_t end = i + 1 < block.lines.size() ? block.lines[i + 1].offset
                            : i < kRecordCount         ? block.separator_offset
                                                       : block.size;
    ReadLine& line = lines[i];
    line = ReadLine{};
    line.content = bytes.substr(offset, end - offset - kLineEnd.size());
    line.content_length = line.content.size();
    line.lf = true;
    line.crlf = true;
    if (i < kRecordCount) {
      line.marked = true;
      line.match.record = static_cast<int>(i) + 1;
      line.match.mark = kCommentOffset;
      line.blank_around = true;
    } else {
      line.blank = true;
    }
  }
  return true;
}

} // namespace soil
