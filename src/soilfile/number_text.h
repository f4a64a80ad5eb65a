// Numbers as the shortest text that reads back as the same value.
#pragma once

#include <charconv>
#include <string>

namespace soil {

/// The shortest decimal text of `value` that std::from_chars reads back as
/// the same value of its type (1.49F gives "1.49", 6.0 gives "6").
template <typename Number> std::string ShortestText(Number value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

} // namespace soil
