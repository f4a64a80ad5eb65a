#include "sheets/sheet_dialect.h"

namespace soil {

namespace {

// The cells of the first line split by `delimiter`, outside quotes.
std::size_t CellsOfFirstLine(std::string_view bytes, char delimiter) {
  std::size_t cells = 1;
  bool quoted = false;
  for (char c : bytes) {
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
    if (cells > most) {
      most = cells;
      best = delimiter;
    }
  }
  return best;
}

bool IsWorkbook(std::string_view bytes) {
  return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

std::variant<std::string, DecimalMarkError> WithDecimalPoint(std::string_view cell,
                                                             bool decimal_comma) {
  std::size_t comma = cell.find(',');
  bool digits = false;
  for (char c : cell)
    digits = digits || IsDigit(c);
  if (comma != std::string_view::npos && cell.find('.') != std::string_view::npos && digits)
    return DecimalMarkError{"both '.' and ',' in a number: which is the decimal mark cannot be "
                            "told"};
  std::string text(cell);
  if (decimal_comma && comma != std::string_view::npos &&
      cell.find(',', comma + 1) == std::string_view::npos)
    text[comma] = '.';
  return text;
}

} // namespace soil
