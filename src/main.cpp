// make_user_soil_file: builds and extends a user soil file, one material at
// a time, from answers typed at the console or read from a reply file.
#include "US_soil_tools.h"
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/user_file.h"

int main() {
  auto console = soil::MakeSystemConsole();
  soil::InstallInterruptHandling();
  auto files = soil::MakeSystemFileSystem();
  return soil::MAKE_USER_SOIL_FILE(*console, *files);
}
