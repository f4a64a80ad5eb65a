// The USDA soil texture classes: twelve regions of the texture triangle,
// each given by linear inequalities on the percents of sand, silt and clay.
// One table of those inequalities serves the classification and the
// drawing of the triangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "science/wide_unsigned.h"

namespace soil {

enum class TextureClass {
  kSand,
  kLoamySand,
  kSandyLoam,
  kLoam,
  kSiltLoam,
  kSilt,
  kSandyClayLoam,
  kClayLoam,
  kSiltyClayLoam,
  kSandyClay,
  kSiltyClay,
  kClay,
};

inline constexpr int kTextureClassCount = 12;

/// True when `rows` (of anything with a `texture`) hold one row per class,
/// in the order of TextureClass: for tables looked up by class.
template <typename Rows> constexpr bool InTextureClassOrder(const Rows& rows) {
  if (rows.size() != static_cast<std::size_t>(kTextureClassCount)) return false;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (static_cast<std::size_t>(rows[i].texture) != i) return false;
  return true;
}

enum class Relation { kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

/// One inequality on the percents S, T and C of sand, silt and clay:
/// sand·S + silt·T + clay·C `relation` bound, both sides multiplied so that
/// every number is an integer (silt + 1.5·clay < 15 is {0, 2, 3, kLess, 30}).
struct TextureBound {
  int sand;
  int silt;
  int clay;
  Relation relation;
  int bound;
};

/// A region of the triangle: all of its inequalities hold.
using TextureRegion = std::span<const TextureBound>;

struct TextureClassRow {
  TextureClass texture;
  std::string_view name;                   ///< "Silty clay loam"
  std::int32_t code;                       ///< the USDA code of the classification help, 101 to 112
  std::span<const TextureRegion> union_of; ///< the class is the union of these regions
};

/// The class's name as it stands inside a sentence: "silty clay loam".
std::string ClassNameInText(TextureClass texture);

/// The twelve classes, in the order they are tested.
std::span<const TextureClassRow, kTextureClassCount> TextureClasses();

/// The row of `texture`.
const TextureClassRow& TextureClassOf(TextureClass texture);

/// The class of the texture whose sand, silt and clay are in the ratio
/// sand : silt : clay (each at least 0, their sum above 0, and at most
/// 10^15 together), the percents being 100·sand / (sand + silt + clay) and
/// so on. Exact: the inequalities are evaluated in integers, so that a
/// texture on a boundary falls on the side the boundary's relation gives.
TextureClass ClassifyTexture(std::int64_t sand, std::int64_t silt, std::int64_t clay);

/// The same for parts adding up to at most WideTextureLimit(), in wide
/// integers: for parts whose digits span more than 64 bits hold.
TextureClass ClassifyTexture(const WideUnsigned& sand, const WideUnsigned& silt,
                             const WideUnsigned& clay);

/// The most the parts of the wide ClassifyTexture may add up to: 10^70.
const WideUnsigned& WideTextureLimit();

/// True when the region holds the texture in that ratio.
bool RegionHolds(TextureRegion region, std::int64_t sand, std::int64_t silt, std::int64_t clay);

} // namespace soil
