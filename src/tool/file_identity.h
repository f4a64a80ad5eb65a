// Whether an output is one of a command's inputs: written, it would replace
// the very file the command reads, and the user's data would be gone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soil::tool {

/// What tells one file from another on this machine: the device (or
/// volume) and the file's number on it, which every name of the file, a
/// hard link among them, shares.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The identity of the regular file that `name` ("-": standard input)
/// leads to, links followed; nothing when no regular file stands there or
/// it cannot be looked at (the open that follows tells why).
std::optional<FileIdentity> RegularFileIdentity(const std::string& name);

/// Throws ToolFailure ("cannot write 'OUT': it is the same file as the
/// input 'IN'") when the output `name` (not "-") leads to the same regular
/// file as one of `inputs`. Reads nothing and writes nothing.
void RefuseOutputOverInput(const std::string& name, const std::vector<std::string>& inputs);

} // namespace soil::tool
