// The one rule for a material's name in a table cell, for every reader and
// writer of tables (replies, fit, plot --points, export, list): trailing
// blanks are padding; leading and inner blanks belong to the name; a cell
// of blanks only, of any length, is the all-blank name; an empty cell is a
// name never given.
#pragma once

#include <optional>
#include <string_view>

#include "schema/name_text.h"

namespace soil {

/// The all-blank name as a cell shows it: four blanks, as the file holds it.
inline constexpr std::string_view kAllBlankName = "    ";

/// The name that `cell` gives, without its padding (kAllBlankName for a
/// cell of blanks only); nothing for an empty cell. Also the cell that a
/// writer writes for a name as the file holds it, blank padded.
std::optional<std::string_view> NameOfCell(std::string_view cell);

/// The name as the file holds it, blank padded, for a name read by
/// NameOfCell; nothing for one longer than the file's four bytes.
std::optional<NameText> HeldNameText(std::string_view name);

} // namespace soil
