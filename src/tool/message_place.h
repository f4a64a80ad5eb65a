// Where a message of user_soil_file points: an input by the name it is shown
// by, and a place in it in the form compilers use, so that editors jump to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace soil::tool {

/// The name an input is shown by in messages ("<stdin>" for "-").
std::string ShownName(const std::string& name);

/// "SHOWN:LINE:COLUMN": the line only when it is known (not 0), the column
/// only with a known line and when it is known itself.
std::string Place(const std::string& shown, std::uint64_t line, std::uint64_t column);

/// Text from the command line for a message: printable ASCII as it is, any
/// other byte as \xNN, cut after 40 characters with "...".
std::string ShownArgument(std::string_view text);

} // namespace soil::tool
