#include "sheets/lab_sheet.h"

#include <algorithm>
#include <array>
#include <map>

#include "schema/material_fields.h"
#include "schema/utf8_text.h"
#include "science/key_ranges.h"
#include "science/texture_fractions.h"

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
  case IgnoredWhy::kOtherHead:
    break;
  }
  return " (did you mean '" + key + "'?)";
}

// The hint of an ignored column: IgnoredHint, or what its head is.
std::string IgnoredWords(const IgnoredColumn& ignored) {
  if (ignored.why == IgnoredWhy::kOtherHead) return " (" + ignored.detail + ")";
  return IgnoredHint(ignored);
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
    if (next != ignored.end() && next->column == i + 1) list += IgnoredWords(*next);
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
    if (matched.column == nullptr && !matched.note.empty()) {
      ignored.push_back({i + 1, header[i], std::nullopt, IgnoredWhy::kOtherHead, matched.note});
      continue;
    }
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
                    "unknown column " + QuotedValue(TrimCell(first.header)) + IgnoredWords(first) +
                        "; the keys are " + KeyList(kind)};
  }
  return std::pair{std::move(columns), std::move(ignored)};
}

// The unit a column's values are read in: the header's, or % for the
// columns --percent reads where the header names none.
const LabUnit* UnitOfColumn(const HeaderMatch& match, const SheetOptions& options) {
  if (match.unit == nullptr && match.unit_text.empty() && options.percent &&
      Holds(kPercentKeys, match.column->key))
    return LabUnitNamed("%", LabQuantity::kFraction);
  return match.unit;
}

// True for a unit that reads a value as its hundredth part.
bool IsPercent(const LabUnit* unit) {
  return unit != nullptr && unit->power_of_ten == -2 &&
         (unit->quantity == LabQuantity::kFraction || unit->quantity == LabQuantity::kWaterContent);
}

// A cell of a number column read: in the held unit, or refused.
struct CellReading {
  std::string held;                   ///< in the held unit, with a decimal point
  std::string pointed;                ///< the cell as written, with a decimal point
  std::optional<double> written;      ///< the number as written, where it is one
  std::optional<std::string> refusal; ///< why the cell is refused
  std::optional<TableMessage> notice; ///< a note or a warning on its value (no place)
};

// `range` is the row of the column's key in the table of ranges (null for
// none).
CellReading HeldCell(std::string_view cell, const HeaderMatch& match, const KeyRange* range,
                     SheetKind kind, const SheetOptions& options, const NumberMarks& marks) {
  CellReading reading;
  auto refused = [&reading](std::string message) {
    reading.refusal = std::move(message);
    return reading;
  };
  std::string_view key = match.column->key;
  std::string what = kind == SheetKind::kPoints ? "the " + std::string(key) + " " : "";
  auto pointed = WithDecimalPoint(cell, marks);
  if (auto* error = std::get_if<DecimalMarkError>(&pointed))
    return refused(what + QuotedValue(TrimCell(cell)) + ": " + error->message);
  std::string& text = std::get<std::string>(pointed);
  reading.pointed = TrimCell(text);
  if (Holds(kTextKeys, key)) {
    reading.held = std::move(text);
    return reading;
  }
  std::optional<double> value = ParseCsvNumber(text);
  if (!value) return refused(what + QuotedValue(TrimCell(cell)) + " is not a number");
  reading.written = value;
  const MaterialField* field = FieldOfKey(key);
  if (kind == SheetKind::kMaterials &&
      (field != nullptr ? IsUnknown(*field, *value) : IsUnknownInput(*value))) {
    reading.held = std::move(text); // unknown, in any unit
    reading.written.reset();
    return reading;
  }
  const LabUnit* unit = UnitOfColumn(match, options);
  if (unit == nullptr) {
    if (match.unit_text.empty() && Holds(kTextureKeys, key) && *value > 1)
      return refused(QuotedValue(TrimCell(cell)) +
                     " is above 1: are these percents? give --percent or a header unit");
    reading.held = std::move(text);
  } else {
    if (unit->log10_head && *value > kHighestPF) return refused("a pF above 7.5");
    std::optional<std::string> held = ConvertToHeld(text, *unit);
    if (!held) return refused(std::string(match.column->what) + " beyond any soil's");
    reading.held = std::move(*held);
  }
  const KeyRange* row = range;
  std::optional<double> held = ParseCsvNumber(reading.held);
  if (row == nullptr || !held) return reading;
  // A column of negated values is read as their magnitude (points_table.h).
  const double judged = row->negated_column && *held < 0 ? -*held : *held;
  const double written = row->negated_column && *value < 0 ? -*value : *value;
  RangeVerdict verdict = JudgeValue(*row, judged, written, unit);
  if (verdict.kind == RangeVerdictKind::kImpossible) return refused(what + verdict.Message());
  if (verdict.kind == RangeVerdictKind::kUnusual)
    reading.notice =
        TableMessage{0, 0, verdict.warning ? TableSeverity::kWarning : TableSeverity::kNote,
                     what + verdict.Message()};
  return reading;
}

std::optional<std::size_t> ColumnOfKey(std::span<const HeaderMatch> columns, std::string_view key) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].column != nullptr && columns[i].column->key == key) return i;
  return std::nullopt;
}

} // namespace

OptionReading ReadOptionValue(std::string_view key, std::string_view text,
                              const SheetOptions& options) {
  OptionReading out;
  const SheetColumn* column = SheetColumnOfKey(key, SheetKind::kMaterials);
  if (column == nullptr || key == "name" || TrimCell(text).empty()) {
    out.held = text;
    return out;
  }
  HeaderMatch match{column, nullptr, {}};
  CellReading reading =
      HeldCell(text, match, KeyRangeOf(key), SheetKind::kMaterials, options, NumberMarks{});
  out.held = std::move(reading.held);
  out.refusal = std::move(reading.refusal);
  out.notice = std::move(reading.notice);
  return out;
}

std::string AboutColumn(std::string_view header, std::string_view key, std::string message) {
  if (TrimCell(header) == key) return message;
  return QuotedValue(TrimCell(header)) + ": " + message;
}

LabSheetReader::LabSheetReader(CsvSource source, SheetKind kind, SheetOptions options,
                               TableMessageSink sink)
    : reader_(std::move(source)), kind_(kind), options_(std::move(options)),
      sink_(std::move(sink)) {}

bool LabSheetReader::Tell(TableMessage message) {
  if (message.severity != TableSeverity::kError) {
    if (sink_) sink_(message);
    return true;
  }
  if (!sink_) {
    error_ = CsvError{message.line, message.column, std::move(message.text)};
    return false;
  }
  if (!sink_(message)) {
    stopped_ = true;
    return false;
  }
  return true;
}

std::optional<CsvError> LabSheetReader::ReadHeader() {
  std::string_view first = reader_.FirstBytes();
  if (IsWorkbook(first)) return error_ = CsvError{1, 0, std::string(kWorkbookMessage)};
  Delimiter delimiter = options_.delimiter.value_or(DetectDelimiter(first));
  reader_.SetDelimiter(static_cast<char>(delimiter));
  const bool decimal_comma = options_.thousands
                                 ? *options_.thousands == '.'
                                 : options_.decimal_comma || delimiter == Delimiter::kSemicolon;
  marks_ = NumberMarks{decimal_comma ? ',' : '.', options_.thousands};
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
  floors_.resize(columns_.size());
  ranges_.resize(columns_.size());
  written_.resize(columns_.size());
  for (std::size_t p = 0; p < kTextureKeys.size(); ++p)
    texture_columns_[p] = ColumnOf(kTextureKeys[p]);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const HeaderMatch& match = columns_[i];
    if (match.column == nullptr) continue;
    ranges_[i] = KeyRangeOf(match.column->key);
    if (!match.note.empty())
      Tell({reader_.header_line(), i + 1, TableSeverity::kNote,
            "column " + QuotedValue(TrimCell(header()[i])) + " read as " +
                std::string(match.column->key) + ": " + match.note});
    const KeyRange* row = ranges_[i];
    if (row != nullptr && row->floor != PercentFloor::kNone &&
        IsPercent(UnitOfColumn(match, options_)))
      floors_[i] = FloorOfColumn{};
  }
  return std::nullopt;
}

std::optional<std::size_t> LabSheetReader::ColumnOf(std::string_view key) const {
  return ColumnOfKey(columns_, key);
}

// Sand, silt and clay in percent that add up to the whole as fractions:
// the header's % (or --percent) is wrong, and the sum rule's message says
// how to mend it.
void LabSheetReader::CheckTexture(const CsvRow& row, const std::vector<std::string>& written,
                                  bool& refused) {
  std::array<std::size_t, 3> at{};
  std::array<std::string_view, 3> held;
  std::array<std::string_view, 3> as_written;
  bool from_option = false;
  for (std::size_t p = 0; p < 3; ++p) {
    const std::optional<std::size_t>& column = texture_columns_[p];
    if (!column || written[*column].empty()) return;
    const HeaderMatch& match = columns_[*column];
    const LabUnit* unit = UnitOfColumn(match, options_);
    if (!IsPercent(unit)) return;
    from_option = from_option || match.unit == nullptr;
    at[p] = *column;
    held[p] = row.cells[*column];
    as_written[p] = written[*column];
  }
  auto read = ReadTexture(held, TextureScale::kFraction, TextureSum::kCheck);
  const auto* error = std::get_if<TextureError>(&read);
  if (error == nullptr || !error->off_the_whole) return;
  if (!std::holds_alternative<Texture>(
          ReadTexture(as_written, TextureScale::kFraction, TextureSum::kCheck)))
    return;
  refused = true;
  Tell({row.line, at[0] + 1, TableSeverity::kError,
        error->message + ": are these fractions? " +
            (from_option ? "drop --percent" : "drop the % from the header")});
}

LabSheetReader::RowRead LabSheetReader::ReadRow(CsvRow& row) {
  if (!reader_.Next(row)) {
    if (reader_.error()) {
      error_ = reader_.error();
    } else if (!ended_) {
      ended_ = true;
      EndOfTable();
    }
    return RowRead::kEnd;
  }
  ++rows_;
  bool refused = false;
  std::vector<std::string>& written = written_;
  for (std::string& text : written)
    text.clear();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const HeaderMatch& match = columns_[i];
    if (match.column == nullptr || match.column->key == "name" || match.column->key == kSourceKey)
      continue;
    std::string& cell = row.cells[i];
    if (TrimCell(cell).empty()) continue;
    CellReading reading = HeldCell(cell, match, ranges_[i], kind_, options_, marks_);
    if (reading.refusal) {
      refused = true;
      if (!Tell({row.line, i + 1, TableSeverity::kError,
                 AboutColumn(header()[i], match.column->key, std::move(*reading.refusal))}))
        return RowRead::kEnd;
      continue;
    }
    if (reading.notice) {
      reading.notice->line = row.line;
      reading.notice->column = i + 1;
      reading.notice->text = AboutColumn(header()[i], match.column->key, reading.notice->text);
      Tell(std::move(*reading.notice));
    }
    if (std::optional<FloorOfColumn>& floor = floors_[i]; floor && reading.written) {
      if (!floor->any) floor->first_line = row.line;
      floor->any = true;
      floor->all_at_most_one = floor->all_at_most_one && *reading.written <= 1;
    }
    written[i] = std::move(reading.pointed);
    cell = std::move(reading.held);
  }
  if (!refused && kind_ == SheetKind::kMaterials) CheckTexture(row, written, refused);
  if (error_ || stopped_) return RowRead::kEnd;
  return refused ? RowRead::kRefused : RowRead::kRow;
}

// Every column of a water content in a percent unit at most 1 throughout,
// where the table holds no such column with a value above 1 (a residual
// water content and theta_1500 count only together with the others).
void LabSheetReader::EndOfTable() {
  bool any_floor = false;
  for (std::size_t i = 0; i < floors_.size(); ++i) {
    const std::optional<FloorOfColumn>& floor = floors_[i];
    if (!floor || !floor->any) continue;
    if (!floor->all_at_most_one) return;
    any_floor = any_floor || ranges_[i]->floor == PercentFloor::kFloor;
  }
  if (!any_floor) return;
  for (std::size_t i = 0; i < floors_.size(); ++i) {
    const std::optional<FloorOfColumn>& floor = floors_[i];
    if (!floor || !floor->any || ranges_[i]->floor != PercentFloor::kFloor) continue;
    if (!Tell({floor->first_line, i + 1, TableSeverity::kError,
               "every value of " + QuotedValue(TrimCell(header()[i])) +
                   " is at most 1: are they fractions? drop the % from the header"}))
      return;
  }
}

bool LabSheetReader::Next(CsvRow& row) {
  while (!error_ && !stopped_) {
    switch (ReadRow(row)) {
    case RowRead::kRow:
      return true;
    case RowRead::kRefused:
      continue;
    case RowRead::kEnd:
      return false;
    }
  }
  return false;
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
    return "note: column " + QuotedValue(TrimCell(only.header)) + " ignored" + IgnoredWords(only) +
           "\n";
  }
  std::string note = "note: columns ";
  const std::size_t named = std::min(ignored.size(), kMostNamedIgnored);
  const std::size_t others = ignored.size() - named;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) note += i + 1 == named && others == 0 ? " and " : ", ";
    note += QuotedValue(TrimCell(ignored[i].header)) + IgnoredWords(ignored[i]);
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
