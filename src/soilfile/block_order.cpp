#include "soilfile/block_order.h"

#include <algorithm>

namespace soil {

namespace {

bool InPlainOrder(std::span<const int> records) {
  if (records.size() != static_cast<std::size_t>(kRecordCount)) return false;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i] != static_cast<int>(i) + 1) return false;
  return true;
}

} // namespace

void OrderOfRecords(std::span<const int> records, BlockOrder& order) {
  order.findings.clear();
  order.cut_short = false;
  const std::size_t count = records.size();
  if (InPlainOrder(records)) return; // what the program writes

  // The longest strictly increasing run of record numbers: for each line the
  // length of the best run ending there and the line before it. Among equal
  // runs the one through the higher record number, then the earlier line,
  // is kept, so that a repeated record's first appearance counts.
  std::vector<int> length(count, 0);
  std::vector<int> before(count, -1);
  int best_end = -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (records[i] == 0) continue;
    length[i] = 1;
    for (std::size_t j = 0; j < i; ++j) {
      if (records[j] == 0 || records[j] >= records[i]) continue;
      int previous = before[i];
      if (length[j] + 1 > length[i] || (length[j] + 1 == length[i] && previous >= 0 &&
                                        records[j] > records[static_cast<std::size_t>(previous)])) {
        length[i] = length[j] + 1;
        before[i] = static_cast<int>(j);
      }
    }
    if (best_end < 0 || length[i] > length[static_cast<std::size_t>(best_end)] ||
        (length[i] == length[static_cast<std::size_t>(best_end)] &&
         records[i] > records[static_cast<std::size_t>(best_end)]))
      best_end = static_cast<int>(i);
  }
  std::vector<bool> in_run(count, false);
  for (int i = best_end; i >= 0; i = before[static_cast<std::size_t>(i)])
    in_run[static_cast<std::size_t>(i)] = true;

  // For each record, the line of its place in the run, else of its first
  // appearance; -1 when the block lacks it.
  std::array<int, kRecordCount> taken{};
  taken.fill(-1);
  std::array<int, kRecordCount> first_seen{};
  first_seen.fill(-1);
  int line_of_23 = -1;
  for (std::size_t i = 0; i < count; ++i) {
    int record = records[i];
    if (record == 0) continue;
    auto slot = SlotOfRecord(record);
    if (in_run[i]) {
      taken[slot] = static_cast<int>(i);
      if (record == kRecordCount) line_of_23 = static_cast<int>(i);
    }
    if (first_seen[slot] < 0) first_seen[slot] = static_cast<int>(i);
  }
  for (int record = 1; record <= kRecordCount; ++record) {
    auto slot = SlotOfRecord(record);
    if (taken[slot] < 0) taken[slot] = first_seen[slot];
  }

  for (std::size_t i = 0; i < count; ++i) {
    int record = records[i];
    if (record == 0) {
      bool after = line_of_23 >= 0 && static_cast<int>(i) > line_of_23;
      order.findings.push_back({after ? OrderFinding::kAfterBlock : OrderFinding::kNoRecord, i});
      continue;
    }
    if (in_run[i]) continue;
    auto earlier = static_cast<std::size_t>(first_seen[SlotOfRecord(record)]);
    if (earlier < i) {
      order.findings.push_back({OrderFinding::kRepeated, i, earlier, record, record});
    } else {
      order.findings.push_back({OrderFinding::kOutOfOrder, i, 0, record, record});
    }
  }

  // Runs of records the block lacks: before the first line with a higher
  // record, or, when none follows, at the end.
  for (int record = 1; record <= kRecordCount;) {
    if (taken[SlotOfRecord(record)] >= 0) {
      ++record;
      continue;
    }
    int first = record;
    while (record <= kRecordCount && taken[SlotOfRecord(record)] < 0)
      ++record;
    int last = record - 1;
    if (last == kRecordCount) {
      order.cut_short = true;
      order.findings.push_back({OrderFinding::kCutShort, count - 1, 0, first, last});
      break;
    }
    std::size_t at = 0;
    while (at + 1 < count && records[at] <= last)
      ++at;
    order.findings.push_back({OrderFinding::kMissing, at, 0, first, last});
  }
  std::stable_sort(order.findings.begin(), order.findings.end(),
                   [](const OrderFinding& a, const OrderFinding& b) { return a.at < b.at; });
}

} // namespace soil
