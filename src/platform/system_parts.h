// The parts of this machine's platform, one implementation per operating
// system. Only Platform makes them, in its fixed order.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/user_file.h"

namespace soil {

/// The console of this process: standard input, output and error.
std::unique_ptr<Console> MakeSystemConsole();

/// Arranges for control-C, control-BREAK and window-CLOSE to be recorded,
/// not to end the process, so that the program stops at a safe point; a
/// broken pipe or an exceeded file-size limit shows as a failed write. What
/// it installs stays for the life of the process.
class InterruptHandling {
public:
  InterruptHandling();
};

/// The file system of this machine.
std::unique_ptr<FileSystem> MakeSystemFileSystem();

} // namespace soil
