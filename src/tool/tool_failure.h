// The failure that stops user_soil_file before it has done its job: a file
// that cannot be read or written, or a usage error found after parsing.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace soil::tool {

/// Its message is one line, without the line end, for standard error; the
/// exit status is 2.
class ToolFailure : public std::runtime_error {
public:
  explicit ToolFailure(const std::string& message) : std::runtime_error(message) {}

  /// The line standard error shows for it.
  std::string Line() const { return std::string(kPrefix) + what() + "\n"; }

  /// What the line starts with.
  static constexpr std::string_view kPrefix = "user_soil_file: ";
};

/// The line for memory that ran out (std::bad_alloc), exit status 2: made
/// without taking any.
inline constexpr std::string_view kOutOfMemoryLine = "user_soil_file: out of memory\n";
static_assert(kOutOfMemoryLine.starts_with(ToolFailure::kPrefix));

} // namespace soil::tool
