// What the Windows console needs from the interrupt handling.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace soil {

/// A manual-reset event that is set when a console interrupt arrives, so
/// that a wait for input can end without a race; null before
/// InstallInterruptHandling.
HANDLE InterruptEvent();

} // namespace soil
