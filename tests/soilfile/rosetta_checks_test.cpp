// check's notes on a material's hydraulic values against the Rosetta 3
// estimate for its texture and density, on a table of materials: the
// README's silty sand (whose bubbling head of 2310 cm stands far from the
// about 43 cm that model 3 gives its loamy sand), materials that hold the
// estimate itself, the class averages of Carsel and Parrish, and the cases
// that are not compared.
#include "soilfile/rosetta_checks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "science/hydraulic_class_averages.h"
#include "science/retention_difference.h"
#include "science/texture_regions.h"
#include "science/units.h"
#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

using test::Block;
using test::MaterialValues;
using test::SiltySand;

// Record numbers of the values the checks read.
constexpr std::size_t kBulk = 3;
constexpr std::size_t kKs = 13;
constexpr std::size_t kThetaR = 14;
constexpr std::size_t kThetaS = 15;
constexpr std::size_t kHead = 16;
constexpr std::size_t kN = 17;
constexpr std::size_t kSand = 18;

void Set(MaterialValues& values, std::size_t record, double value) {
  values[record - 1] = static_cast<float>(value);
}

std::string Notes(const std::string& file, RosettaChecks& checks) {
  std::string text;
  for (const Diagnostic& d : ReadSoilFile(file, &checks).diagnostics) {
    EXPECT_EQ(d.severity, Severity::kNote) << d.message;
    text += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message + "\n";
  }
  return text.empty() ? "(none)" : text;
}

std::string Notes(const MaterialValues& values) {
  RosettaChecks checks;
  return Notes(Block(values), checks);
}

TEST(RosettaChecks, TheSiltySandsCurveStandsFarFromItsEstimate) {
  EXPECT_EQ(Notes(SiltySand()),
            "14:5: the retention curve differs from the Rosetta 3 estimate for this texture "
            "and density (model 3) by 0.19 cm3/cm3 RMS, more than 2 x its prediction error of "
            "0.072\n");
  // The figures, as an evaluation of the networks apart from this program
  // gives them: hb about 43 cm against the file's 2310, 0.185 RMS.
  SoilFileContent read = ReadSoilFile(Block(SiltySand()));
  ASSERT_EQ(read.materials.size(), 1U);
  std::optional<Rosetta3Sample> sample = Rosetta3SampleOfMaterial(read.materials[0]);
  ASSERT_TRUE(sample);
  EXPECT_NEAR(sample->texture[0], 82, 1e-9);
  ASSERT_TRUE(sample->bulk_density);
  VanGenuchten estimate = Rosetta3Curve(EstimateForSample(*sample));
  EXPECT_NEAR(1 / estimate.alpha, 42.61, 0.01);
  VanGenuchten file{0.026, 0.408, 1 / 2310.0, 1.5};
  EXPECT_NEAR(RetentionDifference(StandardWaterContents(file), StandardWaterContents(estimate)),
              0.1852, 0.0001);
}

TEST(RosettaChecks, NotesAsTheValuesAre) {
  struct Case {
    std::string_view what;
    std::vector<std::pair<std::size_t, double>> changes;
    std::string_view notes;
  };
  const Case cases[] = {
      {"Ks far below the estimate's 147 cm/day",
       {{kKs, 1e-6}},
       "13:5: log10 of saturated_hydraulic_conductivity differs from the Rosetta 3 estimate "
       "for this texture and density (model 3) by 3.23, more than 2 x its prediction error of "
       "0.722\n14:5: the retention curve differs"},
      {"the bulk density unknown: model 2", {{kBulk, 999.0}}, "texture (model 2) by 0.18"},
      {"a bulk density outside 0.5-2.0: model 2", {{kBulk, 2.2}}, "texture (model 2) by 0.18"},
      {"a near curve", {{kHead, 45.0}, {kN, 1.8}}, "(none)"},
      {"the curve unknown, Ks compared alone", {{kHead, 999.0}, {kKs, 1e-6}}, "13:5: log10"},
      {"theta_r not below theta_s: the curve is not compared",
       {{kThetaR, 0.408}, {kKs, 1e-6}},
       "13:5: log10"},
      {"n outside its range", {{kN, 0.9}}, "(none)"},
      {"sand unknown", {{kSand, 999.0}}, "(none)"},
      {"sand, silt and clay adding up to 0.68", {{kSand, 0.5}}, "(none)"},
      {"adding up to 1.009: valid", {{kSand, 0.829}}, "14:5: the retention"},
      {"adding up to 1.011: not", {{kSand, 0.831}}, "(none)"},
  };
  for (const Case& c : cases) {
    MaterialValues values = SiltySand();
    for (auto [record, value] : c.changes)
      Set(values, record, value);
    std::string notes = Notes(values);
    if (c.notes == "(none)")
      EXPECT_EQ(notes, "(none)") << c.what;
    else
      EXPECT_NE(notes.find(c.notes), std::string::npos) << c.what << ":\n" << notes;
  }
}

// A material that holds the estimate for its texture and density, as the
// file's fields round it.
MaterialValues Estimated(double sand, double silt, double clay, std::optional<double> bulk) {
  MaterialValues values = SiltySand();
  Set(values, kSand, sand / 100);
  Set(values, kSand + 1, silt / 100);
  Set(values, kSand + 2, clay / 100);
  Set(values, kBulk, bulk.value_or(999.0));
  Rosetta3Sample sample{{sand, silt, clay}, bulk, std::nullopt, std::nullopt};
  Rosetta3Estimate estimate = EstimateForSample(sample);
  Set(values, kThetaR, estimate.value[0]);
  Set(values, kThetaS, estimate.value[1]);
  Set(values, kHead, estimate.value[2]);
  Set(values, kN, estimate.value[3]);
  Set(values, kKs, estimate.value[4]);
  return values;
}

TEST(RosettaChecks, AFileOfTheEstimatesGetsNone) {
  const struct {
    double sand, silt, clay;
    std::optional<double> bulk;
  } samples[] = {{82, 12, 6, 1.49}, {40, 40, 20, 1.35}, {10, 55, 35, std::nullopt},
                 {92, 5, 3, 1.7},   {20, 20, 60, 1.1},  {5, 85, 10, std::nullopt}};
  for (const auto& s : samples)
    EXPECT_EQ(Notes(Estimated(s.sand, s.silt, s.clay, s.bulk)), "(none)")
        << s.sand << " " << s.clay;
}

// Of the class averages of Carsel and Parrish (1988), each at the centre of
// its class's largest region and without a bulk density (model 2), only
// the silty clay's is noted: its Ks of 0.48 cm/day stands about 1.5 decades
// below the networks' (Carsel and Parrish's Ks for the finest classes came
// from few soils, the networks' from many more); every curve lies within
// the 2 x 0.072 cm3/cm3 RMS of its estimate that is noted.
TEST(RosettaChecks, CarselAndParrishAveragesForTheirOwnClasses) {
  std::string noted;
  for (const TextureClassRow& row : TextureClasses()) {
    std::vector<TexturePoint> largest;
    for (TextureRegion region : row.union_of) {
      std::vector<TexturePoint> polygon = RegionPolygon(region);
      if (PolygonArea(polygon) > PolygonArea(largest)) largest = polygon;
    }
    TexturePoint centre = PolygonCentroid(largest);
    const HydraulicClassAverages& averages = CarselParrishAverages(row.texture);
    MaterialValues values = SiltySand();
    Set(values, kSand, centre.sand / 100);
    Set(values, kSand + 1, centre.silt / 100);
    Set(values, kSand + 2, centre.clay / 100);
    Set(values, kBulk, 999.0);
    Set(values, kThetaR, averages.residual_water_content);
    Set(values, kThetaS, averages.saturated_water_content);
    Set(values, kHead, 1 / averages.alpha);
    Set(values, kN, averages.n);
    Set(values, kKs, averages.saturated_conductivity / kSecondsPerDay);
    std::string notes = Notes(values);
    if (notes != "(none)") noted += std::string(row.name) + ": " + notes;
  }
  EXPECT_EQ(noted, "Silty clay: 13:5: log10 of saturated_hydraulic_conductivity differs from the "
                   "Rosetta 3 estimate for this texture (model 2) by 1.51, more than 2 x its "
                   "prediction error of 0.722\n");
}

TEST(RosettaChecks, RepeatedBlocksAreComparedOnce) {
  std::string file;
  MaterialValues values = SiltySand();
  for (double bulk : {1.49, 1.49, 1.3, 1.49, 1.3, 1.3}) {
    Set(values, kBulk, bulk);
    file += Block(values);
  }
  RosettaChecks checks;
  std::string notes = Notes(file, checks);
  // Each block gets its note, at its own line.
  EXPECT_NE(notes.find("14:5: the retention"), std::string::npos) << notes;
  EXPECT_NE(notes.find(std::to_string(5 * 24 + 14) + ":5: the retention"), std::string::npos)
      << notes;
  EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 6);
  EXPECT_EQ(checks.memo().evaluations(), 2U);
}

} // namespace
} // namespace soil
