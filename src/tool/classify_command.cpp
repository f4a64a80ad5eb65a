// user_soil_file classify SAND SILT CLAY: the USDA texture class of a
// texture, with the code the classification help gives it.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "schema/utf8_text.h"
#include "science/texture_fractions.h"
#include "tool/commands.h"
#include "tool/output_file.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

struct ClassifyArguments {
  std::array<std::string, 3> parts; // sand, silt, clay as typed
  bool percent = false;
  bool normalize = false;
};

void RunClassify(const ClassifyArguments& args) {
  auto texture = ReadTexture({args.parts[0], args.parts[1], args.parts[2]},
                             args.percent ? TextureScale::kPercent : TextureScale::kFraction,
                             args.normalize ? TextureSum::kNormalize : TextureSum::kCheck);
  if (const auto* error = std::get_if<TextureError>(&texture)) {
    std::string message = error->message;
    if (error->off_the_whole) {
      // Fractions that add up to 100 by the percents' rule are percents,
      // and percents that add up to 1 by the fractions' rule are fractions.
      const TextureScale other = args.percent ? TextureScale::kFraction : TextureScale::kPercent;
      const bool fits_other = std::holds_alternative<Texture>(
          ReadTexture({args.parts[0], args.parts[1], args.parts[2]}, other, TextureSum::kCheck));
      if (fits_other)
        message +=
            args.percent ? " (these are fractions: drop --percent)" : " (--percent takes percents)";
      else
        message += " (--normalize rescales any sum)";
    }
    throw ToolFailure(message);
  }
  const TextureClassRow& row = TextureClassOf(std::get<Texture>(texture).texture);
  WriteOut(std::to_string(row.code) + " " + std::string(row.name) + "\n");
}

} // namespace

void AddClassifyCommand(CLI::App& app, ToolRun& run) {
  auto args = std::make_shared<ClassifyArguments>();
  CLI::App* command = app.add_subcommand(
      "classify", "Print the USDA texture class of sand, silt and clay, and its code (101 Sand "
                  "to 112 Clay)");
  command->add_option("SAND", args->parts[0], "sand, as a fraction of 1 (or --percent)")
      ->required();
  command->add_option("SILT", args->parts[1], "silt")->required();
  command->add_option("CLAY", args->parts[2], "clay")->required();
  command->add_flag("--percent", args->percent,
                    "the parts are percents, adding up to 100 within 1");
  command->add_flag("--normalize", args->normalize,
                    "rescale the parts to the whole whatever their sum");
  command->callback([args, &run] {
    RequireStandardOutput();
    RunClassify(*args);
    run.Report(kStatusClean);
  });
}

} // namespace soil::tool
