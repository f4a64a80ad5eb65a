#include "sheets/sheet_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "schema/nearest_word.h"
#include "schema/number_text.h"
#include "science/key_ranges.h"
#include "sheets/csv_table.h"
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
// The last of each of these two name the water content by a convention
// (kConventions below).
constexpr std::string_view kTheta33[] = {"θ33", "wc33", "th33", "w33", "field capacity", "fc"};
constexpr std::string_view kTheta1500[] = {
    "θ1500", "wc1500", "th1500", "w1500", "wilting point", "pwp", "permanent wilting point"};
constexpr std::string_view kOrganicMatter[] = {"om", "som"};
constexpr std::string_view kOrganicCarbon[] = {"oc", "soc", "corg"};
constexpr std::string_view kVeryFineSand[] = {"vfs", "very fine sand content"};
// Whole headers, so that "(dry)" is not read as a unit.
constexpr std::string_view kMunsellDry[] = {
    "dry munsell",          "munsell (dry)",      "munsell colour (dry)", "munsell color (dry)",
    "dry munsell colour",   "dry munsell color",  "dry colour",           "dry color",
    "colour dry",           "color dry",          "colour (dry)",         "color (dry)",
    "dry colour (munsell)", "dry color (munsell)"};
constexpr std::string_view kHead[] = {"h",
                                      "suction",
                                      "pressure head",
                                      "tension",
                                      "matric suction",
                                      "matric potential",
                                      "water potential",
                                      "ψ",
                                      "psi"};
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
    {"organic_matter", kM, "an organic matter content", Q::kMassPercent, "", kOrganicMatter},
    {"organic_carbon", kM, "an organic carbon content", Q::kMassPercent, "", kOrganicCarbon},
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

// Names that stand for a key by a convention, which a note states: field
// capacity and the wilting point as the water contents at 330 cm and
// 15,000 cm, the heads of 0.33 and 15 bar (33 and 1500 kPa) at which
// Rawls, W. J., D. L. Brakensiek and K. E. Saxton (1982), Estimation of
// soil water properties, Transactions of the ASAE 25(5), 1316-1320, give
// them.
struct Convention {
  std::string_view key;
  std::span<const std::string_view> names; ///< the last of the key's synonyms
  std::string_view reading;
};
constexpr Convention kConventions[] = {
    {"theta_33", std::span(kTheta33).last<2>(),
     "field capacity taken as the water content at 330 cm (33 kPa)"},
    {"theta_1500", std::span(kTheta1500).last<3>(),
     "the wilting point taken as the water content at 15,000 cm (1500 kPa)"},
};

// The heads that a water content's header names for a key, in cm, and the
// share of it a head may be off: 330 cm (33 kPa, pF 2.5) and 15,000 cm
// (1500 kPa, pF 4.2), within 10 %.
struct KeyedHead {
  double head;
  std::string_view key;
};
constexpr KeyedHead kKeyedHeads[] = {{330.0, "theta_33"}, {15000.0, "theta_1500"}};
constexpr double kHeadTolerance = 0.1;

// Words of a header that name nothing but link a water content to its
// head: "water content at 33 kPa".
constexpr std::string_view kHeadLinks[] = {"at", "@"};

// A points header that is a unit alone names its column: "pF" is the head
// in pF.
struct UnitAsName {
  std::string_view name;
  std::string_view key;
  std::string_view unit;
};
constexpr UnitAsName kUnitsAsNames[] = {{"pf", "head", "pF"}};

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
      column.quantity != LabQuantity::kMassPercent && column.own_unit.empty() &&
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
  if (enclosed) {
    const std::string units = UnitsOfColumn(column);
    return Quoted(header) + ": unknown unit " + Quoted(unit) + "; " + std::string(column.key) +
           (units.empty() ? " takes none" : " takes " + units);
  }
  return std::nullopt;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The words of a header for finding a head in it: brackets, '_', '=' and
// commas between words are blanks, a minus sign is '-', and a number glued
// to a name or to a unit of heads parts from them ("θ33kPa" is θ, 33 and
// kPa; "0,33" and "m3/m3" stay whole).
std::vector<std::string> HeaderWords(std::string_view header) {
  std::string text;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const char c = header[i];
    if (header.substr(i).starts_with("\xE2\x88\x92")) { // U+2212 MINUS SIGN
      text += '-';
      i += 2;
      continue;
    }
    const bool number_comma = c == ',' && i > 0 && IsDigit(header[i - 1]) &&
                              i + 1 < header.size() && IsDigit(header[i + 1]);
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '_' || c == '=' ||
        (c == ',' && !number_comma) || c == '\t')
      text += ' ';
    else
      text += c;
  }
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The first number in the word: an optional '-', digits, a mark and digits.
    std::size_t first = 0;
    while (first < word.size() && !IsDigit(word[first]))
      ++first;
    if (first > 0 && word[first - 1] == '-') --first;
    std::size_t last = first;
    while (last < word.size() && (IsDigit(word[last]) || word[last] == '-' ||
                                  ((word[last] == '.' || word[last] == ',') &&
                                   last + 1 < word.size() && IsDigit(word[last + 1]))))
      ++last;
    const std::string rest = word.substr(last);
    if (first == word.size() ||
        (!rest.empty() && LabUnitNamed(rest, LabQuantity::kHead) == nullptr)) {
      words.push_back(word);
      continue;
    }
    if (first > 0) words.push_back(word.substr(0, first));
    words.push_back(word.substr(first, last - first));
    if (!rest.empty()) words.push_back(rest);
  }
  return words;
}

// The number of a word of digits: "33", "-33", "0,33", "2.5".
std::optional<double> WordNumber(std::string word) {
  if (word.empty() || !(IsDigit(word.back()))) return std::nullopt;
  for (char& c : word)
    if (c == ',') c = '.';
  return ParseCsvNumber(word);
}

// A header of a water content that names its head: the head in cm and as
// written, and the unit of the water content where the header gives one.
struct HeadedWaterContent {
  double head = 0;
  std::string head_text;
  std::string unit;
};

// The words that name a water content: the points' theta column's names.
bool NamesWaterContent(std::string_view words) {
  const std::string loose = LooseName(words);
  const SheetColumn& theta = *SheetColumnOfKey("theta", SheetKind::kPoints);
  if (loose == LooseName(theta.key)) return true;
  return std::any_of(theta.synonyms.begin(), theta.synonyms.end(),
                     [&](std::string_view synonym) { return LooseName(synonym) == loose; });
}

std::optional<HeadedWaterContent> WaterContentAtHead(std::string_view header) {
  std::vector<std::string> words = HeaderWords(header);
  for (std::size_t k = 0; k + 1 < words.size(); ++k) {
    std::optional<double> number;
    const LabUnit* unit = nullptr;
    std::string text;
    if (LooseName(words[k]) == "pf") {
      number = WordNumber(words[k + 1]);
      unit = LabUnitNamed("pF", LabQuantity::kHead);
      text = "pF " + words[k + 1];
    } else {
      number = WordNumber(words[k]);
      unit = LabUnitNamed(words[k + 1], LabQuantity::kHead);
      if (unit != nullptr && unit->log10_head) unit = nullptr;
      text = words[k] + " " + words[k + 1];
    }
    if (!number || unit == nullptr) continue;
    HeadedWaterContent headed{
        ToHeldUnit(unit->log10_head ? *number : std::fabs(*number), *unit), text, {}};
    std::vector<std::string> rest(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(k));
    rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(k + 2), words.end());
    if (!rest.empty() && LabUnitNamed(rest.back(), LabQuantity::kWaterContent) != nullptr) {
      headed.unit = rest.back();
      rest.pop_back();
    }
    std::string name;
    for (const std::string& word : rest)
      if (std::find(std::begin(kHeadLinks), std::end(kHeadLinks), word) == std::end(kHeadLinks))
        name += word + " ";
    if (NamesWaterContent(name)) return headed;
  }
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

namespace {

// The match of a header by its names and trailing unit.
std::variant<HeaderMatch, std::string> NamedMatch(std::string_view header, SheetKind kind) {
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

// The note on a name that stands for its key by convention; empty for any
// other.
std::string ConventionNote(std::string_view header, const SheetColumn& column) {
  std::vector<std::string> names = {LooseName(header)};
  if (std::optional<Split> split = SplitUnit(header)) names.push_back(LooseName(split->name));
  for (const Convention& convention : kConventions) {
    if (convention.key != column.key) continue;
    for (std::string_view name : convention.names)
      if (std::find(names.begin(), names.end(), LooseName(name)) != names.end())
        return std::string(convention.reading);
  }
  return {};
}

// The column of a water content at the head its header names.
std::variant<HeaderMatch, std::string> HeadedMatch(std::string_view header,
                                                   const HeadedWaterContent& headed) {
  for (const KeyedHead& keyed : kKeyedHeads) {
    if (std::fabs(headed.head - keyed.head) > kHeadTolerance * keyed.head) continue;
    const SheetColumn& column = *SheetColumnOfKey(keyed.key, SheetKind::kMaterials);
    if (headed.unit.empty()) return HeaderMatch{&column, nullptr, {}};
    if (auto unit = UnitFor(Trimmed(header), column, headed.unit, true)) return *unit;
    return HeaderMatch{&column, nullptr, {}};
  }
  HeaderMatch none;
  none.note = "a water content at " + headed.head_text + ", " + MessageNumber(headed.head) +
              " cm: neither 330 cm (theta_33) nor 15,000 cm (theta_1500), within 10 %";
  return none;
}

} // namespace

std::variant<HeaderMatch, std::string> MatchHeader(std::string_view header, SheetKind kind) {
  if (kind == SheetKind::kPoints) {
    for (const UnitAsName& named : kUnitsAsNames) {
      if (LooseName(header) != named.name) continue;
      const SheetColumn* column = SheetColumnOfKey(named.key, kind);
      return HeaderMatch{column, LabUnitNamed(named.unit, column->quantity),
                         std::string(named.unit)};
    }
  } else if (std::optional<HeadedWaterContent> headed = WaterContentAtHead(header)) {
    return HeadedMatch(header, *headed);
  }
  auto match = NamedMatch(header, kind);
  if (auto* matched = std::get_if<HeaderMatch>(&match); matched && matched->column != nullptr)
    matched->note = ConventionNote(header, *matched->column);
  return match;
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

std::string SheetRangesHelp(SheetKind kind) {
  std::string help;
  for (const SheetColumn& column : SheetColumns(kind))
    if (const KeyRange* row = KeyRangeOf(column.key))
      help += "  " + std::string(column.key) + ": " + KeyRangeText(*row) + "\n";
  return help;
}

std::string UnitsOfColumn(const SheetColumn& column) {
  std::string units(column.own_unit);
  if (column.quantity) {
    for (std::string_view unit : LabUnitNames(*column.quantity)) {
      if (!units.empty()) units += ", ";
      units += unit;
    }
  }
  return units;
}

std::string SheetColumnsHelp(SheetKind kind) {
  std::string help;
  for (const SheetColumn& column : SheetColumns(kind)) {
    if (column.key == kLineKey) continue;
    const std::string units = UnitsOfColumn(column);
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
