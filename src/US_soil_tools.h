// The two routines of the program: the whole dialogue, and the help texts.
#pragma once

#include <cstdint>

#include "dialogue/session.h"
#include "exit_status.h"
#include "platform/console.h"
#include "platform/user_file.h"

namespace soil {

/// The whole program: asks for the file name, opens or creates the file,
/// moves past its content, then asks materials until the user declines
/// another. Returns the exit status.
ExitStatus MAKE_USER_SOIL_FILE(Console& console, FileSystem& files);

/// Shows help topic `topic` (0 to 22) as one message; nothing for any other.
void HELP(Session& session, std::int32_t topic);

} // namespace soil
