#include "sheets/csv_table.h"

#include <algorithm>
#include <charconv>

#include "sheets/utf16_source.h"

namespace soil {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBlock = 64 * 1024;

bool AllEmpty(const CsvRow& row) {
  return std::all_of(row.cells.begin(), row.cells.end(),
                     [](const std::string& cell) { return cell.empty(); });
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

CsvSource CsvBytes(std::string_view bytes) {
  return [bytes](std::span<char> buffer) mutable {
    std::size_t n = std::min(buffer.size(), bytes.size());
    std::copy_n(bytes.data(), n, buffer.data());
    bytes.remove_prefix(n);
    return n;
  };
}

CsvReader::CsvReader(CsvSource source) : source_(std::move(source)), buffer_(kBlock) {}

// Reads more bytes after those not yet read; false at the end of the source.
bool CsvReader::Fill() {
  if (source_ended_) return false;
  if (at_ > 0) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(at_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= at_;
    at_ = 0;
  }
  std::size_t n = 0;
  try {
    n = source_(std::span<char>(buffer_).subspan(end_));
  } catch (const CsvSourceFault& fault) {
    error_ = CsvError{line_, 0, fault.what()};
  }
  if (n == 0) source_ended_ = true;
  end_ += n;
  return n > 0;
}

int CsvReader::Peek() {
  if (at_ == end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[at_]);
}

int CsvReader::Get() {
  int c = Peek();
  if (c >= 0) {
    ++at_;
    ++bytes_read_;
  }
  return c;
}

bool CsvReader::Fail(std::uint64_t line, std::uint64_t column, std::string message) {
  error_ = CsvError{line, column, std::move(message)};
  return false;
}

// Adds a byte to the row's last cell; false when the cell or the row (its
// cells and the commas between them) grows too long.
bool CsvReader::Append(CsvRow& row, char c, std::uint64_t& row_bytes) {
  std::string& cell = row.cells.back();
  if (cell.size() >= kLongestCsvLine)
    return Fail(row.line, row.cells.size(), "a cell longer than 1 MiB");
  if (row_bytes >= kLongestCsvLine)
    return Fail(row.line, row.cells.size(), "a line longer than 1 MiB");
  cell += c;
  ++row_bytes;
  return true;
}

// A quoted field: up to the closing quote.
bool CsvReader::Quoted(CsvRow& row, std::uint64_t& row_bytes) {
  std::uint64_t opened = line_;
  for (;;) {
    int c = Get();
    if (c < 0 && error_) return false; // the source's fault
    if (c < 0) return Fail(opened, row.cells.size(), "a quoted field that is never closed");
    if (c == '\n') ++line_;
    if (c == '"') {
      if (Peek() != '"') return true;
      Get(); // a doubled quote stands for one
    }
    if (!Append(row, static_cast<char>(c), row_bytes)) return false;
  }
}

// Reads one row, empty or not, into `row`; false at the end of the bytes
// and at a problem.
bool CsvReader::ReadRow(CsvRow& row) {
  row.line = line_;
  row.cells.assign(1, std::string());
  if (Peek() < 0) return false;
  std::uint64_t row_bytes = 0;
  bool after_quote = false; // the last cell was quoted and has ended
  // A first line that never ends but holds lone CRs: a table saved with
  // the old Mac line ends. False, with that problem, when it is one.
  auto cr_only = [&] {
    if (line_ != 1 || !lone_cr_on_first_line_) return false;
    error_ = CsvError{1, 0, "line ends are CR only; save it with LF or CR LF line ends"};
    return true;
  };
  for (;;) {
    int c = Get();
    if (c < 0) return !error_ && !cr_only();
    if (c == '\n' || (c == '\r' && Peek() == '\n')) {
      if (c == '\r') Get();
      ++line_;
      return true;
    }
    if (c == delimiter_) {
      if (++row_bytes > kLongestCsvLine) {
        if (!cr_only()) Fail(row.line, row.cells.size(), "a line longer than 1 MiB");
        return false;
      }
      if (row.cells.size() == kMostCsvCells)
        return Fail(row.line, kMostCsvCells + 1,
                    "a row of more than " + std::to_string(kMostCsvCells) + " cells");
      row.cells.emplace_back();
      after_quote = false;
      continue;
    }
    if (after_quote)
      return Fail(line_, row.cells.size(), "text after the closing quote of a field");
    if (c == '"') {
      if (!row.cells.back().empty())
        return Fail(line_, row.cells.size(), "a quote inside a field that does not start with one");
      if (!Quoted(row, row_bytes)) return false;
      after_quote = true;
      continue;
    }
    if (c == '\r' && line_ == 1) lone_cr_on_first_line_ = true;
    if (!Append(row, static_cast<char>(c), row_bytes)) {
      cr_only();
      return false;
    }
  }
}

// Reads the next row that is not empty into `row`, past the empty ones;
// false at the end of the bytes and at a problem, such as empty lines that
// go on for more than kMostEmptyCsvBytes (endless input, as `yes ''`).
bool CsvReader::ReadFilledRow(CsvRow& row) {
  const std::uint64_t first_line = line_;
  const std::uint64_t start = bytes_read_;
  for (;;) {
    if (!ReadRow(row)) return false;
    if (!AllEmpty(row)) return true;
    if (bytes_read_ - start > kMostEmptyCsvBytes)
      return Fail(first_line, 0, "more than 1 MiB of empty lines");
  }
}

void CsvReader::SkipByteOrderMark() {
  if (started_) return;
  started_ = true;
  auto held = [&] { return std::string_view(buffer_.data() + at_, end_ - at_); };
  while (end_ - at_ < kByteOrderMark.size() && Fill()) {
  }
  if (std::optional<Utf16Order> order = Utf16OrderOf(held())) {
    // Read on through a decoder, from the bytes after the mark.
    source_ = Utf16AsUtf8(std::move(source_), *order, std::string(held().substr(2)), source_ended_);
    at_ = end_ = 0;
    source_ended_ = false;
    while (end_ - at_ < kByteOrderMark.size() && Fill()) {
    }
  }
  // A mark, and a second one that a tool adding one to any file leaves.
  for (int mark = 0; mark < 2; ++mark) {
    if (!held().starts_with(kByteOrderMark)) break;
    at_ += kByteOrderMark.size();
    while (end_ - at_ < kByteOrderMark.size() && Fill()) {
    }
  }
}

std::string_view CsvReader::FirstBytes() {
  SkipByteOrderMark();
  auto held = [&] { return std::string_view(buffer_.data() + at_, end_ - at_); };
  while (held().find('\n') == std::string_view::npos && end_ < buffer_.size() && Fill()) {
  }
  return held();
}

std::optional<CsvError> CsvReader::ReadHeader() {
  SkipByteOrderMark();
  CsvRow row;
  if (!ReadFilledRow(row)) {
    if (!error_) error_ = CsvError{1, 1, "no header row"};
    return error_;
  }
  header_ = std::move(row.cells);
  header_line_ = row.line;
  return std::nullopt;
}

bool CsvReader::Next(CsvRow& row) {
  if (error_) return false;
  if (!ReadFilledRow(row)) return false;
  if (row.cells.size() != header_.size()) {
    return Fail(row.line, std::min(row.cells.size(), header_.size()) + 1,
                "the row has " + std::to_string(row.cells.size()) + " cells, the header " +
                    std::to_string(header_.size()));
  }
  return true;
}

std::variant<CsvTable, CsvError> ParseCsv(std::string_view bytes, char delimiter) {
  CsvReader reader(CsvBytes(bytes));
  reader.SetDelimiter(delimiter);
  if (auto error = reader.ReadHeader()) return *error;
  CsvTable table;
  table.header = reader.header();
  table.header_line = reader.header_line();
  CsvRow row;
  while (reader.Next(row)) {
    table.rows.push_back(std::move(row));
    row = CsvRow();
  }
  if (reader.error()) return *reader.error();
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
  bool quote = std::any_of(text.begin(), text.end(),
                           [](char c) {
                             return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 ||
                                    c == 0x7F;
                           }) ||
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
