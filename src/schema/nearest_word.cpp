#include "schema/nearest_word.h"

#include <algorithm>
#include <vector>

namespace soil {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: the one two back for the swaps.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> last(b.size() + 1);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

bool NearestWord::Weigh(std::string_view candidate) {
  if (candidate == word_) return false;
  std::size_t distance = EditDistance(word_, candidate);
  if (distance >= best_) return false;
  best_ = distance;
  return true;
}

} // namespace soil
