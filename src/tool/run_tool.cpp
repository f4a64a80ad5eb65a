#include "tool/run_tool.h"

#include <sstream>

#include <CLI/CLI.hpp>

#include "tool/commands.h"
#include "tool/output_file.h"
#include "tool/tool_failure.h"
#include "tool/version.h"

namespace soil::tool {

namespace {

constexpr const char* kDescription =
    "Reads, checks and exports user soil files, and makes the replies that "
    "make_user_soil_file builds them from.";

} // namespace

int RunTool(const std::vector<std::string>& args) {
  CLI::App app{kDescription, "user_soil_file"};
  app.set_version_flag("--version", std::string("user_soil_file ") + kToolVersion);
  app.require_subcommand(1);
  app.fallthrough(false);
  ToolRun run;
  // The subcommands, in the order --help lists them.
  AddCheckCommand(app, run);
  AddListCommand(app, run);
  AddExportCommand(app, run);
  AddClassifyCommand(app, run);
  AddRepliesCommand(app, run);
  AddPlotCommand(app, run);
  AddFitCommand(app, run);
  AddEstimateCommand(app, run);

  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  int status = kStatusClean;
  try {
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
      status = run.status;
    } catch (const CLI::ParseError& e) {
      // --help and --version end here too, with status 0.
      std::ostringstream out;
      std::ostringstream err;
      status = app.exit(e, out, err) == 0 ? kStatusClean : kStatusFailed;
      WriteOut(out.str());
      WriteErr(err.str());
    }
    FinishOutput();
  } catch (const ToolFailure& failure) {
    WriteErr(failure.Line());
    return kStatusFailed;
  }
  return status;
}

} // namespace soil::tool
