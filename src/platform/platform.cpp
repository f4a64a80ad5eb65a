#include "platform/platform.h"

namespace soil {

// interrupts_ is made between the two, in the order of the members.
Platform::Platform() : console_(MakeSystemConsole()), files_(MakeSystemFileSystem()) {}

} // namespace soil
