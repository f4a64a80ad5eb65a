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

/// check FILE...: every problem of each user soil file, then a summary each.
void AddCheckCommand(CLI::App& app, ToolRun& run);
/// list FILE: the materials of a user soil file as an aligned table.
void AddListCommand(CLI::App& app, ToolRun& run);
/// export FILE --format csv|json: the materials for other programs.
void AddExportCommand(CLI::App& app, ToolRun& run);
/// classify SAND SILT CLAY: the USDA texture class and its code.
void AddClassifyCommand(CLI::App& app, ToolRun& run);
/// replies: the reply stream that builds a file of the materials given.
void AddRepliesCommand(CLI::App& app, ToolRun& run);
/// plot FILE --out SVG: the materials' curves and texture as one picture.
void AddPlotCommand(CLI::App& app, ToolRun& run);
/// curves FILE: the materials' curves as tables of heads, with their field
/// capacities, wilting points and available water.
void AddCurvesCommand(CLI::App& app, ToolRun& run);
/// fit: van Genuchten–Mualem parameters from measured points.
void AddFitCommand(CLI::App& app, ToolRun& run);
/// estimate TABLE: the hydraulic parameters of lab samples (Rosetta 3).
void AddEstimateCommand(CLI::App& app, ToolRun& run);

} // namespace soil::tool
