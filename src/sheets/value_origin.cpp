#include "sheets/value_origin.h"

#include <array>

#include "sheets/csv_table.h"

namespace soil {

namespace {

struct OriginRow {
  ValueOrigin origin;
  std::string_view word;    // in the source column
  std::string_view article; // before a value in a note
};

constexpr std::array<OriginRow, 3> kOrigins = {{
    {ValueOrigin::kMeasured, "measured", "the measured"},
    {ValueOrigin::kFit, "fit", "the fit"},
    {ValueOrigin::kEstimate, "estimate", "the estimate"},
}};

const OriginRow& RowOf(ValueOrigin origin) {
  return kOrigins[static_cast<std::size_t>(origin)];
}

} // namespace

std::string_view OriginName(ValueOrigin origin) {
  return RowOf(origin).word;
}

std::string_view OriginArticle(ValueOrigin origin) {
  return RowOf(origin).article;
}

std::optional<ValueOrigin> OriginNamed(std::string_view cell) {
  std::string_view word = TrimCell(cell);
  if (word.empty()) return ValueOrigin::kMeasured;
  for (const OriginRow& row : kOrigins)
    if (row.word == word) return row.origin;
  return std::nullopt;
}

std::string OriginWords() {
  std::string words;
  for (std::size_t i = 0; i < kOrigins.size(); ++i) {
    if (i > 0) words += i + 1 == kOrigins.size() ? " or " : ", ";
    words += kOrigins[i].word;
  }
  return words;
}

} // namespace soil
