#include "sheets/sheet_columns.h"

#include <algorithm>
#include <array>
#include <vector>

#include "schema/nearest_word.h"
#include "sheets/value_origin.h"

namespace soil {

namespace {

using Names = std::span<const std::string_view>;
using Q = LabQuantity;

// The names labs write, in the compared form or not (LooseName folds them).
constexpr std::string_view kName[] = {"sample", "sample id", "sample name", "sample code",
                                      "id",     "code",      "lab id"};
constexpr std::string_view kClassification[] = {"class", "texture class", "textural class"};
constexpr std::string_view kBulkDensity[] = {"bd", "dry bulk density", "rho b", "ρb", "db"};
constexpr std::string_view kIntrinsicDensity[] = {"particle density", "pd", "rho s", "ρs",
                                                  "solid density"};
constexpr std::string_view kSolidsFraction[] = {"solids", "solid fraction"};
constexpr std::string_view kPorosity[] = {"total porosity", "phi", "φ"};
constexpr std::string_view kQuartz[] = {"quartz"};
constexpr std::string_view kOrganicFraction[] = {"om fraction"};
constexpr std::string_view kDryConductivity[] = {"lambda dry", "λdry"};
constexpr std::string_view kSpecificHeat[] = {"specific heat capacity", "cp"};
constexpr std::string_view kKs[] = {"ks", "ksat", "saturated conductivity"};
constexpr std::string_view kResidual[] = {"θr", "theta r", "wcr", "thr"};
constexpr std::string_view kMaximum[] = {"θs", "theta s", "wcs", "ths", "saturated water content"};
constexpr std::string_view kBubbling[] = {"hb", "air entry", "air entry value",
                                          "bubbling pressure"};
constexpr std::string_view kN[] = {"n", "vg n"};
constexpr std::string_view kSand[] = {"sand content", "total sand"};
constexpr std::string_view kSilt[] = {"silt content", "total silt"};
constexpr std::string_view kClay[] = {"clay content", "total clay"};
constexpr std::string_view kCarbon[] = {"carbon"};
constexpr std::string_view kPlastic[] = {"pl"};
constexpr std::string_view kPassing200[] = {"passing #200", "p200", "fines"};
constexpr std::string_view kAlpha[] = {"α", "vg alpha"};
constexpr std::string_view kTheta33[] = {"θ33", "wc33", "th33", "w33", "field capacity"};
constexpr std::string_view kTheta1500[] = {"θ1500", "wc1500", "th1500", "w1500", "wilting point"};
constexpr std::string_view kOrganicMatter[] = {"om", "som"};
constexpr std::string_view kOrganicCarbon[] = {"oc", "soc", "corg"};
constexpr std::string_view kVeryFineSand[] = {"vfs", "very fine sand content"};
// Whole headers, so that "(dry)" is not read as a unit.
constexpr std::string_view kMunsellDry[] = {
    "dry munsell",          "munsell (dry)",      "munsell colour (dry)", "munsell color (dry)",
    "dry munsell colour",   "dry munsell color",  "dry colour",           "dry color",
    "colour dry",           "color dry",          "colour (dry)",         "color (dry)",
    "dry colour (munsell)", "dry color (munsell)"};
constexpr std::string_view kHead[] = {"h", "suction", "pressure head", "tension", "matric suction"};
constexpr std::string_view kTheta[] = {"θ", "water content", "wc", "vwc",
                                       "volumetric water content"};
constexpr std::string_view kConductivity[] = {"K", "k(h)", "kh", "hydraulic conductivity"};

constexpr SheetKind kM = SheetKind::kMaterials;
constexpr SheetKind kP = SheetKind::kPoints;

// The materials' columns: the keys of the fields (material_fields.cpp) in
// record order, then the lab inputs; then the points' columns.
constexpr std::array<SheetColumn, 36> kColumns = {{
    {"name", kM, "a name", std::nullopt, "", kName},
    {"classification", kM, "a classification", std::nullopt, "", kClassification},
    {"bulk_density", kM, "a bulk density", Q::kDensity, "", kBulkDensity},
    {"intrinsic_density", kM, "an intrinsic density", Q::kDensity, "", kIntrinsicDensity},
    {"solids_fraction", kM, "a solids fraction", Q::kFraction, "", kSolidsFraction},
    {"porosity", kM, "a porosity", Q::kFraction, "", kPorosity},
    {"albedo", kM, "an albedo", Q::kFraction, "", {}},
    {"emissivity", kM, "an emissivity", Q::kFraction, "", {}},
    {"quartz_content", kM, "a quartz content", Q::kFraction, "", kQuartz},
    {"organic_fraction", kM, "an organic fraction", Q::kFraction, "", kOrganicFraction},
    {"dry_thermal_conductivity", kM, "a dry thermal conductivity", std::nullopt, "W/m*K",
     kDryConductivity},
    {"specific_heat", kM, "a specific heat", std::nullopt, "J/kg*K", kSpecificHeat},
    {"saturated_hydraulic_conductivity", kM, "a saturated conductivity", Q::kConductivity, "", kKs},
    {"residual_water_content", kM, "a residual water content", Q::kWaterContent, "", kResidual},
    {"maximum_water_content", kM, "a maximum water content", Q::kWaterContent, "", kMaximum},
    {"bubbling_pressure_head", kM, "a bubbling pressure head", Q::kHead, "", kBubbling},
    {"van_genuchten_n", kM, "a van Genuchten n", std::nullopt, "", kN},
    {"sand", kM, "a sand fraction", Q::kFraction, "", kSand},
    {"silt", kM, "a silt fraction", Q::kFraction, "", kSilt},
    {"clay", kM, "a clay fraction", Q::kFraction, "", kClay},
    {"carbon_content", kM, "a carbon content", Q::kFraction, "", kCarbon},
    {"plastic_limit", kM, "a plastic limit", std::nullopt, "%", kPlastic},
    {"passing_200", kM, "a percent passing #200", std::nullopt, "%", kPassing200},
    {"alpha", kM, "an alpha", Q::kInverseHead, "", kAlpha},
    {"theta_33", kM, "a water content", Q::kWaterContent, "", kTheta33},
    {"theta_1500", kM, "a water content", Q::kWaterContent, "", kTheta1500},
    {"organic_matter", kM, "an organic matter content", std::nullopt, "%", kOrganicMatter},
    {"organic_carbon", kM, "an organic carbon content", std::nullopt, "%", kOrganicCarbon},
    {"very_fine_sand", kM, "a very fine sand content", std::nullopt, "%", kVeryFineSand},
    {"munsell_dry", kM, "a Munsell colour", std::nullopt, "", kMunsellDry},
    // Where the row's values come from (value_origin.h): the column that
    // estimate and fit write.
    {kSourceKey, kM, "a source", std::nullopt, "", {}},
    // The line an export writes a material's block on: read as no value.
    {"line", kM, "a line", std::nullopt, "", {}},
    {"name", kP, "a name", std::nullopt, "", kName},
    {"head", kP, "a head", Q::kHead, "", kHead},
    {"theta", kP, "a water content", Q::kWaterContent, "", kTheta},
    {"conductivity", kP, "a conductivity", Q::kConductivity, "", kConductivity},
}};

// The marks of a value without dimension, taken as no conversion where the
// column holds a fraction, a water content or a number of its own.
constexpr std::string_view kNoDimension[] = {"-", "1", "fraction"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The text in the compared form but for its case: for the names of one
// letter, which match in their own case only.
std::string CasedLooseName(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '_' && c != '-' && c != '.') out += c;
  return out;
}

// True for a text of one character (of one or more bytes in UTF-8).
bool OneCharacter(std::string_view text) {
  return std::count_if(text.begin(), text.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
         }) == 1;
}

// A key or synonym in the compared form, with its column; a name of one
// letter ("n", "h", "K") in its own case, as `cased` says.
struct LooseEntry {
  std::string name;
  const SheetColumn* column;
  bool cased;
};
using LooseNames = std::vector<LooseEntry>;

// Every key and synonym of `kind` in the compared form, with its column.
const LooseNames& LooseNamesOf(SheetKind kind) {
  static const std::array<LooseNames, 2> names = [] {
    std::array<LooseNames, 2> all;
    auto add = [&](std::string_view name, const SheetColumn& column) {
      LooseNames& of_kind = all[static_cast<std::size_t>(column.kind)];
      std::string cased = CasedLooseName(name);
      if (OneCharacter(cased)) {
        of_kind.push_back({std::move(cased), &column, true});
      } else {
        of_kind.push_back({LooseName(name), &column, false});
      }
    };
    for (const SheetColumn& column : kColumns) {
      add(column.key, column);
      for (std::string_view synonym : column.synonyms)
        add(synonym, column);
    }
    return all;
  }();
  return names[static_cast<std::size_t>(kind)];
}

// The column `text` names, and the column it would name but for its case.
struct Named {
  const SheetColumn* column = nullptr;
  const SheetColumn* other_case = nullptr;
};

Named ColumnNamed(std::string_view text, SheetKind kind) {
  const std::string loose = LooseName(text);
  if (loose.empty()) return {};
  const std::string cased = CasedLooseName(text);
  Named named;
  for (const auto& [name, column, in_case] : LooseNamesOf(kind)) {
    if (!in_case) {
      if (name == loose) return {column, nullptr};
    } else if (name == cased) {
      return {column, nullptr};
    } else if (LooseName(name) == loose) {
      named.other_case = column;
    }
  }
  return named;
}

// A header split into a name and a trailing unit.
struct Split {
  std::string_view name;
  std::string_view unit;
  bool enclosed = false; ///< the unit stood in parentheses or brackets
};

std::optional<Split> SplitUnit(std::string_view header) {
  header = Trimmed(header);
  if (header.empty()) return std::nullopt;
  for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    if (header.back() != close) continue;
    std::size_t at = header.rfind(open);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    return Split{Trimmed(header.substr(0, at)),
                 Trimmed(header.substr(at + 1, header.size() - at - 2)), true};
  }
  std::size_t at = header.rfind(',');
  if (at == std::string_view::npos) at = header.find_last_of(" \t");
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  return Split{Trimmed(header.substr(0, at)), Trimmed(header.substr(at + 1)), false};
}

// The unit `unit` as `column` takes it; nothing when it is no unit at all
// (and so not `enclosed`, no error either).
std::optional<std::variant<HeaderMatch, std::string>>
UnitFor(std::string_view header, const SheetColumn& column, std::string_view unit, bool enclosed) {
  HeaderMatch match{&column, nullptr, std::string(unit)};
  if (!column.own_unit.empty() && LooseName(unit) == LooseName(column.own_unit)) return match;
  if (column.quantity != LabQuantity::kDensity && column.quantity != LabQuantity::kConductivity &&
      column.quantity != LabQuantity::kHead && column.quantity != LabQuantity::kInverseHead &&
      column.own_unit.empty() &&
      std::find(std::begin(kNoDimension), std::end(kNoDimension), unit) != std::end(kNoDimension))
    return match;
  if (column.quantity) {
    if (const LabUnit* lab = LabUnitNamed(unit, *column.quantity)) {
      match.unit = lab;
      return match;
    }
  }
  if (const LabUnit* any = LabUnitNamed(unit))
    return Quoted(header) + ": " + std::string(column.what) + " cannot be in " +
           std::string(any->name);
  if (enclosed) return Quoted(header) + ": unknown unit " + Quoted(unit);
  return std::nullopt;
}

// The longest header (in the compared form) that a key is suggested for:
// none is nearly as long, and the distance takes time and memory as the
// product of the lengths.
constexpr std::size_t kLongestSuggested = 64;

} // namespace

std::span<const SheetColumn> SheetColumns(SheetKind kind) {
  std::span<const SheetColumn> all = kColumns;
  auto first = std::find_if(all.begin(), all.end(),
                            [kind](const SheetColumn& column) { return column.kind == kind; });
  auto last = std::find_if(first, all.end(),
                           [kind](const SheetColumn& column) { return column.kind != kind; });
  return {first, last};
}

const SheetColumn* SheetColumnOfKey(std::string_view key, SheetKind kind) {
  for (const SheetColumn& column : SheetColumns(kind))
    if (column.key == key) return &column;
  return nullptr;
}

std::string LooseName(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::variant<HeaderMatch, std::string> MatchHeader(std::string_view header, SheetKind kind) {
  const Named whole = ColumnNamed(header, kind);
  if (whole.column != nullptr) return HeaderMatch{whole.column, nullptr, {}};
  HeaderMatch none;
  none.other_case = whole.other_case;
  std::optional<Split> split = SplitUnit(header);
  if (!split) return none;
  const Named named = ColumnNamed(split->name, kind);
  if (named.other_case != nullptr) none.other_case = named.other_case;
  const SheetColumn* column = named.column;
  if (column == nullptr) return none;
  auto unit = UnitFor(Trimmed(header), *column, split->unit, split->enclosed);
  if (!unit) return HeaderMatch{};
  return *unit;
}

std::variant<HeaderMatch, std::string> UnitOfMappedHeader(std::string_view header,
                                                          const SheetColumn& column) {
  std::optional<Split> split = SplitUnit(header);
  if (split) {
    if (auto unit = UnitFor(Trimmed(header), column, split->unit, false)) return *unit;
  }
  return HeaderMatch{&column, nullptr, {}};
}

std::optional<std::string_view> ClosestKey(std::string_view header, SheetKind kind) {
  std::string_view name = header;
  if (std::optional<Split> split = SplitUnit(header); split && LabUnitNamed(split->unit))
    name = split->name;
  std::string loose = LooseName(name);
  if (loose.size() > kLongestSuggested) return std::nullopt;
  std::optional<std::string_view> closest;
  NearestWord nearest(loose, loose.size() / 3);
  for (const auto& [other, column, cased] : LooseNamesOf(kind)) {
    if (column->key == kLineKey) continue;
    if (nearest.Weigh(cased ? LooseName(other) : other)) closest = column->key;
  }
  return closest;
}

std::string SheetColumnsHelp(SheetKind kind) {
  std::string help;
  for (const SheetColumn& column : SheetColumns(kind)) {
    if (column.key == kLineKey) continue;
    std::string units(column.own_unit);
    if (column.quantity) {
      for (std::string_view unit : LabUnitNames(*column.quantity)) {
        if (!units.empty()) units += ", ";
        units += unit;
      }
    }
    help += "  " + std::string(column.key);
    if (!units.empty()) help += " [" + units + "]";
    std::string names;
    for (std::string_view synonym : column.synonyms) {
      if (!names.empty()) names += ", ";
      names += synonym;
    }
    if (!names.empty()) help += ": " + names;
    if (column.key == kSourceKey)
      help += ": " + OriginWords() +
              ", where the row's values come from (estimate and fit "
              "write it; without it, measured)";
    help += '\n';
  }
  return help;
}

} // namespace soil
