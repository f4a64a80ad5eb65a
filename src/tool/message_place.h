// Where a message of user_soil_file points: an input by the name it is shown
// by, and a place in it in the form compilers use, so that editors jump to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "soilfile/diagnostic_kinds.h"

namespace soil::tool {

/// The name an input is shown by in messages ("<stdin>" for "-").
std::string ShownName(const std::string& name);

/// "SHOWN:LINE:COLUMN": the line only when it is known (not 0), the column
/// only with a known line and when it is known itself.
std::string Place(const std::string& shown, std::uint64_t line, std::uint64_t column);

/// "error", "warning" or "note".
std::string_view SeverityName(Severity severity);

/// One message in the form compilers use, as LLVM's SMDiagnostic prints
/// one: "NAME:LINE:COLUMN: severity: text" and a line end, the input shown
/// by ShownName ("<stdin>" for "-") and its place by Place's rules. Every
/// message of user_soil_file about a place in an input is made here.
std::string MessageLine(const std::string& name, std::uint64_t line, std::uint64_t column,
                        Severity severity, std::string_view text);

/// MessageLine's line appended to `out`, for an input already shown by
/// ShownName: a report of many lines builds them without a string each.
void AppendMessageLine(std::string& out, std::string_view shown, std::uint64_t line,
                       std::uint64_t column, Severity severity, std::string_view text);

/// Text from the command line for a message: printable ASCII as it is, any
/// other byte as \xNN, cut after 40 characters with "...".
std::string ShownArgument(std::string_view text);

} // namespace soil::tool
