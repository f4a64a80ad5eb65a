#include "soilscience/quartz_content.h"

#include <array>

namespace soil {

namespace {

using enum TextureClass;

struct QuartzRow {
  TextureClass texture;
  double quartz;
};

// Peters-Lidard et al. (1998), in the order of TextureClass; the same
// figures stand in the quartz column of the Noah land-surface model's soil
// parameter table.
constexpr std::array<QuartzRow, kTextureClassCount> kQuartz = {{
    {kSand, 0.92},
    {kLoamySand, 0.82},
    {kSandyLoam, 0.60},
    {kLoam, 0.40},
    {kSiltLoam, 0.25},
    {kSilt, 0.10},
    {kSandyClayLoam, 0.60},
    {kClayLoam, 0.35},
    {kSiltyClayLoam, 0.10},
    {kSandyClay, 0.52},
    {kSiltyClay, 0.10},
    {kClay, 0.25},
}};

constexpr bool InClassOrder() {
  for (std::size_t i = 0; i < kQuartz.size(); ++i)
    if (static_cast<std::size_t>(kQuartz[i].texture) != i) return false;
  return true;
}
static_assert(InClassOrder(), "one row per texture class, in the order of TextureClass");

} // namespace

double QuartzContentOfClass(TextureClass texture) {
  return kQuartz.at(static_cast<std::size_t>(texture)).quartz;
}

} // namespace soil
