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
  for (std::size_t at = 0; at < size; at += kBlockPiece) {
    const std::size_t offset = std::min(at, size - kBlockPiece);
    for (std::size_t i = offset; i < offset + kBlockPiece; ++i) {
      const auto must = static_cast<unsigned char>(fixed[i]);
      piece_bytes.push_back(static_cast<unsigned char>(block[i]));
      piece_fixed.push_back(must);
      piece_field.push_back(must == 0 ? 0xFF : 0);
    }
    piece_offsets.push_back(offset);
  }
}

// 8 bytes at a time: the pieces as words.
bool BlockMatchesPortable(const BlockPieces& pieces, const char* block) {
  constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0DULL;
  constexpr std::uint64_t kLfs = 0x0A0A0A0A0A0A0A0AULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const auto word = [](const void* from) {
    std::uint64_t w = 0;
    std::memcpy(&w, from, sizeof w);
    return w;
  };
  std::uint64_t wrong = 0;
  for (std::size_t i = 0; i < pieces.count; ++i) {
    for (std::size_t at = 0; at < kBlockPiece; at += 8) {
      const std::size_t in_pieces = i * kBlockPiece + at;
      const std::uint64_t bytes = word(block + pieces.offsets[i] + at);
      const std::uint64_t line_ends =
          ZeroBytesExactly(bytes ^ kCrs) | ZeroBytesExactly(bytes ^ kLfs);
      wrong |= ((bytes ^ word(pieces.bytes + in_pieces)) & word(pieces.fixed + in_pieces)) |
               (line_ends & word(pieces.field + in_pieces) & kHigh);
    }
    if (wrong != 0) return false;
  }
  return true;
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
bool WholeBlockLines(const BlockTemplate& block, std::string_view bytes, WholeBlock& lines,
                     VectorCode code) {
  if (bytes.size() < block.size) return false;
  bool matches = false;
#if defined(SOIL_AVX2_CODE)
  if (code == VectorCode::kAvx2) matches = BlockMatchesAvx2(block.Pieces(), bytes.data());
#endif
  if (code == VectorCode::kPortable) matches = BlockMatchesPortable(block.Pieces(), bytes.data());
  if (!matches) return false;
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
