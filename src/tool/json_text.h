// Pieces of JSON text for the commands that write JSON by hand, to keep
// numbers at their shortest round-trip digits (std::to_chars), which
// nlohmann-json's own printer does not promise.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace soil::tool {

/// `value` in its shortest form that reads back to the same double; null
/// for none, and for infinities and NaN, which JSON cannot hold.
std::string JsonNumber(std::optional<double> value);

/// `text` as a JSON string, quoted and escaped; bytes that are not valid
/// UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

/// `texts` as a JSON array of strings on one line: ["a", "b"].
std::string JsonStrings(std::span<const std::string> texts);

} // namespace soil::tool
