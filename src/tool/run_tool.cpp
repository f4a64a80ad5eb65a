#include "tool/run_tool.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "schema/nearest_word.h"
#include "tool/commands.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/tool_failure.h"
#include "tool/version.h"

namespace soil::tool {

namespace {

constexpr const char* kDescription =
    "Reads, checks and exports user soil files, and makes the replies that "
    "make_user_soil_file builds them from.";

// A first argument that is no option must be a command: refused otherwise,
// with the command it is likely a mistyping of, or the list of commands.
void RefuseUnknownCommand(CLI::App& app, const std::string& word) {
  std::string nearest;
  const std::string compared = word.substr(0, 64);
  NearestWord weigh(compared, 2);
  std::string names;
  for (const CLI::App* command : app.get_subcommands({})) {
    const std::string& name = command->get_name();
    if (name == word) return;
    names += (names.empty() ? "" : ", ") + name;
    if (weigh.Weigh(name)) nearest = name;
  }
  std::string message = "unknown command '" + ShownArgument(word) + "'";
  throw ToolFailure(message + (nearest.empty() ? "; the commands are " + names
                                               : "; did you mean '" + nearest + "'?"));
}

} // namespace

int RunTool(const std::vector<std::string>& args) {
  CLI::App app{kDescription, "user_soil_file"};
  app.set_version_flag("--version", std::string("user_soil_file ") + kToolVersion);
  // Options are --name on every platform: on Windows CLI11 would also take
  // /name, and so an absolute path of a POSIX form (as Wine passes it) for an
  // option.
  app.allow_windows_style_options(false);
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
  AddCurvesCommand(app, run);
  AddFitCommand(app, run);
  AddEstimateCommand(app, run);

  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  int status = kStatusClean;
  try {
    if (args.size() > 1 && !args[1].starts_with('-')) RefuseUnknownCommand(app, args[1]);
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
  } catch (const std::bad_alloc&) {
    // Whatever held the memory is gone with the stack; the line takes none.
    WriteErr(kOutOfMemoryLine);
    return kStatusFailed;
  }
  return status;
}

} // namespace soil::tool
