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

#include "soilfile/csv_table.h"
#include "soilfile/sheet_columns.h"
#include "soilfile/sheet_dialect.h"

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

/// A header that matched nothing, and the key it is closest to.
struct IgnoredColumn {
  std::size_t column = 0; ///< from 1
  std::string header;
  std::optional<std::string_view> closest;
};

struct LabSheet {
  std::vector<std::string> header;  ///< as written
  std::vector<HeaderMatch> columns; ///< per header cell; no column where ignored
  std::uint64_t header_line = 1;
  /// Every row; the cells of matched number columns in the held unit, with
  /// a decimal point; blank cells as they are.
  std::vector<CsvRow> rows;
  std::vector<IgnoredColumn> ignored;

  /// The place of the column of `key`, from 0; nothing when the sheet has none.
  std::optional<std::size_t> ColumnOf(std::string_view key) const;
};

/// Reads the sheet. Refused, with the place (line and column from 1; the
/// column 0 where no one column is at fault): a workbook; malformed CSV; a
/// header in a unit that does not fit its column; two headers of one key;
/// an ignored header with `strict_columns`; a --column whose key or header
/// is not there; a header unit that differs from the one an option gives;
/// and the first cell, by row and then column, that is no number in a
/// number column, with both decimal marks, a texture part above 1 without
/// a unit, or a pF above 7.5. A message about a cell names its header when
/// that is not the key itself.
std::variant<LabSheet, CsvError> ReadLabSheet(std::string_view bytes, SheetKind kind,
                                              const SheetOptions& options);

/// The note on the ignored columns: "note: column 'Snad' ignored (did you
/// mean 'sand'?)", one line for them all; empty when there are none.
std::string IgnoredColumnsNote(std::span<const IgnoredColumn> ignored);

/// The keys of `kind`, as refusals list them: "name, head, theta and
/// conductivity".
std::string KeyList(SheetKind kind);

/// The message `message` about a cell of the column `header` of `key`:
/// prefixed with the header where that is not the key.
std::string AboutColumn(std::string_view header, std::string_view key, std::string message);

} // namespace soil
