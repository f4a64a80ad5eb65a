// The material names seen so far in a file, for finding a name given twice:
// four bytes a name in an open-addressing table, so that even millions of
// distinct names take a few megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "schema/name_text.h"

namespace soil {

class NameSet {
public:
  /// Adds `name`; false when it was there already.
  bool Insert(const NameText& name);
  /// How many distinct names it holds.
  std::size_t size() const { return count_ + (holds_zero_ ? 1 : 0); }

private:
  void Grow();
  bool InsertKey(std::uint32_t key);

  std::vector<std::uint32_t> slots_; // 0 marks a free slot; the name 0 is kept apart
  std::size_t count_ = 0;
  bool holds_zero_ = false;
};

/// Names with a number each (the row a name was first seen in, say, for
/// naming both rows of a name given twice): twelve bytes a name.
class NameIndex {
public:
  /// Adds `name` with `value`, which is not 0; the value it has when it was
  /// there already.
  std::optional<std::uint64_t> Insert(const NameText& name, std::uint64_t value);

private:
  void Grow();

  std::vector<std::uint32_t> keys_; // the name's four bytes; kept apart for 0
  std::vector<std::uint64_t> rows_; // the value of the key in the same slot, 0 for a free slot
  std::size_t count_ = 0;
  std::uint64_t zero_row_ = 0; // the value of the name of four NUL bytes
};

} // namespace soil
