// The order of the records in one material block: which line gives each
// record's value, and what stands where it should not (a record out of
// order, repeated or missing, a block cut short, a line that is no record).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "schema/material_fields.h"

namespace soil {

struct OrderFinding {
  enum Kind {
    kOutOfOrder, ///< record `first` at line `at` stands out of its place
    kRepeated,   ///< record `first` at line `at` stood at line `earlier` already
    kMissing,    ///< records `first` to `last` are missing before line `at`
    kCutShort,   ///< the block ends before records `first` to `last` (through 23)
    kNoRecord,   ///< line `at` is no record, inside the block
    kAfterBlock, ///< line `at` is no record, after the block's record 23
  };
  Kind kind;
  std::size_t at = 0; ///< index of the line in the block
  std::size_t earlier = 0;
  int first = 0;
  int last = 0;
};

struct BlockOrder {
  std::vector<OrderFinding> findings; ///< in the order of the lines
  bool cut_short = false;
};

/// `records` holds, for each line of the block in file order, its record
/// number (1 to 23) or 0 for a line that is no record. The records in place
/// are the longest run in increasing order; every other record line is out
/// of order (its first appearance) or repeated. Overwrites `order`.
void OrderOfRecords(std::span<const int> records, BlockOrder& order);

} // namespace soil
