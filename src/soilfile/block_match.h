// A whole block against its template (record_lines.h), in pieces of 32
// bytes: every byte the template fixes is the template's, and no byte of a
// value field is a CR or an LF. Twice, with the same answer: 8 bytes at a
// time in plain C++, and 32 at a time in AVX2, where the processor has it
// (schema/vector_code.h). Nothing of the standard library here, whose
// inline functions the AVX2 source would otherwise compile for AVX2 alone.
#pragma once

#include <cstddef>

namespace soil {

/// The bytes of a piece.
inline constexpr std::size_t kBlockPiece = 32;

/// The template, piece after piece (the last one overlapping the one before).
struct BlockPieces {
  const unsigned char* bytes = nullptr; ///< the block as the program writes it
  const unsigned char* fixed = nullptr; ///< 0xFF in each byte that must be the template's
  const unsigned char* field = nullptr; ///< 0xFF in each byte of a value field
  const std::size_t* offsets = nullptr; ///< of each piece in the block
  std::size_t count = 0;
};

/// True when the block at `block` (at least the template's size) matches.
bool BlockMatchesPortable(const BlockPieces& pieces, const char* block);
bool BlockMatchesAvx2(const BlockPieces& pieces, const char* block);

} // namespace soil
