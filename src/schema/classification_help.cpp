#include "schema/classification_help.h"

#include <charconv>

namespace soil {

namespace {

constexpr std::string_view kUscsHeading = " The available USCS soil types are:  ";
constexpr std::string_view kUsdaHeading = " The available USDA soil types are: ";

constexpr std::string_view kLines[] = {
    kUscsHeading,
    " 1  GW Well graded gravels, gravel-sand mixtures, little or no fines ",
    " 2  GP Poorly graded gravels, gravel-sand mixtures, little or no fines ",
    " 3  GM Silty gravels, gravel-sand-silt mixtures ",
    " 4  GC Clayey gravels, gravel-sand-clay mixtures ",
    " 5  SW Well graded sands, gravelly sands, little or no fines ",
    " 6  SP Poorly graded sands, gravelly sands, little or no fines",
    " 7  SM Silty sands, sand-silt mixtures",
    " 8  SC Clayey sands, sand-clay mixtures ",
    " 9  ML Inorganic silts and very fine sands, rock flour, silty or clayey ",
    "        fine sands or calyey silts with slight plasticity ",
    " 10 CL Inorganic clays of low to medium plasticity, gravelly clays,",
    "        sandy clays, silty clays, lean clays ",
    " 11 OL Organic silts and organic silty clays of low plasticity ",
    " 12 MH Inorganic silts, micaceous or diatomaceous fine sandy or silty",
    "        soils, elastic silts ",
    " 13 CH Inorganic clays of high plasticity, fat clays ",
    " 14 OH Organic clays of medium to high plasticity, organic silts ",
    " 15 Pt Peat and other highly organic soils ",
    " 16 MC SMSC Mixed SM and SC soils ",
    " 17 CM CLML Mixed CL and ML soils ",
    " 18 EV Evaporites (Salt Pans, similar properties to SW) ",
    " 20 CO Concrete ",
    " 21 AS Asphalt ",
    " 25 RO Bed rock ",
    " 26 WA Water ",
    " 27 AI Air (Used for modeling bridges) ",
    " 30 SN Permanent snow field or glacier",
    "",
    kUsdaHeading,
    " 101 Sand ",
    " 102 Loamy Sand ",
    " 103 Sandy Loam ",
    " 104 Silt Loam ",
    " 105 Silt ",
    " 106 Loam ",
    " 107 Sandy Clay Loam ",
    " 108 Silty Clay Loam",
    " 109 Clay Loam ",
    " 110 Sandy Clay ",
    " 111 Silty Clay ",
    " 112 Clay ",
    " 113 Peat ",
    " 114 Water ",
    " 115 Bedrock ",
};

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::span<const std::string_view> ClassificationHelpLines() {
  return kLines;
}

std::optional<ClassificationEntry> FindClassification(std::int32_t code) {
  ClassificationSystem system = ClassificationSystem::kUscs;
  std::optional<ClassificationEntry> found;
  for (std::string_view line : kLines) {
    if (line == kUsdaHeading) system = ClassificationSystem::kUsda;
    std::string_view text = Trim(line);
    std::int32_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc{}) {
      // A continuation line (it starts with eight blanks) goes on the entry.
      if (found && line.starts_with("        ")) {
        found->description += ' ';
        found->description += text;
      }
      if (found && !line.starts_with("        ")) break;
      continue;
    }
    if (found) break; // the next entry: the one found is complete
    if (number == code) {
      found = ClassificationEntry{
          code, system,
          std::string(Trim(text.substr(static_cast<std::size_t>(end - text.data()))))};
    }
  }
  return found;
}

} // namespace soil
