// Standard output held back until a run is known to succeed, for a command
// whose output must be whole or nothing however long it grows: in memory
// up to 4 MiB, then in a temporary file without a name (temporary_file.h),
// which goes when the run ends.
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
  /// Throws the failure of the temporary file, naming its folder.
  [[noreturn]] void Failed(int error) const;

  std::string memory_;
  std::FILE* file_ = nullptr;
  std::string folder_;
};

} // namespace soil::tool
