// The estimate command's water contents against the porosity: a water
// content above it is a warning, theta_s is held to it as replies
// --estimate holds it, and theta_r is never at or above theta_s.
#include "tool/estimate_run.h"

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace soil::tool {
namespace {

// What a run hands on: the report, the messages, the status; a failed
// run's one message alone.
struct EstimateOutcome {
  std::string out;
  std::string err;
  int status = 0;
};

class CollectedReport final : public ReportOutput {
public:
  explicit CollectedReport(EstimateOutcome& outcome) : outcome_(outcome) {}
  void Out(std::string_view bytes) override { outcome_.out += bytes; }
  void Err(std::string_view line) override { outcome_.err += line; }
  void Finish() override {}
  void Fail(std::string_view line) override {
    outcome_.out.clear();
    outcome_.err = line;
  }

private:
  EstimateOutcome& outcome_;
};

EstimateOutcome Estimated(std::string_view table, ReportFormat format = ReportFormat::kCsv,
                          HydraulicEstimator estimator = HydraulicEstimator::kRosetta3) {
  EstimateRequest request;
  request.file_name = "lab.csv";
  request.format = format;
  request.estimator = estimator;
  EstimateOutcome outcome;
  CollectedReport output(outcome);
  outcome.status = RunEstimate(CsvBytes(table), request, output);
  return outcome;
}

constexpr std::string_view kHeader = "name,saturated_hydraulic_conductivity,residual_water_content,"
                                     "maximum_water_content,bubbling_pressure_head,van_genuchten_n,"
                                     "source";

// A clay at 1.6 g/cm3 has a porosity of 1 - 1.6 / 2.65 = 0.396: its
// theta_33 of 0.5 is warned of and still read, and theta_s, 0.441 from the
// networks, is held to the porosity, with a note.
TEST(RunEstimate, WaterContentsAboveThePorosity) {
  EstimateOutcome outcome =
      Estimated("name,sand,silt,clay,bulk_density,theta_33,theta_1500\nC,0,0,1,1.6,0.5,0.3\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            std::string(kHeader) + "\r\nC,0.000014206,0.136,0.396,575.7,1.231,estimate\r\n");
  EXPECT_EQ(outcome.err,
            "lab.csv:2: warning: sample 'C': theta_33 0.5 is above its porosity 0.396, 1 - "
            "bulk_density / intrinsic_density (2.65 assumed): the pores hold at most their volume\n"
            "lab.csv:2: note: sample 'C': maximum_water_content held to its porosity 0.396, 1 - "
            "bulk_density / intrinsic_density (2.65 assumed), below its estimate 0.441\n"
            "user_soil_file estimate: 1 estimated, 0 left out, 1 warning\n");
  // The warning stands in the JSON too.
  EXPECT_NE(Estimated("name,sand,silt,clay,bulk_density,theta_33,theta_1500\nC,0,0,1,1.6,0.5,0.3\n",
                      ReportFormat::kJson)
                .out.find("\"warnings\": [\"theta_33 0.5 is above its porosity 0.396"),
            std::string::npos);
  // A porosity given, or the solids fraction, or the intrinsic density,
  // as replies reads them.
  outcome = Estimated("name,sand,silt,clay,bulk_density,theta_33,porosity\nC,0,0,1,1.6,0.5,0.55\n");
  EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
  outcome = Estimated(
      "name,sand,silt,clay,bulk_density,theta_33,intrinsic_density\nC,0,0,1,1.6,0.5,2.8\n");
  EXPECT_NE(outcome.err.find("theta_33 0.5 is above its porosity 0.429, 1 - bulk_density / "
                             "intrinsic_density: the pores"),
            std::string::npos)
      << outcome.err;
}

// Sand at 2 g/cm3 with theta_33 0.70 and theta_1500 0.69, far above its
// porosity of 0.245: the networks' means cross (theta_r 0.437, theta_s
// 0.339), and the sample is left out. Where theta_s is held to a porosity
// at or below theta_r, the sample is left out too.
TEST(RunEstimate, ResidualNeverAtOrAboveTheMaximum) {
  EstimateOutcome outcome =
      Estimated("name,sand,silt,clay,bulk_density,theta_33,theta_1500\nS,1,0,0,2,0.70,0.69\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, std::string(kHeader) + "\r\n");
  EXPECT_EQ(outcome.err,
            "lab.csv:2: warning: sample 'S': theta_33 0.7 is above its porosity 0.245, 1 - "
            "bulk_density / intrinsic_density (2.65 assumed): the pores hold at most their volume\n"
            "lab.csv:2: warning: sample 'S': theta_1500 0.69 is above its porosity 0.245, 1 - "
            "bulk_density / intrinsic_density (2.65 assumed): the pores hold at most their volume\n"
            "lab.csv:2: error: sample 'S' left out: the Rosetta 3 networks' means cross: "
            "residual_water_content 0.437 is not below maximum_water_content 0.339\n"
            "user_soil_file estimate: 0 estimated, 1 left out, 2 warnings\n");

  // Compared as the fields show them: 0.0886 and 0.0889 are both 0.089.
  outcome = Estimated("name,sand,silt,clay,porosity\nL,0.4,0.4,0.2,0.0889\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("lab.csv:2: error: sample 'L' left out: residual_water_content 0.089 "
                             "is not below maximum_water_content 0.089, held to its porosity\n"),
            std::string::npos)
      << outcome.err;
  outcome = Estimated("name,sand,silt,clay,porosity\nL,0.4,0.4,0.2,0.0784\n", ReportFormat::kCsv,
                      HydraulicEstimator::kClassAverages);
  EXPECT_NE(outcome.err.find("left out: residual_water_content 0.078 is not below "
                             "maximum_water_content 0.078, held to its porosity\n"),
            std::string::npos)
      << outcome.err;
}

// Over a grid of textures, densities and water contents, many of them
// above the porosity: every sample either left out or with theta_r below
// theta_s, and theta_s at most the porosity, in the CSV that replies reads.
TEST(RunEstimate, NoSampleOfAGridWithTheResidualAtTheMaximum) {
  std::string table = "name,sand,silt,clay,bulk_density,theta_33,theta_1500\n";
  int rows = 0;
  std::vector<double> bulk_of_row = {0.0};
  for (int sand = 0; sand <= 10; sand += 2) {
    for (int silt = 0; silt <= 10 - sand; silt += 2) {
      for (double bulk : {1.0, 1.6, 2.0}) {
        for (const auto& [theta_33, theta_1500] :
             {std::pair{0.1, 0.05}, {0.3, 0.1}, {0.5, 0.3}, {0.7, 0.69}}) {
          std::ostringstream row;
          row << "S" << ++rows << "," << sand / 10.0 << "," << silt / 10.0 << ","
              << (10 - sand - silt) / 10.0 << "," << bulk << "," << theta_33 << "," << theta_1500
              << "\n";
          table += row.str();
          bulk_of_row.push_back(bulk);
        }
      }
    }
  }
  EstimateOutcome outcome = Estimated(table);
  std::istringstream lines(outcome.out);
  std::string line;
  std::getline(lines, line);
  int estimated = 0;
  while (std::getline(lines, line)) {
    double values[5] = {};
    std::size_t at = line.find(',');
    for (double& value : values) {
      const std::size_t end = line.find_first_of(",\r", at + 1);
      std::from_chars(line.data() + at + 1, line.data() + end, value);
      at = end;
    }
    EXPECT_LT(values[1], values[2]) << line;
    const auto row = static_cast<std::size_t>(std::stoi(line.substr(1, line.find(',') - 1)));
    EXPECT_LE(values[2], 1 - bulk_of_row.at(row) / 2.65 + 0.0005) << line;
    ++estimated;
  }
  EXPECT_GT(estimated, 150);
  EXPECT_LT(estimated, rows); // some are left out, their means crossed
  EXPECT_EQ(outcome.status, 1);
}

} // namespace
} // namespace soil::tool
