#include "schema/name_set.h"

#include <cstring>

namespace soil {

namespace {

std::size_t Hash(std::uint32_t key) {
  // A multiplicative hash (Knuth's): names differ in their last bytes most.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> 32);
}

// FNV-1a over the bytes, then the finalizer of MurmurHash3 so that every
// bit of the hash depends on every byte, for the low bits that pick a slot.
std::uint64_t TextHash(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ULL;
  hash ^= hash >> 33;
  return hash;
}

// Moves the entries of an open-addressing table, its keys and their values
// side by side (a value of 0 marks a free slot), into one of twice the
// slots, each key at the first free slot from `home(key)`.
template <typename Key, typename Value, typename Home>
void Regrow(std::vector<Key>& keys, std::vector<Value>& values, Home home) {
  std::vector<Key> old_keys;
  std::vector<Value> old_values;
  old_keys.swap(keys);
  old_values.swap(values);
  std::size_t size = old_keys.empty() ? 64 : old_keys.size() * 2;
  keys.assign(size, 0);
  values.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::size_t i = 0; i < old_keys.size(); ++i) {
    if (old_values[i] == 0) continue;
    std::size_t j = home(old_keys[i]) & mask;
    while (values[j] != 0)
      j = (j + 1) & mask;
    keys[j] = old_keys[i];
    values[j] = old_values[i];
  }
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

bool NameSet::Contains(const NameText& name) const {
  std::uint32_t key = 0;
  std::memcpy(&key, name.data(), sizeof key);
  if (key == 0) return holds_zero_;
  if (slots_.empty()) return false;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return true;
    if (slots_[i] == 0) return false;
  }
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

std::size_t NameIndex::SlotOf(std::uint32_t key) const {
  std::size_t mask = keys_.size() - 1;
  std::size_t i = Hash(key) & mask;
  while (rows_[i] != 0 && keys_[i] != key)
    i = (i + 1) & mask;
  return i;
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
  std::size_t i = SlotOf(key);
  if (rows_[i] != 0) return rows_[i];
  keys_[i] = key;
  rows_[i] = value;
  ++count_;
  return std::nullopt;
}

std::uint64_t NameIndex::Increment(const NameText& name) {
  std::uint32_t key = 0;
  std::memcpy(&key, name.data(), sizeof key);
  if (key == 0) return ++zero_row_;
  if ((count_ + 1) * 8 > keys_.size() * 7) Grow();
  std::size_t i = SlotOf(key);
  if (rows_[i] == 0) {
    keys_[i] = key;
    ++count_;
  }
  return ++rows_[i];
}

void NameIndex::Grow() {
  Regrow(keys_, rows_, Hash);
}

std::optional<std::uint32_t> IdIndex::Find(std::string_view text, const SameText& same) const {
  if (values_.empty()) return std::nullopt;
  const std::uint64_t hash = TextHash(text);
  std::size_t mask = values_.size() - 1;
  for (std::size_t i = hash & mask; values_[i] != 0; i = (i + 1) & mask)
    if (hashes_[i] == hash && same(values_[i])) return values_[i];
  return std::nullopt;
}

void IdIndex::Add(std::string_view text, std::uint32_t value) {
  if ((count_ + 1) * 8 > values_.size() * 7) Grow();
  const std::uint64_t hash = TextHash(text);
  std::size_t mask = values_.size() - 1;
  std::size_t i = hash & mask;
  while (values_[i] != 0)
    i = (i + 1) & mask;
  hashes_[i] = hash;
  values_[i] = value;
  ++count_;
}

void IdIndex::Grow() {
  Regrow(hashes_, values_, [](std::uint64_t hash) { return static_cast<std::size_t>(hash); });
}

} // namespace soil
