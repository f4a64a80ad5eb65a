// The fit command's work on table bytes: exact points give their class's
// parameters back through the JSON, the CSV is what replies --from takes,
// and problems of the table, of a sample and of a value each come out as
// they should.
#include "tool/fit_run.h"

#include <array>
#include <charconv>
#include <cmath>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fit/curve_samples.h"

namespace soil::tool {
namespace {

using soil::testing::kCarselParrish;
using soil::testing::kLabHeads;
using soil::testing::SoilClass;

std::string Digits17(double value) {
  std::array<char, 40> digits{};
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                              std::chars_format::general, 17);
  return {digits.data(), result.ptr};
}

// The class's points at the lab heads, at 17 significant digits, as the
// rows of sample `name`; K in cm/s, times `k_factor`.
std::string ExactRows(const SoilClass& soil, bool conductivities, std::string_view name = "S",
                      double k_factor = 1) {
  std::string rows;
  for (double head : kLabHeads) {
    rows +=
        std::string(name) + "," + Digits17(head) + "," + Digits17(WaterContent(soil.curve(), head));
    if (conductivities)
      rows += "," + Digits17(Conductivity(soil.curve(), soil.ks(), head) * k_factor);
    rows += "\n";
  }
  return rows;
}

// Those rows under their header.
std::string ExactTable(const SoilClass& soil, bool conductivities) {
  return (conductivities ? "name,head,theta,conductivity\n" : "name,head,theta\n") +
         ExactRows(soil, conductivities);
}

// What a run wrote, and in what order: each write to standard output and
// standard error, marked "out: " or "err: ", and the end of the report.
class RecordedReport final : public ReportOutput {
public:
  std::string out;
  std::string err;
  std::vector<std::string> writes;

  void Out(std::string_view bytes) override {
    out += bytes;
    if (!bytes.empty()) writes.push_back("out: " + std::string(bytes));
  }
  void Err(std::string_view line) override {
    err += line;
    writes.push_back("err: " + std::string(line));
  }
  void Finish() override { writes.emplace_back("finish"); }
  void Fail(std::string_view line) override { Err(line); }
};

struct FitOutcome {
  std::string out;
  std::string err;
  int status;
  std::vector<std::string> writes;
};

FitOutcome FitTable(std::string_view table, ReportFormat format, FitSettings settings = {}) {
  FitRequest request;
  request.file_name = "points.csv";
  request.format = format;
  request.settings = settings;
  RecordedReport output;
  int status = RunFit(table, request, output);
  return {output.out, output.err, status, output.writes};
}

TEST(RunFit, ExactPointsGiveTheClassBackThroughTheJson) {
  for (const SoilClass& soil : kCarselParrish) {
    for (bool conductivities : {false, true}) {
      FitOutcome outcome = FitTable(ExactTable(soil, conductivities), ReportFormat::kJson);
      ASSERT_EQ(outcome.status, 0) << soil.name << "\n" << outcome.err;
      nlohmann::json json = nlohmann::json::parse(outcome.out);
      ASSERT_EQ(json.size(), 1U);
      const nlohmann::json& parameters = json[0]["parameters"];
      std::vector<std::pair<const char*, double>> truth = {{"residual_water_content", soil.theta_r},
                                                           {"maximum_water_content", soil.theta_s},
                                                           {"bubbling_pressure_head", soil.hb()},
                                                           {"van_genuchten_n", soil.n}};
      if (conductivities) truth.emplace_back("saturated_hydraulic_conductivity", soil.ks());
      EXPECT_EQ(parameters.size(), truth.size()) << soil.name;
      for (const auto& [key, value] : truth) {
        double got = parameters[key]["value"].get<double>();
        EXPECT_NEAR(got, value, 1e-6 * value) << soil.name << " " << key;
      }
      EXPECT_EQ(json[0]["values"], conductivities ? 24 : 12);
    }
  }
}

TEST(RunFit, JsonHoldsEveryPartOfTheResult) {
  const SoilClass& loam = soil::testing::ClassNamed("loam");
  FitSettings settings;
  settings.held[kShapeN] = 1.56;
  FitOutcome outcome = FitTable(ExactTable(loam, false), ReportFormat::kJson, settings);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  nlohmann::json sample = nlohmann::json::parse(outcome.out)[0];
  EXPECT_EQ(sample["name"], "S");
  const nlohmann::json& n = sample["parameters"]["van_genuchten_n"];
  EXPECT_EQ(n["value"], 1.56);
  EXPECT_TRUE(n["fixed"].get<bool>());
  EXPECT_TRUE(n["standard_error"].is_null() && n["interval"].is_null());
  const nlohmann::json& theta_s = sample["parameters"]["maximum_water_content"];
  EXPECT_FALSE(theta_s["fixed"].get<bool>() || theta_s["at_bound"].get<bool>());
  EXPECT_EQ(theta_s["interval"].size(), 2U);
  // Correlations between the three free parameters, none with n.
  EXPECT_EQ(sample["correlations"].size(), 3U);
  EXPECT_FALSE(sample["correlations"].contains("van_genuchten_n"));
  EXPECT_EQ(sample["correlations"]["maximum_water_content"]["maximum_water_content"], 1.0);
  EXPECT_TRUE(sample["conductivity_weight"].is_null());
  EXPECT_TRUE(sample["warnings"].empty());
  EXPECT_LT(sample["rmse"].get<double>(), 1e-9);
}

// Every number in the JSON is the shortest text that reads back to its
// value.
TEST(RunFit, JsonNumbersAreShortest) {
  FitOutcome outcome =
      FitTable(ExactTable(soil::testing::ClassNamed("silt"), true), ReportFormat::kJson);
  std::regex number(R"(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
  std::size_t checked = 0;
  for (auto it = std::sregex_iterator(outcome.out.begin(), outcome.out.end(), number);
       it != std::sregex_iterator(); ++it) {
    std::string token = it->str();
    double value = 0;
    std::from_chars(token.data(), token.data() + token.size(), value);
    std::array<char, 32> digits{};
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    EXPECT_EQ(token, std::string(digits.data(), result.ptr));
    ++checked;
  }
  EXPECT_GT(checked, 40U);
}

TEST(RunFit, CsvIsWhatRepliesTakes) {
  const SoilClass& loam = soil::testing::ClassNamed("loam");
  const SoilClass& sand = soil::testing::ClassNamed("sand");
  std::string table = ExactTable(sand, true);
  std::string loam_rows = ExactTable(loam, false);
  // The loam, named "A, B" (quoted), has no conductivities: an empty Ks cell.
  for (std::size_t at = loam_rows.find('\n') + 1; at < loam_rows.size();
       at = loam_rows.find('\n', at) + 1)
    table += "\"A, B\"" + loam_rows.substr(at + 1, loam_rows.find('\n', at) - at - 1) + ",\n";
  FitOutcome outcome = FitTable(table, ReportFormat::kCsv);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "name,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,"
            "bubbling_pressure_head,van_genuchten_n,source\r\n"
            "S,0.008250000,0.045,0.430,6.9,2.680,fit\r\n"
            "\"A, B\",,0.078,0.430,27.8,1.560,fit\r\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(RunFit, TableProblemsWriteNothing) {
  for (ReportFormat format : {ReportFormat::kTable, ReportFormat::kCsv, ReportFormat::kJson}) {
    FitOutcome outcome = FitTable("name,head,theta\nS,0,0.4\nS,x,0.3\n", format);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "points.csv:3:2: error: the head 'x' is not a number\n");
  }
  FitOutcome outcome = FitTable("name,theta\n", ReportFormat::kTable);
  EXPECT_EQ(outcome.err, "points.csv:1: error: no column 'head'\n");
  outcome = FitTable("name,head,theta\r\n", ReportFormat::kJson);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "points.csv:1: error: the table holds no sample\n");
}

// A Ks more than any soil has (fitted from conductivities that are each a
// soil's), or a value that its field of the file cannot hold (a bubbling
// pressure head held at its limit of 1e6 cm, from a curve of 1e7 cm),
// leaves its sample out: nothing of it in the CSV, which replies would
// refuse, nor in the JSON.
TEST(RunFit, AValueNoSoilOrFieldCanHoldLeavesTheSampleOut) {
  const SoilClass& loam = soil::testing::ClassNamed("loam");
  std::string deep;
  const VanGenuchten deep_curve{0.05, 0.43, 1e-7, 2.0};
  for (double head : {0.0, 1e5, 3e5, 1e6, 3e6, 1e7, 2e7, 3e7})
    deep += "DEEP," + Digits17(head) + "," + Digits17(WaterContent(deep_curve, head)) + ",\n";
  // Conductivities from 1000 cm on, none above 100 cm/s as the table
  // takes them, of a curve whose Ks is 1e4 cm/s.
  std::string huge;
  for (double head : kLabHeads) {
    huge += "HUGE," + Digits17(head) + "," + Digits17(WaterContent(loam.curve(), head)) + ",";
    if (head >= 1000) huge += Digits17(Conductivity(loam.curve(), 1e4, head));
    huge += "\n";
  }
  std::string table = "name,head,theta,conductivity\n" + ExactRows(loam, true, "S") + huge + deep;
  for (ReportFormat format : {ReportFormat::kCsv, ReportFormat::kJson}) {
    FitOutcome outcome = FitTable(table, format);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "points.csv:14: error: sample 'HUGE' left out: saturated_hydraulic_conductivity "
              "10000 cm/s is more than any soil has (above 100 cm/s): Ks is extrapolated from "
              "conductivities at 1000 cm and drier; give the measured Ks as a conductivity at "
              "head 0\n"
              "points.csv:26: error: sample 'DEEP' left out: bubbling_pressure_head 1e+06 is too "
              "wide for its field of 7 characters (F7.1): the file would show asterisks\n"
              "user_soil_file fit: 1 fitted, 2 left out, 0 warnings\n");
    if (format == ReportFormat::kCsv) {
      EXPECT_EQ(outcome.out, "name,saturated_hydraulic_conductivity,residual_water_content,"
                             "maximum_water_content,bubbling_pressure_head,van_genuchten_n,"
                             "source\r\n"
                             "S,0.000288889,0.078,0.430,27.8,1.560,fit\r\n");
    } else {
      nlohmann::json json = nlohmann::json::parse(outcome.out);
      ASSERT_EQ(json.size(), 1U);
      EXPECT_EQ(json[0]["name"], "S");
    }
  }
}

// A fitted Ks from 1 to 100 cm/s, or one extrapolated from conductivities
// more than a decade of head from saturation (drier than 10 times the
// bubbling pressure head), is a warning that says how to give the measured
// one; a held Ks, or conductivities near saturation, none.
TEST(RunFit, KsFarFromSaturationOrOfGravelIsAWarning) {
  const SoilClass& loam = soil::testing::ClassNamed("loam"); // hb 27.8 cm
  // The loam's points, with conductivities from `wettest` cm on, of a Ks
  // `factor` times the loam's.
  auto rows = [&](std::string_view name, double wettest, double factor) {
    std::string text;
    for (double head : kLabHeads) {
      text += std::string(name) + "," + Digits17(head) + "," +
              Digits17(WaterContent(loam.curve(), head)) + ",";
      if (head >= wettest) text += Digits17(Conductivity(loam.curve(), loam.ks(), head) * factor);
      text += "\n";
    }
    return text;
  };
  const std::string way_out = "; give the measured Ks as a conductivity at head 0";
  struct Case {
    const char* what;
    std::string rows;
    FitSettings settings;
    std::string warning;
  };
  FitSettings held;
  held.held[kLog10Conductivity] = 3e-4;
  const Case cases[] = {
      {"near saturation", rows("S", 0, 1), {}, ""},
      {"at 200 cm, within a decade of 27.8 cm", rows("S", 200, 1), {}, ""},
      {"at 330 cm",
       rows("S", 330, 1),
       {},
       "Ks is extrapolated from conductivities at 330 cm and drier" + way_out},
      {"held", rows("S", 330, 1), held, ""},
      {"of 2.89 cm/s near saturation",
       rows("S", 0, 1e4),
       {},
       "saturated_hydraulic_conductivity 2.88889 cm/s is as much as only gravel and clean sand "
       "have (1 cm/s or more)" +
           way_out},
      {"of 2.89 cm/s, at 1000 cm",
       rows("S", 1000, 1e4),
       {},
       "saturated_hydraulic_conductivity 2.88889 cm/s is as much as only gravel and clean sand "
       "have (1 cm/s or more): Ks is extrapolated from conductivities at 1000 cm and drier" +
           way_out},
  };
  for (const Case& c : cases) {
    FitOutcome outcome =
        FitTable("name,head,theta,conductivity\n" + c.rows, ReportFormat::kJson, c.settings);
    EXPECT_EQ(outcome.status, 0) << c.what;
    nlohmann::json warnings = nlohmann::json::parse(outcome.out)[0]["warnings"];
    if (c.warning.empty())
      EXPECT_TRUE(warnings.empty()) << c.what << ": " << warnings;
    else
      EXPECT_EQ(warnings, nlohmann::json::array({c.warning})) << c.what;
  }
}

// Conductivities beyond any soil's (above 100 cm/s) refuse the table, each
// told, up to --max-errors; from 1 to 100 cm/s, the range of gravels, each
// is read with a warning.
TEST(RunFit, ConductivitiesBeyondSoilsRefuseTheTable) {
  const SoilClass& loam = soil::testing::ClassNamed("loam");
  std::string table = "name,head,theta,conductivity\n" + ExactRows(loam, true, "S") +
                      ExactRows(loam, true, "HUGE", 1e6);
  FitOutcome outcome = FitTable(table, ReportFormat::kCsv);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with(
      "points.csv:14:4: error: the conductivity 288.889 cm/s is above any soil's, clean "
      "gravel's too (at most 100 cm/s); in cm/d it would be 3.3e-03 cm/s\n"
      "points.csv:15:4: warning: the conductivity 62.2386 cm/s is above any soil finer than "
      "gravel; in cm/d it would be 7.2e-04 cm/s\n"))
      << outcome.err;
  FitRequest request;
  request.file_name = "points.csv";
  request.format = ReportFormat::kCsv;
  request.most_errors = 1;
  RecordedReport report;
  const std::string two_bad = "name,head,theta\nS,0,x\nS,1,y\nS,2,z\n";
  EXPECT_EQ(RunFit(two_bad, request, report), 2);
  EXPECT_EQ(report.err, "points.csv:2:3: error: the theta 'x' is not a number\n"
                        "points.csv:3: too many errors; stopping (--max-errors sets the limit)\n");
}

// Random water contents: the fit ends, but its intervals of theta_r and
// theta_s are wider than 0.1, and that of the bubbling pressure head and
// of n spans 0, and each gets a warning.
TEST(RunFit, PoorlyDeterminedValuesAreWarnings) {
  FitOutcome outcome = FitTable("name,head,theta\n"
                                "R,0,0.1403\nR,10,0.3542\nR,20,0.3291\nR,33,0.1765\n"
                                "R,60,0.2486\nR,100,0.2348\nR,300,0.2955\nR,1000,0.3366\n"
                                "R,3000,0.1282\nR,5000,0.1085\nR,10000,0.3507\nR,15000,0.2298\n",
                                ReportFormat::kJson);
  EXPECT_EQ(outcome.status, 0);
  // The profile intervals span the whole of each value's range: closed at
  // the caps of the bubbling pressure head and at n's limits.
  std::regex warnings("points.csv:2: warning: sample 'R': residual_water_content is poorly "
                      "determined by the points: its 95% interval is 0 to 0\\.30[0-9]+\n"
                      "points.csv:2: warning: sample 'R': maximum_water_content is poorly "
                      "determined by the points: its 95% interval is 0\\.18[0-9]+ to "
                      "0\\.40[0-9]+\n"
                      "points.csv:2: warning: sample 'R': bubbling_pressure_head is poorly "
                      "determined by the points: its 95% interval is 0.001 to 1e\\+06\n"
                      "points.csv:2: warning: sample 'R': van_genuchten_n ended at its bound 20 "
                      "and was held there: its interval is one-sided\n"
                      "points.csv:2: warning: sample 'R': van_genuchten_n is poorly determined "
                      "by the points: its 95% interval is 1 to 20\n"
                      "user_soil_file fit: 1 fitted, 0 left out, 5 warnings\n");
  EXPECT_TRUE(std::regex_match(outcome.err, warnings)) << outcome.err;
  EXPECT_EQ(nlohmann::json::parse(outcome.out)[0]["warnings"].size(), 5U);
}

// Each sample's part of the report goes out once it is fitted, before the
// messages of the next; the summary comes after the report is written out.
TEST(RunFit, WrittenSampleBySampleWithTheSummaryLast) {
  const SoilClass& loam = soil::testing::ClassNamed("loam");
  std::string table = "name,head,theta\n" + ExactRows(loam, false, "A") +
                      "FEW,0,0.4\nFEW,100,0.3\n" + ExactRows(loam, false, "B");
  FitOutcome outcome = FitTable(table, ReportFormat::kJson);
  ASSERT_EQ(outcome.writes.size(), 6U);
  EXPECT_TRUE(outcome.writes[0].starts_with("out: [\n  {\n    \"name\": \"A\""))
      << outcome.writes[0];
  EXPECT_TRUE(outcome.writes[1].starts_with("err: points.csv:14: error: sample 'FEW' left out"));
  EXPECT_TRUE(outcome.writes[2].starts_with("out: ,\n  {\n    \"name\": \"B\""));
  EXPECT_EQ(outcome.writes[3], "out: \n]\n");
  EXPECT_EQ(outcome.writes[4], "finish");
  EXPECT_EQ(outcome.writes[5], "err: user_soil_file fit: 2 fitted, 1 left out, 0 warnings\n");

  // The CSV too, its header with the first row: its columns are known from
  // the table, here one whose only conductivities are those of FEW.
  auto without_conductivity = [&](std::string_view name) {
    std::string rows = ExactRows(loam, false, name);
    for (std::size_t at = rows.find('\n'); at != std::string::npos; at = rows.find('\n', at + 2))
      rows.insert(at, ",");
    return rows;
  };
  table = "name,head,theta,conductivity\n" + without_conductivity("A") +
          "FEW,0,0.4,0.001\nFEW,100,0.3,\n" + without_conductivity("B");
  outcome = FitTable(table, ReportFormat::kCsv);
  const std::vector<std::string> writes = {
      "out: name,saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,"
      "bubbling_pressure_head,van_genuchten_n,source\r\nA,,0.078,0.430,27.8,1.560,fit\r\n",
      "err: points.csv:14: error: sample 'FEW' left out: 3 values for 5 free parameters: at "
      "least 6 are needed\n",
      "out: B,,0.078,0.430,27.8,1.560,fit\r\n", "finish",
      "err: user_soil_file fit: 2 fitted, 1 left out, 0 warnings\n"};
  EXPECT_EQ(outcome.writes, writes);
}

TEST(RunFit, SamplesLeftOutAndWarnings) {
  const SoilClass& loam = soil::testing::ClassNamed("loam");
  std::string table = "name,head,theta\n"
                      "FEW,0,0.4\nFEW,100,0.3\nFEW,1000,0.2\n";
  std::string loam_rows = ExactTable(loam, false);
  table += loam_rows.substr(loam_rows.find('\n') + 1);
  FitSettings settings;
  settings.held[kLog10Conductivity] = 4e-10; // written only; rounds to 0 in F13.9, out of range
  FitOutcome outcome = FitTable(table, ReportFormat::kJson, settings);
  EXPECT_EQ(outcome.status, 1);
  nlohmann::json json = nlohmann::json::parse(outcome.out);
  ASSERT_EQ(json.size(), 1U);
  EXPECT_EQ(json[0]["name"], "S");
  EXPECT_EQ(json[0]["warnings"][0],
            "saturated_hydraulic_conductivity 4e-10 rounds to 0.000000000 in its field (F13.9), "
            "outside its range (above 0)");
  EXPECT_EQ(outcome.err,
            "points.csv:2: error: sample 'FEW' left out: 3 values for 4 free parameters: at "
            "least 5 are needed\n"
            "points.csv:5: warning: sample 'S': saturated_hydraulic_conductivity 4e-10 rounds "
            "to 0.000000000 in its field (F13.9), outside its range (above 0)\n"
            "user_soil_file fit: 1 fitted, 1 left out, 1 warning\n");
}

TEST(RunFit, CountsOfOneInTheSingular) {
  FitOutcome outcome = FitTable("name,head,theta\n"
                                "ONE,100,0.3\n"
                                "FLAT,100,0.3\nFLAT,100,0.31\nFLAT,100,0.29\nFLAT,100,0.3\n"
                                "FLAT,100,0.3\nFLAT,100,0.3\n",
                                ReportFormat::kTable);
  EXPECT_EQ(outcome.err,
            "points.csv:2: error: sample 'ONE' left out: 1 value for 4 free parameters: at "
            "least 5 are needed\n"
            "points.csv:3: error: sample 'FLAT' left out: water contents at 1 distinct head for "
            "4 free retention parameters\n"
            "user_soil_file fit: 0 fitted, 2 left out, 0 warnings\n");
}

// With Wald intervals a value at its bound has none; its profile interval
// is closed at the bound.
TEST(RunFit, AValueAtItsBoundIsAWarning) {
  struct Case {
    IntervalMethod intervals;
    const char* warning;
    const char* row;
  };
  const Case cases[] = {
      {IntervalMethod::kWald, "no interval",
       "  residual_water_content (vol/vol)                    0        at its bound\n"},
      {IntervalMethod::kProfile, "its interval is one-sided",
       "  residual_water_content (vol/vol)                    0        at its bound  0 to "},
  };
  for (const Case& c : cases) {
    FitSettings settings;
    settings.intervals = c.intervals;
    FitOutcome outcome = FitTable(ExactTable({"", 0.0, 0.41, 0.075, 1.89, 1.0}, false),
                                  ReportFormat::kTable, settings);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("points.csv:2: warning: sample 'S': residual_water_content ended "
                               "at its bound 0 and was held there: " +
                               std::string(c.warning) + "\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.out.find(c.row), std::string::npos) << outcome.out;
  }
}

TEST(AddHeldValue, KeysValuesAndLimits) {
  struct Case {
    std::vector<std::string_view> fixes;
    std::optional<std::string_view> problem; // of the last
  };
  const Case cases[] = {
      {{"bubbling_pressure_head=27.8"}, {}},
      {{"saturated_hydraulic_conductivity=2.9e-4"}, {}},
      {{"residual_water_content=0", "maximum_water_content=1"}, {}},
      {{"van_genuchten_n"}, "'van_genuchten_n' is not KEY=VALUE"},
      {{"porosity=0.4"},
       "unknown key 'porosity'; the keys are saturated_hydraulic_conductivity, "
       "residual_water_content, maximum_water_content, bubbling_pressure_head, "
       "van_genuchten_n"},
      {{"van_genuchten_n=1.5", "van_genuchten_n=1.6"}, "'van_genuchten_n' is fixed twice"},
      {{"van_genuchten_n=1,5"}, "'1,5' is not a number"},
      {{"van_genuchten_n=20"}, "van_genuchten_n must be above 1 and below 20"},
      {{"maximum_water_content=0.3", "residual_water_content=0.3"},
       "residual_water_content must be below the maximum water content"},
      {{"bubbling_pressure_head=-1"}, "bubbling_pressure_head must be above 0"},
      // The ranges of the soils, as a table's values are judged.
      {{"saturated_hydraulic_conductivity=100"}, {}},
      {{"saturated_hydraulic_conductivity=150"},
       "150 cm/s is above any soil's, clean gravel's too (at most 100 cm/s); in cm/d it would "
       "be 1.7e-03 cm/s"},
  };
  for (const Case& c : cases) {
    FitSettings settings;
    std::optional<std::string> problem;
    for (std::string_view fix : c.fixes)
      problem = AddHeldValue(fix, settings);
    EXPECT_EQ(problem, c.problem) << c.fixes.back();
  }
  FitSettings settings;
  EXPECT_FALSE(AddHeldValue("bubbling_pressure_head=27.8", settings));
  EXPECT_EQ(settings.held[kLogAlpha], 27.8); // in cm, whatever the head unit
  std::string warning;
  EXPECT_FALSE(AddHeldValue("saturated_hydraulic_conductivity=18.5", settings, &warning));
  EXPECT_EQ(warning, "18.5 cm/s is above any soil finer than gravel; in cm/d it would be 2.1e-04 "
                     "cm/s");
  FitSettings refused;
  EXPECT_TRUE(AddHeldValue("saturated_hydraulic_conductivity=150", refused));
  EXPECT_FALSE(refused.held[kLog10Conductivity].has_value());
}

} // namespace
} // namespace soil::tool

namespace soil::tool {
namespace {

// A sample its points do not determine names the parameter, why, and the
// way out; a flat curve keeps the general message.
TEST(UndeterminedText, NamesTheParameterAndTheWayOut) {
  struct Case {
    std::optional<std::size_t> parameter;
    Undetermined why;
    const char* text;
  };
  const Case cases[] = {
      {kSaturatedContent, Undetermined::kNoWetPoint,
       "maximum_water_content is not determined: no point wetter than 20 cm; fix it with --fix "
       "maximum_water_content=VALUE"},
      {kResidualContent, Undetermined::kNoDryPoint,
       "residual_water_content is not determined: no point drier than 1000 cm; fix it with "
       "--fix residual_water_content=VALUE"},
      {kShapeN, Undetermined::kDryPlateau,
       "the points lie on the dry plateau of the curve, all within 5% of the residual water "
       "content: van_genuchten_n is not determined; fix it with --fix van_genuchten_n=VALUE"},
      {kLogAlpha, Undetermined::kWetPlateau,
       "the points lie on the wet plateau of the curve, all within 5% of the maximum water "
       "content: bubbling_pressure_head is not determined; fix it with --fix "
       "bubbling_pressure_head=VALUE"},
      {kLogAlpha, Undetermined::kDependent,
       "bubbling_pressure_head is not determined: the points do not tell it apart from the "
       "other values; fix it with --fix bubbling_pressure_head=VALUE"},
      {std::nullopt, Undetermined::kDependent,
       "not identifiable: the points do not determine the free parameters"},
  };
  for (const Case& c : cases) {
    CurveFit fit;
    fit.problem = FitProblem::kNotIdentifiable;
    fit.wettest_head = 20;
    fit.driest_head = 1000;
    fit.undetermined = c.parameter;
    fit.undetermined_why = c.why;
    EXPECT_EQ(UndeterminedText(fit), c.text);
  }
}

} // namespace
} // namespace soil::tool
