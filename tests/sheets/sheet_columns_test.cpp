// The match of lab sheet headers with columns: the table of headers as labs
// write them, each with the key and unit it reads as, or its error.
#include "sheets/sheet_columns.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "schema/material_fields.h"
#include "science/key_ranges.h"

namespace soil {
namespace {

struct Case {
  std::string_view header;
  std::string_view key;  ///< empty: no column
  std::string_view unit; ///< the unit's name; empty for none (or the column's own)
  std::string_view error = {};
};

void Check(SheetKind kind, std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header));
    auto result = MatchHeader(c.header, kind);
    if (!c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(result));
      EXPECT_EQ(std::get<std::string>(result), c.error);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<HeaderMatch>(result)) << std::get<std::string>(result);
    const HeaderMatch& match = std::get<HeaderMatch>(result);
    EXPECT_EQ(match.column == nullptr ? std::string_view() : match.column->key, c.key);
    EXPECT_EQ(match.unit == nullptr ? std::string_view() : match.unit->name, c.unit);
  }
}

TEST(MatchHeader, MaterialHeadersAsLabsWriteThem) {
  const Case cases[] = {
      {"name", "name", ""},
      {" bulk_density ", "bulk_density", ""},
      {"Sample ID", "name", ""},
      {"sample_name", "name", ""},
      {"Sand (%)", "sand", "%"},
      {"SAND[%]", "sand", "%"},
      {"Sand, %", "sand", "%"},
      {"sand %", "sand", "%"},
      {"Silt", "silt", ""},
      {"BD (g/cm3)", "bulk_density", "g/cm3"},
      {"BD [g/cm\xC2\xB3]", "bulk_density", "g/cm3"},
      {"BD [g/cm\xB3]", "bulk_density", "g/cm3"},
      {"Bulk density (Mg m-3)", "bulk_density", "Mg/m3"},
      {"dry bulk density (kg/m3)", "bulk_density", "kg/m3"},
      {"\xCF\x81"
       "b",
       "bulk_density", ""},
      {"Ks, cm/d", "saturated_hydraulic_conductivity", "cm/d"},
      {"Ksat (cm/day)", "saturated_hydraulic_conductivity", "cm/d"},
      {"K_sat (mm/h)", "saturated_hydraulic_conductivity", "mm/h"},
      {"ks (\xC2\xB5m/s)", "saturated_hydraulic_conductivity", "µm/s"},
      {"ks (\xB5m/s)", "saturated_hydraulic_conductivity", "µm/s"},
      {"theta s", "maximum_water_content", ""},
      {"\xCE\xB8s (%vol)", "maximum_water_content", "%vol"},
      {"theta_r (cm3/cm3)", "residual_water_content", "cm3/cm3"},
      {"WCS (%)", "maximum_water_content", "%"},
      {"n", "van_genuchten_n", ""},
      {"n (-)", "van_genuchten_n", ""},
      {"alpha (1/kPa)", "alpha", "1/kPa"},
      {"alpha [1/m]", "alpha", "1/m"},
      {"hb (hPa)", "bubbling_pressure_head", "hPa"},
      {"theta_33", "theta_33", ""},
      {"theta 1500 (%vol)", "theta_1500", "%vol"},
      {"Field capacity (m3/m3)", "theta_33", "m3/m3"},
      {"OM (%)", "organic_matter", "%"},
      {"OC (g/kg)", "organic_carbon", "g/kg"},
      {"SOM (g/100g)", "organic_matter", "g/100g"},
      {"Ks (mm/d)", "saturated_hydraulic_conductivity", "mm/d"},
      {"Ksat (m s-1)", "saturated_hydraulic_conductivity", "m/s"},
      {"Ks (cm h-1)", "saturated_hydraulic_conductivity", "cm/h"},
      {"alpha (1/hPa)", "alpha", "1/hPa"},
      // A water content's header that names its head: the head is no unit.
      {"\xCE\xB8 33 kPa (%vol)", "theta_33", "%vol"},
      {"Theta 33 kPa", "theta_33", ""},
      {"WC 1500 kPa", "theta_1500", ""},
      {"\xCE\xB8(-33 kPa)", "theta_33", ""},
      {"\xCE\xB8(\xE2\x88\x92"
       "33 kPa)",
       "theta_33", ""},
      {"theta pF 2.5", "theta_33", ""},
      {"theta pF 4.2 (m3/m3)", "theta_1500", "m3/m3"},
      {"water content at 0.33 bar [%]", "theta_33", "%"},
      {"VWC 15 bar", "theta_1500", ""},
      {"\xCE\xB8_330cm", "theta_33", ""},
      {"theta 300 hPa", "theta_33", ""}, // 306 cm, within 10 % of 330
      {"theta 10 kPa", "", ""},          // 102 cm: ignored, with a note
      {"theta 100 kPa (%vol)", "", ""},  // 1020 cm
      {"FC", "theta_33", ""},
      {"PWP (%vol)", "theta_1500", "%vol"},
      {"Permanent wilting point", "theta_1500", ""},
      {"Organic carbon", "organic_carbon", ""},
      {"plastic limit (%)", "plastic_limit", ""},
      {"VFS (%)", "very_fine_sand", ""},
      {"very_fine_sand", "very_fine_sand", ""},
      // "(dry)" is no unit: the whole header names the dry colour.
      {"Munsell (dry)", "munsell_dry", ""},
      {"Munsell colour (dry)", "munsell_dry", ""},
      {"dry colour", "munsell_dry", ""},
      {"color_dry", "munsell_dry", ""},
      {"line", "line", ""},
      // Names that are no column, and so ignored.
      {"Depth", "", ""},
      {"Depth (cm)", "", ""},
      {"Horizon", "", ""},
      {"pH", "", ""},
      {"Snad", "", ""},
      {"Sand 2-0.05 mm (%)", "", ""},
      {"sand fine", "", ""},
      {"head", "", ""},
      {"Munsell (moist)", "", ""}, // a moist colour gives no albedo
      // A known name in a unit that does not fit it, or in no unit at all.
      {"BD (cm/d)", "", "", "'BD (cm/d)': a bulk density cannot be in cm/d"},
      {"Sand (g/cm3)", "", "", "'Sand (g/cm3)': a sand fraction cannot be in g/cm3"},
      {"Ks [kPa]", "", "", "'Ks [kPa]': a saturated conductivity cannot be in kPa"},
      {"n (cm)", "", "", "'n (cm)': a van Genuchten n cannot be in cm"},
      {"Sand (ppm)", "", "", "'Sand (ppm)': unknown unit 'ppm'; sand takes %, g/kg, g/100g"},
      {"Ks (furlongs)", "", "",
       "'Ks (furlongs)': unknown unit 'furlongs'; saturated_hydraulic_conductivity takes cm/s, "
       "cm/d, cm/h, mm/h, mm/d, m/s, m/d, \xC2\xB5m/s"},
      {"n (x)", "", "", "'n (x)': unknown unit 'x'; van_genuchten_n takes none"},
  };
  Check(SheetKind::kMaterials, cases);
}

// A name that stands for a key by convention says so, and a water content
// at a head of neither key names the head.
TEST(MatchHeader, NotesOnConventionsAndOtherHeads) {
  struct NoteCase {
    std::string_view header;
    std::string_view note;
  };
  const NoteCase cases[] = {
      {"FC", "field capacity taken as the water content at 330 cm (33 kPa)"},
      {"Field capacity (m3/m3)", "field capacity taken as the water content at 330 cm (33 kPa)"},
      {"PWP", "the wilting point taken as the water content at 15,000 cm (1500 kPa)"},
      {"theta 10 kPa",
       "a water content at 10 kPa, 101.972 cm: neither 330 cm (theta_33) nor 15,000 cm "
       "(theta_1500), within 10 %"},
      {"theta pF 3", "a water content at pF 3, 1000 cm: neither 330 cm (theta_33) nor 15,000 cm "
                     "(theta_1500), within 10 %"},
      {"Theta 33 kPa", ""},
      {"theta_33", ""},
  };
  for (const NoteCase& c : cases) {
    auto result = MatchHeader(c.header, SheetKind::kMaterials);
    ASSERT_TRUE(std::holds_alternative<HeaderMatch>(result)) << c.header;
    EXPECT_EQ(std::get<HeaderMatch>(result).note, c.note) << c.header;
  }
}

TEST(MatchHeader, PointHeadersAsLabsWriteThem) {
  const Case cases[] = {
      {"sample", "name", ""},
      {"head (kPa)", "head", "kPa"},
      {"h [cm]", "head", "cm"},
      {"Suction, bar", "head", "bar"},
      {"pressure head (MPa)", "head", "MPa"},
      {"tension pF", "head", "pF"},
      {"h (mm)", "head", "mm"},
      {"h (m)", "head", "m"},
      {"theta (%vol)", "theta", "%vol"},
      {"\xCE\xB8", "theta", ""},
      {"VWC (cm\xB3/cm\xB3)", "theta", "cm3/cm3"},
      {"k(h)", "conductivity", ""},
      {"K (cm/h)", "conductivity", "cm/h"},
      {"hydraulic conductivity [m/s]", "conductivity", "m/s"},
      {"conductivity (m/day)", "conductivity", "m/d"},
      {"pF", "head", "pF"},
      {"sand", "", ""},
      {"head (cm/d)", "", "", "'head (cm/d)': a head cannot be in cm/d"},
  };
  Check(SheetKind::kPoints, cases);
}

TEST(SheetColumns, EveryFieldHasOneColumnAndNoNameTwoColumns) {
  for (const MaterialField& field : MaterialFields())
    EXPECT_NE(SheetColumnOfKey(field.key, SheetKind::kMaterials), nullptr) << field.key;
  for (SheetKind kind : {SheetKind::kMaterials, SheetKind::kPoints}) {
    std::set<std::string> names;
    for (const SheetColumn& column : SheetColumns(kind)) {
      EXPECT_TRUE(names.insert(LooseName(column.key)).second) << column.key;
      for (std::string_view synonym : column.synonyms)
        EXPECT_TRUE(names.insert(LooseName(synonym)).second) << synonym;
    }
  }
}

// Every key of the sheets that holds a number has its row in the one table
// of ranges, and every row is such a key.
TEST(SheetColumns, EveryNumberKeyHasItsRange) {
  std::set<std::string_view> keys;
  for (SheetKind kind : {SheetKind::kMaterials, SheetKind::kPoints})
    for (const SheetColumn& column : SheetColumns(kind)) {
      const bool numbers = column.key != "name" && column.key != "classification" &&
                           column.key != "munsell_dry" && column.key != kSourceKey &&
                           column.key != kLineKey;
      EXPECT_EQ(KeyRangeOf(column.key) != nullptr, numbers) << column.key;
      keys.insert(column.key);
    }
  for (const KeyRange& row : KeyRanges())
    EXPECT_EQ(keys.count(row.key), 1U) << row.key;
}

// A one-letter name is a symbol, which means another thing in the other
// case: N is nitrogen, H a total head, k a permeability.
TEST(MatchHeader, OneLetterNamesMatchInTheirOwnCaseOnly) {
  struct OneLetter {
    std::string_view header;
    SheetKind kind;
    std::string_view key;        ///< empty: no column
    std::string_view other_case; ///< the column it would be in the other case
  };
  const SheetKind m = SheetKind::kMaterials;
  const SheetKind p = SheetKind::kPoints;
  const OneLetter cases[] = {
      {"n", m, "van_genuchten_n", ""},     {"N", m, "", "van_genuchten_n"},
      {" N ", m, "", "van_genuchten_n"},   {"N (-)", m, "", "van_genuchten_n"},
      {"N (%)", m, "", "van_genuchten_n"}, {"VG N", m, "van_genuchten_n", ""},
      {"h (kPa)", p, "head", ""},          {"H (kPa)", p, "", "head"},
      {"K (cm/d)", p, "conductivity", ""}, {"k", p, "", "conductivity"},
      {"K(h)", p, "conductivity", ""},     {"N", p, "", ""},
  };
  for (const OneLetter& c : cases) {
    SCOPED_TRACE(std::string(c.header));
    auto result = MatchHeader(c.header, c.kind);
    ASSERT_TRUE(std::holds_alternative<HeaderMatch>(result)) << std::get<std::string>(result);
    const HeaderMatch& match = std::get<HeaderMatch>(result);
    EXPECT_EQ(match.column == nullptr ? std::string_view() : match.column->key, c.key);
    EXPECT_EQ(match.other_case == nullptr ? std::string_view() : match.other_case->key,
              c.other_case);
  }
  // The rule is the table's: every synonym of one ASCII letter, in the
  // other case, matches no column.
  int letters = 0;
  for (SheetKind kind : {m, p}) {
    for (const SheetColumn& column : SheetColumns(kind)) {
      for (std::string_view synonym : column.synonyms) {
        if (synonym.size() != 1 || std::isalpha(static_cast<unsigned char>(synonym[0])) == 0)
          continue;
        ++letters;
        const char c = synonym[0];
        const std::string other(1, std::islower(static_cast<unsigned char>(c)) != 0
                                       ? static_cast<char>(std::toupper(c))
                                       : static_cast<char>(std::tolower(c)));
        const HeaderMatch same = std::get<HeaderMatch>(MatchHeader(synonym, kind));
        const HeaderMatch swapped = std::get<HeaderMatch>(MatchHeader(other, kind));
        EXPECT_EQ(same.column, &column) << synonym;
        EXPECT_EQ(swapped.column, nullptr) << other;
        EXPECT_EQ(swapped.other_case, &column) << other;
      }
    }
  }
  EXPECT_EQ(letters, 3); // n, h and K
}

TEST(UnitOfMappedHeader, TakesTheTrailingUnitOfAnyName) {
  const SheetColumn& sand = *SheetColumnOfKey("sand", SheetKind::kMaterials);
  auto mapped = std::get<HeaderMatch>(UnitOfMappedHeader("Sand 2-0.05 mm (%)", sand));
  ASSERT_NE(mapped.unit, nullptr);
  EXPECT_EQ(mapped.unit->name, "%");
  EXPECT_EQ(std::get<HeaderMatch>(UnitOfMappedHeader("S1", sand)).unit, nullptr);
  EXPECT_EQ(std::get<std::string>(UnitOfMappedHeader("S1 (kg/m3)", sand)),
            "'S1 (kg/m3)': a sand fraction cannot be in kg/m3");
}

TEST(ClosestKey, NamesTheKeyAMisspeltHeaderMeant) {
  struct Suggestion {
    std::string_view header;
    std::optional<std::string_view> key;
  };
  const Suggestion cases[] = {
      {"Snad", "sand"},          {"Sitl (%)", "silt"},
      {"Clya", "clay"},          {"bulk densty", "bulk_density"},
      {"Depth", std::nullopt},   {"pH", std::nullopt},
      {"Horizon", std::nullopt},
  };
  for (const Suggestion& c : cases)
    EXPECT_EQ(ClosestKey(c.header, SheetKind::kMaterials), c.key) << c.header;
  EXPECT_EQ(ClosestKey("haed (kPa)", SheetKind::kPoints), "head");
  EXPECT_EQ(ClosestKey(std::string(100000, 's'), SheetKind::kMaterials), std::nullopt);
}

} // namespace
} // namespace soil
