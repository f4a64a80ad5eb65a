// Several tables of materials made into one by the materials' names: the
// lab's table of texture and density, say, and the fitted parameters of the
// same samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "soilfile/given_material.h"

namespace soil {

/// The message for a name that stands twice in `table`, first in row
/// `first`.
std::string NameTwiceMessage(std::string_view name, std::string_view table, std::uint64_t first);

/// Tables joined as they are read, a material at a time, each joined
/// material held packed: as JoinTables below.
class TableJoin {
public:
  /// `names` are the tables' names for the messages, in their order.
  TableJoin(std::vector<std::string> names, bool allow_missing);

  /// Adds a material of its table (GivenMaterial::table); the tables come
  /// in order, each whole before the next. The refusal instead, with its
  /// place.
  std::optional<GivenError> Add(const GivenMaterial& material);

  /// The joined materials once the last table is added, or the first one
  /// missing from a table.
  std::variant<std::vector<PackedMaterial>, GivenError> Finish();

private:
  struct Joined {
    PackedMaterial material;
    std::size_t latest_table;  // the last table it was seen in
    std::uint64_t latest_line; // its row there
  };
  std::vector<std::string> names_;
  bool allow_missing_;
  std::vector<Joined> joined_;
  std::vector<bool> in_table_; // joined_[i] in table t: in_table_[i * tables + t]
  std::unordered_map<std::string, std::size_t> index_;
};

/// The tables' materials, joined by name (trailing blanks do not count).
/// In the order of the first table, then the names that later tables bring,
/// in their order. Each value keeps the table, row and column it came
/// from. Refused, with the place:
///  - a name twice in one table;
///  - a name missing from a table, unless `allow_missing` (the material is
///    then made from the tables that have it);
///  - a key with values in two tables that the dialogue would read
///    differently (0.43 and 0.430 agree). A value of 999.0, the unknown
///    marker, gives way to a known one.
/// `names` are the tables' names for the messages.
std::variant<std::vector<GivenMaterial>, GivenError>
JoinTables(std::span<const std::vector<GivenMaterial>> tables, std::span<const std::string> names,
           bool allow_missing);

} // namespace soil
