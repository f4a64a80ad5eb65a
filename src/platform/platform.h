// The operating system as the program uses it: the console, the interrupt
// handling and the file system of this machine, set up in the one order
// that is safe.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/system_parts.h"
#include "platform/user_file.h"

namespace soil {

/// Made once, first thing in main, and alive for the whole run.
class Platform {
public:
  /// Sets up the parts in the order of the members below: the console
  /// first, which begins by reserving the standard streams that were closed
  /// at start-up, so that no descriptor opened later (the interrupts' wake
  /// pipe, the user soil file) can become one of them; then the interrupt
  /// handling, whose events a console read may then wait for; then the file
  /// system.
  Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Console& console() { return *console_; }
  FileSystem& files() { return *files_; }

private:
  std::unique_ptr<Console> console_;
  InterruptHandling interrupts_;
  std::unique_ptr<FileSystem> files_;
};

} // namespace soil
