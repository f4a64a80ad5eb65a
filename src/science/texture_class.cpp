#include "science/texture_class.h"

#include <array>

namespace soil {

namespace {

using enum Relation;

// The USDA texture classes (Soil Survey Division Staff, 1993, Soil Survey
// Manual, USDA Handbook 18, chapter 3), as inequalities on the percents of
// sand, silt and clay in whole numbers: silt + 1.5·clay < 15 is
// {0, 2, 3, kLess, 30}.
constexpr TextureBound kSand[] = {{0, 2, 3, kLess, 30}};
constexpr TextureBound kLoamySand[] = {{0, 2, 3, kGreaterOrEqual, 30}, {0, 1, 2, kLess, 30}};
constexpr TextureBound kSandyLoamFine[] = {{0, 0, 2, kGreaterOrEqual, 14},
                                           {0, 0, 2, kLess, 40},
                                           {2, 0, 0, kGreater, 104},
                                           {0, 1, 2, kGreaterOrEqual, 30}};
constexpr TextureBound kSandyLoamCoarse[] = {
    {0, 0, 2, kLess, 14}, {0, 2, 0, kLess, 100}, {0, 1, 2, kGreaterOrEqual, 30}};
constexpr TextureBound kLoam[] = {{0, 0, 2, kGreaterOrEqual, 14},
                                  {0, 0, 2, kLess, 54},
                                  {0, 2, 0, kGreaterOrEqual, 56},
                                  {0, 2, 0, kLess, 100},
                                  {2, 0, 0, kLessOrEqual, 104}};
constexpr TextureBound kSiltLoamClayey[] = {
    {0, 2, 0, kGreaterOrEqual, 100}, {0, 0, 2, kGreaterOrEqual, 24}, {0, 0, 2, kLess, 54}};
constexpr TextureBound kSiltLoamSilty[] = {
    {0, 2, 0, kGreaterOrEqual, 100}, {0, 2, 0, kLess, 160}, {0, 0, 2, kLess, 24}};
constexpr TextureBound kSilt[] = {{0, 2, 0, kGreaterOrEqual, 160}, {0, 0, 2, kLess, 24}};
constexpr TextureBound kSandyClayLoam[] = {{0, 0, 2, kGreaterOrEqual, 40},
                                           {0, 0, 2, kLess, 70},
                                           {0, 2, 0, kLess, 56},
                                           {2, 0, 0, kGreater, 90}};
constexpr TextureBound kClayLoam[] = {{0, 0, 2, kGreaterOrEqual, 54},
                                      {0, 0, 2, kLess, 80},
                                      {2, 0, 0, kGreater, 40},
                                      {2, 0, 0, kLessOrEqual, 90}};
constexpr TextureBound kSiltyClayLoam[] = {
    {0, 0, 2, kGreaterOrEqual, 54}, {0, 0, 2, kLess, 80}, {2, 0, 0, kLessOrEqual, 40}};
constexpr TextureBound kSandyClay[] = {{0, 0, 2, kGreaterOrEqual, 70}, {2, 0, 0, kGreater, 90}};
constexpr TextureBound kSiltyClay[] = {{0, 0, 2, kGreaterOrEqual, 80},
                                       {0, 2, 0, kGreaterOrEqual, 80}};
constexpr TextureBound kClay[] = {
    {0, 0, 2, kGreaterOrEqual, 80}, {2, 0, 0, kLessOrEqual, 90}, {0, 2, 0, kLess, 80}};

constexpr TextureRegion kSandRegions[] = {kSand};
constexpr TextureRegion kLoamySandRegions[] = {kLoamySand};
constexpr TextureRegion kSandyLoamRegions[] = {kSandyLoamFine, kSandyLoamCoarse};
constexpr TextureRegion kLoamRegions[] = {kLoam};
constexpr TextureRegion kSiltLoamRegions[] = {kSiltLoamClayey, kSiltLoamSilty};
constexpr TextureRegion kSiltRegions[] = {kSilt};
constexpr TextureRegion kSandyClayLoamRegions[] = {kSandyClayLoam};
constexpr TextureRegion kClayLoamRegions[] = {kClayLoam};
constexpr TextureRegion kSiltyClayLoamRegions[] = {kSiltyClayLoam};
constexpr TextureRegion kSandyClayRegions[] = {kSandyClay};
constexpr TextureRegion kSiltyClayRegions[] = {kSiltyClay};
constexpr TextureRegion kClayRegions[] = {kClay};

// In the order the classes are tested; the codes are those of the USDA list
// of the classification help.
constexpr std::array<TextureClassRow, kTextureClassCount> kClasses = {{
    {TextureClass::kSand, "Sand", 101, kSandRegions},
    {TextureClass::kLoamySand, "Loamy sand", 102, kLoamySandRegions},
    {TextureClass::kSandyLoam, "Sandy loam", 103, kSandyLoamRegions},
    {TextureClass::kLoam, "Loam", 106, kLoamRegions},
    {TextureClass::kSiltLoam, "Silt loam", 104, kSiltLoamRegions},
    {TextureClass::kSilt, "Silt", 105, kSiltRegions},
    {TextureClass::kSandyClayLoam, "Sandy clay loam", 107, kSandyClayLoamRegions},
    {TextureClass::kClayLoam, "Clay loam", 109, kClayLoamRegions},
    {TextureClass::kSiltyClayLoam, "Silty clay loam", 108, kSiltyClayLoamRegions},
    {TextureClass::kSandyClay, "Sandy clay", 110, kSandyClayRegions},
    {TextureClass::kSiltyClay, "Silty clay", 111, kSiltyClayRegions},
    {TextureClass::kClay, "Clay", 112, kClayRegions},
}};

} // namespace

std::string ClassNameInText(TextureClass texture) {
  std::string name(TextureClassOf(texture).name);
  name.front() = static_cast<char>(name.front() - 'A' + 'a');
  return name;
}

std::span<const TextureClassRow, kTextureClassCount> TextureClasses() {
  return kClasses;
}

const TextureClassRow& TextureClassOf(TextureClass texture) {
  for (const TextureClassRow& row : kClasses)
    if (row.texture == texture) return row;
  return kClasses.back();
}

namespace {

// k · x for the coefficients and bounds of the table, small and not
// negative; the limits on the parts keep the products within range.
std::int64_t Times(int k, std::int64_t x) {
  return k * x;
}

WideUnsigned Times(int k, WideUnsigned x) {
  [[maybe_unused]] const bool held = x.MultiplyBy(static_cast<std::uint32_t>(k));
  return x;
}

std::int64_t Plus(std::int64_t a, std::int64_t b) {
  return a + b;
}

WideUnsigned Plus(WideUnsigned a, const WideUnsigned& b) {
  [[maybe_unused]] const bool held = a.Add(b);
  return a;
}

template <typename Integer>
bool Holds(TextureRegion region, const Integer& sand, const Integer& silt, const Integer& clay) {
  const Integer total = Plus(Plus(sand, silt), clay);
  for (const TextureBound& b : region) {
    // (coefficients · parts) / total · 100 against the bound, multiplied
    // out by total > 0 so that no division is made.
    const Integer left =
        Times(100, Plus(Plus(Times(b.sand, sand), Times(b.silt, silt)), Times(b.clay, clay)));
    const Integer right = Times(b.bound, total);
    bool holds = false;
    switch (b.relation) {
    case kLess:
      holds = left < right;
      break;
    case kLessOrEqual:
      holds = left <= right;
      break;
    case kGreater:
      holds = left > right;
      break;
    case kGreaterOrEqual:
      holds = left >= right;
      break;
    }
    if (!holds) return false;
  }
  return true;
}

template <typename Integer>
TextureClass Classify(const Integer& sand, const Integer& silt, const Integer& clay) {
  for (const TextureClassRow& row : kClasses)
    for (TextureRegion region : row.union_of)
      if (Holds(region, sand, silt, clay)) return row.texture;
  return TextureClass::kClay; // not reached: the classes cover the triangle
}

// 10^70 · 100 · (3 + 3 + 3) stays below the 256 bits of a WideUnsigned,
// about 1.16 · 10^77.
constexpr int kWideTotalDigits = 70;

} // namespace

bool RegionHolds(TextureRegion region, std::int64_t sand, std::int64_t silt, std::int64_t clay) {
  return Holds(region, sand, silt, clay);
}

TextureClass ClassifyTexture(std::int64_t sand, std::int64_t silt, std::int64_t clay) {
  return Classify(sand, silt, clay);
}

TextureClass ClassifyTexture(const WideUnsigned& sand, const WideUnsigned& silt,
                             const WideUnsigned& clay) {
  return Classify(sand, silt, clay);
}

const WideUnsigned& WideTextureLimit() {
  static const WideUnsigned limit = WideUnsigned::PowerOfTen(kWideTotalDigits).value();
  return limit;
}

} // namespace soil
