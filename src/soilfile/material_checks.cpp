#include "soilfile/material_checks.h"

#include <array>
#include <cmath>
#include <optional>

#include "schema/classification_help.h"
#include "schema/field_rounding.h"
#include "schema/material_field_rows.h"
#include "schema/name_cell.h"
#include "schema/number_text.h"
#include "schema/utf8_text.h"
#include "science/key_ranges.h"
#include "science/texture_fractions.h"
#include "sheets/reply_text.h"

namespace soil {

namespace {

// One material's values as the checks use them: known (shown, not 999.0).
class Values {
public:
  explicit Values(const Material& material) : material_(material) {}

  std::optional<double> Known(const MaterialField& field) const {
    std::optional<double> value = material_[field].number;
    if (value && IsUnknown(field, *value)) return std::nullopt;
    return value;
  }

  // Where a warning about `field` points: its record's line, its first
  // column.
  void Warn(std::vector<Diagnostic>& out, const MaterialField& field, DiagnosticKind kind,
            std::initializer_list<std::string> arguments) const {
    out.push_back(Diagnose(material_[field].line, static_cast<std::uint64_t>(field.first_column()),
                           kind, arguments));
  }

private:
  const Material& material_;
};

// The fields the consistency checks compare, looked up once.
struct CheckedFields {
  const MaterialField& bulk = FieldNamed("bulk_density");
  const MaterialField& intrinsic = FieldNamed("intrinsic_density");
  const MaterialField& solids = FieldNamed("solids_fraction");
  const MaterialField& porosity = FieldNamed("porosity");
  const MaterialField& residual = FieldNamed("residual_water_content");
  const MaterialField& maximum = FieldNamed("maximum_water_content");
  const MaterialField& sand = FieldNamed("sand");
  const MaterialField& silt = FieldNamed("silt");
  const MaterialField& clay = FieldNamed("clay");
};

std::string VolumeTolerance() {
  return ShortestText(kVolumeTolerance);
}

// What the range check needs of each field, looked up once.
struct RangeRow {
  const MaterialField* field;
  bool real;
  bool bounded;
  const KeyRange* soils; ///< how far the values of soils go (key_ranges.h)
};

const std::array<RangeRow, kRecordCount>& RangeRows() {
  static const std::array<RangeRow, kRecordCount> rows = [] {
    std::array<RangeRow, kRecordCount> made{};
    for (const MaterialField& field : MaterialFields())
      made[field.slot()] = {&field, field.kind() == ValueKind::kReal, field.range.Bounded(),
                            KeyRangeOf(field.key)};
    return made;
  }();
  return rows;
}

// A value within its field's range that no soil has, or one beyond the
// usual range of a key that warns there (the saturated conductivity of
// gravel): the same rows that the readers of tables judge by.
void CheckSoilRange(const RangeRow& row, const FieldValue& value, std::uint64_t column,
                    std::vector<Diagnostic>& out) {
  if (row.soils == nullptr || IsUsualValue(*row.soils, *value.number)) return;
  const RangeVerdict verdict = JudgeValue(*row.soils, *value.number);
  if (verdict.kind == RangeVerdictKind::kUnusual && !verdict.warning) return;
  out.push_back(Diagnose(value.line, column, DiagnosticKind::kBeyondSoils,
                         {std::string(row.field->key), verdict.value, verdict.beyond}));
}

// One note per material lists its unknown values (999.0, and 999 as the
// classification), at the first of them; they take part in no other check.
void CheckRangesAndUnknowns(const Material& material, std::vector<Diagnostic>& out) {
  std::string unknown;
  const FieldValue* first_unknown = nullptr;
  std::uint64_t first_column = 0;
  for (const RangeRow& row : RangeRows()) {
    const MaterialField& field = *row.field;
    const FieldValue& value = material.fields[field.slot()];
    if (!value.number || field.kind() == ValueKind::kText) continue;
    auto column = static_cast<std::uint64_t>(field.first_column());
    if (IsUnknown(field, *value.number)) {
      if (first_unknown == nullptr) {
        first_unknown = &value;
        first_column = column;
      } else {
        unknown += ", ";
      }
      unknown += field.key;
      continue;
    }
    if (!row.real && !row.bounded) continue;
    if (const auto* real = std::get_if<RealFormat>(&field.format);
        real != nullptr && static_cast<float>(*value.number) == real->help) {
      out.push_back(Diagnose(value.line, column, DiagnosticKind::kAsksForHelp,
                             {std::string(field.key), MessageNumber(*value.number)}));
      continue;
    }
    if (!field.range.Contains(*value.number)) {
      out.push_back(
          Diagnose(value.line, column, DiagnosticKind::kOutsideRange,
                   {std::string(field.key), MessageNumber(*value.number), RangeText(field.range)}));
      continue;
    }
    CheckSoilRange(row, value, column, out);
  }
  if (first_unknown != nullptr)
    out.push_back(Diagnose(first_unknown->line, first_column, DiagnosticKind::kUnknownValues,
                           {std::move(unknown)}));
}

// The sum exactly on the decimals the fields show, by the rule replies
// reads them back with.
void CheckTextureSum(const Material& material, const CheckedFields& fields, const Values& values,
                     LastTextureReading& last, std::vector<Diagnostic>& out) {
  const auto& texture = last.Read(
      {material[fields.sand].text, material[fields.silt].text, material[fields.clay].text});
  const auto* read = std::get_if<Texture>(&texture);
  if (read == nullptr || SumWithinRule(read->sum, TextureScale::kFraction)) return;
  values.Warn(out, fields.sand, DiagnosticKind::kTextureSum,
              {FormatDecimalSum(read->sum), FormatExactDecimal(kFractionSumRule.whole),
               FormatExactDecimal(kFractionSumRule.tolerance)});
}

void CheckConsistency(const Material& material, LastTextureReading& last,
                      std::vector<Diagnostic>& out) {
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
      values.Warn(out, fields.solids, DiagnosticKind::kSolidsFraction,
                  {MessageNumber(*solids), MessageNumber(expected, 3), VolumeTolerance()});
    }
  }
  if (solids && porosity && std::fabs(*porosity - (1.0 - *solids)) > kVolumeTolerance) {
    values.Warn(out, fields.porosity, DiagnosticKind::kPorosity,
                {MessageNumber(*porosity), MessageNumber(1.0 - *solids, 3), VolumeTolerance()});
  }
  if (residual && maximum && *residual >= *maximum) {
    values.Warn(out, fields.residual, DiagnosticKind::kResidualWater,
                {MessageNumber(*residual), MessageNumber(*maximum)});
  }
  if (maximum && porosity && *maximum > *porosity + kVolumeTolerance) {
    values.Warn(out, fields.maximum, DiagnosticKind::kMaximumWater,
                {MessageNumber(*maximum), MessageNumber(*porosity), VolumeTolerance()});
  }
  if (sand && silt && clay) CheckTextureSum(material, fields, values, last, out);
}

// "D6 4C 20 20"
std::string HexBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (!text.empty()) text += ' ';
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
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
  if (code.number && !IsUnknown(classification, *code.number) &&
      !Listed(static_cast<std::int32_t>(*code.number))) {
    out.push_back(Diagnose(code.line, static_cast<std::uint64_t>(classification.first_column()),
                           DiagnosticKind::kUnlistedClassification, {MessageNumber(*code.number)}));
  }
  CheckConsistency(material, texture_, out);
  if (material.fields[0].present && !NameNeverGiven(material.name)) {
    // A name that replies would refuse cannot be given back.
    try {
      NameReply(std::string_view(material.name.data(), material.name.size()));
    } catch (const RefusedValue& refused) {
      // The refusal names the name itself.
      out.push_back(
          Diagnose(material.line, 1, DiagnosticKind::kNameRefused, {std::string(refused.what())}));
    }
    // Nor can a name that is not UTF-8: export writes UTF-8, each other
    // byte as its Latin-1 character, which is other bytes in the file.
    const std::string_view held(material.name.data(), material.name.size());
    if (!IsValidUtf8(held)) {
      out.push_back(Diagnose(material.line, 1, DiagnosticKind::kNameNotUtf8,
                             {ShownMaterialName(*NameOfCell(held))}));
      out.push_back(Diagnose(material.line, 1, DiagnosticKind::kNameBytes, {HexBytes(held)}));
    }
  }
  if (material.fields[0].present && !NameNeverGiven(material.name) &&
      !names_.Insert(material.name)) {
    out.push_back(
        Diagnose(material.line, 1, DiagnosticKind::kNameRepeated, {PrintableName(material.name)}));
  }
}

} // namespace soil
