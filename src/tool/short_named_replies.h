// The replies of replies --short-names: the names of the materials are
// made of their IDs once every ID is known (short_names.h), so each
// material's replies but its name's line are held back with its ID, as the
// replies are held (held_back_output.h: in memory up to 4 MiB, then in a
// temporary file), and named in order at the end. Standard input is read
// once, as any table: nothing is read twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/given_material.h"
#include "sheets/material_replies.h"
#include "sheets/short_names.h"
#include "tool/held_back_output.h"
#include "tool/report_output.h"

namespace soil::tool {

class ShortNamedReplies {
public:
  explicit ShortNamedReplies(ReplyStreamBuilder& builder) : builder_(builder) {}

  /// The material's replies but its name's, held back with its ID (one
  /// that ShortNameRefusal takes, given once), and the ID counted; what
  /// keeps the replies from being made instead.
  std::optional<GivenError> Add(const GivenMaterial& material);

  /// How many materials are held.
  std::size_t size() const { return held_count_; }

  /// The row of the material added `at`-th (from 1), where its ID is `id`;
  /// nothing where it is another: for an ID given twice in one table,
  /// looked up by its hash (IdIndex).
  std::optional<std::uint64_t> LineIfSame(std::size_t at, std::string_view id);

  /// Names the materials in the order added: their replies into `out`,
  /// each named material's line with its ID as a comment ("P101 !id:
  /// P12-0-20"; an ID kept as its name has none), and, when `mapping` is
  /// not null, the CSV of the IDs and their names into it (id,name). The
  /// first problem instead, at the material's place: a prefix past 99
  /// names.
  std::optional<GivenError> Name(ReportOutput& out, HeldBackOutput* mapping);

private:
  // A material held: its place, its ID and its lines after the name's.
  struct Held {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::size_t table = 0;
    std::string id;
    std::string lines;
  };
  // Hands each material held to `each`, in order, while it returns true.
  void EachHeld(const std::function<bool(const Held&)>& each);

  ReplyStreamBuilder& builder_;
  ShortNames names_;
  HeldBackOutput held_;
  std::size_t held_count_ = 0;
};

} // namespace soil::tool
