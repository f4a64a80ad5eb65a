#include "tool/file_identity.h"

#include "tool/tool_failure.h"

namespace soil::tool {

void RefuseOutputOverInput(const std::string& name, const std::vector<std::string>& inputs) {
  if (name == "-") return;
  std::optional<FileIdentity> output = RegularFileIdentity(name);
  if (!output) return;
  for (const std::string& input : inputs) {
    if (RegularFileIdentity(input) != output) continue;
    throw ToolFailure("cannot write '" + name + "': it is the same file as " +
                      (input == "-" ? std::string("standard input") : "the input '" + input + "'"));
  }
}

} // namespace soil::tool
