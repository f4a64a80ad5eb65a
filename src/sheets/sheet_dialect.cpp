/*
 * Works out how a text sheet is written: which delimiter parts its cells, whether the bytes are a
 * workbook instead, and how the marks in a number are to be read. The delimiter is judged from the
 * first line alone, while numbers are handled cell by cell with the marks the caller passes in. A
 * cell is first split into sign, digits and exponent, then its marks are checked against the
 * declared decimal and thousands marks. The result is either text with a decimal point or an error
 * saying why the reading is in doubt. No state is kept between calls.
 */
#include "sheets/sheet_dialect.h"

#include <algorithm>

namespace soil {

namespace {

// The cells of the first line split by `delimiter`, outside quotes.
std::size_t CellsOfFirstLine(std::string_view bytes, char delimiter) {
  // Starts at one because n delimiters part n + 1 cells; empty input therefore counts as one cell.
  std::size_t cells = 1;
  bool quoted = false;
  for (char c : bytes) {
    // A doubled quote inside a quoted cell flips this twice and so leaves it unchanged. Delimiters
    // and line breaks between quotes are skipped, so a quoted header may span lines.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == delimiter) ++cells;
  }
  return cells;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

// Matches exactly, case included: "Comma" gives nothing.
std::optional<Delimiter> DelimiterNamed(std::string_view name) {
  if (name == "," || name == "comma") return Delimiter::kComma;
  if (name == ";" || name == "semicolon") return Delimiter::kSemicolon;
  if (name == "\t" || name == "tab") return Delimiter::kTab;
  return std::nullopt;
}

Delimiter DetectDelimiter(std::string_view bytes) {
  Delimiter best = Delimiter::kComma;
  std::size_t most = 0;
  for (Delimiter delimiter : {Delimiter::kComma, Delimiter::kSemicolon, Delimiter::kTab}) {
    std::size_t cells = CellsOfFirstLine(bytes, static_cast<char>(delimiter));
    // Strictly greater, so a tie keeps the earlier candidate: a one-column sheet counts 1 for each
    // delimiter and stays with the comma. "name;sand;clay" counts 1 for the comma and 3 for the
    // semicolon, which wins.
    if (cells > most) {
      most = cells;
      best = delimiter;
    }
  }
  return best;
}

// Tests for the signature that opens a ZIP archive, the container of .xlsx files; other ZIP files
// pass as well.
bool IsWorkbook(std::string_view bytes) {
  return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

namespace {

// The parts of a number's text with both marks still in it: its sign, its
// digits and marks before an exponent, and the exponent.
struct MarkedNumber {
  std::string_view sign;
  std::string_view digits; ///< digits, points and commas, at least one digit
  std::string_view exponent;
};

// Gives nothing for text that is not shaped like a number, such as "n/a" or "5 cm". Only the
// exponent's first letter is checked here, and the marks may stand in any order. The parts are
// views into `text`, which must outlive them.
std::optional<MarkedNumber> SplitMarked(std::string_view text) {
  MarkedNumber number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  number.sign = text.substr(0, i);
  const std::size_t first = i;
  bool digit = false;
  while (i < text.size() && (IsDigit(text[i]) || text[i] == '.' || text[i] == ',')) {
    digit = digit || IsDigit(text[i]);
    ++i;
  }
  if (!digit) return std::nullopt;
  number.digits = text.substr(first, i - first);
  number.exponent = text.substr(i);
  if (!number.exponent.empty() && number.exponent[0] != 'e' && number.exponent[0] != 'E')
    return std::nullopt;
  return number;
}

// The integer part parted by `separator` into groups of three digits after
// a first of one to three: "1.420", "12.345.678".
bool GroupsOfThree(std::string_view whole, char separator) {
  std::size_t at = whole.find(separator);
  // Also rejects text without the separator, since npos is greater than 3.
  if (at == 0 || at > 3) return false;
  while (at != std::string_view::npos) {
    std::size_t next = whole.find(separator, at + 1);
    std::size_t group = (next == std::string_view::npos ? whole.size() : next) - at - 1;
    if (group != 3) return false;
    at = next;
  }
  return std::all_of(whole.begin(), whole.end(),
                     [separator](char c) { return IsDigit(c) || c == separator; });
}

std::string Without(std::string_view text, char c) {
  std::string out;
  for (char d : text)
    if (d != c) out += d;
  return out;
}

std::string_view MarkName(char mark) {
  return mark == '.' ? "point" : "comma";
}

} // namespace

// Blank cells and text that is no number come back as they are, for the caller to judge.
std::variant<std::string, DecimalMarkError> WithDecimalPoint(std::string_view cell,
                                                             const NumberMarks& marks) {
  const std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::string(cell);
  const std::size_t last = cell.find_last_not_of(" \t");
  const std::string_view text = cell.substr(first, last - first + 1);
  std::optional<MarkedNumber> number = SplitMarked(text);
  const char other = marks.decimal == '.' ? ',' : '.';
  if (!number || number->digits.find(other) == std::string_view::npos) {
    // No other mark: the decimal mark, if it is the comma, becomes a point.
    std::string out(cell);
    // Only a lone comma is replaced: "0,33" becomes "0.33", but "1,234,567" keeps its commas.
    const std::size_t comma = out.find(',');
    if (number && marks.decimal == ',' && comma != std::string::npos &&
        out.find(',', comma + 1) == std::string::npos)
      out[comma] = '.';
    return out;
  }
  const std::string_view digits = number->digits;
  const std::size_t decimal_at = digits.find(marks.decimal);
  const std::string_view whole = digits.substr(0, decimal_at);
  // With decimal ',' and thousands '.', "1.420,5" has the whole part "1.420" and becomes "1420.5".
  // "12,3.4" fails, as no separator may follow the decimal mark.
  if (marks.thousands == other) {
    if (!GroupsOfThree(whole, other) ||
        (decimal_at != std::string_view::npos &&
         digits.substr(decimal_at + 1).find_first_of(".,") != std::string_view::npos))
      return DecimalMarkError{"the thousands separator '" + std::string(1, other) +
                              "' does not part groups of three digits before the decimal " +
                              std::string(MarkName(marks.decimal))};
    std::string out = std::string(number->sign) + Without(whole, other);
    if (decimal_at != std::string_view::npos)
      out += "." + std::string(digits.substr(decimal_at + 1));
    return out + std::string(number->exponent);
  }
  if (decimal_at != std::string_view::npos)
    return DecimalMarkError{"both '.' and ',' in a number: which is the decimal mark cannot be "
                            "told"};
  const std::string with = "in a sheet with decimal " + std::string(MarkName(marks.decimal)) + "s";
  const std::string option = marks.decimal == ',' ? "--thousands ." : "--thousands ,";
  const std::string as_decimal = marks.decimal == ',' ? "--thousands ," : "--decimal-comma";
  // "1.420" in a decimal-comma sheet fits both readings, 1420 and 1.42, so it is an error that
  // shows both instead of a silent choice. "0.33" has no group of three and falls through to the
  // plainer message below.
  if (GroupsOfThree(digits, other) && number->exponent.empty()) {
    std::string one = std::string(number->sign) + Without(digits, other);
    std::string decimal(digits);
    std::replace(decimal.begin(), decimal.end(), other, '.');
    // The digits hold at least one mark here, so stripping zeros stops at the point at the latest:
    // "100.000" becomes "100." and then "100".
    decimal.erase(decimal.find_last_not_of('0') + 1); // 1.420 is 1.42
    if (decimal.back() == '.') decimal.pop_back();
    return DecimalMarkError{
        with + ", is the " + std::string(MarkName(other)) + " a thousands separator (" + one +
        ") or a decimal " + std::string(MarkName(other)) + " (" + std::string(number->sign) +
        decimal + ")? " + option + " reads it as the first, " + as_decimal + " as the second"};
  }
  return DecimalMarkError{"a decimal " + std::string(MarkName(other)) + " " + with + ": " +
                          as_decimal + " reads it as one"};
}

} // namespace soil
