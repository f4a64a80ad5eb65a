// Console messages are written in the program as text in which '\n' marks
// each line end; on the console every line end is CR LF.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace soil {

/// Appends `message` to `out`, each '\n' turned into CR LF.
void AppendMessage(std::string& out, std::string_view message);

/// A message in the console's form, made once and written as it is: the
/// pieces joined, every '\n' turned into CR LF.
class ConsoleMessage {
public:
  ConsoleMessage() = default;
  explicit ConsoleMessage(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces)
      AppendMessage(bytes_, piece);
  }

  /// The bytes the console shows.
  std::string_view bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

private:
  std::string bytes_;
};

} // namespace soil
