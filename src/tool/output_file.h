// Writing what user_soil_file makes: standard output and error, and whole
// files named on the command line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace soil::tool {

/// Appends bytes to standard output, exactly as given (no line end is
/// translated on any platform). Throws ToolFailure at the first write to it
/// that fails, so that a command stops there.
void WriteOut(std::string_view bytes);

/// Appends bytes to standard error.
void WriteErr(std::string_view bytes);

/// Writes out what standard output holds; throws ToolFailure when any write
/// to it failed.
void FinishOutput();

/// Tells that standard output was closed when the program started (its
/// number then holds the null device, which takes no write): every write to
/// it fails, and RequireStandardOutput throws.
void MarkStandardOutputClosed();

/// Throws ToolFailure when standard output was closed at start-up: a
/// command whose output goes there calls it before it reads anything.
void RequireStandardOutput();

/// Makes `bytes` the content of `name` by the rules of output_target.h:
/// "-" is standard output; a regular file, or a path where nothing stands,
/// is written to a new file beside it, then renamed over it (so that a
/// failure leaves the old content; a replaced file keeps its permission
/// bits); a link is followed and what it leads to is replaced in its own
/// folder; a FIFO, a device and a descriptor's name (/dev/fd/N,
/// /dev/stdout, NUL) are written through; a folder or a socket is refused.
/// Throws ToolFailure naming the file and reason.
void WriteWholeFile(const std::string& name, std::string_view bytes);

/// The bytes of a file a block at a time, for one too large to hold in
/// memory: it hands each block in order to the writer it is called with,
/// and may throw ToolFailure when it cannot make them.
using FileBlocks = std::function<void(const std::function<void(std::string_view)>& write)>;

/// WriteWholeFile of the bytes that `bytes` makes. A throw of `bytes`
/// leaves the target as it was, where it is replaced, and goes on.
void WriteWholeFileInBlocks(const std::string& name, const FileBlocks& bytes);

} // namespace soil::tool
