// The texts of failures and interrupts, and the one-line reports written to
// standard error when the program has to stop.
#pragma once

#include <string>
#include <string_view>

#include "schema/io_types.h"

namespace soil {

/// The fixed message text of a failure number.
std::string_view FailureText(Failure failure);

/// The name an interrupt has in its report ("control-C", ...).
std::string_view InterruptName(Interrupt interrupt);

/// The channel numbers that name the console in failure reports; the user
/// soil file is channel 90.
inline constexpr int kConsoleInputUnit = 5;
inline constexpr int kConsoleOutputUnit = 6;
inline constexpr int kUserFileUnit = 90;

/// "severe (59): list-directed I/O syntax error, unit 5, file stdin" and its
/// line end.
std::string FailureReport(Failure failure, int unit, std::string_view file);

/// "error (200): program aborting due to control-C event" and its line end.
std::string InterruptReport(Interrupt interrupt);

} // namespace soil
