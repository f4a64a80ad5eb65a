// The one distance behind every "did you mean", and the choice of the
// nearest word.
#include "schema/nearest_word.h"

#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(EditDistance, EditsAndSwapsOfNeighbours) {
  struct Case {
    std::string_view a, b;
    std::size_t distance;
  };
  const Case cases[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"check", "check", 0},
      {"snad", "sand", 1},
      {"chekc", "check", 1},
      {"chek", "check", 1},
      {"kitten", "sitting", 3},
      {"ca", "abc", 3}, // a swap is not edited again
      {"plto", "plot", 1},
      {"export", "estimate", 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

std::optional<std::string_view> Nearest(std::string_view word, std::size_t most,
                                        const std::vector<std::string_view>& words) {
  NearestWord nearest(word, most);
  std::optional<std::string_view> best;
  for (std::string_view candidate : words)
    if (nearest.Weigh(candidate)) best = candidate;
  return best;
}

TEST(NearestWord, FewestEditsWithinTheLimitNeverTheWordItself) {
  const std::vector<std::string_view> commands = {"check", "list", "export", "classify", "plot"};
  EXPECT_EQ(Nearest("chek", 2, commands), "check");
  EXPECT_EQ(Nearest("lsit", 2, commands), "list");
  EXPECT_EQ(Nearest("zzzzz", 2, commands), std::nullopt);
  // The word itself is no suggestion, though nothing is nearer.
  EXPECT_EQ(Nearest("plot", 2, commands), std::nullopt);
  // Of equals, the first.
  EXPECT_EQ(Nearest("ab", 1, {"ac", "bb"}), "ac");
  EXPECT_EQ(Nearest("abcd", 0, {"abce"}), std::nullopt);
}

} // namespace
} // namespace soil
