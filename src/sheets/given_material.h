// Materials as the user gives them to `replies`: a text per field, each
// with the place it came from, so that a value refused later can be named
// by its row and column.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "schema/material_fields.h"
#include "sheets/csv_table.h"
#include "sheets/lab_sheet.h"
#include "sheets/value_origin.h"

namespace soil {

/// The lab inputs a materials table may hold that are no field of the
/// file: read for what they give (lab_values.h), otherwise ignored.
inline constexpr std::array<std::string_view, 7> kLabInputKeys = {
    "alpha",          "theta_33",       "theta_1500", "organic_matter",
    "organic_carbon", "very_fine_sand", "munsell_dry"};
inline constexpr std::size_t kLabInputCount = kLabInputKeys.size();

/// The place of `key` in kLabInputKeys; nothing for another key.
std::optional<std::size_t> LabInputSlot(std::string_view key);

/// A value that joined tables gave for a field besides the one kept: an
/// estimate where a measured value was given, say. Where it stood, for the
/// note that tells which value was written.
struct SetAsideValue {
  std::size_t slot = 0; ///< the field's (MaterialField::slot)
  std::string value;
  ValueOrigin origin = ValueOrigin::kMeasured;
  std::size_t table = 0;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

/// A material as given: the text of each value by record (values[n - 1]
/// is record n), empty where none was given, and where it stands. Joined
/// from several tables, each value keeps the table, row and column it came
/// from, and its origin.
struct GivenMaterial {
  std::uint64_t line = 0; ///< its row in a table, from 1; 0 on the command line
  std::size_t table = 0;  ///< the table of that row, counted from 0
  ValueOrigin origin = ValueOrigin::kMeasured; ///< as the row's source cell says
  std::array<std::optional<std::string>, kRecordCount> values;
  /// The table's column of each record, from 1; 0 where the table has none.
  std::array<std::uint64_t, kRecordCount> columns{};
  /// The row, the table and the origin of each value, where they are not
  /// the material's (lines[n] is 0 where they are).
  std::array<std::uint64_t, kRecordCount> lines{};
  std::array<std::size_t, kRecordCount> tables{};
  std::array<ValueOrigin, kRecordCount> origins{};
  /// The comment of a value worked out from others (lab_values.h), for
  /// its line; empty for a value as given.
  std::array<std::string, kRecordCount> sources{};
  /// The lab inputs by kLabInputKeys, in their held units, with their
  /// columns (0 where none).
  std::array<std::optional<std::string>, kLabInputCount> inputs;
  std::array<std::uint64_t, kLabInputCount> input_columns{};
  /// The origin of each lab input (the row's, or that of the table that
  /// gave it when joined).
  std::array<ValueOrigin, kLabInputCount> input_origins{};
  /// The texture parts an ignored column of its table was closest to, each
  /// as the --column KEY=HEADER that would read it ("sand=Snad").
  std::vector<std::string> hinted;
  /// The values that joined tables gave besides those kept, by field.
  std::vector<SetAsideValue> set_aside;

  static std::size_t Slot(const MaterialField& field) { return field.slot(); }
  const std::optional<std::string>& operator[](const MaterialField& field) const {
    return values[Slot(field)];
  }
  std::uint64_t column(const MaterialField& field) const { return columns[Slot(field)]; }
  /// The row of the field's value: its own, or the material's.
  std::uint64_t line_of(const MaterialField& field) const {
    return lines[Slot(field)] != 0 ? lines[Slot(field)] : line;
  }
  std::size_t table_of(const MaterialField& field) const {
    return lines[Slot(field)] != 0 ? tables[Slot(field)] : table;
  }
  ValueOrigin origin_of(const MaterialField& field) const {
    return lines[Slot(field)] != 0 ? origins[Slot(field)] : origin;
  }
};

/// A material held in few bytes, for holding many: its values given, the
/// places and origins of its fields, its lab inputs, hinted keys and the
/// values set aside, in one string.
class PackedMaterial {
public:
  explicit PackedMaterial(const GivenMaterial& material);
  GivenMaterial Unpacked() const;

private:
  std::string bytes_;
};

/// Why materials cannot be made into replies: where (line and column from
/// 1; 0 where no place applies), the key of the field it is about (empty
/// when none) and what is wrong.
struct GivenError {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string key;
  std::string message;
  std::size_t table = 0; ///< the table the place is in, counted from 0
};

/// The materials of a lab sheet (lab_sheet.h), read as a stream, one at a
/// time: a header of material keys, lab inputs and the names labs give
/// them, in any order, with units or not, then one row per material. The
/// `line` column of an export and the columns that match nothing are
/// ignored. An empty cell is a value not given, and so is a cell of blanks
/// but in the name column, where it is the all-blank name; a name is held
/// without its padding (name_cell.h). The `source` column gives the row's
/// origin. Refuses what LabSheetReader refuses, a source that is none of
/// its words, and a table without a material.
class GivenTableReader {
public:
  /// Every material is marked as coming from table `table`. The messages of
  /// the sheet go to `sink`, as LabSheetReader hands them: with one, a row
  /// with a bad cell is left out and the reading goes on.
  GivenTableReader(CsvSource source, std::size_t table, const SheetOptions& options = {},
                   TableMessageSink sink = {});

  std::optional<GivenError> ReadHeader();
  const std::vector<std::string>& header() const { return reader_.header(); }
  std::uint64_t header_line() const { return reader_.header_line(); }
  const std::vector<IgnoredColumn>& ignored() const { return reader_.ignored(); }

  /// The next material into `material`; false at the end of the table, at
  /// its first problem, which error() then holds, and where the sink stops
  /// the reading (stopped()).
  bool Next(GivenMaterial& material);
  const std::optional<GivenError>& error() const { return error_; }
  bool stopped() const { return reader_.stopped(); }

private:
  GivenError Error(const CsvError& error) const;

  LabSheetReader reader_;
  std::size_t table_;
  std::vector<std::string_view> columns_; // the key of each column; empty for an ignored one
  std::vector<std::string> hinted_;
  CsvRow row_;
  bool any_ = false;
  std::optional<GivenError> error_;
};

/// The materials of a whole table in memory, as GivenTableReader reads them.
std::variant<std::vector<GivenMaterial>, GivenError> ReadGivenMaterials(std::string_view bytes,
                                                                        std::size_t table = 0);

} // namespace soil
