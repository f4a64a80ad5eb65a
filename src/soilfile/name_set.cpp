#include "soilfile/name_set.h"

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

} // namespace soil
