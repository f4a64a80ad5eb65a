#include "dialogue/reports.h"

namespace soil {

std::string_view FailureText(Failure failure) {
  switch (failure) {
  case Failure::kNone:
    return "no error";
  case Failure::kEndOfFile:
    return "end-of-file during read";
  case Failure::kCloseError:
    return "CLOSE error";
  case Failure::kWriteError:
    return "error during write";
  case Failure::kWriteToReadOnly:
    return "write to READONLY file";
  case Failure::kSyntaxError:
    return "list-directed I/O syntax error";
  case Failure::kConversionError:
    return "input conversion error";
  }
  return "unknown error";
}

std::string_view InterruptName(Interrupt interrupt) {
  switch (interrupt) {
  case Interrupt::kControlC:
    return "control-C";
  case Interrupt::kControlBreak:
    return "control-BREAK";
  case Interrupt::kWindowClose:
    return "window-CLOSE";
  }
  return "unknown";
}

std::string FailureReport(Failure failure, int unit, std::string_view file) {
  std::string line = "severe (";
  line += std::to_string(static_cast<int>(failure));
  line += "): ";
  line += FailureText(failure);
  line += ", unit ";
  line += std::to_string(unit);
  line += ", file ";
  line += file;
  line += "\r\n";
  return line;
}

std::string InterruptReport(Interrupt interrupt) {
  std::string line = "error (200): program aborting due to ";
  line += InterruptName(interrupt);
  line += " event\r\n";
  return line;
}

} // namespace soil
