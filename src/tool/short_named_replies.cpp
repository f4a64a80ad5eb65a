#include "tool/short_named_replies.h"

#include <cstring>

#include "schema/material_field_rows.h"
#include "schema/utf8_text.h"
#include "sheets/csv_table.h"
#include "sheets/reply_text.h"

namespace soil::tool {

namespace {

// A material held: its line, column, table, then its ID and its lines,
// each after its length, every number in 8 bytes.
void PutNumber(std::string& out, std::uint64_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

std::uint64_t TakeNumber(std::string_view& in) {
  std::uint64_t value = 0;
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return value;
}

// The length of the held material that `in` begins with, once it holds
// all of it; 0 before.
std::size_t WholeLength(std::string_view in) {
  constexpr std::size_t kNumber = sizeof(std::uint64_t);
  std::size_t at = 3 * kNumber;
  for (int part = 0; part < 2; ++part) {
    if (in.size() < at + kNumber) return 0;
    std::string_view length = in.substr(at);
    at += kNumber + TakeNumber(length);
  }
  return in.size() >= at ? at : 0;
}

} // namespace

std::optional<GivenError> ShortNamedReplies::Add(const GivenMaterial& material) {
  auto lines = builder_.AddUnnamed(material);
  if (const auto* error = std::get_if<GivenError>(&lines)) return *error;
  const MaterialField& name = FieldNamed("name");
  const std::string& id = *material[name]; // AddUnnamed refuses a material without
  names_.Count(id);
  std::string bytes;
  PutNumber(bytes, material.line);
  PutNumber(bytes, material.column(name));
  PutNumber(bytes, material.table);
  PutNumber(bytes, id.size());
  bytes += id;
  PutNumber(bytes, std::get<std::string>(lines).size());
  bytes += std::get<std::string>(lines);
  held_.Hold(bytes);
  ++held_count_;
  return std::nullopt;
}

void ShortNamedReplies::EachHeld(const std::function<bool(const Held&)>& each) {
  std::string pending;
  std::size_t at = 0;
  Held held;
  held_.ReadBack([&](std::string_view block) {
    pending.erase(0, at);
    at = 0;
    pending += block;
    while (std::size_t length = WholeLength(std::string_view(pending).substr(at))) {
      std::string_view in = std::string_view(pending).substr(at, length);
      held.line = TakeNumber(in);
      held.column = TakeNumber(in);
      held.table = TakeNumber(in);
      std::size_t id = TakeNumber(in);
      held.id = in.substr(0, id);
      in.remove_prefix(id);
      std::size_t lines = TakeNumber(in);
      held.lines = in.substr(0, lines);
      at += length;
      if (!each(held)) return false;
    }
    return true;
  });
}

std::optional<std::uint64_t> ShortNamedReplies::LineIfSame(std::size_t at, std::string_view id) {
  std::optional<std::uint64_t> line;
  std::size_t count = 0;
  EachHeld([&](const Held& held) {
    if (++count < at) return true;
    if (held.id == id) line = held.line;
    return false;
  });
  return line;
}

std::optional<GivenError> ShortNamedReplies::Name(ReportOutput& out, HeldBackOutput* mapping) {
  if (mapping != nullptr) mapping->Hold("id,name\r\n");
  std::optional<GivenError> error;
  bool first = true;
  EachHeld([&](const Held& held) {
    std::optional<std::string> name = names_.NameOf(held.id);
    const auto refuse = [&](std::string message) {
      error = GivenError{held.line, held.column, "name", std::move(message), held.table};
      return false;
    };
    if (!name)
      return refuse("the ID " + QuotedValue(held.id) + " makes no name: " +
                    std::to_string(kMostNumberedNames) + " names begin with its first two bytes " +
                    "already; give --column name=HEADER for another column");
    std::string comment = *name == held.id ? "" : "!id: " + ShownValue(held.id);
    try {
      out.Out(NameLines(*name, comment, first) + held.lines);
    } catch (const RefusedValue& refused) {
      return refuse(refused.what());
    }
    if (mapping != nullptr) mapping->Hold(CsvField(held.id) + "," + CsvField(*name) + "\r\n");
    first = false;
    return true;
  });
  return error;
}

} // namespace soil::tool
