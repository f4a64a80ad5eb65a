// The reader on hand-broken files: each fault gives its diagnostic at its
// line and column; files as the program writes them read clean, in pieces
// of any size.
#include "soilfile/soil_file_reader.h"

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "soilfile/read_paths.h"
#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

using test::Block;
using test::JoinLines;
using test::SiltySand;
using test::SplitLines;

std::string SeverityText(Severity severity) {
  return severity == Severity::kError     ? "error"
         : severity == Severity::kWarning ? "warning"
                                          : "note";
}

std::string Describe(const std::vector<Diagnostic>& diagnostics) {
  std::string text;
  for (const Diagnostic& d : diagnostics)
    text += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
            SeverityText(d.severity) + ": " + d.message + "\n";
  return text.empty() ? "(none)\n" : text;
}

// A diagnostic expected: its place, its kind and its arguments (the kind
// gives the severity and the text).
struct Expected {
  std::uint64_t line;
  std::uint64_t column;
  DiagnosticKind kind;
  std::vector<std::string> arguments;
};
using k = DiagnosticKind;

std::string Describe(const Expected& expected) {
  Diagnostic d{expected.line,
               expected.column,
               TextOf(expected.kind).severity,
               RenderDiagnostic(expected.kind, expected.arguments),
               expected.kind,
               expected.arguments};
  return Describe(std::vector<Diagnostic>{d});
}

bool Holds(const std::vector<Diagnostic>& diagnostics, const Expected& expected) {
  for (const Diagnostic& d : diagnostics)
    if (d.line == expected.line && d.column == expected.column && d.kind == expected.kind &&
        d.arguments == expected.arguments)
      return true;
  return false;
}

// Problems the field reader names.
constexpr char kNoPoint[] = "no decimal point (a Fortran reader would scale the digits)";
constexpr char kBeyondSinglePrecision[] =
    "a number beyond single precision, which a reader of the file cannot hold";

// A good file of two blocks, broken by `edit` on its lines.
struct BrokenCase {
  std::string_view what;
  std::function<void(std::vector<std::string>&)> edit;
  std::vector<Expected> expected; // every error and warning the file gets
};

TEST(SoilFileReader, HandBrokenFiles) {
  const std::string good = Block(SiltySand()) + Block(SiltySand());
  const BrokenCase cases[] = {
      {"comment moved one column",
       [](auto& lines) { lines[4].insert(22, " "); },
       {{5, 24, k::kCommentColumn, {"record 5 (solids_fraction)", "24"}}}},
      {"comment without its mark",
       [](auto& lines) { lines[5][22] = ' '; },
       {{6, 23, k::kCommentWithoutMark, {"record 6 (porosity)"}}}},
      {"record deleted",
       [](auto& lines) { lines.erase(lines.begin() + 3); },
       {{4, 23, k::kRecordMissing, {"record 4 (intrinsic_density)"}}}},
      {"name record deleted",
       [](auto& lines) { lines.erase(lines.begin()); },
       {{1, 23, k::kRecordMissing, {"record 1 (name)"}}}},
      {"two records deleted",
       [](auto& lines) { lines.erase(lines.begin() + 10, lines.begin() + 12); },
       {{11, 23, k::kRecordsMissing, {"11", "12"}}}},
      {"two records swapped",
       [](auto& lines) { std::swap(lines[3], lines[4]); },
       {{5, 23, k::kOutOfOrder, {"record 4 (intrinsic_density)", "3"}}}},
      {"record repeated",
       [](auto& lines) { lines.insert(lines.begin() + 7, lines[6]); },
       {{8, 23, k::kRepeated, {"record 7 (albedo)", "7"}}}},
      {"value too wide for its field",
       [](auto& lines) { lines[2].replace(0, 22, "   12345.6789         "); },
       {{3, 12, k::kOutsideField, {"record 3 (bulk_density)", "12", "columns 4 to 11"}}}},
      {"field of asterisks",
       [](auto& lines) { lines[2].replace(3, 8, "********"); },
       {{3, 4, k::kAsterisks, {"record 3 (bulk_density)"}}}},
      {"not a number",
       [](auto& lines) { lines[2].replace(3, 8, "   1.4x0"); },
       {{3,
         10,
         k::kMalformedField,
         {"record 3 (bulk_density)", "   1.4x0", "F8.3", "not a number"}}}},
      {"real without its decimal point",
       [](auto& lines) { lines[2].replace(3, 8, "    1490"); },
       {{3, 8, k::kMalformedField, {"record 3 (bulk_density)", "    1490", "F8.3", kNoPoint}}}},
      {"sign out of place",
       [](auto& lines) { lines[2].replace(3, 8, "  1.49- "); },
       {{3,
         10,
         k::kMalformedField,
         {"record 3 (bulk_density)", "  1.49- ", "F8.3", "a sign out of place"}}}},
      {"point in the classification",
       [](auto& lines) { lines[1].replace(4, 3, "7.0"); },
       {{2,
         6,
         k::kMalformedField,
         {"record 2 (classification)", "7.0", "I3", "a decimal point in an integer"}}}},
      {"blank field",
       [](auto& lines) { lines[8].replace(4, 7, "       "); },
       {{9, 5, k::kBlankField, {"record 9 (quartz_content)", "columns 5 to 11"}}}},
      {"stray carriage return",
       [](auto& lines) { lines[6][14] = '\r'; },
       {{7, 15, k::kCarriageReturnInLine, {}}}},
      {"value beyond single precision",
       [](auto& lines) { lines[2].replace(3, 8, "  1.0e99"); },
       {{3,
         6,
         k::kMalformedField,
         {"record 3 (bulk_density)", "  1.0e99", "F8.3", kBeyondSinglePrecision}}}},
      {"LF-only line ends",
       [](auto& lines) {
         for (auto& line : lines)
           line.erase(line.size() - 2, 1);
       },
       {{1, 37, k::kLineFeedAlone, {}}}},
      {"block cut short",
       [](auto& lines) { lines.erase(lines.begin() + 10, lines.begin() + 24); },
       {{10, 1, k::kCutShortRecords, {"11", "23"}}}},
      {"truncated last line",
       [](auto& lines) {
         lines.resize(34);
         lines.back().resize(9);
       },
       {{34, 1, k::kNoRecord, {"23"}},
        {34, 10, k::kNoLastLineEnd, {}},
        {34, 1, k::kCutShortRecords, {"10", "23"}}}},
      {"line between blocks",
       [](auto& lines) { lines.insert(lines.begin() + 24, "not a separator\r\n"); },
       {{25, 1, k::kBetweenBlocks, {}}}},
      {"no separator between blocks",
       [](auto& lines) { lines.erase(lines.begin() + 23); },
       {{23, 1, k::kNoSeparator, {}}}},
  };
  for (const BrokenCase& c : cases) {
    std::vector<std::string> lines = SplitLines(good);
    c.edit(lines);
    SoilFileContent content = test::ReadBothWays(JoinLines(lines));
    std::vector<Diagnostic> problems;
    for (const Diagnostic& d : content.diagnostics)
      if (d.severity != Severity::kNote) problems.push_back(d);
    for (const Expected& expected : c.expected)
      EXPECT_TRUE(Holds(problems, expected))
          << c.what << ": expected " << Describe(expected) << "got:\n"
          << Describe(problems);
    EXPECT_EQ(problems.size(), c.expected.size()) << c.what << ":\n" << Describe(problems);
    EXPECT_TRUE(content.saw_record_line) << c.what;
  }
}

TEST(SoilFileReader, ErrorsMarkTheirMaterialAlone) {
  std::vector<std::string> lines = SplitLines(Block(SiltySand()) + Block(SiltySand()));
  lines[30].replace(4, 7, "  x.xxx"); // record 7 of the second block
  SoilFileContent content = test::ReadBothWays(JoinLines(lines));
  ASSERT_EQ(content.materials.size(), 2U);
  EXPECT_FALSE(content.materials[0].has_errors);
  EXPECT_TRUE(content.materials[1].has_errors);
  EXPECT_EQ(content.materials[1].line, 25U);
  EXPECT_FALSE(content.materials[1].Number("albedo").has_value());
  EXPECT_EQ(content.materials[1].Number("bulk_density"), 1.49);
}

TEST(SoilFileReader, WhatStandsBeforeTheFirstBlockIsANote) {
  // What a second run leaves: earlier content without a last line end,
  // continued by the opening separator, then the block.
  const std::string file = "abc\r\ndef  \r\n" + Block(SiltySand());
  SoilFileContent content = test::ReadBothWays(file);
  ASSERT_EQ(content.diagnostics.size(), 1U) << Describe(content.diagnostics);
  EXPECT_TRUE(Holds(content.diagnostics, {1, 1, k::kLinesBeforeFirstBlock, {"2 lines"}}));
  ASSERT_EQ(content.materials.size(), 1U);
  EXPECT_EQ(content.materials[0].line, 3U);
  EXPECT_FALSE(content.materials[0].has_errors);
}

TEST(SoilFileReader, RecordLinesWithoutACompleteBlockAreErrors) {
  // A record line (one with "!" in column 23) ends what stands before the
  // first block, even when it is none of the records: what follows is read.
  const std::string two = Block(SiltySand()) + Block(SiltySand());
  std::string cr_only = two;
  std::erase(cr_only, '\n');
  struct Case {
    std::string_view what;
    std::string file;
    std::vector<Expected> expected; // among the errors
  };
  const Case cases[] = {
      {"CR-only line ends",
       cr_only,
       {{1, 37, k::kCarriageReturnInLine, {}}, {1, 1, k::kCutShortRecords, {"1", "23"}}}},
      {"cut inside line 1's comment",
       two.substr(0, 30),
       {{1, 1, k::kNoRecord, {"23"}}, {1, 1, k::kCutShortRecords, {"1", "23"}}}},
      {"one record line alone",
       test::SplitLines(two)[0],
       {{1, 1, k::kCutShortRecords, {"2", "23"}}}},
      {"a preamble, then a broken record line",
       "text\r\n" + two.substr(0, 30),
       {{2, 1, k::kCutShortRecords, {"1", "23"}}}},
  };
  for (const Case& c : cases) {
    SoilFileContent content = test::ReadBothWays(c.file);
    EXPECT_TRUE(content.saw_record_line) << c.what;
    ASSERT_EQ(content.materials.size(), 1U) << c.what << ":\n" << Describe(content.diagnostics);
    EXPECT_TRUE(content.materials[0].has_errors) << c.what;
    for (const Expected& expected : c.expected)
      EXPECT_TRUE(Holds(content.diagnostics, expected))
          << c.what << ": expected " << Describe(expected) << "got:\n"
          << Describe(content.diagnostics);
  }
}

TEST(SoilFileReader, CarriageReturnsBeforeTheFirstRecordLineAreKept) {
  SoilFileContent content = test::ReadBothWays("a\rb\r\nc\r\r\n" + Block(SiltySand()));
  EXPECT_EQ(Describe(content.diagnostics),
            "1:1: note: the 2 lines before the first material block are kept as they are and "
            "not read\n");
}

TEST(SoilFileReader, ByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  // Before record 1 it is an error of its own (and the record's comment
  // then stands in column 26, since columns are counted in bytes).
  SoilFileContent before_record = test::ReadBothWays(bom + Block(SiltySand()));
  EXPECT_TRUE(Holds(before_record.diagnostics, {1, 1, k::kMarkBeforeFirstRecord, {}}))
      << Describe(before_record.diagnostics);
  EXPECT_TRUE(
      Holds(before_record.diagnostics, {1, 26, k::kCommentColumn, {"record 1 (name)", "26"}}));
  // Before lines kept as they are, a note; the singular for one line.
  SoilFileContent before_lines = test::ReadBothWays(bom + "kept\r\n" + Block(SiltySand()));
  EXPECT_EQ(Describe(before_lines.diagnostics),
            "1:1: note: a byte order mark at the start of the file, kept with the lines before "
            "the first material block\n"
            "1:1: note: the 1 line before the first material block is kept as it is and not "
            "read\n");
}

// The reader fed `file` in pieces of `piece` bytes, with `limits`.
struct LimitedRead {
  SoilFileContent content;
  ReadStop stop = ReadStop::kNone;
  std::uint64_t stop_line = 0;
};
LimitedRead ReadLimited(const std::string& file, ReadLimits limits, std::size_t piece) {
  LimitedRead read;
  struct Sink final : SoilFileSink {
    SoilFileContent& content;
    explicit Sink(SoilFileContent& c) : content(c) {}
    void OnMaterial(const Material& m) override { content.materials.push_back(m); }
    void OnDiagnostic(const Diagnostic& d) override { content.diagnostics.push_back(d); }
  } sink(read.content);
  SoilFileReader reader(sink, nullptr, limits);
  for (std::size_t at = 0; at < file.size(); at += piece)
    reader.Feed(std::string_view(file).substr(at, piece));
  reader.Finish();
  read.content.saw_record_line = reader.SawRecordLine();
  read.stop = reader.Stopped();
  read.stop_line = reader.StopLine();
  return read;
}

TEST(SoilFileReader, ThePreambleLimit) {
  // The first record line must end within the limit.
  const std::string preamble(100, 'x');
  const std::string file = preamble + "\n" + Block(SiltySand());
  const std::size_t first_record_end =
      preamble.size() + 1 + test::SplitLines(Block(SiltySand()))[0].size();
  for (std::size_t piece : {1U, 7U, 4096U}) {
    LimitedRead within = ReadLimited(file, {first_record_end, 1000}, piece);
    EXPECT_EQ(within.stop, ReadStop::kNone) << piece;
    EXPECT_EQ(within.content.materials.size(), 1U) << piece;
    LimitedRead beyond = ReadLimited(file, {first_record_end - 1, 1000}, piece);
    EXPECT_EQ(beyond.stop, ReadStop::kNoRecordLine) << piece;
    EXPECT_FALSE(beyond.content.saw_record_line) << piece;
    EXPECT_TRUE(beyond.content.materials.empty()) << piece;
    EXPECT_EQ(ReadLimited(file, {0, 1000}, piece).stop, ReadStop::kNone) << "no limit";
  }
  // A file that ends at the limit has been read whole.
  EXPECT_EQ(ReadLimited(preamble, {preamble.size(), 1000}, 7).stop, ReadStop::kNone);
  EXPECT_EQ(ReadLimited(preamble + "y", {preamble.size(), 1000}, 7).stop, ReadStop::kNoRecordLine);
}

TEST(SoilFileReader, TheErrorLimit) {
  // Four errors in the first block (lines 3, 5, 6, 9), one in the second.
  std::vector<std::string> lines = SplitLines(Block(SiltySand()) + Block(SiltySand()));
  for (std::size_t line : {2U, 4U, 5U, 8U, 26U})
    lines[line].replace(4, 7, "  x.xxx");
  const std::string file = JoinLines(lines);
  struct Case {
    std::uint64_t max_errors;
    std::size_t errors;
    std::size_t materials;
    ReadStop stop;
    std::uint64_t stop_line;
  };
  const Case cases[] = {
      // Stopped at an error inside the first block: it is not handed on.
      {3, 3, 0, ReadStop::kTooManyErrors, 9}, {4, 4, 1, ReadStop::kTooManyErrors, 27},
      {5, 5, 2, ReadStop::kNone, 0}, // no error beyond the limit
      {6, 5, 2, ReadStop::kNone, 0},          {0, 5, 2, ReadStop::kNone, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1U, 4096U}) {
      LimitedRead read = ReadLimited(file, {0, c.max_errors}, piece);
      EXPECT_EQ(read.content.diagnostics.size(), c.errors) << c.max_errors;
      EXPECT_EQ(read.content.materials.size(), c.materials) << c.max_errors;
      EXPECT_EQ(read.stop, c.stop) << c.max_errors;
      if (c.stop != ReadStop::kNone) {
        EXPECT_EQ(read.stop_line, c.stop_line) << c.max_errors;
      }
    }
  }
}

TEST(SoilFileReader, ALineOfMoreThanAMebibyteStopsTheReading) {
  // Before the first record line any line is kept; after it, one of 1 MiB
  // is an error like any other, one byte more stops the reading there.
  const std::string block = Block(SiltySand());
  const std::string mebibyte(std::size_t{1} << 20, 'x');
  const std::string kept = mebibyte + "x\n" + block;
  const std::string error = block + mebibyte + "\n" + block;
  const std::string stop = block + mebibyte + "x\n" + block;
  for (std::size_t piece : {std::size_t{4096}, std::size_t{1} << 21}) {
    LimitedRead read = ReadLimited(kept, {}, piece);
    EXPECT_EQ(read.stop, ReadStop::kNone);
    EXPECT_EQ(read.content.materials.size(), 1U);
    read = ReadLimited(error, {}, piece);
    EXPECT_EQ(read.stop, ReadStop::kNone);
    EXPECT_EQ(read.content.materials.size(), 2U);
    EXPECT_TRUE(Holds(read.content.diagnostics, {25, 1, k::kBetweenBlocks, {}}));
    read = ReadLimited(stop, {}, piece);
    EXPECT_EQ(read.stop, ReadStop::kLineTooLong) << piece;
    EXPECT_EQ(read.stop_line, 25U);
    EXPECT_EQ(read.content.materials.size(), 1U);
    EXPECT_EQ(Describe(read.content.diagnostics),
              "25:1: error: a line longer than 1 MiB: the rest of the file is not read\n");
  }
}

TEST(SoilFileReader, ABlockIsCutOffAfterThreeTimesItsRecords) {
  // Records 1 to 22, then record 22 again until the block has 69 lines: the
  // block ends there, cut short, and what follows begins the next one.
  const std::vector<std::string> records = test::RecordLines(SiltySand());
  const std::size_t most = 3 * kRecordCount;
  std::vector<std::string> lines(records.begin(), records.end() - 1);
  lines.resize(most, records[kRecordCount - 2]);
  const std::string block = JoinLines(lines);
  struct Case {
    std::string_view what;
    std::string file;
    std::size_t materials;
  };
  const Case cases[] = {
      {"at the end of the file", block, 1},
      {"before two more lines and a good block",
       block + records[kRecordCount - 2] + records[kRecordCount - 1] + std::string(kSeparatorLine) +
           Block(SiltySand()),
       3},
  };
  for (const Case& c : cases) {
    SoilFileContent content = test::ReadBothWays(c.file);
    ASSERT_EQ(content.materials.size(), c.materials) << c.what << Describe(content.diagnostics);
    EXPECT_EQ(content.materials[0].line, 1U) << c.what;
    EXPECT_TRUE(content.materials[0].has_errors) << c.what;
    EXPECT_FALSE(content.materials[0].fields[kRecordCount - 1].present) << c.what;
    std::size_t cut = 0;
    for (const Diagnostic& d : content.diagnostics)
      if (d.message.find("cut short") != std::string::npos) ++cut;
    EXPECT_EQ(cut, 1U) << c.what << Describe(content.diagnostics);
    EXPECT_TRUE(Holds(content.diagnostics, {most, 1, k::kCutShortRecord, {"23"}}))
        << c.what << Describe(content.diagnostics);
    if (c.materials == 1) continue;
    EXPECT_EQ(content.materials[1].line, most + 1) << c.what;
    EXPECT_TRUE(Holds(content.diagnostics, {most + 1, 23, k::kRecordsMissing, {"1", "21"}}))
        << c.what << Describe(content.diagnostics);
    EXPECT_FALSE(content.materials[2].has_errors) << c.what << Describe(content.diagnostics);
  }
}

TEST(SoilFileReader, NameNeverGivenIsANote) {
  auto values = SiltySand();
  values[0] = NameText{};
  SoilFileContent content = test::ReadBothWays(Block(values));
  ASSERT_EQ(content.diagnostics.size(), 1U) << Describe(content.diagnostics);
  EXPECT_TRUE(Holds(content.diagnostics, {1, 1, k::kNameNeverGiven, {}}));
  EXPECT_TRUE(NameNeverGiven(content.materials.at(0).name));
}

TEST(SoilFileReader, OtherFilesAreNoUserSoilFiles) {
  // Random bytes, with no "!" among them.
  std::mt19937 random(11);
  std::string bytes(1 << 16, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random());
    if (c == '!') c = '?';
  }
  for (const std::string& text : {std::string(), std::string("hello\nworld\n"), bytes}) {
    SoilFileContent content = test::ReadBothWays(text);
    EXPECT_FALSE(content.saw_record_line);
    EXPECT_TRUE(content.materials.empty());
  }
}

TEST(SoilFileReader, PiecesOfAnySizeReadAlike) {
  // Broken and whole blocks, long lines, LF-only and CR LF lines, no last
  // line end: everything the line reading has to carry across pieces.
  std::vector<std::string> lines = SplitLines(Block(SiltySand()) + Block(SiltySand()));
  lines[3].insert(22, " ");
  lines[30][14] = '\r';
  lines[40].erase(lines[40].size() - 2, 1);
  const std::string file = std::string(5000, 'x') + "\n" + std::string(3000, ' ') + "\r\n" +
                           JoinLines(lines) + Block(SiltySand()) + "tail";
  const SoilFileContent whole = test::ReadBothWays(file);
  ASSERT_EQ(whole.materials.size(), 3U);
  for (std::size_t piece : {1U, 2U, 3U, 7U, 64U, 1000U, 4096U}) {
    const SoilFileContent content = ReadLimited(file, {}, piece).content;
    EXPECT_EQ(Describe(content.diagnostics), Describe(whole.diagnostics)) << "pieces of " << piece;
    ASSERT_EQ(content.materials.size(), whole.materials.size());
    for (std::size_t m = 0; m < content.materials.size(); ++m) {
      EXPECT_EQ(content.materials[m].line, whole.materials[m].line);
      for (std::size_t f = 0; f < kRecordCount; ++f)
        EXPECT_EQ(content.materials[m].fields[f].text, whole.materials[m].fields[f].text);
    }
  }
}

} // namespace
} // namespace soil
