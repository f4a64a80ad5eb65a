// A computed value as a reply for its field of the material block: rounded
// to the field's decimals, and whether the field, which holds the value in
// single precision with those decimals, shows it as it is meant.
#pragma once

#include <string>

#include "schema/material_fields.h"

namespace soil {

/// How the field takes the rounded value.
enum class FieldFit {
  kHolds,                 ///< shown as the text says
  kBeyondSinglePrecision, ///< no single precision value is that large: no text
  kAsterisks,             ///< too wide: the field shows asterisks
  kAsksForHelp,           ///< its single precision value is the reply that asks for help
  kRoundsToZero,          ///< a value that is not 0 rounds to 0
  kOutOfRange,            ///< the rounded value leaves the field's range (n to 1.000)
};

/// True when the field cannot hold the value at all: beyond single
/// precision, too wide for it, or the reply that asks for help instead.
constexpr bool Unwritable(FieldFit fit) {
  return fit == FieldFit::kBeyondSinglePrecision || fit == FieldFit::kAsterisks ||
         fit == FieldFit::kAsksForHelp;
}

struct FieldRounding {
  std::string text; ///< the value with the field's decimals, correctly rounded; no sign on 0
  FieldFit fit = FieldFit::kHolds;
};

/// `value` rounded for the real field `field`.
FieldRounding RoundToField(const MaterialField& field, double value);

} // namespace soil
