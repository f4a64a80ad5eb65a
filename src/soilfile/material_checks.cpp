#include "soilfile/material_checks.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "format/classification_help.h"

namespace soil {

namespace {

// The shortest text that reads back as `value`.
std::string Shortest(double value) {
  std::array<char, 32> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return {buffer.data(), result.ptr};
}

// `value` with three decimals, for a value computed from others.
std::string Fixed3(double value) {
  std::array<char, 64> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::fixed, 3);
  return {buffer.data(), result.ptr};
}

std::string RangeText(const ValueRange& range) {
  if (range.high == std::numeric_limits<double>::infinity())
    return (range.above_low ? "above " : "at least ") + Shortest(range.low);
  return (range.above_low ? "above " + Shortest(range.low) + " and at most "
                          : "from " + Shortest(range.low) + " to ") +
         Shortest(range.high);
}

// One material's values as the checks use them: known (shown, not 999.0).
class Values {
public:
  explicit Values(const Material& material) : material_(material) {}

  std::optional<double> Known(const MaterialField& field) const {
    std::optional<double> value = material_[field].number;
    if (value && *value == kUnknownValue) return std::nullopt;
    return value;
  }

  // Where a warning about `field` points: its record's line, its first
  // column.
  void Warn(std::vector<Diagnostic>& out, const MaterialField& field, std::string message) const {
    out.push_back({material_[field].line, static_cast<std::uint64_t>(field.first_column()),
                   Severity::kWarning, std::move(message)});
  }

private:
  const Material& material_;
};

// The fields the consistency checks compare, looked up once.
struct CheckedFields {
  const MaterialField& bulk = *FieldOfKey("bulk_density");
  const MaterialField& intrinsic = *FieldOfKey("intrinsic_density");
  const MaterialField& solids = *FieldOfKey("solids_fraction");
  const MaterialField& porosity = *FieldOfKey("porosity");
  const MaterialField& residual = *FieldOfKey("residual_water_content");
  const MaterialField& maximum = *FieldOfKey("maximum_water_content");
  const MaterialField& sand = *FieldOfKey("sand");
  const MaterialField& silt = *FieldOfKey("silt");
  const MaterialField& clay = *FieldOfKey("clay");
};

std::string BeyondVolumeTolerance() {
  return " by more than " + Shortest(kVolumeTolerance);
}

void CheckRangesAndUnknowns(const Material& material, std::vector<Diagnostic>& out) {
  for (const MaterialField& field : MaterialFields()) {
    const FieldValue& value = material[field];
    if (!value.number) continue;
    auto column = static_cast<std::uint64_t>(field.first_column());
    if (field.kind() == ValueKind::kReal && *value.number == kUnknownValue) {
      out.push_back(
          {value.line, column, Severity::kNote, std::string(field.key) + " is 999.0: unknown"});
      continue;
    }
    if (!field.range.Contains(*value.number)) {
      out.push_back({value.line, column, Severity::kWarning,
                     std::string(field.key) + " " + Shortest(*value.number) +
                         " is outside its range (" + RangeText(field.range) + ")"});
    }
  }
}

void CheckConsistency(const Material& material, std::vector<Diagnostic>& out) {
  static const CheckedFields fields;
  const Values values(material);
  auto bulk = values.Known(fields.bulk);
  auto intrinsic = values.Known(fields.intrinsic);
  auto solids = values.Known(fields.solids);
  auto porosity = values.Known(fields.porosity);
  auto residual = values.Known(fields.residual);
  auto maximum = values.Known(fields.maximum);
  auto sand = values.Known(fields.sand);
  auto silt = values.Known(fields.silt);
  auto clay = values.Known(fields.clay);

  if (bulk && intrinsic && solids && *intrinsic > 0.0) {
    double expected = *bulk / *intrinsic;
    if (std::fabs(*solids - expected) > kVolumeTolerance) {
      values.Warn(out, fields.solids,
                  "solids_fraction " + Shortest(*solids) +
                      " differs from bulk_density / intrinsic_density = " + Fixed3(expected) +
                      BeyondVolumeTolerance());
    }
  }
  if (solids && porosity && std::fabs(*porosity - (1.0 - *solids)) > kVolumeTolerance) {
    values.Warn(out, fields.porosity,
                "porosity " + Shortest(*porosity) + " differs from 1 - solids_fraction = " +
                    Fixed3(1.0 - *solids) + BeyondVolumeTolerance());
  }
  if (residual && maximum && *residual >= *maximum) {
    values.Warn(out, fields.residual,
                "residual_water_content " + Shortest(*residual) +
                    " is not below maximum_water_content " + Shortest(*maximum));
  }
  if (maximum && porosity && *maximum > *porosity + kVolumeTolerance) {
    values.Warn(out, fields.maximum,
                "maximum_water_content " + Shortest(*maximum) + " is above porosity " +
                    Shortest(*porosity) + BeyondVolumeTolerance());
  }
  if (sand && silt && clay) {
    double sum = *sand + *silt + *clay;
    if (std::fabs(sum - 1.0) > kTextureSumTolerance) {
      values.Warn(out, fields.sand,
                  "sand + silt + clay = " + Fixed3(sum) + " differs from 1 by more than " +
                      Shortest(kTextureSumTolerance));
    }
  }
}

} // namespace

std::string PrintableName(const NameText& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      text += c;
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  return text;
}

bool MaterialChecks::Listed(std::int32_t code) {
  // A field of three columns shows -99 to 999.
  if (code < kLowestCode || code > kHighestCode) return FindClassification(code).has_value();
  auto& known = listed_[static_cast<std::size_t>(code - kLowestCode)];
  if (known == 0) known = FindClassification(code) ? 1 : 2;
  return known == 1;
}

void MaterialChecks::Check(const Material& material, std::vector<Diagnostic>& out) {
  CheckRangesAndUnknowns(material, out);
  const MaterialField& classification = FieldOfRecord(2);
  const FieldValue& code = material[classification];
  if (code.number && !Listed(static_cast<std::int32_t>(*code.number))) {
    out.push_back({code.line, static_cast<std::uint64_t>(classification.first_column()),
                   Severity::kWarning,
                   "classification " + Shortest(*code.number) +
                       " is in neither the USCS list (1 to 30) nor the USDA list (101 to 115)"});
  }
  CheckConsistency(material, out);
  if (material.fields[0].present && !NameNeverGiven(material.name) &&
      !names_.Insert(material.name)) {
    out.push_back({material.line, 1, Severity::kWarning,
                   "the name '" + PrintableName(material.name) +
                       "' is given to an earlier material of the file too"});
  }
}

} // namespace soil
