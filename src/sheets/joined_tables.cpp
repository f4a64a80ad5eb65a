#include "sheets/joined_tables.h"

#include "schema/material_field_rows.h"
#include "schema/name_cell.h"
#include "schema/utf8_text.h"
#include "sheets/reply_text.h"
#include "sheets/short_names.h"

namespace soil {

namespace {

const MaterialField& NameField() {
  return FieldNamed("name");
}

// The name a material is joined by: as read, without the blanks that pad
// it (name_cell.h).
std::string JoinName(const GivenMaterial& material) {
  const std::optional<std::string>& name = material[NameField()];
  if (!name) return {};
  return std::string(NameOfCell(*name).value_or(""));
}

// The value the dialogue would read from a cell, for comparing: what a
// reply line says, or nothing when the cell gives no reply (it is refused
// later, with its place) or holds the unknown marker.
struct ReadValue {
  bool known = false;
  double value = 0;
};

ReadValue AsRead(const MaterialField& field, const std::string& cell) {
  try {
    if (const auto* real = std::get_if<RealFormat>(&field.format)) {
      auto held = static_cast<float>(GivenRealReply(cell, *real).value);
      return {!IsUnknown(field, held), held};
    }
    if (std::holds_alternative<IntegerFormat>(field.format)) {
      std::int32_t held = WholeNumber(cell);
      return {!IsUnknown(field, held), static_cast<double>(held)};
    }
  } catch (const RefusedValue&) {
  }
  return {};
}

std::string Place(const std::string& table, std::uint64_t line, std::uint64_t column) {
  return table + " row " + std::to_string(line) + " column " + std::to_string(column);
}

} // namespace

// A value of a joined material and where it stood.
struct TableJoin::Spot {
  std::string_view value;
  std::size_t table;
  std::uint64_t line;
  std::uint64_t column;
  ValueOrigin origin;
};

// Two values of one origin that the dialogue would read differently: the
// refusal at the later one.
GivenError TableJoin::Conflict(const MaterialField& field, std::string_view name, const Spot& first,
                               const Spot& later) const {
  return GivenError{later.line, later.column, std::string(field.key),
                    "the " + std::string(field.key) + " of " + QuotedValue(name) + " is " +
                        ShownValue(first.value) + " in " +
                        Place(names_[first.table], first.line, first.column) + " and " +
                        ShownValue(later.value) + " in " +
                        Place(names_[later.table], later.line, later.column),
                    later.table};
}

std::vector<JoinNote> TableJoin::SetAsideNotes(const GivenMaterial& material) const {
  std::vector<JoinNote> notes;
  const std::string name = JoinName(material);
  for (const MaterialField& field : MaterialFields()) {
    const std::size_t slot = GivenMaterial::Slot(field);
    std::vector<const SetAsideValue*> asides;
    for (const SetAsideValue& aside : material.set_aside)
      if (aside.slot == slot) asides.push_back(&aside);
    if (asides.empty() || !material[field]) continue;
    std::string text = "the " + std::string(field.key) + " of " + QuotedValue(name) + " is " +
                       std::string(OriginArticle(material.origin_of(field))) + " " +
                       ShownValue(*material[field]) + "; ";
    for (std::size_t i = 0; i < asides.size(); ++i) {
      if (i > 0) text += i + 1 == asides.size() ? " and " : ", ";
      const SetAsideValue& aside = *asides[i];
      text += std::string(OriginArticle(aside.origin)) + " " + ShownValue(aside.value) + " in " +
              Place(names_[aside.table], aside.line, aside.column);
    }
    text += asides.size() == 1 ? " is set aside" : " are set aside";
    notes.push_back({material.table_of(field), material.line_of(field), material.column(field),
                     std::move(text)});
  }
  return notes;
}

std::string NameTwiceMessage(std::string_view name, std::string_view table, std::uint64_t first) {
  return "the name " + QuotedValue(name) + " stands twice in " + std::string(table) +
         ", first in row " + std::to_string(first);
}

TableJoin::TableJoin(std::vector<std::string> names, bool allow_missing, bool long_names)
    : names_(std::move(names)), allow_missing_(allow_missing), long_names_(long_names) {}

std::optional<std::uint64_t> TableJoin::Find(const std::string& name) {
  if (std::optional<NameText> held = HeldNameText(name); held && (!long_names_ || IsOwnName(name)))
    return index_.Insert(*held, joined_.size() + 1);
  auto same = [&](std::uint32_t at) {
    return JoinName(joined_[at - 1].material.Unpacked()) == name;
  };
  if (std::optional<std::uint32_t> known = ids_.Find(name, same)) return known;
  // Far fewer materials than 2^32 fit in memory, packed as they are.
  ids_.Add(name, static_cast<std::uint32_t>(joined_.size() + 1));
  return std::nullopt;
}

std::optional<GivenError> TableJoin::Add(const GivenMaterial& material) {
  const std::size_t t = material.table;
  const std::size_t tables = names_.size();
  if (!material[NameField()]) {
    return GivenError{material.line, material.column(NameField()), "name",
                      "the material has no name", t};
  }
  std::string name = JoinName(material);
  // The refusal the replies would give it.
  std::optional<std::string> refused;
  if (long_names_)
    refused = ShortNameRefusal(name);
  else if (!HeldNameText(name))
    refused = TableNameRefusal(name).value_or("the name is longer than the file holds");
  if (refused) return GivenError{material.line, material.column(NameField()), "name", *refused, t};
  std::optional<std::uint64_t> known = Find(name);
  if (!known) {
    joined_.push_back({PackedMaterial(material), t, material.line});
    in_table_.resize(joined_.size() * tables);
    in_table_[(joined_.size() - 1) * tables + t] = true;
    return std::nullopt;
  }
  const std::size_t at = *known - 1;
  Joined& joined = joined_[at];
  if (joined.latest_table == t) {
    return GivenError{material.line, material.column(NameField()), "name",
                      NameTwiceMessage(name, names_[t], joined.latest_line), t};
  }
  GivenMaterial into = joined.material.Unpacked();
  for (const MaterialField& field : MaterialFields()) {
    const std::optional<std::string>& value = material[field];
    if (!value || &field == &NameField()) continue;
    std::size_t slot = GivenMaterial::Slot(field);
    const Spot here{*value, t, material.line, material.column(field), material.origin};
    ReadValue incoming = AsRead(field, *value);
    if (into.values[slot]) {
      ReadValue held = AsRead(field, *into.values[slot]);
      if (held.known && incoming.known) {
        const Spot kept{*into.values[slot], into.table_of(field), into.line_of(field),
                        into.column(field), into.origin_of(field)};
        // Two values of one origin must agree, the one kept and those set aside.
        if (kept.origin == here.origin && held.value != incoming.value)
          return Conflict(field, name, kept, here);
        bool aside_of_origin = false;
        for (const SetAsideValue& aside : into.set_aside) {
          if (aside.slot != slot || aside.origin != here.origin) continue;
          aside_of_origin = true;
          if (AsRead(field, aside.value).value != incoming.value)
            return Conflict(field, name,
                            {aside.value, aside.table, aside.line, aside.column, aside.origin},
                            here);
        }
        if (!Outranks(here.origin, kept.origin)) {
          if (held.value != incoming.value && !aside_of_origin)
            into.set_aside.push_back(
                {slot, *value, here.origin, here.table, here.line, here.column});
          continue;
        }
        if (held.value != incoming.value)
          into.set_aside.push_back(
              {slot, std::string(kept.value), kept.origin, kept.table, kept.line, kept.column});
      } else if (held.known || !incoming.known) {
        continue; // the known value stays
      }
    }
    into.values[slot] = value;
    into.columns[slot] = material.column(field);
    into.lines[slot] = material.line;
    into.tables[slot] = t;
    into.origins[slot] = material.origin;
  }
  for (std::size_t k = 0; k < kLabInputCount; ++k) {
    if (into.inputs[k] || !material.inputs[k]) continue;
    into.inputs[k] = material.inputs[k];
    into.input_columns[k] = material.input_columns[k];
    into.input_origins[k] = material.input_origins[k];
  }
  into.hinted.insert(into.hinted.end(), material.hinted.begin(), material.hinted.end());
  joined = {PackedMaterial(into), t, material.line};
  in_table_[at * tables + t] = true;
  return std::nullopt;
}

std::optional<GivenError> TableJoin::Finish() const {
  const std::size_t tables = names_.size();
  if (!allow_missing_) {
    for (std::size_t i = 0; i < joined_.size(); ++i) {
      for (std::size_t t = 0; t < tables; ++t) {
        if (in_table_[i * tables + t]) continue;
        GivenMaterial material = joined_[i].material.Unpacked();
        return GivenError{material.line, material.column(NameField()), "name",
                          "the material " + QuotedValue(JoinName(material)) + " of " +
                              names_[material.table] + " is not in " + names_[t] +
                              " (--allow-missing builds it from the tables that have it)",
                          material.table};
      }
    }
  }
  return std::nullopt;
}

std::variant<std::vector<GivenMaterial>, GivenError>
JoinTables(std::span<const std::vector<GivenMaterial>> tables, std::span<const std::string> names,
           bool allow_missing) {
  TableJoin join({names.begin(), names.end()}, allow_missing);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    for (GivenMaterial material : tables[t]) {
      material.table = t;
      if (auto error = join.Add(material)) return *error;
    }
  }
  if (auto error = join.Finish()) return *error;
  std::vector<GivenMaterial> joined;
  for (std::size_t i = 0; i < join.size(); ++i)
    joined.push_back(join[i]);
  return joined;
}

} // namespace soil
