// Standard output (or error) held back until a run is known to succeed,
// for a command whose output must be whole or nothing however long it
// grows: in memory up to 4 MiB, then in a temporary file without a name
// (temporary_file.h), which goes when the run ends.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace soil::tool {

/// The stream that the held bytes go to.
enum class HeldStream { kOut, kErr };

class HeldBackOutput {
public:
  explicit HeldBackOutput(HeldStream to = HeldStream::kOut) : to_(to) {}
  ~HeldBackOutput();
  HeldBackOutput(const HeldBackOutput&) = delete;
  HeldBackOutput& operator=(const HeldBackOutput&) = delete;

  /// Holds `bytes` after those held; throws ToolFailure when the temporary
  /// file cannot be made or written.
  void Hold(std::string_view bytes);

  /// Writes everything held to its stream, in order.
  void Release();

  /// Hands the bytes held so far, from the first, to `sink` a block at a
  /// time, for as long as it returns true; they stay held, and more can be
  /// held after them. Throws ToolFailure when the temporary file cannot be
  /// read.
  void ReadBack(const std::function<bool(std::string_view)>& sink);

private:
  /// Throws the failure of the temporary file, naming its folder.
  [[noreturn]] void Failed(int error) const;

  /// Writes to the stream.
  void Write(std::string_view bytes) const;

  HeldStream to_;
  std::string memory_;
  std::FILE* file_ = nullptr;
  std::string folder_;
};

} // namespace soil::tool
