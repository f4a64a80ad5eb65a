// The texture classes and the classification help name the same USDA
// classes by the same codes: neither is made from the other, so this ties
// them together.
#include "science/texture_class.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "schema/classification_help.h"

namespace soil {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

TEST(TextureClass, CodesAndNamesAreThoseOfTheClassificationHelp) {
  std::set<std::int32_t> codes;
  for (const TextureClassRow& row : TextureClasses()) {
    EXPECT_TRUE(codes.insert(row.code).second) << row.name << " shares its code " << row.code;
    const auto entry = FindClassification(row.code);
    ASSERT_TRUE(entry) << row.name << ": no entry " << row.code << " in the help";
    EXPECT_EQ(entry->system, ClassificationSystem::kUsda) << row.code;
    EXPECT_EQ(Lower(entry->description), Lower(row.name)) << row.code;
  }
  // The twelve classes are the help's codes 101 to 112; 113 to 115 (peat,
  // water, bedrock) are no texture.
  EXPECT_EQ(*codes.begin(), 101);
  EXPECT_EQ(*codes.rbegin(), 112);
}

} // namespace
} // namespace soil
