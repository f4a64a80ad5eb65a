#include "schema/name_set.h"

#include <cstring>

namespace soil {

namespace {

std::size_t Hash(std::uint32_t key) {
  // A multiplicative hash (Knuth's): names differ in their last bytes most.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> 32);
}

} // namespace

bool NameSet::Insert(const NameText& name) {
  std::uint32_t key = 0;
  std::memcpy(&key, name.data(), sizeof key);
  if (key == 0) {
    bool fresh = !holds_zero_;
    holds_zero_ = true;
    return fresh;
  }
  // At most seven eighths full: the probes stay short with a good hash, and
  // a million names fit in four megabytes.
  if ((count_ + 1) * 8 > slots_.size() * 7) Grow();
  return InsertKey(key);
}

bool NameSet::InsertKey(std::uint32_t key) {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return false;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++count_;
      return true;
    }
  }
}

void NameSet::Grow() {
  std::vector<std::uint32_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
  count_ = 0;
  for (std::uint32_t key : old)
    if (key != 0) InsertKey(key);
}

std::optional<std::uint64_t> NameIndex::Insert(const NameText& name, std::uint64_t value) {
  std::uint32_t key = 0;
  std::memcpy(&key, name.data(), sizeof key);
  if (key == 0) {
    if (zero_row_ != 0) return zero_row_;
    zero_row_ = value;
    return std::nullopt;
  }
  if ((count_ + 1) * 8 > keys_.size() * 7) Grow();
  std::size_t mask = keys_.size() - 1;
  for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (rows_[i] == 0) {
      keys_[i] = key;
      rows_[i] = value;
      ++count_;
      return std::nullopt;
    }
    if (keys_[i] == key) return rows_[i];
  }
}

void NameIndex::Grow() {
  std::vector<std::uint32_t> old_keys;
  std::vector<std::uint64_t> old_rows;
  old_keys.swap(keys_);
  old_rows.swap(rows_);
  std::size_t size = old_keys.empty() ? 64 : old_keys.size() * 2;
  keys_.assign(size, 0);
  rows_.assign(size, 0);
  count_ = 0;
  std::size_t mask = size - 1;
  for (std::size_t i = 0; i < old_keys.size(); ++i) {
    if (old_rows[i] == 0) continue;
    std::size_t j = Hash(old_keys[i]) & mask;
    while (rows_[j] != 0)
      j = (j + 1) & mask;
    keys_[j] = old_keys[i];
    rows_[j] = old_rows[i];
    ++count_;
  }
}

} // namespace soil
