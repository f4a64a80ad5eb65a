// Where a table's values come from, as its `source` column says: measured
// (a lab's sheet, an export: no such column, or a blank cell), fitted to
// measured points (fit), or estimated from the texture (estimate). When
// tables are joined, a measured value beats a fitted one, and a fitted one
// an estimate.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soil {

/// In the order they give way: an estimate gives way to a fit, a fit to a
/// measured value. Measured is the default, a table without the column.
enum class ValueOrigin { kMeasured, kFit, kEstimate };

/// The word of the `source` column: "measured", "fit", "estimate".
std::string_view OriginName(ValueOrigin origin);

/// The origin a `source` cell names: one of the words, its blanks aside;
/// a blank cell is measured. Nothing for any other text.
std::optional<ValueOrigin> OriginNamed(std::string_view cell);

/// The words a `source` cell takes, as a refusal lists them.
std::string OriginWords();

/// True when a value of `a` is written over a value of `b`.
constexpr bool Outranks(ValueOrigin a, ValueOrigin b) {
  return static_cast<int>(a) < static_cast<int>(b);
}

/// How a note names a value of the origin before its number: "the
/// measured", "the fit", "the estimate".
std::string_view OriginArticle(ValueOrigin origin);

} // namespace soil
