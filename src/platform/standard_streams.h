// The standard streams as a program finds them when it starts. One that was
// closed must not be handed out again: the next file the program opened
// would take its number, and what was meant for standard output or error
// would go into that file.
#pragma once

namespace soil {

/// Which of standard input, output and error were closed (POSIX) or missing
/// (Windows) at start-up.
struct ClosedStandardStreams {
  bool in = false;
  bool out = false;
  bool err = false;
};

/// On POSIX, puts the null device on each of descriptors 0, 1 and 2 that is
/// closed, opened the wrong way round (write-only for input, read-only for
/// output and error), so that no file opened later can take its number and
/// reads and writes on it still fail. On Windows, where a file opened later
/// never becomes a standard handle, only looks. Called first thing in main,
/// before any file is opened; says which were closed.
ClosedStandardStreams ReserveClosedStandardStreams();

} // namespace soil
