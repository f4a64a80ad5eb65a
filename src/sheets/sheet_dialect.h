// The dialects spreadsheets save a sheet in: the delimiter between cells
// (a comma, a semicolon or a tab), the decimal mark (a point, or a comma
// where the cells are separated by semicolons), and the workbook a file
// may be instead of text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace soil {

/// The delimiters a sheet may use, as --delimiter names them.
enum class Delimiter : char { kComma = ',', kSemicolon = ';', kTab = '\t' };

/// The delimiter --delimiter names: "," or "comma", ";" or "semicolon",
/// "tab" (or a tab); nothing for any other.
std::optional<Delimiter> DelimiterNamed(std::string_view name);

/// The delimiter that splits the first line of `bytes` into the most cells
/// (quoted text does not count); a comma wins ties, then a semicolon.
Delimiter DetectDelimiter(std::string_view bytes);

/// True for a file that is a zip archive, as a spreadsheet workbook
/// (.xlsx, .ods) is: it starts with the signature "PK\3\4".
bool IsWorkbook(std::string_view bytes);

/// What a workbook's refusal says besides its place.
inline constexpr std::string_view kWorkbookMessage =
    "a spreadsheet workbook, not a table of text: save it as CSV, or convert it with xlsx2csv "
    "(Debian package xlsx2csv)";

/// Why a cell holds no number in either decimal mark.
struct DecimalMarkError {
  std::string message;
};

/// The cell with a decimal comma read as a decimal point, when
/// `decimal_comma`; as it is otherwise. An error for a number with both a
/// point and a comma: which one is the decimal mark cannot be told.
/// Thousands separators are never guessed.
std::variant<std::string, DecimalMarkError> WithDecimalPoint(std::string_view cell,
                                                             bool decimal_comma);

} // namespace soil
