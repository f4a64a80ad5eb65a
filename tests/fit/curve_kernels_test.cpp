// The fit's kernels: each code against the curve's own functions
// (van_genuchten.h), and the portable and AVX2 code against each other,
// to the bit, on whole fits.
#include "fit/curve_kernels.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "fit/curve_fit.h"
#include "fit/curve_samples.h"
#include "science/van_genuchten.h"

namespace soil {
namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

std::vector<VectorCode> CodesThatRun() {
  std::vector<VectorCode> codes;
  for (VectorCode code : {VectorCode::kPortable, VectorCode::kAvx2})
    if (Runs(code)) codes.push_back(code);
  return codes;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A column of the grid: ln alpha from -14 to 7 (the limits of the bubbling
// pressure head), heads from 0 to 1e6 cm.
struct Column {
  std::vector<double> log_alphas;
  std::vector<double> log_heads;
  std::vector<double> head_powers;

  Column() {
    for (int i = 0; i < 24; ++i)
      log_alphas.push_back(-14.0 + 21.0 * i / 23);
    log_heads.push_back(kMinusInfinity);
    for (double head : {1e-3, 0.5, 10.0, 33.0, 330.0, 15000.0, 1e6})
      log_heads.push_back(std::log(head));
    head_powers.resize(log_heads.size());
  }
  GridColumn At(double n) {
    return {n,
            log_alphas.data(),
            log_alphas.size(),
            log_alphas.size(),
            log_heads.data(),
            log_heads.size(),
            head_powers.data()};
  }
};

const double kShapes[] = {1.001, 1.01, 1.3, 2.0, 4.0, 12.0, 20.0};

TEST(CurveKernels, SaturationsAndLog10KrAsTheCurveGivesThem) {
  Column column;
  const std::size_t cells = column.log_alphas.size() * column.log_heads.size();
  for (VectorCode code : CodesThatRun()) {
    const CurveKernels& kernels = CurveKernelsOf(code);
    for (double n : kShapes) {
      std::vector<double> se(cells);
      std::vector<double> drained(cells);
      std::vector<double> log_kr(cells);
      kernels.column_saturations(column.At(n), se.data(), drained.data());
      kernels.column_log10_kr(column.At(n), log_kr.data());
      for (std::size_t k = 0; k < column.log_heads.size(); ++k)
        for (std::size_t i = 0; i < column.log_alphas.size(); ++i) {
          const std::size_t cell = k * column.log_alphas.size() + i;
          const double t = column.log_alphas[i] + column.log_heads[k];
          Saturation s = SaturationAt(n, t);
          // u as alpha^n·h^n carries the roundings of n·ln alpha and n·log h.
          EXPECT_NEAR(se[cell], s.se, 2e-14) << "n " << n << " t " << t;
          EXPECT_NEAR(drained[cell], s.drained, 2e-14) << "n " << n << " t " << t;
          double expected = Log10RelativeConductivityAt(n, t);
          EXPECT_NEAR(log_kr[cell], expected, 1e-14 * std::max(1.0, std::abs(expected)))
              << "n " << n << " t " << t;
        }
    }
  }
}

TEST(CurveKernels, WaterContentRowsAsTheCurveGivesThem) {
  std::vector<double> log_heads;
  std::vector<double> thetas;
  for (double head : testing::kLabHeads) {
    log_heads.push_back(head > 0 ? std::log(head) : kMinusInfinity);
    thetas.push_back(0.3);
  }
  const std::vector<double> scales(log_heads.size(), 1.0);
  for (VectorCode code : CodesThatRun()) {
    for (double n : kShapes)
      for (double log_alpha : {-12.0, -4.0, -1.0, 2.0}) {
        std::vector<double> rows(5 * log_heads.size());
        const std::size_t count = log_heads.size();
        CurveKernelsOf(code).water_content_rows(
            {0.05, 0.45, log_alpha, n, count, log_heads.data(), thetas.data(), scales.data()},
            {rows.data(), rows.data() + count, rows.data() + 2 * count, rows.data() + 3 * count,
             rows.data() + 4 * count});
        for (std::size_t i = 0; i < count; ++i) {
          WaterContentSlopes s = WaterContentWithSlopesAt({0.05, 0.45, std::exp(log_alpha), n},
                                                          log_alpha + log_heads[i]);
          const double got[5] = {rows[i], rows[count + i], rows[2 * count + i], rows[3 * count + i],
                                 rows[4 * count + i]};
          const double want[5] = {s.theta - 0.3, s.d_theta_r, s.d_theta_s, s.d_log_alpha, s.d_n};
          for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(got[j], want[j], 1e-14 * std::max(1.0, std::abs(want[j])))
                << "n " << n << " ln alpha " << log_alpha << " row " << i << " value " << j;
        }
      }
  }
}

// Every double of a fit.
std::vector<double> FiguresOf(const CurveFit& fit) {
  std::vector<double> figures = {static_cast<double>(fit.problem), fit.weighted_sum_of_squares,
                                 fit.rmse, fit.r2.value_or(-1)};
  for (const FittedParameter& p : fit.parameters) {
    figures.push_back(p.value);
    figures.push_back(p.standard_error.value_or(-1));
    if (p.interval) figures.insert(figures.end(), p.interval->begin(), p.interval->end());
  }
  return figures;
}

// The same fits, to the bit, whichever code runs: seeded samples of the
// classes, with and without conductivities, Wald and profile intervals,
// and sharp and sparse ones.
TEST(CurveKernels, PortableAndAvx2CodeFitAlike) {
  if (!Runs(VectorCode::kAvx2)) GTEST_SKIP() << "this processor has no AVX2";
  testing::NormalNoise noise(3131);
  std::vector<std::vector<CurvePoint>> samples;
  for (int i = 0; i < 40; ++i) {
    const testing::SoilClass& soil =
        testing::kCarselParrish[noise.Below(testing::kCarselParrish.size())];
    samples.push_back(testing::NoisySample(soil, 0.01, noise, i % 2 == 0 ? 0 : 6));
  }
  for (int i = 0; i < 40; ++i)
    samples.push_back(testing::SharpSparseSample(noise));
  for (IntervalMethod method : {IntervalMethod::kWald, IntervalMethod::kProfile}) {
    FitSettings settings;
    settings.intervals = method;
    for (std::size_t s = 0; s < samples.size(); ++s) {
      settings.code = VectorCode::kPortable;
      std::vector<double> portable = FiguresOf(FitCurves(samples[s], settings));
      settings.code = VectorCode::kAvx2;
      std::vector<double> avx2 = FiguresOf(FitCurves(samples[s], settings));
      ASSERT_EQ(portable.size(), avx2.size()) << "sample " << s;
      for (std::size_t f = 0; f < portable.size(); ++f)
        EXPECT_TRUE(SameBits(portable[f], avx2[f]))
            << "sample " << s << " figure " << f << ": " << portable[f] << " and " << avx2[f];
    }
  }
}

} // namespace
} // namespace soil
