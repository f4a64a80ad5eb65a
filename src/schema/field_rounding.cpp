#include "schema/field_rounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "schema/field_output.h"
#include "schema/number_text.h"

namespace soil {

namespace {

std::string_view WithoutBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

double NumberOf(std::string_view text) {
  double number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// What the field shows, and how that stands to `value`, the value meant.
FieldRounding InField(const MaterialField& field, double value, double reply) {
  FieldRounding result;
  std::string shown;
  bool help = false;
  if (const auto* integer = std::get_if<IntegerFormat>(&field.format)) {
    if (!(std::fabs(reply) <= std::numeric_limits<std::int32_t>::max())) {
      result.fit = FieldFit::kAsterisks;
      return result;
    }
    const auto whole = static_cast<std::int32_t>(reply);
    AppendIntegerField(shown, whole, field.width());
    help = whole == integer->help;
  } else {
    // The dialogue's single precision value, in the field's layout.
    const auto stored = static_cast<float>(reply);
    AppendRealField(shown, stored, field.width(), field.decimals());
    const auto* real = std::get_if<RealFormat>(&field.format);
    help = real != nullptr && stored == real->help;
  }
  result.text = WithoutBlanks(shown);
  const double number = NumberOf(result.text);
  if (shown.find('*') != std::string::npos)
    result.fit = FieldFit::kAsterisks;
  else if (help)
    result.fit = FieldFit::kAsksForHelp;
  else if (!field.range.Contains(number))
    result.fit = FieldFit::kOutOfRange;
  else if (number == 0 && value != 0)
    result.fit = FieldFit::kRoundsToZero;
  return result;
}

bool BeyondSinglePrecision(double value) {
  return !(std::fabs(value) <= std::numeric_limits<float>::max());
}

} // namespace

FieldRounding RoundToField(const MaterialField& field, double value) {
  if (BeyondSinglePrecision(value)) return {{}, FieldFit::kBeyondSinglePrecision};
  std::string text = FixedText(value, field.decimals());
  double rounded = NumberOf(text);
  if (rounded == 0 && !text.empty() && text.front() == '-') text.erase(0, 1);
  FieldRounding result = InField(field, value, rounded);
  result.text = std::move(text);
  return result;
}

FieldRounding ReplyInField(const MaterialField& field, double value) {
  if (BeyondSinglePrecision(value)) return {{}, FieldFit::kBeyondSinglePrecision};
  return InField(field, value, value);
}

std::optional<double> ShownNumber(const MaterialField& field, double value) {
  FieldRounding shown = ReplyInField(field, value);
  if (shown.text.empty() || shown.fit == FieldFit::kAsterisks) return std::nullopt;
  return NumberOf(shown.text);
}

std::string RangeText(const ValueRange& range) {
  if (range.high == std::numeric_limits<double>::infinity())
    return (range.above_low ? "above " : "at least ") + ShortestText(range.low);
  return (range.above_low ? "above " + ShortestText(range.low) + " and at most "
                          : "from " + ShortestText(range.low) + " to ") +
         ShortestText(range.high);
}

std::string FieldFitText(const MaterialField& field, std::string_view value,
                         const FieldRounding& rounded) {
  const std::string key = std::string(field.key) + " " + std::string(value);
  const std::string in_field = " in its field (" + LayoutName(field) + ")";
  switch (rounded.fit) {
  case FieldFit::kBeyondSinglePrecision:
    return key + " is beyond single precision: no reader of the file can hold it";
  case FieldFit::kAsterisks:
    return key + " is too wide for its field of " + std::to_string(field.width()) +
           " characters (" + LayoutName(field) + "): the file would show asterisks";
  case FieldFit::kAsksForHelp:
    return key + " rounds to " + rounded.text +
           ", the reply that asks the dialogue for help instead";
  case FieldFit::kOutOfRange:
    return key + " rounds to " + rounded.text + in_field + ", outside its range (" +
           RangeText(field.range) + ")";
  case FieldFit::kRoundsToZero:
    return key + " rounds to " + rounded.text + in_field;
  case FieldFit::kHolds:
    break;
  }
  return {};
}

} // namespace soil
