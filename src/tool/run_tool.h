// The whole of user_soil_file behind its entry point.
#pragma once

#include <string>
#include <vector>

namespace soil::tool {

/// Runs the command with its arguments (args[0] the program's name, all in
/// UTF-8) and returns the exit status: 0 nothing found, 1 problems found, 2
/// the command could not do its job.
int RunTool(const std::vector<std::string>& args);

} // namespace soil::tool
