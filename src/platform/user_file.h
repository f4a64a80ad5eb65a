// The user soil file: opened or created without truncation, extended one
// whole line at a time, closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "schema/io_types.h"

namespace soil {

/// An open user soil file, held for the whole run.
class UserFile {
public:
  virtual ~UserFile() = default;

  /// Appends one complete line after the last byte of the file, in one
  /// system call retried until complete. On failure no part of the line
  /// stays in the file.
  virtual Failure Append(std::string_view line) = 0;

  /// Closes the file; later calls do nothing.
  virtual Failure Close() = 0;

  /// The full path that names the file in failure reports.
  virtual const std::string& FullPath() const = 0;
};

struct OpenResult {
  std::unique_ptr<UserFile> file;           ///< null when the open failed
  OpenFailure failure = OpenFailure::kNone; ///< why, when it did
  bool held_lines = false;                  ///< the file held at least one line
};

class FileSystem {
public:
  virtual ~FileSystem() = default;

  /// Opens the named file for reading and writing, creating it empty when
  /// absent, never truncating; falls back to reading only when write access
  /// is refused. Moves past the existing content and tells whether it held a
  /// line. While open, a second run of the program on the file is refused.
  virtual OpenResult Open(std::string_view name) = 0;
};

} // namespace soil
