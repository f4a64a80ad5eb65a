// Reading a table of text cells from CSV as spreadsheets, pandas and R
// write it (RFC 4180): fields separated by commas (or another delimiter), quoted fields with
// doubled quotes inside and line ends of their own, CR LF or LF line ends,
// the last line end optional, a UTF-8 byte order mark allowed at the start.
// The first row is the header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace soil {

struct CsvRow {
  std::uint64_t line = 0; ///< the line of the file the row starts on, from 1
  std::vector<std::string> cells;
};

struct CsvTable {
  std::vector<std::string> header;
  std::uint64_t header_line = 1;
  std::vector<CsvRow> rows; ///< every row after the header, as many cells as it has
};

/// Why the bytes are no table: the place (line and column from 1; column
/// counted in cells) and what is wrong there.
struct CsvError {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string message;
};

/// Reads the table. Empty lines, and rows whose cells are all empty (what a
/// spreadsheet writes for the rows below its data), are left out; any other
/// row must have as many cells as the header. `delimiter` separates the
/// fields: a comma, or a semicolon or tab as other spreadsheets save them.
std::variant<CsvTable, CsvError> ParseCsv(std::string_view bytes, char delimiter = ',');

/// The number a cell holds, blanks around it allowed: an optional sign,
/// digits with an optional decimal point (at least one digit), an optional
/// exponent (e or E, an optional sign, digits). Nothing for an empty cell,
/// for any other text and for a magnitude beyond double precision.
std::optional<double> ParseCsvNumber(std::string_view cell);

/// The cell without the blanks and tabs around it.
std::string_view TrimCell(std::string_view cell);

/// `text` as one CSV field: quoted (inner quotes doubled) when it holds a
/// comma, a quote, a CR or an LF, or starts or ends with a blank; as it is
/// otherwise.
std::string CsvField(std::string_view text);

} // namespace soil
