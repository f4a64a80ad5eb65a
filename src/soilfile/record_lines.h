// One line to what it is, for the reader of user soil files: blank, a
// record (known by its comment), or something else; and the lines of a
// whole block as the program writes it, matched at once against the
// block's template.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "schema/material_fields.h"
#include "schema/vector_code.h"
#include "soilfile/block_match.h"
#include "soilfile/line_splitter.h"
#include "soilfile/record_comment.h"

namespace soil {

// Where the lines of a block stand when it is exactly as the program writes
// it: 23 records and the separator, each line of a fixed length.
struct BlockTemplate {
  struct Line {
    std::size_t offset; // of its first byte in the block
    std::size_t first;  // the value field's first column, from 0
    std::size_t width;  // and width
    ValueKind kind;     // and kind
  };
  std::vector<Line> lines;
  std::size_t size = 0; // the whole block's, its separator line included
  std::size_t separator_offset = 0;

  // The block as pieces of 32 bytes (block_match.h): the bytes every such
  // block has, where they must stand, and where the value fields are,
  // which hold anything but a CR or an LF.
  std::vector<unsigned char> piece_bytes;
  std::vector<unsigned char> piece_fixed;
  std::vector<unsigned char> piece_field;
  std::vector<std::size_t> piece_offsets;

  BlockTemplate();
  BlockPieces Pieces() const {
    return {piece_bytes.data(), piece_fixed.data(), piece_field.data(), piece_offsets.data(),
            piece_offsets.size()};
  }
};

// A whole line and what it is: the one entry of every line into the
// reading of records and blocks, whichever way it was read.
struct ReadLine {
  std::string_view content;         // its bytes but a last CR before the LF (the kept ones)
  std::uint64_t content_length = 0; // the length of all of them
  std::uint64_t stray_cr = 0;       // the column of a CR that is no line end; 0 for none
  bool lf = false;                  // it ends with LF (else: the end of the file)
  bool crlf = false;                // with CR LF
  bool marked = false;              // "!" in column 23
  bool other = false;               // neither blank nor a record
  bool blank = false;
  CommentMatch match;        // its record, when it is one
  bool blank_around = false; // known to hold blanks alone around its value field
};

// What the line of `view` is; `expected` is the record tried first.
ReadLine ClassifyLine(const LineView& view, int expected);

// The lines of a block exactly as the program writes it, which `bytes`
// begins with: every line's comment, CR LF and the separator in their
// places, and in each value area nothing but blanks around the field and
// no line end. False for anything else, which the line by line reading
// then takes apart. Reads `bytes` and nothing else, and writes `lines` only
// when they are a whole block. `code` (one this processor runs) changes
// only the speed.
using WholeBlock = std::array<ReadLine, kRecordCount + 1>;
bool WholeBlockLines(const BlockTemplate& block, std::string_view bytes, WholeBlock& lines,
                     VectorCode code = BestVectorCode());

} // namespace soil
