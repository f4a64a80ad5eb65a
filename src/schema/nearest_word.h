// The nearest of several words to one that was mistyped, for the "did you
// mean" of a message: one distance for every command and every table.
#pragma once

#include <cstddef>
#include <string_view>

namespace soil {

/// The optimal string alignment distance: edits of one character, and
/// swaps of two neighbours ("snad" is one from "sand").
std::size_t EditDistance(std::string_view a, std::string_view b);

/// Weighs candidates one at a time against a word and keeps the nearest:
///   NearestWord nearest(word, 2);
///   for (name : names) if (nearest.Weigh(name)) best = name;
/// A candidate is nearer only with fewer edits than every one before it,
/// and at most `most` edits from the word; the word itself is never a
/// suggestion of its own.
class NearestWord {
public:
  NearestWord(std::string_view word, std::size_t most) : word_(word), best_(most + 1) {}

  /// True when `candidate` is the nearest so far.
  bool Weigh(std::string_view candidate);

private:
  std::string_view word_;
  std::size_t best_;
};

} // namespace soil
