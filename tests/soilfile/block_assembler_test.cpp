// Lines to blocks: the lines of two blocks, broken in one way each, give
// their materials and every diagnostic in line order, each block's before
// its material; a block closes at its separator, at the next record 1, at
// its 69th line or at the end; a block's checks come in among its own
// diagnostics; an error beyond the limit stops the handing on.
#include "soilfile/block_assembler.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

using k = DiagnosticKind;
using test::Block;
using test::SiltySand;
using test::SplitLines;

// What the sink was handed, in order: "L:C kind args" for a diagnostic,
// "material L" for a material.
class Recorder final : public SoilFileSink {
public:
  void OnMaterial(const Material& material) override {
    materials.push_back(material);
    events.push_back("material " + std::to_string(material.line));
  }
  void OnDiagnostic(const Diagnostic& diagnostic) override {
    events.push_back(
        Event(diagnostic.line, diagnostic.column, diagnostic.kind, diagnostic.arguments));
  }
  static std::string Event(std::uint64_t line, std::uint64_t column, DiagnosticKind kind,
                           const std::vector<std::string>& arguments) {
    std::string text = std::to_string(line) + ":" + std::to_string(column) + " " +
                       std::to_string(static_cast<int>(kind));
    for (const std::string& argument : arguments)
      text += " [" + argument + "]";
    return text;
  }

  std::vector<Material> materials;
  std::vector<std::string> events;
};

std::string Text(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& event : events)
    text += event + "\n";
  return text;
}

// Feeds `lines` (each with its LF) as the reader does, numbered from 1.
// `after_each`, when given, is called after each line with its number.
void Assemble(const std::vector<std::string>& lines, Recorder& sink, MaterialCheck* check = nullptr,
              ReadLimits limits = {},
              const std::function<void(std::uint64_t, const BlockOutput&)>& after_each = {}) {
  BlockOutput out(sink, limits);
  const BlockTemplate layout;
  BlockAssembler assembler(out, check, layout);
  std::uint64_t number = 0;
  for (const std::string& text : lines) {
    std::string_view bytes = text;
    ASSERT_TRUE(bytes.ends_with('\n'));
    bytes.remove_suffix(1);
    assembler.Line(++number, ClassifyLine(WholeLine(bytes), assembler.next_record()));
    if (after_each) after_each(number, out);
  }
  assembler.End();
}

struct Expected {
  std::uint64_t line;
  std::uint64_t column;
  DiagnosticKind kind;
  std::vector<std::string> arguments;
};

struct Case {
  std::string_view what;
  std::function<void(std::vector<std::string>&)> edit;
  std::vector<Expected> first;  // the diagnostics before the first material
  std::uint64_t second_line;    // the line of the second material, 0 for none
  std::vector<Expected> second; // and those between the two
};

TEST(BlockAssembler, OrderAndCountOfTheRecords) {
  const std::string good = Block(SiltySand()) + Block(SiltySand());
  const Case cases[] = {
      {"two good blocks", [](auto&) {}, {}, 25, {}},
      {"record missing",
       [](auto& lines) { lines.erase(lines.begin() + 3); },
       {{4, 23, k::kRecordMissing, {"record 4 (intrinsic_density)"}}},
       24,
       {}},
      {"record out of order",
       [](auto& lines) { std::swap(lines[3], lines[4]); },
       {{5, 23, k::kOutOfOrder, {"record 4 (intrinsic_density)", "3"}}},
       25,
       {}},
      {"record repeated",
       [](auto& lines) { lines.insert(lines.begin() + 7, lines[6]); },
       {{8, 23, k::kRepeated, {"record 7 (albedo)", "7"}}},
       26,
       {}},
      {"block cut short by the next one",
       [](auto& lines) { lines.erase(lines.begin() + 10, lines.begin() + 24); },
       {{10, 1, k::kCutShortRecords, {"11", "23"}}},
       11,
       {}},
      {"block cut short by the end",
       [](auto& lines) { lines.resize(24 + 22); },
       {},
       25,
       {{46, 1, k::kCutShortRecord, {"23"}}}},
      {"no separator before the next block",
       [](auto& lines) { lines.erase(lines.begin() + 23); },
       {{23, 1, k::kNoSeparator, {}}},
       24,
       {}},
      {"no separator at the end",
       [](auto& lines) { lines.pop_back(); },
       {},
       25,
       {{47, 1, k::kNoSeparator, {}}}},
      {"a line that is no record, inside the block",
       [](auto& lines) { lines.insert(lines.begin() + 5, "not a record\r\n"); },
       {{6, 1, k::kNoRecord, {"23"}}},
       26,
       {}},
      {"a line that is no record, after record 23",
       [](auto& lines) { lines.insert(lines.begin() + 23, "not a record\r\n"); },
       {{24, 1, k::kBetweenBlocks, {}}},
       26,
       {}},
      {"a line between blocks, handed on at once",
       [](auto& lines) { lines.insert(lines.begin() + 24, "not a record\r\n"); },
       {},
       26,
       {{25, 1, k::kBetweenBlocks, {}}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = SplitLines(good);
    c.edit(lines);
    Recorder sink;
    Assemble(lines, sink);
    std::vector<std::string> expected;
    for (const Expected& e : c.first)
      expected.push_back(Recorder::Event(e.line, e.column, e.kind, e.arguments));
    expected.emplace_back("material 1");
    for (const Expected& e : c.second)
      expected.push_back(Recorder::Event(e.line, e.column, e.kind, e.arguments));
    if (c.second_line != 0) expected.push_back("material " + std::to_string(c.second_line));
    EXPECT_EQ(Text(sink.events), Text(expected)) << c.what;
    ASSERT_EQ(sink.materials.size(), c.second_line != 0 ? 2U : 1U) << c.what;
    EXPECT_EQ(sink.materials[0].has_errors,
              !c.first.empty() && TextOf(c.first[0].kind).severity == Severity::kError)
        << c.what;
  }
}

TEST(BlockAssembler, AFieldHoldsItsBlocksFirstValueAlone) {
  std::vector<std::string> lines = SplitLines(Block(SiltySand()) + Block(SiltySand()));
  // The first block gives record 3 twice, the second has none.
  std::string other_density = lines[2];
  other_density.replace(3, 8, "   1.600");
  lines.erase(lines.begin() + 24 + 2);
  lines.insert(lines.begin() + 3, other_density);
  Recorder sink;
  Assemble(lines, sink);
  ASSERT_EQ(sink.materials.size(), 2U) << Text(sink.events);
  const FieldValue& first = sink.materials[0].fields[2];
  EXPECT_TRUE(first.present);
  EXPECT_EQ(first.line, 3U);
  EXPECT_EQ(first.text, lines[2].substr(3, 8));
  ASSERT_TRUE(first.number.has_value());
  EXPECT_NEAR(*first.number, 1.49, 1e-6);
  const FieldValue& second = sink.materials[1].fields[2];
  EXPECT_FALSE(second.present);
  EXPECT_EQ(second.text, "");
  EXPECT_EQ(second.number, std::nullopt);
}

TEST(BlockAssembler, ABlockClosesAtItsSixtyNinthLine) {
  // Records 1 to 22, then record 22 again until the block has 69 lines.
  const std::vector<std::string> records = test::RecordLines(SiltySand());
  const std::size_t most = kMostBlockLines;
  std::vector<std::string> lines(records.begin(), records.end() - 1);
  lines.resize(most, records[kRecordCount - 2]);
  lines.push_back(records[kRecordCount - 1]);
  lines.emplace_back(kSeparatorLine);
  Recorder sink;
  std::size_t materials_at_most = 0;
  Assemble(lines, sink, nullptr, {}, [&](std::uint64_t number, const BlockOutput&) {
    if (number == most) materials_at_most = sink.materials.size();
  });
  EXPECT_EQ(materials_at_most, 1U) << "the block closes with its last line";
  ASSERT_EQ(sink.materials.size(), 2U) << Text(sink.events);
  EXPECT_EQ(sink.materials[1].line, most + 1);
  EXPECT_FALSE(sink.materials[0].fields[kRecordCount - 1].present);
  EXPECT_TRUE(sink.materials[1].fields[kRecordCount - 1].present);
  const std::string cut = Recorder::Event(most, 1, k::kCutShortRecord, {"23"});
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), cut), 1) << Text(sink.events);
}

// Record 3 broken to "   1.4x0", at line `line`.
constexpr std::string_view kNotANumber = "   1.4x0";
std::string NotANumber(std::uint64_t line) {
  return Recorder::Event(
      line, 10, k::kMalformedField,
      {"record 3 (bulk_density)", std::string(kNotANumber), "F8.3", "not a number"});
}

// Finds a note about each material at its line 2, then one at its line 1.
class TwoFindings final : public MaterialCheck {
public:
  void Check(const Material& material, std::vector<Diagnostic>& out) override {
    seen_errors.push_back(material.has_errors);
    out.push_back(Diagnose(material.line + 1, 1, k::kNameNeverGiven));
    out.push_back(Diagnose(material.line, 1, k::kNameNeverGiven));
  }
  std::vector<bool> seen_errors;
};

TEST(BlockAssembler, TheChecksOfABlockComeInLineOrder) {
  std::vector<std::string> lines = SplitLines(Block(SiltySand()));
  lines[2].replace(3, 8, kNotANumber);
  TwoFindings check;
  Recorder sink;
  Assemble(lines, sink, &check);
  EXPECT_EQ(Text(sink.events),
            Text({Recorder::Event(1, 1, k::kNameNeverGiven, {}),
                  Recorder::Event(2, 1, k::kNameNeverGiven, {}), NotANumber(3), "material 1"}));
  EXPECT_EQ(check.seen_errors, std::vector<bool>{true}) << "the check sees the block's errors";
}

TEST(BlockAssembler, AnErrorBeyondTheLimitStopsTheHandingOn) {
  std::vector<std::string> lines = SplitLines(Block(SiltySand()) + Block(SiltySand()));
  lines[2].replace(3, 8, kNotANumber);
  lines[24 + 2].replace(3, 8, kNotANumber);
  Recorder sink;
  ReadStop stopped = ReadStop::kNone;
  std::uint64_t stop_line = 0;
  Assemble(lines, sink, nullptr, {0, 1}, [&](std::uint64_t, const BlockOutput& out) {
    stopped = out.stopped();
    stop_line = out.stop_line();
  });
  EXPECT_EQ(stopped, ReadStop::kTooManyErrors);
  EXPECT_EQ(stop_line, 27U);
  EXPECT_EQ(Text(sink.events), Text({NotANumber(3), "material 1"}));
}

} // namespace
} // namespace soil
