// A lab sheet read as a table of our keys in our units: the dialect found
// (sheet_dialect.h), each header matched with a column (sheet_columns.h) or
// mapped to one by the user, each number cell checked and converted to the
// held unit. What replies --from, fit and plot --points read their tables
// through.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "science/key_ranges.h"
#include "sheets/csv_table.h"
#include "sheets/sheet_columns.h"
#include "sheets/sheet_dialect.h"

namespace soil {

/// How to read a sheet, as the command line says.
struct SheetOptions {
  /// --column KEY=HEADER: the header of KEY's column, whatever it says.
  std::vector<std::pair<std::string, std::string>> columns;
  bool strict_columns = false;        ///< an ignored column is an error
  std::optional<Delimiter> delimiter; ///< found from the header when not given
  bool decimal_comma = false;         ///< also where cells are not separated by semicolons
  /// --thousands: the thousands separator, '.' or ','; the decimal mark is
  /// then the other.
  std::optional<char> thousands;
  bool percent = false;               ///< sand, silt, clay, the organic fraction and carbon in %
  const LabUnit* head_unit = nullptr; ///< --head-unit, when given
  const LabUnit* conductivity_unit = nullptr; ///< --conductivity-unit, when given
};

/// Why a header is ignored.
enum class IgnoredWhy {
  kNoKey,     ///< it names no key; `closest` is the key it looks like, if any
  kMapped,    ///< it names `closest`, which --column reads from another column
  kOtherCase, ///< it is the one-letter name of `closest` in the other case ("N" for "n")
  kOtherHead, ///< a water content at a head of no key; `detail` names it
};

/// A header that matched nothing, and the key it is closest to.
struct IgnoredColumn {
  std::size_t column = 0; ///< from 1
  std::string header;
  std::optional<std::string_view> closest;
  IgnoredWhy why = IgnoredWhy::kNoKey;
  std::string detail{}; ///< for kOtherHead: "a water content at 10 kPa, 102 cm: ..."
};

enum class TableSeverity { kNote, kWarning, kError };

/// What the reading of a table says besides its rows: a note or a warning
/// on the header or a cell, or an error (a cell or a row refused), at its
/// line and column (from 1; column 0 for none).
struct TableMessage {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  TableSeverity severity = TableSeverity::kError;
  std::string text;
};

/// Where a reader hands its messages as it finds them, so that every bad
/// cell is told, not only the first. For an error it returns whether to
/// read on (the row is left out) or stop there; for a note or a warning
/// what it returns does not count.
using TableMessageSink = std::function<bool(const TableMessage&)>;

/// The sheet read as a stream, a row at a time. Without a sink, the first
/// error ends the reading (error()) and notes and warnings are not told;
/// with one, each goes to the sink as it is found, a row with an error is
/// left out, and the reading goes on while the sink says so.
class LabSheetReader {
public:
  LabSheetReader(CsvSource source, SheetKind kind, SheetOptions options,
                 TableMessageSink sink = {});

  /// Finds the dialect and reads the header; the refusal instead: a
  /// workbook, malformed CSV, a header in a unit that does not fit its
  /// column, two headers of one key, an ignored header with
  /// `strict_columns`, a --column whose key or header is not there, a
  /// header unit that differs from the one an option gives, a header with
  /// no column of names (the message lists the headers read, each ignored
  /// one with what the note says of it).
  std::optional<CsvError> ReadHeader();
  const std::vector<std::string>& header() const { return reader_.header(); }
  std::uint64_t header_line() const { return reader_.header_line(); }
  /// Per header cell; no column where ignored.
  const std::vector<HeaderMatch>& columns() const { return columns_; }
  const std::vector<IgnoredColumn>& ignored() const { return ignored_; }
  /// The place of the column of `key`, from 0; nothing when the sheet has none.
  std::optional<std::size_t> ColumnOf(std::string_view key) const;

  /// The next row into `row`: the cells of matched number columns in the
  /// held unit, with a decimal point; blank cells as they are. False at the
  /// end, at a malformed row (error()), and at the first error without a
  /// sink (error()) or where the sink stops the reading (stopped()). An
  /// error is a cell, by row and then column, that is no number in a number
  /// column, holds the marks of no number (WithDecimalPoint), is a texture
  /// part above 1 without a unit, a pF above 7.5, or a value outside its
  /// key's range (key_ranges.h), and a row whose sand, silt and clay in
  /// percent add up to the whole as fractions; a value beyond its key's
  /// usual range is a note or a warning. At the end of the table, every
  /// column of a water content in a percent unit whose values are all at
  /// most 1 is an error (PercentFloor). A message about a cell names its
  /// header when that is not the key itself.
  bool Next(CsvRow& row);
  const std::optional<CsvError>& error() const { return error_; }
  bool stopped() const { return stopped_; }
  /// The rows read, those left out for an error among them.
  std::uint64_t rows() const { return rows_; }

private:
  // Hands `message` on; false when the reading stops there.
  bool Tell(TableMessage message);
  enum class RowRead { kRow, kRefused, kEnd };
  RowRead ReadRow(CsvRow& row);
  void CheckTexture(const CsvRow& row, const std::vector<std::string>& written, bool& refused);
  void EndOfTable();

  // What the values of a column of a water content in a percent unit were.
  struct FloorOfColumn {
    bool any = false;
    bool all_at_most_one = true;
    std::uint64_t first_line = 0;
  };

  CsvReader reader_;
  SheetKind kind_;
  SheetOptions options_;
  TableMessageSink sink_;
  NumberMarks marks_;
  std::vector<HeaderMatch> columns_;
  std::vector<IgnoredColumn> ignored_;
  std::vector<std::optional<FloorOfColumn>> floors_;
  std::vector<const KeyRange*> ranges_; ///< of each column's key; null for none
  std::vector<std::string> written_;    ///< the row's cells as written, with a decimal point
  std::array<std::optional<std::size_t>, 3> texture_columns_{}; ///< sand, silt, clay
  std::optional<CsvError> error_;
  bool stopped_ = false;
  bool ended_ = false;
  std::uint64_t rows_ = 0;
};

/// A value given by an option for `key` (replies --sand 0.82), read as a
/// cell of a table's column without a header unit is read, --percent and
/// the key's range (key_ranges.h) included.
struct OptionReading {
  std::string held;                   ///< in the held unit
  std::optional<std::string> refusal; ///< why the value is refused
  std::optional<TableMessage> notice; ///< a note or a warning on it (no place)
};
OptionReading ReadOptionValue(std::string_view key, std::string_view text,
                              const SheetOptions& options);

/// A whole sheet, as LabSheetReader reads it.
struct LabSheet {
  std::vector<std::string> header;
  std::vector<HeaderMatch> columns;
  std::uint64_t header_line = 1;
  std::vector<CsvRow> rows;
  std::vector<IgnoredColumn> ignored;

  std::optional<std::size_t> ColumnOf(std::string_view key) const;
};

/// Reads a whole sheet in memory; the first refusal instead.
std::variant<LabSheet, CsvError> ReadLabSheet(std::string_view bytes, SheetKind kind,
                                              const SheetOptions& options);

/// The note on the ignored columns: "note: column 'Snad' ignored (did you
/// mean 'sand'?)", one line for them all, the first 20 named and the others
/// counted; empty when there are none. A header that names a key all the
/// same says why it is not read: "'N' (a one-letter name matches in its
/// case only: give --column van_genuchten_n=N for van_genuchten_n)".
std::string IgnoredColumnsNote(std::span<const IgnoredColumn> ignored);

/// The keys of `kind`, as refusals list them: "name, head, theta and
/// conductivity".
std::string KeyList(SheetKind kind);

/// The message `message` about a cell of the column `header` of `key`:
/// prefixed with the header where that is not the key.
std::string AboutColumn(std::string_view header, std::string_view key, std::string message);

} // namespace soil
