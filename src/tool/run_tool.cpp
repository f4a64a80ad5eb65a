#include "tool/run_tool.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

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

// The edits that turn `a` into `b` (Levenshtein distance).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A first argument that is no option must be a command: refused otherwise,
// with the command it is likely a mistyping of, or the list of commands.
void RefuseUnknownCommand(CLI::App& app, const std::string& word) {
  std::string nearest;
  std::size_t best = 3; // at most two edits away
  std::string names;
  for (const CLI::App* command : app.get_subcommands({})) {
    const std::string& name = command->get_name();
    if (name == word) return;
    names += (names.empty() ? "" : ", ") + name;
    std::size_t distance = EditDistance(word.substr(0, 64), name);
    if (distance < best) {
      best = distance;
      nearest = name;
    }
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
