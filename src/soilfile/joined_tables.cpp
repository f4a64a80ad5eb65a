#include "soilfile/joined_tables.h"

#include <map>

#include "soilfile/reply_text.h"

namespace soil {

namespace {

const MaterialField& NameField() {
  return *FieldOfKey("name");
}

// The name a material is joined by: as given, without the blanks that pad it.
std::string JoinName(const GivenMaterial& material) {
  const std::optional<std::string>& name = material[NameField()];
  if (!name) return {};
  return name->substr(0, name->find_last_not_of(' ') + 1);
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
      return {!IsUnknown(held), held};
    }
    if (std::holds_alternative<IntegerFormat>(field.format)) {
      std::int32_t held = WholeNumber(cell);
      return {!IsUnknown(held), static_cast<double>(held)};
    }
  } catch (const RefusedValue&) {
  }
  return {};
}

std::string Place(const std::string& table, std::uint64_t line, std::uint64_t column) {
  return table + " row " + std::to_string(line) + " column " + std::to_string(column);
}

} // namespace

std::variant<std::vector<GivenMaterial>, GivenError>
JoinTables(std::span<const std::vector<GivenMaterial>> tables, std::span<const std::string> names,
           bool allow_missing) {
  std::vector<GivenMaterial> joined;
  std::map<std::string, std::size_t> index; // name -> place in `joined`
  // Where each name stands in each table: its row, 0 where it does not.
  std::vector<std::vector<std::uint64_t>> rows;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    std::map<std::string, std::uint64_t> seen;
    for (const GivenMaterial& material : tables[t]) {
      std::string name = JoinName(material);
      if (!material[NameField()]) {
        return GivenError{material.line, material.column(NameField()), "name",
                          "the material has no name", t};
      }
      auto [at, first] = seen.emplace(name, material.line);
      if (!first) {
        return GivenError{material.line, material.column(NameField()), "name",
                          "the name '" + name + "' stands twice in " + names[t] +
                              ", first in row " + std::to_string(at->second),
                          t};
      }
      auto [entry, added] = index.emplace(name, joined.size());
      if (added) {
        joined.push_back(material);
        rows.emplace_back(tables.size(), 0);
      } else {
        GivenMaterial& into = joined[entry->second];
        for (const MaterialField& field : MaterialFields()) {
          const std::optional<std::string>& value = material[field];
          if (!value || &field == &NameField()) continue;
          std::size_t slot = GivenMaterial::Slot(field);
          ReadValue incoming = AsRead(field, *value);
          if (into.values[slot]) {
            ReadValue held = AsRead(field, *into.values[slot]);
            if (held.known && incoming.known && held.value != incoming.value) {
              return GivenError{
                  material.line, material.column(field), std::string(field.key),
                  "the " + std::string(field.key) + " of '" + name + "' is " + *into.values[slot] +
                      " in " +
                      Place(names[into.table_of(field)], into.line_of(field), into.column(field)) +
                      " and " + *value + " in " +
                      Place(names[t], material.line, material.column(field)),
                  t};
            }
            if (held.known || !incoming.known) continue; // the known value stays
          }
          into.values[slot] = value;
          into.columns[slot] = material.column(field);
          into.lines[slot] = material.line;
          into.tables[slot] = t;
        }
        for (std::size_t k = 0; k < kLabInputCount; ++k) {
          if (into.inputs[k] || !material.inputs[k]) continue;
          into.inputs[k] = material.inputs[k];
          into.input_columns[k] = material.input_columns[k];
        }
        into.hinted.insert(into.hinted.end(), material.hinted.begin(), material.hinted.end());
      }
      rows[entry->second][t] = material.line;
    }
  }
  if (!allow_missing) {
    for (std::size_t i = 0; i < joined.size(); ++i) {
      for (std::size_t t = 0; t < tables.size(); ++t) {
        if (rows[i][t] != 0) continue;
        const GivenMaterial& material = joined[i];
        return GivenError{material.line, material.column(NameField()), "name",
                          "the material '" + JoinName(material) + "' of " + names[material.table] +
                              " is not in " + names[t] +
                              " (--allow-missing builds it from the tables that have it)",
                          material.table};
      }
    }
  }
  return joined;
}

} // namespace soil
