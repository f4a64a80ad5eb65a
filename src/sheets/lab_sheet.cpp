#include "sheets/lab_sheet.h"

#include <algorithm>
#include <array>
#include <map>

#include "schema/material_fields.h"
#include "schema/utf8_text.h"

namespace soil {

namespace {

// The most ignored columns a note names; it counts the others.
constexpr std::size_t kMostNamedIgnored = 20;

// The columns that --percent reads in percent, and the texture parts.
constexpr std::array<std::string_view, 5> kPercentKeys = {"sand", "silt", "clay",
                                                          "organic_fraction", "carbon_content"};
constexpr std::array<std::string_view, 3> kTextureKeys = {"sand", "silt", "clay"};
// The columns of text besides the name: read as they are, with a decimal
// point.
constexpr std::array<std::string_view, 2> kTextKeys = {"classification", "munsell_dry"};

bool Holds(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::optional<std::size_t> FindHeader(std::span<const std::string> header, std::string_view text) {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (TrimCell(header[i]) == TrimCell(text)) return i;
  for (std::size_t i = 0; i < header.size(); ++i)
    if (LooseName(header[i]) == LooseName(text)) return i;
  return std::nullopt;
}

// The unit an option gives the column, joined with the header's.
std::optional<std::string> JoinOptionUnit(HeaderMatch& match, std::string_view header,
                                          const SheetOptions& options) {
  const LabUnit* option = nullptr;
  std::string_view name;
  if (match.column->quantity == LabQuantity::kHead) {
    option = options.head_unit;
    name = "--head-unit";
  } else if (match.column->quantity == LabQuantity::kConductivity) {
    option = options.conductivity_unit;
    name = "--conductivity-unit";
  }
  if (option == nullptr) return std::nullopt;
  if (match.unit_text.empty()) {
    match.unit = option;
    return std::nullopt;
  }
  if (match.unit == option) return std::nullopt;
  return QuotedValue(TrimCell(header)) + ": the header's unit " + ShownValue(match.unit_text) +
         " differs from " + std::string(name) + " " + std::string(option->name);
}

// What the note says of an ignored column after its header: the key it is
// likely meant for, or why the key it names is not read from it.
std::string IgnoredHint(const IgnoredColumn& ignored) {
  if (!ignored.closest) return {};
  const std::string key(*ignored.closest);
  switch (ignored.why) {
  case IgnoredWhy::kMapped:
    return " (--column reads " + key + " from another column)";
  case IgnoredWhy::kOtherCase:
    return " (a one-letter name matches in its case only: give --column " + key + "=" +
           ShownValue(TrimCell(ignored.header)) + " for " + key + ")";
  case IgnoredWhy::kNoKey:
    break;
  }
  return " (did you mean '" + key + "'?)";
}

// The headers of a sheet as a refusal lists them: the first 20, the others
// counted, each showing how it differs from a word it looks like, and an
// ignored one with what the note would say of it.
std::string HeaderList(std::span<const std::string> header,
                       std::span<const IgnoredColumn> ignored) {
  const std::size_t named = std::min(header.size(), kMostNamedIgnored);
  const std::size_t others = header.size() - named;
  std::string list;
  auto next = ignored.begin();
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) list += i + 1 == named && others == 0 ? " and " : ", ";
    list += QuotedWithCodePoints(TrimCell(header[i]));
    while (next != ignored.end() && next->column < i + 1)
      ++next;
    if (next != ignored.end() && next->column == i + 1) list += IgnoredHint(*next);
  }
  if (others > 0) list += " and " + std::to_string(others) + " more";
  return list;
}

using HeaderResult =
    std::variant<std::pair<std::vector<HeaderMatch>, std::vector<IgnoredColumn>>, CsvError>;

HeaderResult MatchColumns(const std::vector<std::string>& header, std::uint64_t line,
                          SheetKind kind, const SheetOptions& options) {
  std::vector<HeaderMatch> columns(header.size());
  std::vector<bool> mapped(header.size());
  std::vector<IgnoredColumn> ignored;
  for (const auto& [key, text] : options.columns) {
    std::string option = "--column ";
    option += key;
    option += "=";
    option += text;
    const SheetColumn* column = SheetColumnOfKey(key, kind);
    if (column == nullptr || column->key == kLineKey)
      return CsvError{
          line, 0, option + ": " + QuotedValue(key) + " is no key; the keys are " + KeyList(kind)};
    std::optional<std::size_t> at = FindHeader(header, text);
    if (!at)
      return CsvError{line, 0, option + ": no column " + QuotedValue(text) + " in the header"};
    if (mapped[*at])
      return CsvError{line, *at + 1,
                      option + ": the column is mapped to " +
                          std::string(columns[*at].column->key) + " already"};
    auto match = UnitOfMappedHeader(header[*at], *column);
    if (auto* error = std::get_if<std::string>(&match)) return CsvError{line, *at + 1, *error};
    columns[*at] = std::get<HeaderMatch>(match);
    mapped[*at] = true;
  }
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (mapped[i]) continue;
    auto match = MatchHeader(header[i], kind);
    if (auto* error = std::get_if<std::string>(&match)) return CsvError{line, i + 1, *error};
    HeaderMatch& matched = std::get<HeaderMatch>(match);
    if (matched.column != nullptr && matched.column->key == kLineKey) continue; // an export's
    auto mapped_key = [&](const SheetColumn* column) {
      return column != nullptr &&
             std::any_of(options.columns.begin(), options.columns.end(),
                         [&](const auto& mapping) { return mapping.first == column->key; });
    };
    const SheetColumn* named = matched.column != nullptr ? matched.column : matched.other_case;
    if (matched.column == nullptr || mapped_key(named)) {
      // Only the columns the note names get a closest key: a header of
      // thousands of columns is no reason to compare each with every name.
      IgnoredColumn column{i + 1, header[i], std::nullopt, IgnoredWhy::kNoKey};
      if (mapped_key(named)) {
        column.closest = named->key;
        column.why = IgnoredWhy::kMapped;
      } else if (named != nullptr) {
        column.closest = named->key;
        column.why = IgnoredWhy::kOtherCase;
      } else if (ignored.size() < kMostNamedIgnored) {
        column.closest = ClosestKey(header[i], kind);
      }
      ignored.push_back(std::move(column));
      continue;
    }
    columns[i] = std::move(matched);
  }
  std::map<const SheetColumn*, std::size_t> first_of_column;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (columns[i].column == nullptr) continue;
    if (auto [first, added] = first_of_column.emplace(columns[i].column, i); !added) {
      const std::size_t j = first->second;
      if (TrimCell(header[i]) == TrimCell(header[j]))
        return CsvError{line, i + 1,
                        "the column " + QuotedValue(TrimCell(header[i])) +
                            " stands twice, first in column " + std::to_string(j + 1)};
      return CsvError{line, i + 1,
                      "the columns " + QuotedValue(TrimCell(header[j])) + " and " +
                          QuotedValue(TrimCell(header[i])) + " are both " +
                          std::string(columns[i].column->key)};
    }
    if (auto error = JoinOptionUnit(columns[i], header[i], options))
      return CsvError{line, i + 1, *error};
  }
  if (options.strict_columns && !ignored.empty()) {
    const IgnoredColumn& first = ignored.front();
    return CsvError{line, first.column,
                    "unknown column " + QuotedValue(TrimCell(first.header)) + IgnoredHint(first) +
                        "; the keys are " + KeyList(kind)};
  }
  return std::pair{std::move(columns), std::move(ignored)};
}

// The cell of a number column in the held unit; an error message otherwise.
std::variant<std::string, std::string> HeldCell(std::string_view cell, const HeaderMatch& match,
                                                SheetKind kind, const SheetOptions& options,
                                                bool decimal_comma) {
  using Result = std::variant<std::string, std::string>;
  auto refused = [](std::string message) {
    return Result(std::in_place_index<1>, std::move(message));
  };
  std::string_view key = match.column->key;
  std::string what = kind == SheetKind::kPoints ? "the " + std::string(key) + " " : "";
  auto pointed = WithDecimalPoint(cell, decimal_comma);
  if (auto* error = std::get_if<DecimalMarkError>(&pointed))
    return refused(what + QuotedValue(TrimCell(cell)) + ": " + error->message);
  std::string& text = std::get<std::string>(pointed);
  if (Holds(kTextKeys, key)) return Result(std::in_place_index<0>, std::move(text));
  std::optional<double> value = ParseCsvNumber(text);
  if (!value) return refused(what + QuotedValue(TrimCell(cell)) + " is not a number");
  const MaterialField* field = FieldOfKey(key);
  if (kind == SheetKind::kMaterials &&
      (field != nullptr ? IsUnknown(*field, *value) : IsUnknownInput(*value)))
    return Result(std::in_place_index<0>, std::move(text)); // unknown, in any unit
  const LabUnit* unit = match.unit;
  if (unit == nullptr && match.unit_text.empty() && options.percent && Holds(kPercentKeys, key))
    unit = LabUnitNamed("%", LabQuantity::kFraction);
  if (unit == nullptr) {
    if (match.unit_text.empty() && Holds(kTextureKeys, key) && *value > 1)
      return refused(QuotedValue(TrimCell(cell)) +
                     " is above 1: are these percents? give --percent or a header unit");
    return Result(std::in_place_index<0>, std::move(text));
  }
  if (unit->log10_head && *value > kHighestPF) return refused("a pF above 7.5");
  std::optional<std::string> held = ConvertToHeld(text, *unit);
  if (!held) return refused(std::string(match.column->what) + " beyond any soil's");
  return Result(std::in_place_index<0>, std::move(*held));
}

std::optional<std::size_t> ColumnOfKey(std::span<const HeaderMatch> columns, std::string_view key) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].column != nullptr && columns[i].column->key == key) return i;
  return std::nullopt;
}

} // namespace

std::string AboutColumn(std::string_view header, std::string_view key, std::string message) {
  if (TrimCell(header) == key) return message;
  return QuotedValue(TrimCell(header)) + ": " + message;
}

LabSheetReader::LabSheetReader(CsvSource source, SheetKind kind, SheetOptions options)
    : reader_(std::move(source)), kind_(kind), options_(std::move(options)) {}

std::optional<CsvError> LabSheetReader::ReadHeader() {
  std::string_view first = reader_.FirstBytes();
  if (IsWorkbook(first)) return error_ = CsvError{1, 0, std::string(kWorkbookMessage)};
  Delimiter delimiter = options_.delimiter.value_or(DetectDelimiter(first));
  reader_.SetDelimiter(static_cast<char>(delimiter));
  decimal_comma_ = options_.decimal_comma || delimiter == Delimiter::kSemicolon;
  if (auto error = reader_.ReadHeader()) return error_ = *error;
  auto matched = MatchColumns(reader_.header(), reader_.header_line(), kind_, options_);
  if (auto* error = std::get_if<CsvError>(&matched)) return error_ = *error;
  auto& [columns, ignored] = std::get<0>(matched);
  columns_ = std::move(columns);
  ignored_ = std::move(ignored);
  if (!ColumnOf("name"))
    return error_ =
               CsvError{reader_.header_line(), 0,
                        "no column is a name: the header reads " +
                            HeaderList(reader_.header(), ignored_) + "; give --column name=HEADER"};
  return std::nullopt;
}

std::optional<std::size_t> LabSheetReader::ColumnOf(std::string_view key) const {
  return ColumnOfKey(columns_, key);
}

bool LabSheetReader::Next(CsvRow& row) {
  if (error_) return false;
  if (!reader_.Next(row)) {
    if (reader_.error()) error_ = reader_.error();
    return false;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const HeaderMatch& match = columns_[i];
    if (match.column == nullptr || match.column->key == "name" || match.column->key == kSourceKey)
      continue;
    std::string& cell = row.cells[i];
    if (TrimCell(cell).empty()) continue;
    auto held = HeldCell(cell, match, kind_, options_, decimal_comma_);
    if (auto* error = std::get_if<1>(&held)) {
      error_ =
          CsvError{row.line, i + 1, AboutColumn(header()[i], match.column->key, std::move(*error))};
      return false;
    }
    cell = std::move(std::get<0>(held));
  }
  return true;
}

std::optional<std::size_t> LabSheet::ColumnOf(std::string_view key) const {
  return ColumnOfKey(columns, key);
}

std::variant<LabSheet, CsvError> ReadLabSheet(std::string_view bytes, SheetKind kind,
                                              const SheetOptions& options) {
  LabSheetReader reader(CsvBytes(bytes), kind, options);
  if (auto error = reader.ReadHeader()) return *error;
  LabSheet sheet{reader.header(), reader.columns(), reader.header_line(), {}, reader.ignored()};
  CsvRow row;
  while (reader.Next(row))
    sheet.rows.push_back(row);
  if (reader.error()) return *reader.error();
  return sheet;
}

std::string IgnoredColumnsNote(std::span<const IgnoredColumn> ignored) {
  if (ignored.empty()) return {};
  if (ignored.size() == 1) {
    const IgnoredColumn& only = ignored.front();
    return "note: column " + QuotedValue(TrimCell(only.header)) + " ignored" + IgnoredHint(only) +
           "\n";
  }
  std::string note = "note: columns ";
  const std::size_t named = std::min(ignored.size(), kMostNamedIgnored);
  const std::size_t others = ignored.size() - named;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) note += i + 1 == named && others == 0 ? " and " : ", ";
    note += QuotedValue(TrimCell(ignored[i].header)) + IgnoredHint(ignored[i]);
  }
  if (others > 0) note += " and " + std::to_string(others) + " more";
  return note + " ignored\n";
}

std::string KeyList(SheetKind kind) {
  std::vector<std::string_view> keys;
  for (const SheetColumn& column : SheetColumns(kind))
    if (column.key != kLineKey) keys.push_back(column.key);
  std::string list;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) list += i + 1 == keys.size() ? " and " : ", ";
    list += keys[i];
  }
  return list;
}

} // namespace soil
