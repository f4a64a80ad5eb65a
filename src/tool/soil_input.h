// Reading one user soil file for a subcommand: its bytes from the file (or
// standard input) through the reader, in blocks, with what the subcommand
// writes about it held back until the file shows it is a user soil file, so
// that any other file gets one message alone.
#pragma once

#include <string>

#include "soilfile/soil_file_reader.h"

namespace soil::tool {

/// What a subcommand writes about the file while it is read.
struct HeldOutput {
  std::string out; ///< for standard output
  std::string err; ///< for standard error
};

/// Feeds all of `name` ("-": standard input) to `reader` and finishes it,
/// handing `held` on to standard output and error after each block once
/// some line had "!" in column 23. Throws ToolFailure when the file cannot
/// be read, and when no line has "!" in column 23 (it is no user soil file).
void ReadSoilInput(const std::string& name, SoilFileReader& reader, HeldOutput& held);

} // namespace soil::tool
