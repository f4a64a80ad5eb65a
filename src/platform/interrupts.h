// The console interrupts that have arrived, as the console's reads and
// writes see them.
#pragma once

#include <optional>

#include "schema/io_types.h"

namespace soil {

/// The first console interrupt that has arrived, if any (see
/// InterruptHandling).
std::optional<Interrupt> ArrivedInterrupt();

} // namespace soil
