// Several tables of materials made into one by the materials' names: the
// lab's table of texture and density, say, and the fitted parameters of the
// same samples.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "schema/material_fields.h"
#include "schema/name_set.h"
#include "sheets/given_material.h"

namespace soil {

/// The message for a name that stands twice in `table`, first in row
/// `first`.
std::string NameTwiceMessage(std::string_view name, std::string_view table, std::uint64_t first);

/// A note on a joined material, at the place of the value it is about.
struct JoinNote {
  std::size_t table = 0;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string message;
};

/// Tables joined as they are read, a material at a time, each joined
/// material held packed: as JoinTables below.
class TableJoin {
public:
  /// `names` are the tables' names for the messages, in their order. With
  /// `long_names`, the materials are joined by IDs of any length that
  /// ShortNameRefusal takes (short_names.h), to be named later.
  TableJoin(std::vector<std::string> names, bool allow_missing, bool long_names = false);

  /// Adds a material of its table (GivenMaterial::table); the tables come
  /// in order, each whole before the next. The refusal instead, with its
  /// place.
  std::optional<GivenError> Add(const GivenMaterial& material);

  /// Once the last table is added: the first material missing from a
  /// table, if any.
  std::optional<GivenError> Finish() const;

  /// The joined materials, in order.
  std::size_t size() const { return joined_.size(); }
  GivenMaterial operator[](std::size_t i) const { return joined_[i].material.Unpacked(); }

  /// The notes on the values a joined material set aside, one per field,
  /// at the place of the value written: "the saturated_hydraulic_conductivity
  /// of 'LOAM' is the measured 0.0005; the estimate 0.000155183 in <stdin>
  /// row 2 column 2 is set aside".
  std::vector<JoinNote> SetAsideNotes(const GivenMaterial& material) const;

private:
  struct Spot;
  /// The place of the material named `name` in joined_, plus 1, if it is
  /// there; otherwise it is added to the index as the next one.
  std::optional<std::uint64_t> Find(const std::string& name);
  GivenError Conflict(const MaterialField& field, std::string_view name, const Spot& first,
                      const Spot& later) const;

  struct Joined {
    PackedMaterial material;
    std::size_t latest_table;  // the last table it was seen in
    std::uint64_t latest_line; // its row there
  };
  std::vector<std::string> names_;
  bool allow_missing_;
  std::deque<Joined> joined_;  // in blocks: never copied whole as it grows
  std::vector<bool> in_table_; // joined_[i] in table t: in_table_[i * tables + t]
  bool long_names_;
  NameIndex index_; // a name's place in joined_, plus 1
  IdIndex ids_;     // the same for the IDs longer than a name
};

/// The tables' materials, joined by name (trailing blanks do not count).
/// In the order of the first table, then the names that later tables bring,
/// in their order. Each value keeps the table, row and column it came
/// from. Refused, with the place:
///  - a name twice in one table, and a name the file cannot hold;
///  - a name missing from a table, unless `allow_missing` (the material is
///    then made from the tables that have it);
///  - a key with values of one origin (value_origin.h) in two tables that
///    the dialogue would read differently (0.43 and 0.430 agree).
/// A value of another origin that differs gives way: an estimate to a fit,
/// a fit to a measured value; the one that gives way is set aside
/// (GivenMaterial::set_aside). A value of 999.0, the unknown marker, gives
/// way to a known one of any origin.
/// `names` are the tables' names for the messages.
std::variant<std::vector<GivenMaterial>, GivenError>
JoinTables(std::span<const std::vector<GivenMaterial>> tables, std::span<const std::string> names,
           bool allow_missing);

} // namespace soil
