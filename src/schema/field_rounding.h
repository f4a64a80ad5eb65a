// A value as a reply for its field of the material block: how the field,
// which holds the reply's single precision value and shows it with its
// decimals, takes it, whether the reply is a computed value rounded to the
// decimals first or a number written at full precision; and the one text
// that says why a field does not show a value as it is meant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "schema/material_fields.h"

namespace soil {

/// How the field takes the value.
enum class FieldFit {
  kHolds,                 ///< shown as the text says
  kBeyondSinglePrecision, ///< no single precision value is that large: no text
  kAsterisks,             ///< too wide: the field shows asterisks
  kAsksForHelp,           ///< its single precision value is the reply that asks for help
  kOutOfRange,            ///< the value the field shows leaves its range (n to 1.000, 0 Ks)
  kRoundsToZero,          ///< a value that is not 0 is shown as 0, which is in range
};

/// True when the field cannot hold the value at all: beyond single
/// precision, too wide for it, or the reply that asks for help instead.
constexpr bool Unwritable(FieldFit fit) {
  return fit == FieldFit::kBeyondSinglePrecision || fit == FieldFit::kAsterisks ||
         fit == FieldFit::kAsksForHelp;
}

struct FieldRounding {
  /// The value with the field's decimals: for RoundToField the reply's
  /// text, correctly rounded, no sign on 0; for ReplyInField what the field
  /// shows, without its blanks. Empty beyond single precision.
  std::string text;
  FieldFit fit = FieldFit::kHolds;
};

/// `value` rounded to the decimals of `field` (a real field, or the
/// integer classification for a whole value), the reply that fit and
/// estimate write, and how the field takes that reply.
FieldRounding RoundToField(const MaterialField& field, double value);

/// `value` as a reply at full precision, as a user gives it or replies
/// writes an estimate: the dialogue holds it in single precision, which
/// the field shows with its decimals. How the field takes it, and what it
/// shows.
FieldRounding ReplyInField(const MaterialField& field, double value);

/// The number the field shows for `value` as a reply at full precision
/// (ReplyInField); nothing where it shows none.
std::optional<double> ShownNumber(const MaterialField& field, double value);

/// "above 0", "from 0 to 1": a field's range in words.
std::string RangeText(const ValueRange& range);

/// Why the field does not show a value as it is meant, for a fit other than
/// kHolds: "bubbling_pressure_head 1e+07 is too wide for its field of 7
/// characters (F7.1): the file would show asterisks", "bulk_density
/// 0.000265 rounds to 0.000 in its field (F8.3), outside its range (above
/// 0)". `value` is the value as the message shows it.
std::string FieldFitText(const MaterialField& field, std::string_view value,
                         const FieldRounding& rounded);

} // namespace soil
