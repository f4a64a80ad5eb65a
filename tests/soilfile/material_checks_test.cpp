// The checks of `user_soil_file check` on hand-made materials: one value
// changed from the silty sand, and the warning it must bring, at the line
// and column of the field it names.
#include "soilfile/material_checks.h"

#include <gtest/gtest.h>

#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

using test::Block;
using test::MaterialValues;
using test::SiltySand;

std::vector<Diagnostic> Checked(const std::string& file) {
  MaterialChecks checks;
  return ReadSoilFile(file, &checks).diagnostics;
}

std::string Describe(const std::vector<Diagnostic>& diagnostics) {
  std::string text;
  for (const Diagnostic& d : diagnostics)
    text += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message + "\n";
  return text.empty() ? "(none)" : text;
}

TEST(MaterialChecks, TheSiltySandGetsNone) {
  EXPECT_EQ(Describe(Checked(Block(SiltySand()))), "(none)");
}

TEST(MaterialChecks, RangeAndConsistencyWarnings) {
  using k = DiagnosticKind;
  struct Case {
    int record;
    RecordValue value;
    std::uint64_t line;
    std::uint64_t column;
    DiagnosticKind kind;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {11, 0.0F, 11, 5, k::kOutsideRange, {"dry_thermal_conductivity", "0", "above 0"}},
      {7, 1.5F, 7, 5, k::kOutsideRange, {"albedo", "1.5", "from 0 to 1"}},
      {17, 0.9F, 17, 5, k::kOutsideRange, {"van_genuchten_n", "0.9", "above 1"}},
      {22, 250.0F, 22, 3, k::kOutsideRange, {"plastic_limit", "250", "from 0 to 200"}},
      {23, 101.0F, 23, 3, k::kOutsideRange, {"passing_200", "101", "from 0 to 100"}},
      {2, std::int32_t{50}, 2, 5, k::kUnlistedClassification, {"50"}},
      {2, std::int32_t{0}, 2, 5, k::kUnlistedClassification, {"0"}},
      // 1.49 / 2.73 = 0.546; the other values agree with 0.546.
      {3, 1.8F, 5, 5, k::kSolidsFraction, {"0.546", "0.659", "0.01"}},
      {4, 2.0F, 5, 5, k::kSolidsFraction, {"0.546", "0.745", "0.01"}},
      {6, 0.5F, 6, 5, k::kPorosity, {"0.5", "0.454", "0.01"}},
      {14, 0.408F, 14, 5, k::kResidualWater, {"0.408", "0.408"}},
      {15, 0.47F, 15, 5, k::kMaximumWater, {"0.47", "0.454", "0.01"}},
      {18, 0.5F, 18, 5, k::kTextureSum, {"0.68", "1", "0.01"}},
      {12, 8888.0F, 12, 4, k::kAsksForHelp, {"specific_heat", "8888"}},
      {18, 0.831F, 18, 5, k::kTextureSum, {"1.011", "1", "0.01"}},
      {18, 0.805F, 18, 5, k::kTextureSum, {"0.985", "1", "0.01"}},
      // Beyond the soils' ranges of key_ranges.h: the saturated conductivity
      // of gravel (1 to 100 cm/s) and of none.
      {13,
       18.5F,
       13,
       5,
       k::kBeyondSoils,
       {"saturated_hydraulic_conductivity", "18.5 cm/s",
        "above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s"}},
      {13,
       100.0F,
       13,
       5,
       k::kBeyondSoils,
       {"saturated_hydraulic_conductivity", "100 cm/s",
        "above any soil finer than gravel; in cm/d it would be 1.2e-03 cm/s"}},
      {13,
       150.0F,
       13,
       5,
       k::kBeyondSoils,
       {"saturated_hydraulic_conductivity", "150 cm/s",
        "above any soil's, clean gravel's too (at most 100 cm/s); in cm/d it would be 1.7e-03 "
        "cm/s"}},
  };
  for (const Case& c : cases) {
    MaterialValues values = SiltySand();
    values[SlotOfRecord(c.record)] = c.value;
    std::vector<Diagnostic> found = Checked(Block(values));
    const std::string what = RenderDiagnostic(c.kind, c.arguments);
    ASSERT_EQ(found.size(), 1U) << what << ":\n" << Describe(found);
    const Diagnostic& d = found[0];
    EXPECT_EQ(d.kind, c.kind) << what << ":\n" << Describe(found);
    EXPECT_EQ(d.arguments, c.arguments) << what << ":\n" << Describe(found);
    EXPECT_EQ(d.severity, Severity::kWarning) << what;
    EXPECT_EQ(d.line, c.line) << what;
    EXPECT_EQ(d.column, c.column) << what;
  }
}

// A saturated conductivity of 1 cm/s, the top of clean sands, draws no
// warning; nor do values that no soil has but that are outside their field's
// range, which the range warning tells already.
TEST(MaterialChecks, TheSoilsRangesAtTheirEdges) {
  for (float ks : {1.0F, 0.5F, 1e-9F}) {
    MaterialValues values = SiltySand();
    values[SlotOfRecord(13)] = ks;
    EXPECT_EQ(Describe(Checked(Block(values))), "(none)") << ks;
  }
}

TEST(MaterialChecks, NumbersShowAtMostSixDigits) {
  // Fields edited by hand, with more digits than the program writes: the
  // messages round them to six significant digits, a large one in
  // exponent form, never as a long string of digits.
  struct Case {
    std::size_t line; // from 0
    std::size_t end;  // the offset after the field
    std::string_view field;
    std::vector<std::string_view> words; ///< of each diagnostic, in order
  };
  const Case cases[] = {
      {2,
       11,
       "  3.0e38",
       {"bulk_density 3e+38 g/cm3 is above any soil's",
        "bulk_density / intrinsic_density = 1.0989e+38 by more than 0.01"}},
      {12, 17, "-0.1234567891", {"saturated_hydraulic_conductivity -0.123457 is outside"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = test::SplitLines(Block(SiltySand()));
    lines[c.line].replace(c.end - c.field.size(), c.field.size(), c.field);
    std::vector<Diagnostic> found = Checked(test::JoinLines(lines));
    ASSERT_EQ(found.size(), c.words.size()) << c.field << ":\n" << Describe(found);
    for (std::size_t i = 0; i < found.size(); ++i)
      EXPECT_NE(found[i].message.find(c.words[i]), std::string::npos) << found[i].message;
  }
}

TEST(MaterialChecks, WithinTheTolerancesNothingFires) {
  MaterialValues values = SiltySand();
  values[4] = 0.555F;  // solids: 0.009 from 1.49 / 2.73
  values[5] = 0.445F;  // porosity: 1 - 0.555
  values[14] = 0.454F; // maximum water content: the porosity itself
  // sand + silt + clay = 1.01 and 0.99, exactly on the fields' decimals,
  // though not in binary floating point
  for (float sand : {0.83F, 0.81F}) {
    values[17] = sand;
    EXPECT_EQ(Describe(Checked(Block(values))), "(none)") << sand;
  }
}

// The unknown values of a material are one note, at the first of them: 999
// as the classification as much as 999.0 as a property.
TEST(MaterialChecks, UnknownValuesAreOneNoteAndSkipTheirChecks) {
  MaterialValues values = SiltySand();
  values[1] = std::int32_t{999}; // classification: in neither list, but unknown
  values[2] = 999.0F;            // bulk density: no range, no solids check
  values[16] = 999.0F;           // n: no range warning although 999 > 1 holds anyway
  values[19] = 999.0F;           // clay: no texture sum
  std::vector<Diagnostic> found = Checked(Block(values));
  ASSERT_EQ(found.size(), 1U) << Describe(found);
  EXPECT_EQ(found[0].kind, DiagnosticKind::kUnknownValues);
  EXPECT_EQ(found[0].arguments,
            std::vector<std::string>{"classification, bulk_density, van_genuchten_n, clay"});
  EXPECT_EQ(found[0].line, 2U);
  EXPECT_EQ(found[0].column, 5U);

  values[1] = std::int32_t{7};
  found = Checked(Block(values));
  ASSERT_EQ(found.size(), 1U) << Describe(found);
  EXPECT_EQ(found[0].arguments, std::vector<std::string>{"bulk_density, van_genuchten_n, clay"});
  EXPECT_EQ(found[0].line, 3U);
  EXPECT_EQ(found[0].column, 4U);
}

TEST(MaterialChecks, NamesGivenTwice) {
  MaterialValues other = SiltySand();
  other[0] = NameText{'C', 'L', '0', '2'};
  MaterialValues never = SiltySand();
  never[0] = NameText{};
  const std::string file =
      Block(SiltySand()) + Block(other) + Block(never) + Block(never) + Block(SiltySand());
  std::vector<Diagnostic> found = Checked(file);
  std::vector<Diagnostic> warnings;
  for (const Diagnostic& d : found)
    if (d.severity == Severity::kWarning) warnings.push_back(d);
  // A name never given is no name: given twice, it is only noted twice.
  ASSERT_EQ(warnings.size(), 1U) << Describe(found);
  EXPECT_EQ(warnings[0].line, 4U * 24 + 1);
  EXPECT_EQ(warnings[0].kind, DiagnosticKind::kNameRepeated);
  EXPECT_EQ(warnings[0].arguments, std::vector<std::string>{"SM01"});
}

// A name that replies cannot write is warned of: export and replies could
// not give the file back.
TEST(MaterialChecks, NameThatNoReplyCanGive) {
  MaterialValues values = SiltySand();
  values[0] = NameText{'S', '\t', 'M', '1'};
  std::vector<Diagnostic> found = Checked(Block(values));
  ASSERT_EQ(found.size(), 1U) << Describe(found);
  EXPECT_EQ(found[0].kind, DiagnosticKind::kNameRefused);
  EXPECT_EQ(found[0].arguments,
            std::vector<std::string>{"the name 'S\\tM1' holds a control character"});
}

// Nor is a name that is not UTF-8: export takes its bytes as Latin-1, and
// the replies of that write other bytes (D6 D6 D6 D6 as 8 bytes of UTF-8,
// which replies refuses; D6 4C as C3 96 4C). A note names the bytes.
TEST(MaterialChecks, NameThatIsNotUtf8) {
  struct Case {
    NameText name;
    std::string_view shown;
    std::string_view bytes; // empty: valid UTF-8, no warning
  };
  const auto byte = [](unsigned value) { return static_cast<char>(value); };
  const Case cases[] = {
      {{byte(0xD6), byte(0xD6), byte(0xD6), byte(0xD6)},
       "\xC3\x96\xC3\x96\xC3\x96\xC3\x96",
       "D6 D6 D6 D6"},
      {{byte(0xD6), 'L', ' ', ' '}, "\xC3\x96L", "D6 4C 20 20"},
      {{'A', 'B', 'C', byte(0xC3)}, "ABC\xC3\x83", "41 42 43 C3"}, // cut in its sequence
      {{byte(0xC3), byte(0x96), 'L', ' '}, "", ""},
  };
  for (const Case& c : cases) {
    MaterialValues values = SiltySand();
    values[0] = c.name;
    std::vector<Diagnostic> found = Checked(Block(values));
    if (c.bytes.empty()) {
      EXPECT_EQ(Describe(found), "(none)");
      continue;
    }
    ASSERT_EQ(found.size(), 2U) << Describe(found);
    EXPECT_EQ(found[0].severity, Severity::kWarning);
    EXPECT_EQ(found[0].kind, DiagnosticKind::kNameNotUtf8);
    EXPECT_EQ(found[0].arguments, std::vector<std::string>{std::string(c.shown)});
    EXPECT_EQ(found[1].severity, Severity::kNote);
    EXPECT_EQ(found[1].kind, DiagnosticKind::kNameBytes);
    EXPECT_EQ(found[1].arguments, std::vector<std::string>{std::string(c.bytes)});
    EXPECT_EQ(found[1].line, found[0].line);
  }
}

TEST(NameSet, ManyDistinctNamesAndTheirRepeats) {
  NameSet names;
  auto name = [](std::uint32_t i) {
    return NameText{static_cast<char>(i), static_cast<char>(i >> 8), static_cast<char>(i >> 16),
                    static_cast<char>(i >> 24)};
  };
  for (std::uint32_t i = 0; i < 200000; ++i)
    ASSERT_TRUE(names.Insert(name(i * 2654435761U))) << i;
  for (std::uint32_t i = 0; i < 200000; ++i)
    ASSERT_FALSE(names.Insert(name(i * 2654435761U))) << i;
  EXPECT_EQ(names.size(), 200000U);
}

TEST(PrintableName, OtherBytesAreEscaped) {
  EXPECT_EQ(PrintableName({'S', 'M', ' ', ' '}), "SM  ");
  EXPECT_EQ(PrintableName({'\xE9', '\\', '\0', 'x'}), "\\xE9\\x5C\\x00x");
}

} // namespace
} // namespace soil
