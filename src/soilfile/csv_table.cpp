#include "soilfile/csv_table.h"

#include <algorithm>
#include <charconv>

namespace soil {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The cells of the table, row by row, with the line each row starts on.
class CsvScanner {
public:
  CsvScanner(std::string_view bytes, char delimiter) : bytes_(bytes), delimiter_(delimiter) {
    if (bytes_.starts_with(kByteOrderMark)) bytes_.remove_prefix(kByteOrderMark.size());
  }

  bool AtEnd() const { return at_ == bytes_.size(); }

  /// Reads one row into `row`; an error when a quoted field is malformed.
  std::optional<CsvError> NextRow(CsvRow& row) {
    row.line = line_;
    row.cells.assign(1, std::string());
    for (;;) {
      if (AtEnd()) return std::nullopt;
      char c = bytes_[at_];
      if (c == '\n' || (c == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n')) {
        at_ += c == '\r' ? 2 : 1;
        ++line_;
        return std::nullopt;
      }
      if (c == delimiter_) {
        ++at_;
        row.cells.emplace_back();
        continue;
      }
      if (c == '"') {
        if (!row.cells.back().empty())
          return Error(row, "a quote inside a field that does not start with one");
        if (auto error = Quoted(row)) return error;
        continue;
      }
      row.cells.back() += c;
      ++at_;
    }
  }

private:
  CsvError Error(const CsvRow& row, std::string message) const {
    return {line_, row.cells.size(), std::move(message)};
  }

  // A quoted field: up to the closing quote, which must end the field.
  std::optional<CsvError> Quoted(CsvRow& row) {
    std::uint64_t opened = line_;
    ++at_;
    std::string& cell = row.cells.back();
    for (;;) {
      if (AtEnd()) return CsvError{opened, row.cells.size(), "a quoted field that is never closed"};
      char c = bytes_[at_++];
      if (c == '\n') ++line_;
      if (c != '"') {
        cell += c;
        continue;
      }
      if (at_ < bytes_.size() && bytes_[at_] == '"') {
        cell += '"'; // a doubled quote stands for one
        ++at_;
        continue;
      }
      break;
    }
    bool ends = AtEnd() || bytes_[at_] == delimiter_ || bytes_[at_] == '\n' ||
                (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n');
    if (!ends) return Error(row, "text after the closing quote of a field");
    return std::nullopt;
  }

  std::string_view bytes_;
  char delimiter_;
  std::size_t at_ = 0;
  std::uint64_t line_ = 1;
};

bool AllEmpty(const CsvRow& row) {
  return std::all_of(row.cells.begin(), row.cells.end(),
                     [](const std::string& cell) { return cell.empty(); });
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

std::variant<CsvTable, CsvError> ParseCsv(std::string_view bytes, char delimiter) {
  CsvScanner scanner(bytes, delimiter);
  CsvTable table;
  bool have_header = false;
  CsvRow row;
  while (!scanner.AtEnd()) {
    if (auto error = scanner.NextRow(row)) return *error;
    if (AllEmpty(row)) continue;
    if (!have_header) {
      table.header = std::move(row.cells);
      table.header_line = row.line;
      have_header = true;
      continue;
    }
    if (row.cells.size() != table.header.size()) {
      return CsvError{row.line, std::min(row.cells.size(), table.header.size()) + 1,
                      "the row has " + std::to_string(row.cells.size()) + " cells, the header " +
                          std::to_string(table.header.size())};
    }
    table.rows.push_back(std::move(row));
    row = CsvRow();
  }
  if (!have_header) return CsvError{1, 1, "no header row"};
  return table;
}

std::string_view TrimCell(std::string_view cell) {
  std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

std::optional<double> ParseCsvNumber(std::string_view cell) {
  std::string_view text = TrimCell(cell);
  // The form first, so that from_chars sees nothing it would read otherwise
  // (inf, nan, hexadecimal).
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      ++exponent_digits;
    }
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large is no number; too small is zero, as a double would hold it.
    std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos || text.substr(e + 1).front() != '-') return std::nullopt;
    return text.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string CsvField(std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

} // namespace soil
