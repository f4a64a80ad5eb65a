// The material names seen so far in a file, for finding a name given twice:
// four bytes a name in an open-addressing table, so that even millions of
// distinct names take a few megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/name_text.h"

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

} // namespace soil
