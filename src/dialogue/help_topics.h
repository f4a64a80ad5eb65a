// The help topics: one table of texts, selected by topic number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace soil {

inline constexpr int kHelpTopicCount = 23;

/// The lines of help topic `topic` (0 to 22); empty for any other number.
std::span<const std::string_view> HelpTopicLines(std::int32_t topic);

/// The whole message of a topic: a line end, each line with its line end,
/// and one more line end ('\n' marks each). Empty outside 0 to 22.
std::string HelpMessage(std::int32_t topic);

} // namespace soil
