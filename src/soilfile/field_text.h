// Reading the columns of one value field as its layout: an integer
// right-justified in its width, a real Fw.d, or the four characters of the
// name. What a Fortran reader of the file would read wrong is reported, not
// guessed at.
#pragma once

#include <cstddef>
#include <optional>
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
/// shows, correctly rounded to double precision. `plain_decimals` only
/// makes it faster (ReadPlainDecimal).
FieldReading ReadFieldText(std::string_view text, const MaterialField& field,
                           bool plain_decimals = true);

/// The number of a plain decimal, an optional sign, digits and a decimal
/// point among or after them, no exponent, at most 15 digits in all, with
/// at least one: the integer of its digits divided by the power of ten of
/// its decimals. Both are exact doubles (below 2^53, and 10^15 at most), so
/// the quotient is the correctly rounded number, as std::from_chars gives
/// it. Nothing for any other text.
std::optional<double> ReadPlainDecimal(std::string_view text);

} // namespace soil
