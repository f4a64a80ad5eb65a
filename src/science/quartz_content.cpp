#include "science/quartz_content.h"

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

static_assert(InTextureClassOrder(kQuartz),
              "one row per texture class, in the order of TextureClass");

} // namespace

double QuartzContentOfClass(TextureClass texture) {
  return kQuartz.at(static_cast<std::size_t>(texture)).quartz;
}

} // namespace soil
