// Names made of lab IDs longer than the four bytes a name holds (replies
// --short-names): an ID's first four bytes where no other ID of the table
// begins with them, otherwise its first two bytes and a number of two
// digits, P101, P102, ..., the first free one in table order. An ID that
// is a name already stays as it is. Every ID is counted before the first
// is named, in little memory: four bytes an ID, the IDs themselves not
// held.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "schema/name_set.h"

namespace soil {

/// The most names that one two-byte prefix gives (P101 to P199).
inline constexpr int kMostNumberedNames = 99;

/// True when `id` is a name that NameReply takes: it is kept as it is.
bool IsOwnName(std::string_view id);

/// Why no name can be made of `id`: for an ID that a name could hold, why
/// NameReply refuses it (a control character); for a longer one, why it
/// would refuse the name of its first four bytes or of its first two and
/// a number. Nothing where a name can be made.
std::optional<std::string> ShortNameRefusal(std::string_view id);

class ShortNames {
public:
  /// Counts the next ID, one that ShortNameRefusal takes and that was not
  /// counted before, in the order that NameOf names them.
  void Count(std::string_view id);

  /// The name of the next ID in the order counted, once every ID is: the
  /// ID where it is a name; its first four bytes (never half a character
  /// of UTF-8) where no other longer ID begins with them and no ID is that
  /// name; otherwise its first two bytes and the next number after them
  /// that no other name is. Nothing when that would be past 99.
  std::optional<std::string> NameOf(std::string_view id);

private:
  bool Taken(const NameText& name) const;

  NameSet kept_;      // the IDs that are names
  NameSet prefixes_;  // the first four bytes of the longer IDs
  NameSet repeated_;  // those that more than one longer ID begins with
  NameIndex numbers_; // the last number given after each two-byte prefix
};

} // namespace soil
