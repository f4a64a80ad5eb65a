// How far the value of each key of a lab sheet may go, as one table: the
// range no soil leaves (a value outside it is refused, read in the unit the
// header or the default gives it, with the unit it is most likely in), the
// range few soils leave (beyond it a value is read, with a note, or for
// the saturated conductivity a warning that check gives too), and the
// other units a value is likely in. Every reader of values (replies,
// estimate, fit, plot --points, check) judges them by this table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "schema/material_fields.h"
#include "science/lab_units.h"

namespace soil {

/// A column's values at most 1 throughout, in a percent unit: of a water
/// content that no soil holds less than 1 %vol of (kFloor), or one that
/// counts only together with such a column (kWithFloor); kNone for others.
enum class PercentFloor { kNone, kFloor, kWithFloor };

struct KeyRange {
  std::string_view key{};
  std::string_view unit{}; ///< the unit of the bounds, as messages write it; empty for none
  ValueRange possible{};   ///< outside it: refused
  std::string_view below_possible{}; ///< what a value below it is: "below any peat"
  std::string_view above_possible{};
  ValueRange usual{};             ///< beyond it, within the possible: a note (or a warning)
  std::string_view below_usual{}; ///< what a value below it is; empty where none is noted
  std::string_view above_usual{}; ///< "above any soil finer than gravel"
  /// The units a value outside a range is likely in, most likely first
  /// (names of lab_units.h): the message names the first in which it would
  /// be usual.
  std::span<const std::string_view> likely{};
  /// The quantity the likely units are of, for their factors.
  std::optional<LabQuantity> quantity{};
  PercentFloor floor = PercentFloor::kNone;
  bool warns = false; ///< beyond the usual range: a warning, not a note
  /// The key's values may come negated, every one at most 0 (matric
  /// potentials for suction heads): the range holds their magnitude.
  bool negated_column = false;
};

/// Every row, one a key of the sheets that holds a number (not the name,
/// the classification's code or an export's line), the material keys in
/// record order, then the lab inputs, then the points' keys.
std::span<const KeyRange> KeyRanges();

/// The row of `key` (as the sheets name it: "saturated_hydraulic_conductivity",
/// "theta_33", "head", "conductivity"); null for a key without one.
const KeyRange* KeyRangeOf(std::string_view key);

/// What a value is, by its row.
enum class RangeVerdictKind { kUsual, kUnusual, kImpossible };

struct RangeVerdict {
  RangeVerdictKind kind = RangeVerdictKind::kUsual;
  bool warning = false; ///< for kUnusual: a warning, not a note
  /// For the others, the value with its unit ("18.5 cm/s") and what it is
  /// beyond ("above any soil finer than gravel; in cm/d it would be
  /// 2.1e-04 cm/s").
  std::string value;
  std::string beyond;

  /// "18.5 cm/s is above any soil finer than gravel; in cm/d it would be
  /// 2.1e-04 cm/s".
  std::string Message() const { return value + " is " + beyond; }
};

/// True when JudgeValue would find `value` usual: cheaply, for readers of
/// many values.
bool IsUsualValue(const KeyRange& row, double value);

/// The verdict on `value`, in the row's unit. `written` is the number as
/// it was written (before a unit converted it), which the hint reads in the
/// likely units other than `written_in`; the value itself where not given.
RangeVerdict JudgeValue(const KeyRange& row, double value, std::optional<double> written = {},
                        const LabUnit* written_in = nullptr);

/// One row in words for --help and the manual page: "cm/s: refused
/// outside above 0 and at most 100; a warning above 1 (above any soil
/// finer than gravel); other units tried: cm/d, cm/h".
std::string KeyRangeText(const KeyRange& row);

} // namespace soil
