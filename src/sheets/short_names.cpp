#include "sheets/short_names.h"

#include "schema/name_cell.h"
#include "schema/utf8_text.h"
#include "sheets/reply_text.h"

namespace soil {

namespace {

// The bytes a name holds, and the prefix of an ID that a numbered name
// keeps.
constexpr std::size_t kNameBytes = NameText{}.size();
constexpr std::size_t kNumberedPrefixBytes = 2;

// The longest start of `id` of at most `bytes` bytes that ends between
// two characters (a byte that is no UTF-8 counts as one).
std::string_view Start(std::string_view id, std::size_t bytes) {
  std::size_t end = 0;
  while (end < id.size()) {
    std::size_t length = DecodeUtf8(id, end).length;
    if (length == 0) length = 1;
    if (end + length > bytes) break;
    end += length;
  }
  return id.substr(0, end);
}

// The name as written: without the blanks that pad it, as a cell reads.
std::string_view Written(std::string_view name) {
  return NameOfCell(name).value_or(name);
}

NameText Held(std::string_view name) {
  return HeldNameText(Written(name)).value_or(NameText{});
}

std::string Numbered(std::string_view prefix, std::uint64_t number) {
  std::string name(Written(Start(prefix, kNumberedPrefixBytes)));
  name += static_cast<char>('0' + number / 10);
  name += static_cast<char>('0' + number % 10);
  return name;
}

} // namespace

bool IsOwnName(std::string_view id) {
  return HeldNameText(id) && !NameRefusal(id);
}

std::optional<std::string> ShortNameRefusal(std::string_view id) {
  std::optional<std::string> why = NameRefusal(id);
  if (!why || HeldNameText(Written(id))) return why;
  for (const std::string& name : {std::string(Written(Start(id, kNameBytes))), Numbered(id, 1)}) {
    if (std::optional<std::string> refused = NameRefusal(name))
      return "the ID " + QuotedValue(id) + " makes no name: " + *refused;
  }
  return std::nullopt;
}

void ShortNames::Count(std::string_view id) {
  if (IsOwnName(id)) {
    kept_.Insert(Held(id));
    return;
  }
  const NameText start = Held(Start(id, kNameBytes));
  if (!prefixes_.Insert(start)) repeated_.Insert(start);
}

bool ShortNames::Taken(const NameText& name) const {
  return kept_.Contains(name) || (prefixes_.Contains(name) && !repeated_.Contains(name));
}

std::optional<std::string> ShortNames::NameOf(std::string_view id) {
  if (IsOwnName(id)) return std::string(Written(id));
  const std::string_view start = Start(id, kNameBytes);
  const NameText held = Held(start);
  if (!repeated_.Contains(held) && !kept_.Contains(held)) return std::string(Written(start));
  const NameText prefix = Held(Start(id, kNumberedPrefixBytes));
  for (;;) {
    std::uint64_t number = numbers_.Increment(prefix);
    if (number > static_cast<std::uint64_t>(kMostNumberedNames)) return std::nullopt;
    std::string name = Numbered(id, number);
    if (!Taken(Held(name))) return name;
  }
}

} // namespace soil
