// Reading a table of text cells from CSV as spreadsheets, pandas and R
// write it (RFC 4180): fields separated by commas, quoted fields with
// doubled quotes inside and line ends of their own, CR LF or LF line ends,
// the last line end optional, a UTF-8 byte order mark allowed at the start
// (and a second one, as tools that add one to any file leave), or UTF-16
// with its byte order mark (Excel's "Unicode Text"), read as UTF-8.
// The first row is the header. The bytes are read as a stream, a row at a
// time, so that a table of any length is read in the memory of one row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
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
/// counted in cells, 0 when it is about no one column) and what is wrong.
struct CsvError {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string message;
};

/// The longest cell, and the longest row (its bytes, the line ends inside
/// quoted fields included), that a table may hold: 1 MiB.
inline constexpr std::size_t kLongestCsvLine = std::size_t{1} << 20;

/// The most bytes of empty lines (and rows of empty cells) in a row that a
/// table may hold: 1 MiB.
inline constexpr std::size_t kMostEmptyCsvBytes = std::size_t{1} << 20;

/// The most cells a row may hold: 65,536.
inline constexpr std::size_t kMostCsvCells = std::size_t{1} << 16;

/// Where a table's bytes come from: reads up to buffer.size() bytes into
/// buffer and returns how many; 0 at the end. It may throw; the reader
/// lets the exception through, but for CsvSourceFault.
using CsvSource = std::function<std::size_t(std::span<char>)>;

/// What a source throws for bytes it cannot give as text (UTF-16 cut in
/// half): the reader ends there with it as its error, at the line it reads.
class CsvSourceFault : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// A source over bytes in memory.
CsvSource CsvBytes(std::string_view bytes);

/// The rows of a table, one at a time. Empty lines, and rows whose cells
/// are all empty (what a spreadsheet writes for the rows below its data),
/// are left out, up to kMostEmptyCsvBytes of them in a row; any other row
/// must have as many cells as the header.
class CsvReader {
public:
  explicit CsvReader(CsvSource source);

  /// The bytes the table starts with, the byte order mark left out: at
  /// least its first line, or as much of it as one block of the reader
  /// holds. Read, not taken: the header still starts with them.
  std::string_view FirstBytes();

  /// The delimiter between fields: a comma unless set before the header
  /// is read (a semicolon or a tab, as other spreadsheets save tables).
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }

  /// Reads the header, the first row that is not empty; the problem
  /// instead when there is none or the bytes are no table.
  std::optional<CsvError> ReadHeader();
  const std::vector<std::string>& header() const { return header_; }
  std::uint64_t header_line() const { return header_line_; }

  /// The next row into `row`; false at the end of the table, and at its
  /// first problem, which error() then holds.
  bool Next(CsvRow& row);
  const std::optional<CsvError>& error() const { return error_; }

private:
  int Peek();
  int Get();
  bool Fill();
  bool ReadRow(CsvRow& row);
  bool ReadFilledRow(CsvRow& row);
  bool Quoted(CsvRow& row, std::uint64_t& row_bytes);
  bool Append(CsvRow& row, char c, std::uint64_t& row_bytes);
  bool Fail(std::uint64_t line, std::uint64_t column, std::string message);
  void SkipByteOrderMark();

  CsvSource source_;
  char delimiter_ = ',';
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::uint64_t bytes_read_ = 0; ///< by Get
  bool source_ended_ = false;
  bool started_ = false;
  std::uint64_t line_ = 1;
  bool lone_cr_on_first_line_ = false;
  std::vector<std::string> header_;
  std::uint64_t header_line_ = 1;
  std::optional<CsvError> error_;
};

/// Reads a whole table held in memory, its fields separated by `delimiter`.
std::variant<CsvTable, CsvError> ParseCsv(std::string_view bytes, char delimiter = ',');

/// The number a cell holds, blanks around it allowed: an optional sign,
/// digits with an optional decimal point (at least one digit), an optional
/// exponent (e or E, an optional sign, digits). Nothing for an empty cell,
/// for any other text and for a magnitude beyond double precision.
std::optional<double> ParseCsvNumber(std::string_view cell);

/// The cell without the blanks and tabs around it.
std::string_view TrimCell(std::string_view cell);

/// `text` as one CSV field: quoted (inner quotes doubled) when it holds a
/// comma, a quote or a control byte (a CR or an LF among them), or starts
/// or ends with a blank; as it is otherwise.
std::string CsvField(std::string_view text);

} // namespace soil
