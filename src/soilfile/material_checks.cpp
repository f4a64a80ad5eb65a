#include "soilfile/material_checks.h"

#include <array>
#include <cmath>
#include <optional>

#include "format/classification_help.h"
#include "soilfile/number_text.h"

namespace soil {

namespace {

std::string RangeText(const ValueRange& range) {
  if (range.high == std::numeric_limits<double>::infinity())
    return (range.above_low ? "above " : "at least ") + ShortestText(range.low);
  return (range.above_low ? "above " + ShortestText(range.low) + " and at most "
                          : "from " + ShortestText(range.low) + " to ") +
         ShortestText(range.high);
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
  return " by more than " + ShortestText(kVolumeTolerance);
}

// What the range check needs of each field, looked up once.
struct RangeRow {
  const MaterialField* field;
  bool real;
  bool bounded;
};

const std::array<RangeRow, kRecordCount>& RangeRows() {
  static const std::array<RangeRow, kRecordCount> rows = [] {
    std::array<RangeRow, kRecordCount> made{};
    for (const MaterialField& field : MaterialFields())
      made[static_cast<std::size_t>(field.record - 1)] = {&field, field.kind() == ValueKind::kReal,
                                                          field.range.Bounded()};
    return made;
  }();
  return rows;
}

void CheckRangesAndUnknowns(const Material& material, std::vector<Diagnostic>& out) {
  for (const RangeRow& row : RangeRows()) {
    const MaterialField& field = *row.field;
    const FieldValue& value = material.fields[static_cast<std::size_t>(field.record - 1)];
    if (!value.number || (!row.real && !row.bounded)) continue;
    auto column = static_cast<std::uint64_t>(field.first_column());
    if (row.real && *value.number == kUnknownValue) {
      out.push_back(
          {value.line, column, Severity::kNote, std::string(field.key) + " is 999.0: unknown"});
      continue;
    }
    if (!field.range.Contains(*value.number)) {
      out.push_back({value.line, column, Severity::kWarning,
                     std::string(field.key) + " " + MessageNumber(*value.number) +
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
                  "solids_fraction " + MessageNumber(*solids) +
                      " differs from bulk_density / intrinsic_density = " +
                      MessageNumber(expected, 3) + BeyondVolumeTolerance());
    }
  }
  if (solids && porosity && std::fabs(*porosity - (1.0 - *solids)) > kVolumeTolerance) {
    values.Warn(out, fields.porosity,
                "porosity " + MessageNumber(*porosity) + " differs from 1 - solids_fraction = " +
                    MessageNumber(1.0 - *solids, 3) + BeyondVolumeTolerance());
  }
  if (residual && maximum && *residual >= *maximum) {
    values.Warn(out, fields.residual,
                "residual_water_content " + MessageNumber(*residual) +
                    " is not below maximum_water_content " + MessageNumber(*maximum));
  }
  if (maximum && porosity && *maximum > *porosity + kVolumeTolerance) {
    values.Warn(out, fields.maximum,
                "maximum_water_content " + MessageNumber(*maximum) + " is above porosity " +
                    MessageNumber(*porosity) + BeyondVolumeTolerance());
  }
  if (sand && silt && clay) {
    double sum = *sand + *silt + *clay;
    if (std::fabs(sum - 1.0) > kTextureSumTolerance) {
      values.Warn(out, fields.sand,
                  "sand + silt + clay = " + MessageNumber(sum, 3) +
                      " differs from 1 by more than " + ShortestText(kTextureSumTolerance));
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
                   "classification " + MessageNumber(*code.number) +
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
