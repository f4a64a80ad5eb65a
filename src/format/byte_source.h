// Where replies come from: the byte source, which the platform's console
// implements. Declared with the other types both sides share.
#pragma once

#include "io/io_types.h"
