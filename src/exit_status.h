// The exit statuses of the program.
#pragma once

#include "schema/io_types.h"

namespace soil {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitWindowClose = 2,
  kExitControlBreak = 1,
  kExitFailure = 3, ///< a failed open or any failure report
  kExitControlC = 130,
};

inline ExitStatus ExitStatusOf(Interrupt interrupt) {
  switch (interrupt) {
  case Interrupt::kControlC:
    return kExitControlC;
  case Interrupt::kControlBreak:
    return kExitControlBreak;
  case Interrupt::kWindowClose:
    return kExitWindowClose;
  }
  return kExitFailure;
}

} // namespace soil
