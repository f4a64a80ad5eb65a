// make_user_soil_file: builds and extends a user soil file, one material at
// a time, from answers typed at the console or read from a reply file.
#include "US_soil_tools.h"
#include "platform/platform.h"

int main() {
  soil::Platform platform;
  return soil::MAKE_USER_SOIL_FILE(platform.console(), platform.files());
}
