// The file that output is held back in once it outgrows memory.
#pragma once

#include <cstdio>
#include <string>

namespace soil::tool {

struct TemporaryFile {
  std::FILE* file = nullptr; ///< open for reading and writing, binary
  std::string folder;        ///< where it is, for messages
};

/// A new file in the folder of temporary files: TMPDIR, or /tmp without
/// it, on POSIX; TMP, TEMP or the user's folder, as GetTempPath finds it,
/// on Windows. It has no name once it is open, so that nothing of it stays
/// however the program ends. Throws ToolFailure, naming the folder, when it
/// cannot be made.
TemporaryFile OpenTemporaryFile();

} // namespace soil::tool
