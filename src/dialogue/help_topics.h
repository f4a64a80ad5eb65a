// The help topics: one table of texts, selected by topic number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "schema/material_fields.h"

namespace soil {

/// The lines of help topic `topic` (0 to kHelpTopicCount - 1); empty for
/// any other number.
std::span<const std::string_view> HelpTopicLines(std::int32_t topic);

/// The whole message of a topic: a line end, each line with its line end,
/// and one more line end ('\n' marks each). Empty for a
/// number that is no topic.
std::string HelpMessage(std::int32_t topic);

} // namespace soil
