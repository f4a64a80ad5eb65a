// The units lab sheets write their values in, and how each converts to the
// unit the program holds the quantity in: fractions of 1, cm³/cm³, g/cm³,
// cm/s, cm of water, 1/cm and % by mass.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace soil {

/// What a unit measures.
enum class LabQuantity {
  kFraction,     ///< a part of the whole (texture, organic fraction, ...): held as 0-1
  kWaterContent, ///< a volumetric water content: held in cm³/cm³
  kDensity,      ///< held in g/cm³
  kConductivity, ///< a hydraulic conductivity: held in cm/s
  kHead,         ///< a suction head: held in cm of water
  kInverseHead,  ///< the van Genuchten alpha: held in 1/cm
  kMassPercent,  ///< a part by mass of organic matter or carbon: held in %
};

/// A unit: its name as messages write it, what it measures, and the held
/// unit per one of it. `power_of_ten` is set when that factor is an exact
/// power of ten, so that the value converts exactly as written.
struct LabUnit {
  std::string_view name;
  LabQuantity quantity;
  double factor;
  std::optional<int> power_of_ten;
  bool log10_head = false; ///< pF: the value is log10 of the head in cm
};

/// Every unit, in the order help texts list them.
std::span<const LabUnit> LabUnits();

/// The names of the units of `quantity`, in that order.
std::vector<std::string_view> LabUnitNames(LabQuantity quantity);

/// The highest pF read: 7.5 (about 3·10^7 cm, oven dry).
inline constexpr double kHighestPF = 7.5;

/// `value` in `unit` as the held unit of its quantity: value·factor, or
/// 10^value for pF.
double ToHeldUnit(double value, const LabUnit& unit);

/// `held` (in the held unit of `unit`'s quantity) in `unit`: held / factor,
/// or log10 of the head for pF (-inf at 0).
double FromHeldUnit(double held, const LabUnit& unit);

/// The unit `text` names, or null: of `quantity` when one is given (% is
/// a fraction and a water content), the first of its name otherwise. Case,
/// blanks and the forms of ³ (UTF-8 or Windows-1252, or a plain 3) and µ
/// (UTF-8 micro or mu, Windows-1252, or a plain u) do not count; "day" and
/// "hr" are d and h, "vol%" is %vol.
const LabUnit* LabUnitNamed(std::string_view text,
                            std::optional<LabQuantity> quantity = std::nullopt);

/// `text` (a number with a decimal point, ParseCsvNumber's form) in the held
/// unit of `unit`'s quantity: exact decimal digits where the factor is a
/// power of ten and the digits allow it, the shortest text of the double
/// otherwise. Nothing when the text is no number or the result is not
/// finite.
std::optional<std::string> ConvertToHeld(std::string_view text, const LabUnit& unit);

/// The shortest text that reads back as `value`.
std::string ShortestText(double value);

} // namespace soil
