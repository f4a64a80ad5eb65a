// The material names seen so far in a file, for finding a name given twice:
// four bytes a name in an open-addressing table, so that even millions of
// distinct names take a few megabytes; and the lab IDs longer than a name,
// by their hashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "schema/name_text.h"

namespace soil {

class NameSet {
public:
  /// Adds `name`; false when it was there already.
  bool Insert(const NameText& name);
  /// True when `name` was added.
  bool Contains(const NameText& name) const;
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
  /// Adds 1 to the value of `name` (0 where it was not there): a count of
  /// the name. The new value.
  std::uint64_t Increment(const NameText& name);

private:
  /// The slot of `key` (not 0), or the free slot where it would go.
  std::size_t SlotOf(std::uint32_t key) const;

  void Grow();

  std::vector<std::uint32_t> keys_; // the name's four bytes; kept apart for 0
  std::vector<std::uint64_t> rows_; // the value of the key in the same slot, 0 for a free slot
  std::size_t count_ = 0;
  std::uint64_t zero_row_ = 0; // the value of the name of four NUL bytes
};

/// Texts of any length (lab IDs longer than a name, say), each with a
/// number below 2^32 (its place among them), for finding one given twice:
/// by a 64-bit hash of their bytes, twelve bytes a text, the texts
/// themselves not held. Texts whose hashes agree are told apart by whoever
/// holds them, which with 64 bits is as good as never.
class IdIndex {
public:
  /// Whether the text added with `value` is the text looked up.
  using SameText = std::function<bool(std::uint32_t value)>;

  /// The value added with `text`, if it was: of the values added with
  /// texts of its hash, the first that `same` says is `text`.
  std::optional<std::uint32_t> Find(std::string_view text, const SameText& same) const;
  /// Adds `text` with `value`, which is not 0 (after Find found nothing).
  void Add(std::string_view text, std::uint32_t value);

private:
  void Grow();

  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> values_; // 0 for a free slot
  std::size_t count_ = 0;
};

} // namespace soil
