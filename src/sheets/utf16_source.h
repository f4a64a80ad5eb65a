// A table saved as UTF-16 (what Excel's "Unicode Text" writes: a byte order
// mark, then tab-separated text) read as the UTF-8 that every table reader
// takes, a block at a time, in the memory of a block.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheets/csv_table.h"

namespace soil {

/// The byte order of UTF-16 text, as its byte order mark (FF FE, FE FF)
/// says; nothing for bytes that start with no such mark.
enum class Utf16Order { kLittleEndian, kBigEndian };
std::optional<Utf16Order> Utf16OrderOf(std::string_view first_bytes);

/// A source of the UTF-8 of the UTF-16 text that `source` gives after its
/// byte order mark: `first` holds the bytes already read from it (after
/// the mark), `ended` says that it has already given its last. It throws
/// CsvSourceFault at a surrogate without its pair and at a last character
/// cut in half (an odd number of bytes).
CsvSource Utf16AsUtf8(CsvSource source, Utf16Order order, std::string first, bool ended);

} // namespace soil
