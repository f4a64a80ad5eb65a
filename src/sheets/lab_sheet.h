// A lab sheet read as a table of our keys in our units: the dialect found
// (sheet_dialect.h), each header matched with a column (sheet_columns.h) or
// mapped to one by the user, each number cell checked and converted to the
// held unit. What replies --from, fit and plot --points read their tables
// through.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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
  bool percent = false;               ///< sand, silt, clay, the organic fraction and carbon in %
  const LabUnit* head_unit = nullptr; ///< --head-unit, when given
  const LabUnit* conductivity_unit = nullptr; ///< --conductivity-unit, when given
};

/// Why a header is ignored.
enum class IgnoredWhy {
  kNoKey,     ///< it names no key; `closest` is the key it looks like, if any
  kMapped,    ///< it names `closest`, which --column reads from another column
  kOtherCase, ///< it is the one-letter name of `closest` in the other case ("N" for "n")
};

/// A header that matched nothing, and the key it is closest to.
struct IgnoredColumn {
  std::size_t column = 0; ///< from 1
  std::string header;
  std::optional<std::string_view> closest;
  IgnoredWhy why = IgnoredWhy::kNoKey;
};

/// The sheet read as a stream, a row at a time.
class LabSheetReader {
public:
  LabSheetReader(CsvSource source, SheetKind kind, SheetOptions options);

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
  /// end and at the first problem, which error() then holds: a malformed
  /// row, and the first cell, by row and then column, that is no number in
  /// a number column, holds both decimal marks, is a texture part above 1
  /// without a unit, or a pF above 7.5. A message about a cell names its
  /// header when that is not the key itself.
  bool Next(CsvRow& row);
  const std::optional<CsvError>& error() const { return error_; }

private:
  CsvReader reader_;
  SheetKind kind_;
  SheetOptions options_;
  bool decimal_comma_ = false;
  std::vector<HeaderMatch> columns_;
  std::vector<IgnoredColumn> ignored_;
  std::optional<CsvError> error_;
};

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
