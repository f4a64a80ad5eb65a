#include "dialogue/questions.h"

#include <array>

#include "dialogue/messages.h"

namespace soil {

namespace {

constexpr double kClassificationHelp = 88;
constexpr double kPropertyHelp = 8888.0;

constexpr Question Property(std::string_view prompt, int topic) {
  // Property n (topic n) writes record n + 1.
  return {prompt, ReplyKind::kReal, HelpRequest{kPropertyHelp, topic}, topic + 1, {}};
}

constexpr std::array<Question, 23> kQuestions = {{
    {" Enter the new soil material name. The total name \n"
     "should not exceed four alpha-numeric characters \n"
     " all characters should be capatilized.....  ",
     ReplyKind::kText,
     std::nullopt,
     1,
     {}},
    {" numerical soil classification ?\n For help enter 88. \n", ReplyKind::kInteger,
     HelpRequest{kClassificationHelp, 1}, 2, kPropertyNotice},
    Property(" Bulk density of dry material(g/cm^3)?....  ", 2),
    Property(" Intrinsic density of dry material(g/cm^3)?....  ", 3),
    Property(" Volume fraction of solids (0.0 - 1.0)?....  ", 4),
    Property(" Porosity (0.0 - 1.0)?....  ", 5),
    Property(" Surface Albedo at normal incidence (0.0 - 1.0)?.....  ", 6),
    Property(" Longwave surface emissivity (0.0 - 1.0)?.....  ", 7),
    Property(" Quartz Content(0.0 - 1.0)?....  ", 8),
    Property(" Organic fraction of solids (0.0 - 1.0)?....  ", 9),
    Property(" Thermal conductivity of the bulk dry material (W/m*K)?....  ", 10),
    Property(" Specific heat of dry material(J/kg*K)?....  ", 11),
    Property(" Saturated hydraulic conductivity(cm/s)?....  ", 12),
    Property(" Residual water content (vol/vol) (0.0 - 1.0)?....  ", 13),
    Property(" Maximum water content (vol/vol) (0.0 - 1.0)?....  ", 14),
    Property(" van Genuchten bubbling pressure head(cm)?....  ", 15),
    Property(" van Genuchten \"n\"?....  ", 16),
    Property(" Percent sand?....  ", 17),
    Property(" Percent silt?....  ", 18),
    Property(" Percent clay?....  ", 19),
    Property(" Percent carbon content?....  ", 20),
    Property(" Plastic limit?....  ", 21),
    Property(" Percent passing #200 sieve?....  ", 22),
}};

} // namespace

std::span<const Question> MaterialQuestions() {
  return kQuestions;
}

} // namespace soil
