// What the Windows console needs from the interrupt handling.
#pragma once

#include "platform/win32_api.h"

namespace soil {

/// A manual-reset event that is set when a console interrupt arrives, so
/// that a wait for input can end without a race; null before
/// the InterruptHandling is made.
HANDLE InterruptEvent();

} // namespace soil
