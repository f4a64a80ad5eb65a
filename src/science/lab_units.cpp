#include "science/lab_units.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "science/exact_decimal.h"
#include "science/units.h"

namespace soil {

namespace {

// The head of water of a pressure: p / (rho g), with rho = 1000 kg/m³ and
// the standard gravity g = 9.80665 m/s² (BIPM, The International System of
// Units, 9th ed., 2019): 1 hPa = 100 Pa / 9806.65 Pa/m = 1.019716 cm.
constexpr double kCentimetresPerHectopascal = 100.0 * 100.0 / (1000.0 * 9.80665);

// SI prefixes and the definitions of the day (86 400 s) and the hour
// (3600 s) give the others (BIPM 2019, tables 7 and 8); 1 bar = 10^5 Pa
// (ibid., table 8), 1 Mg/m³ = 1 g/cm³.
constexpr std::array<LabUnit, 33> kUnits = {{
    {"%", LabQuantity::kFraction, 0.01, -2},
    {"g/kg", LabQuantity::kFraction, 0.001, -3},
    {"g/100g", LabQuantity::kFraction, 0.01, -2},
    {"%", LabQuantity::kWaterContent, 0.01, -2},
    {"%vol", LabQuantity::kWaterContent, 0.01, -2},
    {"cm3/cm3", LabQuantity::kWaterContent, 1.0, 0},
    {"m3/m3", LabQuantity::kWaterContent, 1.0, 0},
    {"g/cm3", LabQuantity::kDensity, 1.0, 0},
    {"Mg/m3", LabQuantity::kDensity, 1.0, 0},
    {"kg/m3", LabQuantity::kDensity, 0.001, -3},
    {"cm/s", LabQuantity::kConductivity, 1.0, 0},
    {"cm/d", LabQuantity::kConductivity, 1.0 / kSecondsPerDay, std::nullopt},
    {"cm/h", LabQuantity::kConductivity, 1.0 / 3600.0, std::nullopt},
    {"mm/h", LabQuantity::kConductivity, 0.1 / 3600.0, std::nullopt},
    {"mm/d", LabQuantity::kConductivity, 0.1 / kSecondsPerDay, std::nullopt},
    {"m/s", LabQuantity::kConductivity, 100.0, 2},
    {"m/d", LabQuantity::kConductivity, 100.0 / kSecondsPerDay, std::nullopt},
    {"µm/s", LabQuantity::kConductivity, 1e-4, -4},
    {"cm", LabQuantity::kHead, 1.0, 0},
    {"mm", LabQuantity::kHead, 0.1, -1},
    {"m", LabQuantity::kHead, 100.0, 2},
    {"hPa", LabQuantity::kHead, kCentimetresPerHectopascal, std::nullopt},
    {"kPa", LabQuantity::kHead, 10.0 * kCentimetresPerHectopascal, std::nullopt},
    {"MPa", LabQuantity::kHead, 1e4 * kCentimetresPerHectopascal, std::nullopt},
    {"bar", LabQuantity::kHead, 1e3 * kCentimetresPerHectopascal, std::nullopt},
    {"pF", LabQuantity::kHead, 1.0, std::nullopt, true},
    {"1/cm", LabQuantity::kInverseHead, 1.0, 0},
    {"1/m", LabQuantity::kInverseHead, 0.01, -2},
    {"1/hPa", LabQuantity::kInverseHead, 1.0 / kCentimetresPerHectopascal, std::nullopt},
    {"1/kPa", LabQuantity::kInverseHead, 1.0 / (10.0 * kCentimetresPerHectopascal), std::nullopt},
    {"%", LabQuantity::kMassPercent, 1.0, 0},
    {"g/kg", LabQuantity::kMassPercent, 0.1, -1},
    {"g/100g", LabQuantity::kMassPercent, 1.0, 0},
}};

// Other spellings of the units, in the compared form (Compared below).
struct Spelling {
  std::string_view text;
  std::string_view unit;
};
constexpr std::array<Spelling, 24> kSpellings = {{
    {"mgm-3", "Mg/m3"}, {"kgm-3", "kg/m3"}, {"vol%", "%vol"},       {"cm/day", "cm/d"},
    {"m/day", "m/d"},   {"cm/hr", "cm/h"},  {"mm/hr", "mm/h"},      {"cm-3", "g/cm3"},
    {"gcm-3", "g/cm3"}, {"cms-1", "cm/s"},  {"cmd-1", "cm/d"},      {"cmh-1", "cm/h"},
    {"mmh-1", "mm/h"},  {"mmd-1", "mm/d"},  {"ms-1", "m/s"},        {"md-1", "m/d"},
    {"mm/day", "mm/d"}, {"hpa-1", "1/hPa"}, {"gkg-1", "g/kg"},      {"cm-1", "1/cm"},
    {"m-1", "1/m"},     {"kpa-1", "1/kPa"}, {"cm3cm-3", "cm3/cm3"}, {"m3m-3", "m3/m3"},
}};

// The text lowered, without blanks, with ³ as 3 and µ as u.
std::string Compared(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
    if (c == ' ' || c == '\t') continue;
    if (c == 0xC2 && (next == 0xB3 || next == 0xB5)) { // UTF-8 ³ and µ (U+00B3, U+00B5)
      out += next == 0xB3 ? '3' : 'u';
      ++i;
    } else if (c == 0xCE && next == 0xBC) { // UTF-8 mu (U+03BC)
      out += 'u';
      ++i;
    } else if (c == 0xB3 || c == 0xB5) { // Windows-1252 ³ and µ
      out += c == 0xB3 ? '3' : 'u';
    } else {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

} // namespace

std::span<const LabUnit> LabUnits() {
  return kUnits;
}

std::vector<std::string_view> LabUnitNames(LabQuantity quantity) {
  std::vector<std::string_view> names;
  for (const LabUnit& unit : kUnits)
    if (unit.quantity == quantity) names.push_back(unit.name);
  return names;
}

double ToHeldUnit(double value, const LabUnit& unit) {
  return unit.log10_head ? std::pow(10.0, value) : value * unit.factor;
}

double FromHeldUnit(double held, const LabUnit& unit) {
  return unit.log10_head ? std::log10(held) : held / unit.factor;
}

const LabUnit* LabUnitNamed(std::string_view text, std::optional<LabQuantity> quantity) {
  std::string compared = Compared(text);
  for (const Spelling& spelling : kSpellings)
    if (spelling.text == compared) compared = Compared(spelling.unit);
  for (const LabUnit& unit : kUnits)
    if (Compared(unit.name) == compared && (!quantity || unit.quantity == *quantity)) return &unit;
  return nullptr;
}

std::string ShortestText(double value) {
  std::array<char, 32> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc{}) return {};
  return {buffer.data(), end};
}

std::optional<std::string> ConvertToHeld(std::string_view text, const LabUnit& unit) {
  if (unit.power_of_ten) {
    if (std::optional<ExactDecimal> exact = ParseExactDecimal(text)) {
      std::string held = FormatExactDecimal(
          MakeExactDecimal(exact->coefficient, exact->exponent + *unit.power_of_ten));
      double value = 0;
      auto [end, ec] = std::from_chars(held.data(), held.data() + held.size(), value);
      if (ec != std::errc{} || !std::isfinite(value)) return std::nullopt;
      return held;
    }
  }
  double value = 0;
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view trimmed = text.substr(first, last - first + 1);
  if (trimmed.front() == '+') trimmed.remove_prefix(1);
  auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (ec != std::errc{} || end != trimmed.data() + trimmed.size()) return std::nullopt;
  double held = ToHeldUnit(value, unit);
  if (!std::isfinite(held)) return std::nullopt;
  return ShortestText(held + 0.0);
}

} // namespace soil
