// What the text formats and the platform layer have in common: the failure
// numbers, the console interrupts, the open-failure codes, how a write
// ended, and the byte source that replies come from. Both sides include
// this header; neither reaches into the other's folder for these.
#pragma once

#include <cstddef>
#include <span>

namespace soil {

/// The program's failure numbers; kNone means the operation succeeded.
enum class Failure : int {
  kNone = 0,
  kEndOfFile = 24,
  kCloseError = 28,
  kWriteError = 38,
  kWriteToReadOnly = 47,
  kSyntaxError = 59,
  kConversionError = 64,
};

/// The console events that abort the program.
enum class Interrupt { kControlC, kControlBreak, kWindowClose };

/// Why the user soil file could not be opened: the code the open-failure
/// message shows.
enum class OpenFailure : int {
  kNone = 0,           ///< it was opened
  kNotFound = 29,      ///< the file or a folder on its path does not exist
  kAccessDenied = 9,   ///< access refused, or the name is a folder
  kInvalidName = 43,   ///< a name the system cannot have, or one too long
  kInvalidDevice = 42, ///< a device that is not there
  kOther = 30,         ///< anything else: another run holding the file, ...
};

/// How a write to the console ended.
enum class WriteResult {
  kDone,        ///< every byte was written
  kFailed,      ///< the write failed
  kInterrupted, ///< a console interrupt arrived first
};

/// How a read from a byte source ended.
enum class SourceStatus {
  kData,        ///< count bytes were delivered
  kEnd,         ///< no more input (closed, or a read error)
  kInterrupted, ///< a console interrupt arrived while waiting
};

struct SourceRead {
  std::size_t count = 0;
  SourceStatus status = SourceStatus::kEnd;
};

/// A source of reply bytes. A read returns as soon as some bytes are
/// available, never waiting to fill the whole buffer.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual SourceRead Read(std::span<char> buffer) = 0;
};

} // namespace soil
