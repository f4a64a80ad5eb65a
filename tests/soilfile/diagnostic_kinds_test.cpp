// Every diagnostic kind rendered once, which pins each message's text and
// severity, and the manual page's list of them against the table.
#include "soilfile/diagnostic_kinds.h"

#include <set>

#include <gtest/gtest.h>

#include "support/manual_page.h"

namespace soil {
namespace {

using enum DiagnosticKind;

struct Rendered {
  DiagnosticKind kind;
  Severity severity;
  std::vector<std::string> arguments;
  std::string_view message;
};

const Rendered kRendered[] = {
    {kNoMaterialBlock, Severity::kNote, {"3 lines"}, "no material block: 3 lines not read"},
    {kLineTooLong,
     Severity::kError,
     {},
     "a line longer than 1 MiB: the rest of the file is not read"},
    {kCarriageReturnInLine, Severity::kError, {}, "a carriage return inside a line"},
    {kLineFeedAlone,
     Severity::kWarning,
     {},
     "the line ends with LF alone, not CR LF (later such lines are not reported)"},
    {kNoLastLineEnd, Severity::kWarning, {}, "no line end after the last line"},
    {kBetweenBlocks,
     Severity::kError,
     {},
     "a line between material blocks that is neither a separator nor blank"},
    {kMarkBeforeFirstRecord,
     Severity::kError,
     {},
     "a byte order mark before the first record: a reader of the file sees it as three "
     "characters"},
    {kMarkKept,
     Severity::kNote,
     {},
     "a byte order mark at the start of the file, kept with the lines before the first material "
     "block"},
    {kLineBeforeFirstBlock,
     Severity::kNote,
     {"1 line"},
     "the 1 line before the first material block is kept as it is and not read"},
    {kLinesBeforeFirstBlock,
     Severity::kNote,
     {"2 lines"},
     "the 2 lines before the first material block are kept as they are and not read"},
    {kCommentWithoutMark,
     Severity::kError,
     {"record 3 (bulk_density)"},
     "record 3 (bulk_density): its comment does not begin with '!'"},
    {kCommentColumn,
     Severity::kError,
     {"record 3 (bulk_density)", "24"},
     "record 3 (bulk_density): its comment starts in column 24, not 23"},
    {kOutsideField,
     Severity::kError,
     {"record 3 (bulk_density)", "2", "columns 4 to 11"},
     "record 3 (bulk_density): a non-blank in column 2, outside the field's columns 4 to 11"},
    {kNameNeverGiven, Severity::kNote, {}, "the name was never given (four NUL characters)"},
    {kAsterisks,
     Severity::kWarning,
     {"record 12 (specific_heat)"},
     "record 12 (specific_heat): the field is asterisks: the value was too wide for it and is "
     "lost"},
    {kBlankField,
     Severity::kError,
     {"record 3 (bulk_density)", "columns 4 to 11"},
     "record 3 (bulk_density): no value in the field's columns 4 to 11"},
    {kMalformedField,
     Severity::kError,
     {"record 3 (bulk_density)", "   1,490", "F8.3", "not a number"},
     "record 3 (bulk_density): '   1,490' does not read as F8.3: not a number"},
    {kOutOfOrder,
     Severity::kError,
     {"record 5 (solids_fraction)", "4"},
     "record 5 (solids_fraction): out of order: it belongs after record 4"},
    {kRepeated,
     Severity::kError,
     {"record 22 (plastic_limit)", "22"},
     "record 22 (plastic_limit): repeated: the block has it at line 22 already"},
    {kRecordMissing,
     Severity::kError,
     {"record 4 (intrinsic_density)"},
     "record 4 (intrinsic_density): missing before this line"},
    {kRecordsMissing, Severity::kError, {"1", "21"}, "records 1 to 21: missing before this line"},
    {kCutShortRecord,
     Severity::kError,
     {"23"},
     "the material block is cut short after this line: record 23 is missing"},
    {kCutShortRecords,
     Severity::kError,
     {"2", "23"},
     "the material block is cut short after this line: records 2 to 23 are missing"},
    {kNoRecord,
     Severity::kError,
     {"23"},
     "a line in the material block that is no record of it (its comment is none of the 23)"},
    {kNoSeparator, Severity::kWarning, {}, "no separator line after the material block"},
    {kAsksForHelp,
     Severity::kWarning,
     {"porosity", "8888"},
     "porosity 8888 asks the dialogue for help: no reply can give it back"},
    {kOutsideRange,
     Severity::kWarning,
     {"porosity", "1.5", "0 to 1"},
     "porosity 1.5 is outside its range (0 to 1)"},
    {kBeyondSoils,
     Severity::kWarning,
     {"saturated_hydraulic_conductivity", "18.5 cm/s",
      "above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s"},
     "saturated_hydraulic_conductivity 18.5 cm/s is above any soil finer than gravel; in cm/d it "
     "would be 2.1e-04 cm/s"},
    {kUnknownValues,
     Severity::kNote,
     {"bulk_density, clay"},
     "unknown (999.0): bulk_density, clay"},
    {kUnlistedClassification,
     Severity::kWarning,
     {"50"},
     "classification 50 is in neither the USCS list (1 to 30) nor the USDA list (101 to 115)"},
    {kSolidsFraction,
     Severity::kWarning,
     {"0.6", "0.546", "0.01"},
     "solids_fraction 0.6 differs from bulk_density / intrinsic_density = 0.546 by more than "
     "0.01"},
    {kPorosity,
     Severity::kWarning,
     {"0.5", "0.454", "0.01"},
     "porosity 0.5 differs from 1 - solids_fraction = 0.454 by more than 0.01"},
    {kResidualWater,
     Severity::kWarning,
     {"0.5", "0.408"},
     "residual_water_content 0.5 is not below maximum_water_content 0.408"},
    {kMaximumWater,
     Severity::kWarning,
     {"0.6", "0.454", "0.01"},
     "maximum_water_content 0.6 is above porosity 0.454 by more than 0.01"},
    {kTextureSum,
     Severity::kWarning,
     {"1.1", "1", "0.01"},
     "sand + silt + clay = 1.1 differs from 1 by more than 0.01"},
    {kNameRefused,
     Severity::kWarning,
     {"the name 'S M' holds a control character"},
     "the name 'S M' holds a control character, which no reply can give back"},
    {kNameNotUtf8,
     Severity::kWarning,
     {"\xC3\x96L"},
     "the name '\xC3\x96L' is not UTF-8: export takes its bytes as Latin-1, and no reply gives "
     "them back"},
    {kNameBytes,
     Severity::kNote,
     {"D6 4C 20 20"},
     "the name's four bytes in the file: D6 4C 20 20"},
    {kNameRepeated,
     Severity::kWarning,
     {"SM01"},
     "the name 'SM01' is given to an earlier material of the file too"},
    {kRosettaRetention,
     Severity::kNote,
     {"the Rosetta 3 estimate for this texture (model 2)", "0.19", "0.072"},
     "the retention curve differs from the Rosetta 3 estimate for this texture (model 2) by 0.19 "
     "cm3/cm3 RMS, more than 2 x its prediction error of 0.072"},
    {kRosettaConductivity,
     Severity::kNote,
     {"the Rosetta 3 estimate for this texture (model 2)", "1.5", "0.68"},
     "log10 of saturated_hydraulic_conductivity differs from the Rosetta 3 estimate for this "
     "texture (model 2) by 1.5, more than 2 x its prediction error of 0.68"},
};

TEST(DiagnosticKinds, EachKindRendersItsText) {
  std::set<DiagnosticKind> seen;
  for (const Rendered& c : kRendered) {
    EXPECT_TRUE(seen.insert(c.kind).second) << c.message;
    EXPECT_EQ(RenderDiagnostic(c.kind, c.arguments), c.message);
    EXPECT_EQ(TextOf(c.kind).severity, c.severity) << c.message;
  }
  EXPECT_EQ(seen.size(), DiagnosticTexts().size());
}

TEST(DiagnosticKinds, DiagnoseGivesTheKindsSeverityAndMessage) {
  Diagnostic made = Diagnose(4, 24, kCommentColumn, {"record 3 (bulk_density)", "24"});
  EXPECT_EQ(made.line, 4U);
  EXPECT_EQ(made.column, 24U);
  EXPECT_EQ(made.severity, Severity::kError);
  EXPECT_EQ(made.kind, kCommentColumn);
  EXPECT_EQ(made.arguments, (std::vector<std::string>{"record 3 (bulk_density)", "24"}));
  EXPECT_EQ(made.message, "record 3 (bulk_density): its comment starts in column 24, not 23");
}

std::string_view SeverityWord(Severity severity) {
  return severity == Severity::kError     ? "error"
         : severity == Severity::kWarning ? "warning"
                                          : "note";
}

// A row as the manual page lists it: the severity in bold, then the text,
// each argument's word in italics, each hyphen a minus sign. The page
// breaks the text into lines at blanks.
std::string ManualEntry(const DiagnosticText& row) {
  std::string text;
  for (char c : row.text) {
    if (c == '{') {
      text += "\\fI";
    } else if (c == '}') {
      text += "\\fP";
    } else {
      text += c;
    }
  }
  return ".B " + std::string(SeverityWord(row.severity)) + "\n" + test::ManualText(text);
}

TEST(DiagnosticKinds, TheManualPageListsEveryKind) {
  const std::string page = test::UserSoilFilePage();
  ASSERT_FALSE(page.empty());
  std::vector<std::string> expected;
  for (const DiagnosticText& row : DiagnosticTexts())
    expected.push_back(ManualEntry(row));
  EXPECT_EQ(test::ManualParagraphs(page, ".SS Every diagnostic\n"), expected)
      << "the manual page's list differs from the table";
}

} // namespace
} // namespace soil
