// The Rosetta 3 networks against the samples of rosetta3_reference.csv,
// computed independently from the same JSON; the embedded weights against
// the JSON files of data/rosetta3/; and the choice of model.
#include "science/rosetta3.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "schema/material_field_rows.h"
#include "science/rosetta3_choice.h"
#include "science/rosetta3_weights.h"

namespace soil {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');)
    cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

using Row = std::map<std::string, std::string>;

std::vector<Row> ReferenceRows() {
  std::stringstream in(
      ReadAll(std::string(SOIL_SOURCE_DIR) + "/tests/science/rosetta3_reference.csv"));
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = Split(line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> cells = Split(line);
    EXPECT_EQ(cells.size(), header.size());
    Row row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
      row[header[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

double Number(const Row& row, const std::string& key) {
  const std::string& text = row.at(key);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << key << " " << text;
  return value;
}

constexpr double kAgreement = 1e-12;

void ExpectRelative(double actual, double expected, const std::string& what) {
  EXPECT_LE(std::abs(actual - expected), kAgreement * std::abs(expected))
      << what << ": " << actual << " against " << expected;
}

TEST(Rosetta3, AgreesWithTheReferenceSamples) {
  const std::vector<Row> rows = ReferenceRows();
  ASSERT_EQ(rows.size(), 12U);
  const std::array<const char*, 3> extra = {"bulk_density", "theta_33", "theta_1500"};
  for (const Row& row : rows) {
    const int model = static_cast<int>(Number(row, "model"));
    std::vector<double> inputs = {Number(row, "sand"), Number(row, "silt"), Number(row, "clay")};
    for (int i = 0; i + 2 < model; ++i)
      inputs.push_back(Number(row, extra[static_cast<std::size_t>(i)]));
    const Rosetta3Estimate e = EstimateRosetta3(model, inputs);
    EXPECT_EQ(e.model, model);
    for (std::size_t j = 0; j < 5; ++j) {
      const std::string name = kRosetta3OutputNames[j];
      const std::string what = "model " + std::to_string(model) + " " + name;
      EXPECT_NEAR(e.mean[j], Number(row, "mean_" + name), kAgreement) << what;
      EXPECT_NEAR(e.standard_deviation[j], Number(row, "sd_" + name), kAgreement) << what;
      EXPECT_NEAR(e.low[j], Number(row, "q025_" + name), kAgreement) << what;
      EXPECT_NEAR(e.high[j], Number(row, "q975_" + name), kAgreement) << what;
      EXPECT_NEAR(e.covariance[j][j], std::pow(Number(row, "sd_" + name), 2), kAgreement) << what;
      for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(e.covariance[j][k], e.covariance[k][j]);
      ExpectRelative(e.value_deviation[j],
                     Number(row, std::string("sd_") + std::string(kHydraulicFields[j]->key)),
                     what + " in the file's units");
    }
    // The file's values and ranges by the mappings.
    const auto mapped = [&](const char* prefix, std::size_t j) {
      return Number(row, std::string(prefix) + kRosetta3OutputNames[j]);
    };
    for (std::size_t j : {0U, 1U}) {
      ExpectRelative(e.value[j], mapped("mean_", j), "value");
      ExpectRelative(e.value_low[j], mapped("q025_", j), "low");
      ExpectRelative(e.value_high[j], mapped("q975_", j), "high");
    }
    ExpectRelative(e.value[2], std::pow(10.0, -mapped("mean_", 2)), "hb");
    ExpectRelative(e.value_low[2], std::pow(10.0, -mapped("q975_", 2)), "hb low");
    ExpectRelative(e.value_high[2], std::pow(10.0, -mapped("q025_", 2)), "hb high");
    ExpectRelative(e.value[3], std::pow(10.0, mapped("mean_", 3)), "n");
    ExpectRelative(e.value_low[3], std::pow(10.0, mapped("q025_", 3)), "n low");
    ExpectRelative(e.value_high[3], std::pow(10.0, mapped("q975_", 3)), "n high");
    ExpectRelative(e.value[4], std::pow(10.0, mapped("mean_", 4)) / 86400.0, "Ks");
    ExpectRelative(e.value_low[4], std::pow(10.0, mapped("q025_", 4)) / 86400.0, "Ks low");
    ExpectRelative(e.value_high[4], std::pow(10.0, mapped("q975_", 4)) / 86400.0, "Ks high");
  }
}

// The arithmetic mean: of the members' alpha (hb 1 over it), n and Ks,
// each member's output mapped first; the water contents as they are.
TEST(Rosetta3, ArithmeticMeanOfTheMembersValues) {
  const std::vector<double> inputs = {40, 40, 20, 1.45};
  std::vector<double> members(kRosetta3Members * kRosetta3Outputs);
  Rosetta3Members(3, inputs, members);
  std::array<double, 5> sum{};
  for (std::size_t m = 0; m < kRosetta3Members; ++m) {
    const double* y = &members[m * kRosetta3Outputs];
    sum[kRosetta3ThetaR] += y[kRosetta3ThetaR];
    sum[kRosetta3ThetaS] += y[kRosetta3ThetaS];
    sum[kRosetta3Log10Alpha] += std::pow(10.0, y[kRosetta3Log10Alpha]);
    sum[kRosetta3Log10N] += std::pow(10.0, y[kRosetta3Log10N]);
    sum[kRosetta3Log10Ks] += std::pow(10.0, y[kRosetta3Log10Ks]);
  }
  const auto mean = [&](std::size_t j) { return sum[j] / static_cast<double>(kRosetta3Members); };
  const Rosetta3Estimate e = EstimateRosetta3(3, inputs);
  const Rosetta3Values& a = Rosetta3ValueOf(e, Rosetta3Mean::kArithmetic);
  ExpectRelative(a[kRosetta3ThetaR], mean(kRosetta3ThetaR), "theta_r");
  ExpectRelative(a[kRosetta3ThetaS], mean(kRosetta3ThetaS), "theta_s");
  ExpectRelative(a[kRosetta3Log10Alpha], 1.0 / mean(kRosetta3Log10Alpha), "hb");
  ExpectRelative(a[kRosetta3Log10N], mean(kRosetta3Log10N), "n");
  ExpectRelative(a[kRosetta3Log10Ks], mean(kRosetta3Log10Ks) / 86400.0, "Ks");
  // The geometric mean stays the default and below the arithmetic one.
  EXPECT_EQ(&Rosetta3ValueOf(e, Rosetta3Mean::kGeometric), &e.value);
  EXPECT_EQ(a[kRosetta3ThetaS], e.value[kRosetta3ThetaS]);
  EXPECT_LT(e.value[kRosetta3Log10Ks], a[kRosetta3Log10Ks]);
  EXPECT_LT(e.value[kRosetta3Log10N], a[kRosetta3Log10N]);
  EXPECT_GT(e.value[kRosetta3Log10Alpha], a[kRosetta3Log10Alpha]);
}

// The 2.5 % and 97.5 % points against a full sort, with the values' own
// mean and deviation (the short way) and with figures that send it the
// long way, on a normal and on a skewed sample.
TEST(Rosetta3, IntervalIsType7) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal(0.3, 0.05);
  std::exponential_distribution<double> skewed(4.0);
  for (int sample = 0; sample < 2; ++sample) {
    std::vector<double> values(1000);
    for (double& v : values)
      v = sample == 0 ? normal(random) : skewed(random);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto type7 = [&](double p) {
      const double place = p * 999.0;
      const auto k = static_cast<std::size_t>(place);
      return sorted[k] + (place - static_cast<double>(k)) * (sorted[k + 1] - sorted[k]);
    };
    double mean = 0;
    for (double v : values)
      mean += v / 1000.0;
    double squares = 0;
    for (double v : values)
      squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / 999.0);
    for (const auto& [m, d] : {std::pair{mean, deviation}, std::pair{-1e9, 0.0},
                               std::pair{1e9, 0.0}, std::pair{mean, 1e9}}) {
      const std::array<double, 2> interval = Rosetta3Interval(values, m, d);
      EXPECT_EQ(interval[0], type7(0.025)) << sample << " " << m << " " << d;
      EXPECT_EQ(interval[1], type7(0.975)) << sample << " " << m << " " << d;
    }
  }
}

// Every figure of an estimate, as bits.
std::vector<std::uint64_t> Bits(const Rosetta3Estimate& e) {
  std::vector<std::uint64_t> bits;
  for (const Rosetta3Values* values :
       {&e.mean, &e.standard_deviation, &e.low, &e.high, &e.value, &e.value_deviation, &e.value_low,
        &e.value_high, &e.covariance[0], &e.covariance[1], &e.covariance[2], &e.covariance[3],
        &e.covariance[4]})
    for (double v : *values)
      bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// The portable and the AVX2 code on the same samples give the same bits,
// in every member's outputs and every figure of the estimate: on samples
// of every model, and on inputs far beyond the networks' range, where
// every node is saturated.
TEST(Rosetta3, PortableAndAvx2CodeGiveTheSameBits) {
  if (!Runs(VectorCode::kAvx2)) GTEST_SKIP() << "this processor has no AVX2";
  EXPECT_EQ(BestVectorCode(), VectorCode::kAvx2);
  std::mt19937_64 random(34);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> portable(kRosetta3Members * kRosetta3Outputs);
  std::vector<double> avx2(portable.size());
  for (int model = 2; model <= 5; ++model) {
    std::vector<std::vector<double>> samples;
    for (int i = 0; i < 100; ++i) {
      const double sand = 100.0 * unit(random);
      const double silt = (100.0 - sand) * unit(random);
      const double theta_33 = 0.1 + 0.35 * unit(random);
      const std::array<double, 6> all = {sand,
                                         silt,
                                         100 - sand - silt,
                                         0.9 + unit(random),
                                         theta_33,
                                         theta_33 * (0.2 + 0.7 * unit(random))};
      samples.emplace_back(all.begin(), all.begin() + model + 1);
    }
    for (double extreme : {1e6, -1e6, 1e300, 0.0})
      samples.emplace_back(static_cast<std::size_t>(model + 1), extreme);
    for (const std::vector<double>& sample : samples) {
      SCOPED_TRACE("model " + std::to_string(model) + " sand " + std::to_string(sample[0]));
      ASSERT_EQ(Bits(EstimateRosetta3(model, sample, VectorCode::kPortable)),
                Bits(EstimateRosetta3(model, sample, VectorCode::kAvx2)));
      Rosetta3Members(model, sample, portable, VectorCode::kPortable);
      Rosetta3Members(model, sample, avx2, VectorCode::kAvx2);
      ASSERT_EQ(std::memcmp(portable.data(), avx2.data(), portable.size() * sizeof(double)), 0);
    }
  }
}

// Every number of every member, in the order the build wrote them.
TEST(Rosetta3, EmbeddedWeightsAreThoseOfTheJson) {
  const std::array<const Rosetta3Weights*, 4> models = {&kRosetta3Model2, &kRosetta3Model3,
                                                        &kRosetta3Model4, &kRosetta3Model5};
  for (const Rosetta3Weights* w : models) {
    const nlohmann::json json =
        nlohmann::json::parse(ReadAll(std::string(SOIL_SOURCE_DIR) + "/data/rosetta3/model" +
                                      std::to_string(w->model) + ".json"));
    EXPECT_EQ(json["model"].get<int>(), w->model);
    ASSERT_EQ(json["inputs"].size(), w->inputs);
    ASSERT_EQ(json["members"].size(), kRosetta3Members);
    ASSERT_EQ(w->members.size(), kRosetta3Members * w->MemberSize());
    for (std::size_t i = 0; i < w->inputs; ++i) {
      const nlohmann::json& scale = json["inputs"][i]["scale"];
      EXPECT_EQ(w->input_scale[3 * i], scale["subtract"].get<double>());
      EXPECT_EQ(w->input_scale[3 * i + 1], scale["multiply"].get<double>());
      EXPECT_EQ(w->input_scale[3 * i + 2], scale["add"].get<double>());
    }
    for (std::size_t j = 0; j < 5; ++j) {
      const nlohmann::json& scale = json["outputs"][j]["scale"];
      EXPECT_EQ(w->output_scale[2 * j], scale["multiply"].get<double>());
      EXPECT_EQ(w->output_scale[2 * j + 1], scale["add"].get<double>());
    }
    std::size_t at = 0;
    std::size_t differing = 0;
    const auto take = [&](const nlohmann::json& value) {
      if (w->members[at++] != value.get<double>()) ++differing;
    };
    for (const nlohmann::json& member : json["members"]) {
      for (const auto& row : member["hidden_weights"])
        for (const auto& v : row)
          take(v);
      for (const auto& v : member["hidden_biases"])
        take(v);
      for (const auto& row : member["output_weights"])
        for (const auto& v : row)
          take(v);
      for (const auto& v : member["output_biases"])
        take(v);
    }
    EXPECT_EQ(at, w->members.size()) << "model " << w->model;
    EXPECT_EQ(differing, 0U) << "model " << w->model;
  }
}

TEST(Rosetta3, ModelChoice) {
  struct Case {
    std::optional<double> bulk_density, theta_33, theta_1500;
    const char* reason;
  };
  const Case cases[] = {
      {{}, {}, {}, "model 2: bulk density not given"},
      {{}, 0.3, 0.1, "model 2: bulk density not given"},
      {2.3, 0.3, 0.1, "model 2: bulk density 2.3 outside 0.5-2.0 g/cm3"},
      {0.4, {}, {}, "model 2: bulk density 0.4 outside 0.5-2.0 g/cm3"},
      {0.5, {}, {}, "model 3: bulk density given, theta_33 not given"},
      {2.0, {}, 0.1, "model 3: bulk density given, theta_33 not given"},
      {1.4, 1.0, 0.1, "model 3: bulk density given, theta_33 1 outside 0-1"},
      {1.4, 0.0, {}, "model 3: bulk density given, theta_33 0 outside 0-1"},
      {1.4, 0.3, {}, "model 4: theta_33 given, theta_1500 not given"},
      {1.4, 0.3, 0.3, "model 4: theta_33 given, theta_1500 0.3 not below theta_33"},
      {1.4, 0.3, 0.35, "model 4: theta_33 given, theta_1500 0.35 not below theta_33"},
      {1.4, 0.3, 0.0, "model 4: theta_33 given, theta_1500 0 not above 0"},
      {1.4, 0.3, 0.1, "model 5: bulk density, theta_33 and theta_1500 given"},
  };
  for (const Case& c : cases) {
    Rosetta3Sample sample{{40, 40, 20}, c.bulk_density, c.theta_33, c.theta_1500};
    Rosetta3Choice choice = ChooseRosetta3Model(sample);
    EXPECT_EQ(choice.reason, c.reason);
    EXPECT_EQ(choice.model, choice.reason[6] - '0') << c.reason;
    EXPECT_EQ(Rosetta3Inputs(sample, choice.model).size(), Rosetta3InputCount(choice.model));
  }
}

TEST(Rosetta3, ForcedModelNamesWhatIsMissing) {
  const Rosetta3Sample sample{{40, 40, 20}, 1.4, 0.3, std::nullopt};
  EXPECT_EQ(std::get<Rosetta3Choice>(ForceRosetta3Model(sample, 2)).model, 2);
  EXPECT_EQ(std::get<Rosetta3Choice>(ForceRosetta3Model(sample, 4)).model, 4);
  EXPECT_EQ(std::get<std::string>(ForceRosetta3Model(sample, 5)),
            "model 5 needs theta_1500, not given");
  const Rosetta3Sample dense{{40, 40, 20}, 2.1, 0.3, 0.1};
  EXPECT_EQ(std::get<std::string>(ForceRosetta3Model(dense, 3)),
            "model 3 needs bulk density, 2.1 outside 0.5-2.0 g/cm3");
  EXPECT_EQ(Rosetta3InputNames(3), "sand, silt, clay, bulk density");
}

// A texture is valid for the networks as ReadTexture accepts it: the
// project's one tolerance of the whole.
TEST(Rosetta3, TextureInPercentAsWritten) {
  auto texture = ReadTexture({"0.335", "0.5", "0.17"}, TextureScale::kFraction, TextureSum::kCheck);
  const Rosetta3Sample sample =
      Rosetta3SampleOf(std::get<Texture>(texture), TextureScale::kFraction);
  EXPECT_EQ(sample.texture[0], 33.5);
  EXPECT_EQ(sample.texture[1], 50.0);
  EXPECT_EQ(sample.texture[2], 17.0);
  EXPECT_TRUE(std::holds_alternative<TextureError>(
      ReadTexture({"0.335", "0.5", "0.18"}, TextureScale::kFraction, TextureSum::kCheck)));
}

} // namespace
} // namespace soil
