// Console interrupts and the other process-wide signal settings.
#pragma once

#include <optional>

#include "format/reports.h"

namespace soil {

/// Arranges for control-C, control-BREAK and window-CLOSE to be recorded,
/// not to end the process, so that the program stops at a safe point; a
/// broken pipe or an exceeded file-size limit shows as a failed write.
void InstallInterruptHandling();

/// The first console interrupt that has arrived, if any.
std::optional<Interrupt> ArrivedInterrupt();

} // namespace soil
