#include "dialogue/help_topics.h"

#include <type_traits>

#include "schema/classification_help.h"

namespace soil {

namespace {

using Lines = std::span<const std::string_view>;

constexpr std::string_view kNoHelp[] = {" No help available."};

constexpr std::string_view kBulkDensity[] = {
    " The Bulk density of dry materials is the mass per total volume (g/cm^3). ",
    " (Example silty-sand = 1.49)",
};
constexpr std::string_view kIntrinsicDensity[] = {
    " The intrinsic density of dry materials is the mass per volume of",
    " solids (g/cm^3). (Example silty-sand = 2.73)",
};
constexpr std::string_view kSolidsFraction[] = {
    " The volume fraction of solids equals the ratio bulk density/intrinsic",
    " density. (Example silty-sand = 0.546)",
};
constexpr std::string_view kPorosity[] = {
    " The porosity equals one minus the ratio of the bulk density/intrinsic",
    " density. (Example silty-sand = 0.454)",
};
constexpr std::string_view kAlbedo[] = {
    " The albedo is the fraction of the total solar radiation that is reflected",
    " when the surface is viewed at normal incidence. (Example silty-sand = 0.4)",
};
constexpr std::string_view kEmissivity[] = {
    " The longwave surface emissivity is the fraction of thermal emitted radiation",
    " relative to that of a blackbody at the same temperature.",
    " (Example silty-sand = 0.95)",
};
constexpr std::string_view kQuartz[] = {
    " The quartz is used to calculate the thermal conductivity of the dry material.",
    " Suggested values for nonorganic silts is 0.35, nonorganic clays is 0.05,",
    " organic silts and clays is 0.20, gravels is 0.65 and sands is 0.80.",
};
constexpr std::string_view kOrganicFraction[] = {
    " The organic fraction is expressed as a fraction of the solids. ",
    " It is roughly twice the carbon content. ",
};
constexpr std::string_view kThermalConductivity[] = {
    " The thermal conductivity of the dry material(W/m*K) is the proportionality",
    " factor relating heat flow to the temperature gradient.",
    " (Example silty-sand = 0.281)",
};
constexpr std::string_view kSpecificHeat[] = {
    " The specific heat of dry materials (J/kg*K) is the number of Joules needed",
    " to raise one kilogram of dry material one degree Kelvin.",
    " (Example sand = 730)",
};
constexpr std::string_view kHydraulicConductivity[] = {
    " The saturated hydraulic conductivity(cm/s) is a proportionality factor",
    " relating fluid flow to its gradient. (Example silty-sand = 0.0007987)",
};
constexpr std::string_view kResidualWater[] = {
    " The residual water content (vol/vol) is the amount of water that is always",
    " there, even in arid conditions. (Example sand = 0.026)",
};
constexpr std::string_view kMaximumWater[] = {
    " The maximum water content (vol/vol) is the water content under saturated",
    " conditions. (Example silty-sand = 0.408)",
};
constexpr std::string_view kBubblingPressure[] = {
    " The van Genuchten Bubbling pressure head(cm) is the pressure needed to",
    " force the fluid from the largest pores. (Example silty-sand = 2310)",
};
constexpr std::string_view kGenuchtenExponent[] = {
    " The van Genuchten exponent(n) is a measure of the pore-size distribution.",
    " (Example silty-sand = 1.5)",
};
constexpr std::string_view kSand[] = {" Percent sand (0.0 - 1.0). (Example silty-sand = 0.82)"};
constexpr std::string_view kSilt[] = {" Percent silt (0.0 - 1.0). (Example silty-sand = 0.12)"};
constexpr std::string_view kClay[] = {" Percent clay (0.0 - 1.0). (Example silty-sand = 0.06)"};
constexpr std::string_view kCarbon[] = {" Percent carbon (0.0 - 1.0). (Example silty-sand = 0.01)"};
constexpr std::string_view kPlasticLimit[] = {
    " Plastic Limit (0.0 - 200.0). (Example silty-sand = 28 - 50) "};
constexpr std::string_view kSieve[] = {
    " Percent passing #200 sieve (0.0 - 100.0). ",
    " (Example silty-sand is greater than 50%)",
};

// Topic n stands at index n: one for each record (HelpTopicOfRecord).
const Lines kTopics[] = {
    kNoHelp,
    ClassificationHelpLines(),
    kBulkDensity,
    kIntrinsicDensity,
    kSolidsFraction,
    kPorosity,
    kAlbedo,
    kEmissivity,
    kQuartz,
    kOrganicFraction,
    kThermalConductivity,
    kSpecificHeat,
    kHydraulicConductivity,
    kResidualWater,
    kMaximumWater,
    kBubblingPressure,
    kGenuchtenExponent,
    kSand,
    kSilt,
    kClay,
    kCarbon,
    kPlasticLimit,
    kSieve,
};

static_assert(std::extent_v<decltype(kTopics)> == kHelpTopicCount,
              "each record has its help topic");

} // namespace

std::span<const std::string_view> HelpTopicLines(std::int32_t topic) {
  if (topic < 0 || topic >= kHelpTopicCount) return {};
  return kTopics[static_cast<std::size_t>(topic)];
}

std::string HelpMessage(std::int32_t topic) {
  Lines lines = HelpTopicLines(topic);
  if (lines.empty()) return {};
  std::string message = "\n";
  for (std::string_view line : lines) {
    message += line;
    message += '\n';
  }
  message += '\n';
  return message;
}

} // namespace soil
