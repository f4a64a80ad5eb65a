// The dialects spreadsheets save a sheet in: the delimiter between cells
// (a comma, a semicolon or a tab), the decimal mark (a point, or a comma
// where the cells are separated by semicolons) and a thousands separator
// where the user names one, and the workbook a file may be instead of
// text.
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

/// The marks of a sheet's numbers: the decimal mark, a point or a comma,
/// and, where the user names one (--thousands), the thousands separator,
/// the other of the two.
struct NumberMarks {
  char decimal = '.';
  std::optional<char> thousands;
};

/// The cell with its decimal mark as a point and its thousands separators
/// (where the marks name one) dropped: "1.420,5" with decimal commas and
/// thousands points is "1420.5". A cell that is no number in any mark is as
/// it is. Refused: a number with both marks where no thousands separator
/// is named (which is the decimal mark cannot be told), a number with the
/// other mark alone ("1.420" in a sheet with decimal commas: a thousands
/// separator, 1420, or a decimal point, 1.42?), and thousands separators
/// that do not part groups of three digits before the decimal mark.
std::variant<std::string, DecimalMarkError> WithDecimalPoint(std::string_view cell,
                                                             const NumberMarks& marks);

} // namespace soil
