// The values the benchmarks feed the program: a silty sand and variations
// of it, the same kind of material that make_batch.sh writes into a reply
// file, so that the micro-benchmarks and the whole-process runs measure the
// same work.
#pragma once

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/silty_sand.h"

namespace soil::bench {

/// The twenty-one properties of the example's silty sand, as typed in
/// examples/silty-sand.txt (its replies after the name and the class).
inline const std::array<double, 21>& SiltySandProperties() {
  static const std::array<double, 21> properties = [] {
    std::vector<std::string> replies = testing::SiltySandReplyLines();
    if (replies.size() != 23) throw std::runtime_error("the example does not hold 23 replies");
    std::array<double, 21> values{};
    for (std::size_t p = 0; p < values.size(); ++p) {
      const std::string& reply = replies[p + 2];
      auto [end, ec] = std::from_chars(reply.data(), reply.data() + reply.size(), values[p]);
      if (ec != std::errc{} || end != reply.data() + reply.size())
        throw std::runtime_error("not a plain number in the example: " + reply);
    }
    return values;
  }();
  return properties;
}

/// How many different materials the benchmarks cycle through.
inline constexpr int kVariants = 97;

/// Property `p` (0 to 20) of material variant `k`: the silty sand scaled by
/// 1 + k/1000, the way make_batch.sh varies its materials.
inline double PropertyValue(int k, int p) {
  return SiltySandProperties()[static_cast<std::size_t>(p)] * (1.0 + (k % kVariants) / 1000.0);
}

/// A property as a reply line would hold it: up to six significant digits.
inline std::string PropertyReply(int k, int p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", PropertyValue(k, p));
  return text;
}

/// The name of material variant `k`.
inline std::string NameReply(int k) {
  char text[8];
  std::snprintf(text, sizeof text, "S%03d", k % 1000);
  return text;
}

/// The classification of material variant `k`.
inline int ClassificationOf(int k) {
  return 1 + k % 30;
}

} // namespace soil::bench
