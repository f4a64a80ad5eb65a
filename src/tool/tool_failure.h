// The failure that stops user_soil_file before it has done its job: a file
// that cannot be read or written, or a usage error found after parsing.
#pragma once

#include <stdexcept>
#include <string>

namespace soil::tool {

/// Its message is one line, without the line end, for standard error; the
/// exit status is 2.
class ToolFailure : public std::runtime_error {
public:
  explicit ToolFailure(const std::string& message) : std::runtime_error(message) {}

  /// The line standard error shows for it.
  std::string Line() const { return "user_soil_file: " + std::string(what()) + "\n"; }
};

} // namespace soil::tool
