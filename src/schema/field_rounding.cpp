#include "schema/field_rounding.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "schema/field_output.h"
#include "schema/number_text.h"

namespace soil {

FieldRounding RoundToField(const MaterialField& field, double value) {
  FieldRounding result;
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
    result.fit = FieldFit::kBeyondSinglePrecision;
    return result;
  }
  result.text = FixedText(value, field.decimals());
  double rounded = 0;
  std::from_chars(result.text.data(), result.text.data() + result.text.size(), rounded);
  if (rounded == 0 && !result.text.empty() && result.text.front() == '-') result.text.erase(0, 1);

  // What the dialogue makes of the reply: its single precision value, in
  // the field's layout.
  auto stored = static_cast<float>(rounded);
  std::string shown;
  AppendRealField(shown, stored, field.width(), field.decimals());
  const auto* format = std::get_if<RealFormat>(&field.format);
  if (shown.find('*') != std::string::npos)
    result.fit = FieldFit::kAsterisks;
  else if (format != nullptr && stored == format->help)
    result.fit = FieldFit::kAsksForHelp;
  else if (rounded == 0 && value != 0)
    result.fit = FieldFit::kRoundsToZero;
  else if (!field.range.Contains(static_cast<double>(stored)))
    result.fit = FieldFit::kOutOfRange;
  return result;
}

} // namespace soil
