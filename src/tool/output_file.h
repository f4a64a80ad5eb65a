// Writing what user_soil_file makes: standard output and error, and whole
// files named on the command line.
#pragma once

#include <string>
#include <string_view>

namespace soil::tool {

/// Appends bytes to standard output, exactly as given (no line end is
/// translated on any platform).
void WriteOut(std::string_view bytes);

/// Appends bytes to standard error.
void WriteErr(std::string_view bytes);

/// Writes out what standard output holds; throws ToolFailure when any write
/// to it failed.
void FinishOutput();

/// Replaces the content of `name` with `bytes` ("-" for standard output):
/// written to a new file beside it, then renamed over it, so that a failure
/// leaves the old content. Throws ToolFailure naming the file and reason.
void WriteWholeFile(const std::string& name, std::string_view bytes);

} // namespace soil::tool
