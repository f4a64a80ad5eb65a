// The Rosetta 3 estimates of the last distinct inputs, so that a file of
// many blocks with the same texture and density costs one evaluation of
// the networks (about a hundred microseconds) per distinct input, and
// memory stays bounded whatever the file holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>

#include "science/rosetta3.h"

namespace soil {

class Rosetta3Memo {
public:
  /// The inputs remembered: the last 256 distinct ones used.
  static constexpr std::size_t kCapacity = 256;

  /// `capacity` is at least 1.
  explicit Rosetta3Memo(std::size_t capacity = kCapacity)
      : capacity_(capacity > 0 ? capacity : 1) {}

  /// EstimateRosetta3(model, inputs), evaluated only when these inputs are
  /// not among the last `capacity` distinct ones. The reference holds until
  /// the next call.
  const Rosetta3Estimate& Estimate(int model, std::span<const double> inputs);

  /// How many inputs are remembered, and how many estimates were evaluated.
  std::size_t size() const { return entries_.size(); }
  std::uint64_t evaluations() const { return evaluations_; }

private:
  static constexpr std::size_t kMostInputs = 6;
  struct Key {
    int model = 0;
    std::array<std::uint64_t, kMostInputs> bits{}; ///< the inputs' bits, 0 beyond them
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key key;
    Rosetta3Estimate estimate;
  };

  std::size_t capacity_;
  std::list<Entry> entries_; ///< the most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::uint64_t evaluations_ = 0;
};

} // namespace soil
