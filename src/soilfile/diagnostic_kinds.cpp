#include "soilfile/diagnostic_kinds.h"

#include <array>

namespace soil {

namespace {

using enum DiagnosticKind;
constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kNote = Severity::kNote;

constexpr DiagnosticText kTexts[] = {
    {kNoMaterialBlock, kNote, "no material block: {lines} not read"},
    {kLineTooLong, kError, "a line longer than 1 MiB: the rest of the file is not read"},
    {kCarriageReturnInLine, kError, "a carriage return inside a line"},
    {kLineFeedAlone, kWarning,
     "the line ends with LF alone, not CR LF (later such lines are not reported)"},
    {kNoLastLineEnd, kWarning, "no line end after the last line"},
    {kBetweenBlocks, kError,
     "a line between material blocks that is neither a separator nor blank"},
    {kMarkBeforeFirstRecord, kError,
     "a byte order mark before the first record: a reader of the file sees it as three characters"},
    {kMarkKept, kNote,
     "a byte order mark at the start of the file, kept with the lines before the first material "
     "block"},
    {kLineBeforeFirstBlock, kNote,
     "the {lines} before the first material block is kept as it is and not read"},
    {kLinesBeforeFirstBlock, kNote,
     "the {lines} before the first material block are kept as they are and not read"},
    {kCommentWithoutMark, kError, "{record}: its comment does not begin with '!'"},
    {kCommentColumn, kError, "{record}: its comment starts in column {column}, not 23"},
    {kOutsideField, kError,
     "{record}: a non-blank in column {column}, outside the field's {columns}"},
    {kNameNeverGiven, kNote, "the name was never given (four NUL characters)"},
    {kAsterisks, kWarning,
     "{record}: the field is asterisks: the value was too wide for it and is lost"},
    {kBlankField, kError, "{record}: no value in the field's {columns}"},
    {kMalformedField, kError, "{record}: '{text}' does not read as {layout}: {problem}"},
    {kOutOfOrder, kError, "{record}: out of order: it belongs after record {previous}"},
    {kRepeated, kError, "{record}: repeated: the block has it at line {line} already"},
    {kRecordMissing, kError, "{record}: missing before this line"},
    {kRecordsMissing, kError, "records {first} to {last}: missing before this line"},
    {kCutShortRecord, kError,
     "the material block is cut short after this line: record {first} is missing"},
    {kCutShortRecords, kError,
     "the material block is cut short after this line: records {first} to {last} are missing"},
    {kNoRecord, kError,
     "a line in the material block that is no record of it (its comment is none of the {count})"},
    {kNoSeparator, kWarning, "no separator line after the material block"},
    {kAsksForHelp, kWarning, "{key} {value} asks the dialogue for help: no reply can give it back"},
    {kOutsideRange, kWarning, "{key} {value} is outside its range ({range})"},
    {kBeyondSoils, kWarning, "{key} {value} is {beyond}"},
    {kUnknownValues, kNote, "unknown (999.0): {keys}"},
    {kUnlistedClassification, kWarning,
     "classification {value} is in neither the USCS list (1 to 30) nor the USDA list (101 to 115)"},
    {kSolidsFraction, kWarning,
     "solids_fraction {value} differs from bulk_density / intrinsic_density = {expected} by more "
     "than {tolerance}"},
    {kPorosity, kWarning,
     "porosity {value} differs from 1 - solids_fraction = {expected} by more than {tolerance}"},
    {kResidualWater, kWarning,
     "residual_water_content {value} is not below maximum_water_content {maximum}"},
    {kMaximumWater, kWarning,
     "maximum_water_content {value} is above porosity {porosity} by more than {tolerance}"},
    {kTextureSum, kWarning,
     "sand + silt + clay = {sum} differs from {whole} by more than {tolerance}"},
    {kNameRefused, kWarning, "{refusal}, which no reply can give back"},
    {kNameNotUtf8, kWarning,
     "the name '{name}' is not UTF-8: export takes its bytes as Latin-1, and no reply gives them "
     "back"},
    {kNameBytes, kNote, "the name's four bytes in the file: {bytes}"},
    {kNameRepeated, kWarning, "the name '{name}' is given to an earlier material of the file too"},
    {kRosettaRetention, kNote,
     "the retention curve differs from {estimate} by {difference} cm3/cm3 RMS, more than 2 x its "
     "prediction error of {error}"},
    {kRosettaConductivity, kNote,
     "log10 of saturated_hydraulic_conductivity differs from {estimate} by {difference}, more than "
     "2 x its prediction error of {error}"},
};

constexpr bool InEnumerationOrder() {
  std::size_t at = 0;
  for (const DiagnosticText& row : kTexts)
    if (static_cast<std::size_t>(row.kind) != at++) return false;
  return static_cast<std::size_t>(kRosettaConductivity) + 1 == at;
}
static_assert(InEnumerationOrder(), "the rows follow the kinds, one each");

} // namespace

std::span<const DiagnosticText> DiagnosticTexts() {
  return kTexts;
}

const DiagnosticText& TextOf(DiagnosticKind kind) {
  return kTexts[static_cast<std::size_t>(kind)];
}

std::string RenderDiagnostic(DiagnosticKind kind, std::span<const std::string> arguments) {
  std::string_view text = TextOf(kind).text;
  std::string message;
  std::size_t next = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) {
      message += text.substr(at);
      break;
    }
    message += text.substr(at, open - at);
    std::size_t close = text.find('}', open);
    if (next < arguments.size()) message += arguments[next];
    ++next;
    at = close + 1;
  }
  return message;
}

Diagnostic Diagnose(std::uint64_t line, std::uint64_t column, DiagnosticKind kind,
                    std::initializer_list<std::string> arguments) {
  Diagnostic diagnostic{line, column, TextOf(kind).severity, {}, kind, arguments};
  diagnostic.message = RenderDiagnostic(kind, diagnostic.arguments);
  return diagnostic;
}

} // namespace soil
