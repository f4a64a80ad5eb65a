#include "schema/material_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "schema/material_field_rows.h"

namespace soil {

using field_rows::kFields;

std::span<const MaterialField, kRecordCount> MaterialFields() {
  return kFields;
}

const MaterialField& FieldOfRecord(int number) {
  return kFields.at(static_cast<std::size_t>(number - 1));
}

namespace {

// True when single precision `value`, correctly rounded to `decimals`, is 999.
bool RoundsToUnknown(double value, int decimals) {
  // Only a value within 1 of it can show as 999 (the rounding to the
  // decimals moves it by half a unit at most, that to single precision by
  // far less): the others, nearly all, are known without their digits.
  if (!(std::fabs(value - kUnknownValue) < 1.0)) return false;
  const auto held = static_cast<float>(value);
  std::array<char, 64> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), held,
                                    std::chars_format::fixed, decimals);
  if (error != std::errc()) return false;
  std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
  if (!text.starts_with("999")) return false;
  text.remove_prefix(3);
  if (text.empty()) return true;
  return text.front() == '.' && text.find_first_not_of('0', 1) == std::string_view::npos;
}

} // namespace

bool IsUnknown(const MaterialField& field, double value) {
  switch (field.kind()) {
  case ValueKind::kInteger:
    return std::trunc(value) == kUnknownValue;
  case ValueKind::kReal:
    return RoundsToUnknown(value, field.decimals());
  case ValueKind::kText:
    break;
  }
  return false;
}

bool IsUnknownInput(double value) {
  return RoundsToUnknown(value, 3);
}

std::string LayoutName(const MaterialField& field) {
  if (field.kind() == ValueKind::kInteger) return "I" + std::to_string(field.width());
  return "F" + std::to_string(field.width()) + "." + std::to_string(field.decimals());
}

const MaterialField* FieldOfKey(std::string_view key) {
  for (const MaterialField& field : kFields)
    if (field.key == key) return &field;
  return nullptr;
}

} // namespace soil
