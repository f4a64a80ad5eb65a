// What the POSIX console needs from the interrupt handling.
#pragma once

namespace soil {

/// A descriptor that becomes readable when an interrupt arrives, so that a
/// wait for input can be woken without a race.
int InterruptWakeDescriptor();

} // namespace soil
