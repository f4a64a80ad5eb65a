#include "soilfile/field_memo.h"

#include <cstring>

namespace soil {

namespace {

// The text's bytes as two words, read straight from the text: its first and
// last eight bytes (overlapping when shorter than sixteen), or for a shorter
// text its first and last four, or its bytes one by one. With the length
// they tell every text of up to sixteen bytes apart.
struct Key {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

Key KeyOf(std::string_view text) {
  Key key;
  const char* at = text.data();
  std::size_t n = text.size();
  if (n >= 8) {
    std::memcpy(&key.low, at, 8);
    std::memcpy(&key.high, at + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, at, 4);
    std::memcpy(&last, at + n - 4, 4);
    key.low = first;
    key.high = last;
  } else {
    for (std::size_t i = 0; i < n; ++i)
      key.low |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  }
  return key;
}

} // namespace

const FieldReading& FieldMemo::Read(std::string_view text, const MaterialField& field) {
  if (text.empty() || text.size() > kKeyBytes || field.record < 1 || field.record > kRecordCount) {
    unremembered_ = ReadFieldText(text, field);
    return unremembered_;
  }
  Key key = KeyOf(text);
  // A multiplicative hash of both words; the top bits pick the entry.
  std::uint64_t hash = (key.low * 0x9E3779B97F4A7C15ULL) ^ (key.high * 0xC2B2AE3D27D4EB4FULL);
  Entry& entry = entries_[static_cast<std::size_t>(field.record - 1)][(hash >> 58) % kPerRecord];
  if (entry.length == text.size() && entry.low == key.low && entry.high == key.high)
    return entry.reading;
  entry = {key.low, key.high, text.size(), ReadFieldText(text, field)};
  return entry.reading;
}

} // namespace soil
