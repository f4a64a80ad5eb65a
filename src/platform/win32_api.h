// The Windows API, without the parts of <windows.h> that clash with C++
// (the min and max macros) or that the program does not use.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
