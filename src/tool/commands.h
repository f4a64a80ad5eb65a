// The subcommands of user_soil_file: each file of this folder adds one to
// the command line, with its options and the callback that runs it.
#pragma once

#include <algorithm>

namespace CLI {
class App;
}

namespace soil::tool {

/// The exit statuses, as grep and diff use them.
enum ToolStatus : int {
  kStatusClean = 0,    ///< nothing found
  kStatusProblems = 1, ///< problems found
  kStatusFailed = 2,   ///< the command could not do its job
};

/// What a run of the command leaves behind: the worst status of its parts.
struct ToolRun {
  int status = kStatusClean;
  void Report(int part) { status = std::max(status, part); }
};

// One function per subcommand; each registers its subcommand on `app`, and
// the subcommand's callback sets `run`.

/// fit: van Genuchten–Mualem parameters from measured points.
void AddFitCommand(CLI::App& app, ToolRun& run);

} // namespace soil::tool
