// Standard output held back until a run is known to succeed, for a command
// whose output must be whole or nothing however long it grows: in memory
// up to 4 MiB, then in an anonymous temporary file, which goes when the
// run ends.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace soil::tool {

class HeldBackOutput {
public:
  HeldBackOutput() = default;
  ~HeldBackOutput();
  HeldBackOutput(const HeldBackOutput&) = delete;
  HeldBackOutput& operator=(const HeldBackOutput&) = delete;

  /// Holds `bytes` after those held; throws ToolFailure when the temporary
  /// file cannot be made or written.
  void Hold(std::string_view bytes);

  /// Writes everything held to standard output, in order.
  void Release();

private:
  std::string memory_;
  std::FILE* file_ = nullptr;
};

} // namespace soil::tool
