// Console messages are written in the program as text in which '\n' marks
// each line end; on the console every line end is CR LF.
#pragma once

#include <string>
#include <string_view>

namespace soil {

/// Appends `message` to `out`, each '\n' turned into CR LF.
void AppendMessage(std::string& out, std::string_view message);

} // namespace soil
