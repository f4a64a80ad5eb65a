#include "science/rosetta3_memo.h"

#include <bit>
#include <stdexcept>

namespace soil {

std::size_t Rosetta3Memo::KeyHash::operator()(const Key& key) const {
  // FNV-1a over the words.
  std::uint64_t hash = 14695981039346656037ULL ^ static_cast<std::uint64_t>(key.model);
  for (std::uint64_t word : key.bits) {
    hash ^= word;
    hash *= 1099511628211ULL;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

const Rosetta3Estimate& Rosetta3Memo::Estimate(int model, std::span<const double> inputs) {
  if (inputs.size() > kMostInputs) throw std::invalid_argument("Rosetta3Memo: too many inputs");
  Key key{model, {}};
  for (std::size_t i = 0; i < inputs.size(); ++i)
    key.bits[i] = std::bit_cast<std::uint64_t>(inputs[i]);
  if (!entries_.empty() && entries_.front().key == key) return entries_.front().estimate;
  if (auto found = index_.find(key); found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return entries_.front().estimate;
  }
  Rosetta3Estimate estimate = EstimateRosetta3(model, inputs);
  ++evaluations_;
  if (entries_.size() >= capacity_) {
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front({key, estimate});
  index_.emplace(key, entries_.begin());
  return entries_.front().estimate;
}

} // namespace soil
