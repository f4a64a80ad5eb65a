// How a file named on the command line is written, decided from its name and
// from what stands at its path: only a regular file, or nothing, is
// replaced; a link is followed; a FIFO or a device is written through as
// `cat > path` writes it; a folder or a socket is refused. Pure rules, for
// the files of both platforms.
#pragma once

#include <string_view>

namespace soil::tool {

/// What a name says before anything at its path is looked at.
enum class OutputName {
  kStandardOutput, ///< "-"
  /// /dev/fd/N, /proc/self/fd/N, /dev/stdout and the like: opened and
  /// written, never resolved, since what they stand for (a pipe, say) may
  /// have no path.
  kOpenedByName,
  kLookedAt, ///< any other: what stands at the path decides
};

/// The class of a POSIX name.
OutputName ClassifyOutputName(std::string_view name);

/// True for a name that leads to standard output: "-", /dev/stdout,
/// /dev/fd/1 and /proc/self/fd/1.
bool NamesStandardOutput(std::string_view name);

/// True for a name that Windows takes for a device whatever the folders
/// hold: NUL, CON, PRN, AUX, COM1-COM9, LPT1-LPT9, CONIN$ and CONOUT$ (in
/// any case, after any folder), and every path under \\.\ (named pipes
/// among them). Such a name is written through.
bool IsWindowsDeviceName(std::string_view name);

/// What stands at a path, its links followed.
enum class TargetKind {
  kMissing, ///< nothing: the file is made
  kRegular,
  kFolder,
  kSocket,
  kOther, ///< a FIFO, a device
};

enum class TargetWrite {
  kReplace,      ///< written beside it, then renamed over it: all or nothing
  kWriteThrough, ///< opened and written in place
  kRefuse,
};

struct TargetRule {
  TargetWrite write;
  std::string_view refusal; ///< why, for kRefuse
};

/// How a target of `kind` is written.
TargetRule RuleFor(TargetKind kind);

} // namespace soil::tool
