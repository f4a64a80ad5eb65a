// Reading the columns of one value field as its layout: an integer
// right-justified in its width, a real Fw.d, or the four characters of the
// name. What a Fortran reader of the file would read wrong is reported, not
// guessed at.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "schema/material_fields.h"

namespace soil {

/// What the field's columns hold.
enum class FieldOutcome {
  kValue,     ///< a number of the layout (or, for the name, any four characters)
  kAsterisks, ///< only asterisks: the value was too wide for the field
  kBlank,     ///< nothing but blanks
  kMalformed, ///< not a number of the layout
};

struct FieldReading {
  FieldOutcome outcome = FieldOutcome::kValue;
  double number = 0.0;        ///< the value, for kValue of a numeric field
  std::size_t at = 0;         ///< for kMalformed: the offset of the fault in the text
  std::string_view problem{}; ///< for kMalformed: what is wrong, a fixed text
};

/// Reads `text`, the field's columns exactly as the file shows them (blanks
/// around the number allowed, none inside it). An integer is an optional
/// sign and digits; a real needs its decimal point (without it a Fortran
/// reader would scale the digits by ten to the minus d) and may have an
/// exponent (e, E, d or D); one beyond single precision is malformed, since
/// a reader of the file would overflow on it. The number is the one the text
/// shows, correctly rounded to double precision.
FieldReading ReadFieldText(std::string_view text, const MaterialField& field);

} // namespace soil
