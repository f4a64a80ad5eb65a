// The columns a lab sheet may hold, each with the names labs write for it,
// and the match of a header cell with one of them: loosely (case, blanks,
// '_', '-' and '.' do not count), the whole header first, then the header
// without a trailing unit ("Sand (%)", "BD [g/cm3]", "Ks, cm/d",
// "head kPa"). A name of one letter matches in its own case only: "n" is
// van Genuchten's n, and "N" in a lab sheet is nitrogen.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "science/lab_units.h"

namespace soil {

/// The tables a column belongs to: the materials of replies --from, or the
/// measured points of fit and plot --points.
enum class SheetKind { kMaterials, kPoints };

struct SheetColumn {
  std::string_view key;
  SheetKind kind;
  std::string_view what; ///< the value with its article, for messages: "a bulk density"
  /// What its units measure; none for a column that takes no unit but its own.
  std::optional<LabQuantity> quantity;
  /// The unit that is no conversion, as a header may name it ("%" for the
  /// plastic limit, "W/m*K"); empty when there is none besides the held one.
  std::string_view own_unit;
  std::span<const std::string_view> synonyms;
};

/// The column of an export's material lines, read as no value.
inline constexpr std::string_view kLineKey = "line";

/// The column that says where a row's values come from (value_origin.h).
inline constexpr std::string_view kSourceKey = "source";

/// Every column of `kind`: the material keys in record order, then the lab
/// inputs that are no field (alpha, theta_33, theta_1500, organic_matter,
/// organic_carbon, very_fine_sand, munsell_dry), the source and the line; or name, head, theta and
/// conductivity.
std::span<const SheetColumn> SheetColumns(SheetKind kind);

/// The column with this key, or null.
const SheetColumn* SheetColumnOfKey(std::string_view key, SheetKind kind);

/// A header matched with a column, and the unit it names: null for none
/// given and for the column's own unit (`unit_text` tells them apart).
struct HeaderMatch {
  const SheetColumn* column = nullptr; ///< null when the header matches no column
  const LabUnit* unit = nullptr;
  std::string unit_text; ///< the unit as the header writes it; empty for none
  /// Where no column matches: the column whose one-letter name the header
  /// is in the other case ("N" for van_genuchten_n's "n"); null otherwise.
  const SheetColumn* other_case = nullptr;
  /// What a note says of the header: how a name that stands for a key by
  /// convention is read ("FC" as theta_33), and, where no column matches, a
  /// water content at a head of neither theta_33 nor theta_1500; empty
  /// for no note.
  std::string note{};
};

/// Matches `header` with a column of `kind`. No column when none matches;
/// an error (the message names the header) for a unit that is not one, or
/// one that does not fit the column: "'BD (cm/d)': a bulk density cannot be
/// in cm/d". A water content of the materials whose header names a
/// pressure head ("θ 33 kPa (%vol)", "Theta 33 kPa", "WC 1500 kPa",
/// "θ(-33 kPa)", "theta pF 2.5": a number with a unit of heads, with or
/// without a minus sign, or pF and a number) is theta_33 for a head within
/// 10 % of 330 cm, theta_1500 within 10 % of 15,000 cm, and no column, with
/// a note naming the head, for any other; the pressure is not its unit. In
/// a points table, "pF" alone is the head in pF.
std::variant<HeaderMatch, std::string> MatchHeader(std::string_view header, SheetKind kind);

/// The unit that `header` ends with (in parentheses or brackets, or after
/// a comma or a blank), as `column` takes it: for a header mapped to the
/// column by --column. Nothing given when none; an error as MatchHeader's.
std::variant<HeaderMatch, std::string> UnitOfMappedHeader(std::string_view header,
                                                          const SheetColumn& column);

/// The key closest to an unmatched header (without its unit), by edits of
/// letters; nothing when no key is within a third of the header's length.
std::optional<std::string_view> ClosestKey(std::string_view header, SheetKind kind);

/// The columns of `kind` for a command's help: a line per key with its
/// units and the names it is known by.
std::string SheetColumnsHelp(SheetKind kind);

/// The ranges of the keys of `kind` for a command's help, from the one
/// table of key_ranges.h: a line per key, "  KEY: TEXT" (KeyRangeText).
std::string SheetRangesHelp(SheetKind kind);

/// The units `column` takes, as help texts and messages list them: "g/cm3,
/// Mg/m3, kg/m3"; empty for a column that takes none.
std::string UnitsOfColumn(const SheetColumn& column);

/// The text in the compared form: lowered, without blanks, '_', '-', '.'.
std::string LooseName(std::string_view text);

} // namespace soil
