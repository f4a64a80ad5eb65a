#include "tool/soil_input.h"
#include "tool/message_place.h"

#include <memory>

#include "tool/input_file.h"
#include "tool/output_file.h"
#include "tool/read_ahead.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

// Output is held back no further than this: a file that says this much
// before its first line with "!" in column 23 is taken for what it says.
constexpr std::size_t kMostHeldBytes = 1024 * 1024;

void Release(HeldOutput& held) {
  if (!held.out.empty()) WriteOut(held.out);
  if (!held.err.empty()) WriteErr(held.err);
  held.out.clear();
  held.err.clear();
}

} // namespace

void ReadSoilInput(const std::string& name, SoilFileReader& reader, HeldOutput& held) {
  std::unique_ptr<InputFile> file = OpenInput(name);
  ReadAhead blocks(*file, kBlockBytes);
  bool released = false;
  for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next()) {
    reader.Feed(block);
    if (!released && (reader.SawRecordLine() || held.out.size() + held.err.size() > kMostHeldBytes))
      released = true;
    if (released) Release(held);
  }
  reader.Finish();
  if (!reader.SawRecordLine()) {
    if (released) Release(held);
    held = {};
    throw ToolFailure(ShownName(name) + ": not a user soil file (no line has '!' in column 23)");
  }
  Release(held);
}

} // namespace soil::tool
