// The soil classification lists that the classification question's help
// shows: the USCS groups (codes 1 to 30) and the USDA texture classes
// (codes 101 to 115).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace soil {

/// The lines of the help, exactly as shown: the USCS heading and list, an
/// empty line, the USDA heading and list.
std::span<const std::string_view> ClassificationHelpLines();

/// Which list a code stands in.
enum class ClassificationSystem { kUscs, kUsda };

struct ClassificationEntry {
  std::int32_t code;
  ClassificationSystem system;
  std::string description; ///< the entry's text, continuation lines joined, blanks trimmed
};

/// The entry of `code` in either list, or nothing when neither holds it.
std::optional<ClassificationEntry> FindClassification(std::int32_t code);

} // namespace soil
