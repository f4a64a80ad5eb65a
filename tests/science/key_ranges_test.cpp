// The ranges soils take, one row a key: each judged at its edges, the
// messages with the unit a value would fit, and the manual page's list.
#include "science/key_ranges.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/manual_page.h"

namespace soil {
namespace {

using enum RangeVerdictKind;

// Each row at the edges of its ranges: the bounds themselves, and a
// step beyond.
TEST(KeyRanges, EveryRowAtItsEdges) {
  for (const KeyRange& row : KeyRanges()) {
    SCOPED_TRACE(std::string(row.key));
    const ValueRange& possible = row.possible;
    const double low_step = std::max(std::fabs(possible.low) * 1e-9, 1e-12);
    EXPECT_EQ(JudgeValue(row, possible.low - low_step).kind, kImpossible);
    EXPECT_EQ(JudgeValue(row, possible.low).kind == kImpossible, possible.above_low);
    if (possible.high != std::numeric_limits<double>::infinity()) {
      EXPECT_NE(JudgeValue(row, possible.high).kind, kImpossible);
      EXPECT_EQ(JudgeValue(row, possible.high * (1 + 1e-9)).kind, kImpossible);
    }
    if (row.usual.high < possible.high) {
      EXPECT_EQ(JudgeValue(row, row.usual.high).kind, kUsual);
      const RangeVerdict beyond = JudgeValue(row, row.usual.high * (1 + 1e-9));
      EXPECT_EQ(beyond.kind, kUnusual);
      EXPECT_EQ(beyond.warning, row.warns);
    }
    EXPECT_EQ(KeyRangeOf(row.key), &row);
  }
  EXPECT_EQ(KeyRangeOf("name"), nullptr);
  EXPECT_EQ(KeyRangeOf("classification"), nullptr);
}

// The figures of the cases that made the table: each value, what it is,
// and the unit the message names.
TEST(KeyRanges, MessagesNameTheLikelyUnit) {
  struct Case {
    std::string_view key;
    double value;
    RangeVerdictKind kind;
    std::string_view message;
  };
  const Case cases[] = {
      {"saturated_hydraulic_conductivity", 18.5, kUnusual,
       "18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s"},
      {"saturated_hydraulic_conductivity", 1, kUsual, ""},
      {"saturated_hydraulic_conductivity", 100, kUnusual,
       "100 cm/s is above any soil finer than gravel; in cm/d it would be 1.2e-03 cm/s"},
      {"saturated_hydraulic_conductivity", 150, kImpossible,
       "150 cm/s is above any soil's, clean gravel's too (at most 100 cm/s); in cm/d it would "
       "be 1.7e-03 cm/s"},
      {"saturated_hydraulic_conductivity", 0, kImpossible, "0 cm/s is not above 0"},
      {"conductivity", 18.5, kUnusual,
       "18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 cm/s"},
      {"bulk_density", 0.02, kUsual, ""},
      {"bulk_density", 0.0199, kImpossible, "0.0199 g/cm3 is below any peat (at least 0.02 g/cm3)"},
      {"bulk_density", 0.00142, kImpossible,
       "0.00142 g/cm3 is below any peat (at least 0.02 g/cm3)"},
      {"bulk_density", 3, kUsual, ""},
      {"bulk_density", 1420, kImpossible,
       "1420 g/cm3 is above any soil's: denser than the solids of mineral soils (at most 3 "
       "g/cm3); in kg/m3 it would be 1.42 g/cm3"},
      {"maximum_water_content", 43, kImpossible,
       "43 cm3/cm3 is above 1, all of the volume; in %vol it would be 0.43 cm3/cm3"},
      {"maximum_water_content", 1, kUsual, ""},
      {"porosity", 45, kImpossible, "45 is above 1, the whole; in % it would be 0.45"},
      {"sand", -0.1, kImpossible, "-0.1 is below 0"},
      {"organic_carbon", 15, kUsual, ""},
      {"organic_carbon", 150, kImpossible, "150 % is above 100 %; in g/kg it would be 15 %"},
      {"head", 0, kUsual, ""},
      {"head", -1, kImpossible, "-1 cm is below 0: heads are suctions"},
      {"head", 1e8, kImpossible, "1e+08 cm is drier than oven-dry soil (at most 3.16228e+07 cm)"},
      {"van_genuchten_n", 1, kImpossible, "1 is not above 1"},
  };
  for (const Case& c : cases) {
    const RangeVerdict verdict = JudgeValue(*KeyRangeOf(c.key), c.value);
    EXPECT_EQ(verdict.kind, c.kind) << c.key << " " << c.value;
    EXPECT_EQ(c.kind == kUsual ? std::string() : verdict.Message(), c.message)
        << c.key << " " << c.value;
  }
  // The hint reads the number as written in units other than its own: a
  // conductivity written in m/s is not named in m/s again.
  const LabUnit* ms = LabUnitNamed("m/s", LabQuantity::kConductivity);
  EXPECT_EQ(JudgeValue(*KeyRangeOf("conductivity"), 1850, 18.5, ms).Message(),
            "1850 cm/s is above any soil's, clean gravel's too (at most 100 cm/s); in cm/d it "
            "would be 2.1e-04 cm/s");
}

// The driest head is the highest pF read, 10^7.5 cm.
TEST(KeyRanges, TheDriestHeadIsTheHighestPF) {
  EXPECT_DOUBLE_EQ(KeyRangeOf("head")->possible.high, std::pow(10.0, kHighestPF));
}

// The manual page's list, as the table gives it: each row a paragraph of
// its key in bold and its text; the text may break into lines at blanks.
TEST(KeyRanges, TheManualPageListsEveryRow) {
  const std::string page = test::UserSoilFilePage();
  ASSERT_FALSE(page.empty());
  std::vector<std::string> expected;
  for (const KeyRange& row : KeyRanges())
    expected.push_back(".B " + std::string(row.key) + "\n" + test::ManualText(KeyRangeText(row)));
  EXPECT_EQ(test::ManualParagraphs(page, ".SS The ranges of the values\n"), expected)
      << "the manual page's list differs from the table";
}

} // namespace
} // namespace soil
