// The bits of the fit's kernels (src/fit/curve_kernels.h) by the code this
// processor runs best (schema/vector_code.h), on seeded columns of the
// start grid and seeded curves: one line for each kernel,
//   KERNEL VALUES HASH
// HASH the FNV-1a hash of every value's bits. The same lines on any
// processor, with AVX2 or without, or the two codes differ: a check for
// .ci/vector_code.sh, which runs it natively and emulated.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "fit/curve_kernels.h"

namespace {

struct Hash {
  std::uint64_t value = 14695981039346656037ULL;
  std::size_t count = 0;

  void Add(const std::vector<double>& values) {
    for (double v : values) {
      std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
      for (int byte = 0; byte < 8; ++byte) {
        value = (value ^ ((bits >> (8 * byte)) & 0xff)) * 1099511628211ULL;
      }
      ++count;
    }
  }
  void Print(const char* kernel) const {
    std::printf("%s %zu %016llx\n", kernel, count, static_cast<unsigned long long>(value));
  }
};

} // namespace

int main() {
  using namespace soil;
  const CurveKernels& kernels = CurveKernelsOf(BestVectorCode());
  std::mt19937_64 random(34);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Hash saturations;
  Hash log_kr;
  Hash contents;
  Hash rows;
  for (int column = 0; column < 2000; ++column) {
    // Inputs by arithmetic alone (the C library's exp and log may differ by
    // processor): n - 1 from 1e-3 to 19, most of them small.
    const double spread = unit(random);
    const double n = 1.001 + 18.999 * spread * spread * spread;
    std::vector<double> log_alphas(24);
    for (double& a : log_alphas)
      a = -14.0 + 21.0 * unit(random);
    std::vector<double> log_heads = {-std::numeric_limits<double>::infinity()};
    std::vector<double> thetas = {0.45};
    for (int k = 0; k < 11; ++k) {
      log_heads.push_back(-6.9 + 20.7 * unit(random)); // 1e-3 to 1e6 cm
      thetas.push_back(0.05 + 0.4 * unit(random));
    }
    std::vector<double> head_powers(log_heads.size());
    const GridColumn grid{n,
                          log_alphas.data(),
                          log_alphas.size(),
                          log_alphas.size(),
                          log_heads.data(),
                          log_heads.size(),
                          head_powers.data()};
    const std::size_t cells = log_alphas.size() * log_heads.size();
    std::vector<double> se(cells);
    std::vector<double> drained(cells);
    std::vector<double> kr(cells);
    kernels.column_saturations(grid, se.data(), drained.data());
    kernels.column_log10_kr(grid, kr.data());
    saturations.Add(se);
    saturations.Add(drained);
    log_kr.Add(kr);
    std::vector<double> theta_r(log_alphas.size());
    std::vector<double> theta_s(log_alphas.size());
    std::vector<double> sums(log_alphas.size());
    kernels.content_fits({log_alphas.size(), log_alphas.size(), log_heads.size(), se.data(),
                          drained.data(), thetas.data(), nullptr},
                         {theta_r.data(), theta_s.data(), sums.data()});
    contents.Add(theta_r);
    contents.Add(theta_s);
    contents.Add(sums);
    const std::vector<double> scales(log_heads.size(), 1.0);
    std::vector<double> out(5 * log_heads.size());
    const std::size_t count = log_heads.size();
    kernels.water_content_rows({0.2 * unit(random), 0.3 + 0.25 * unit(random), log_alphas[0], n,
                                count, log_heads.data(), thetas.data(), scales.data()},
                               {out.data(), out.data() + count, out.data() + 2 * count,
                                out.data() + 3 * count, out.data() + 4 * count});
    rows.Add(out);
  }
  saturations.Print("column_saturations");
  log_kr.Print("column_log10_kr");
  contents.Print("content_fits");
  rows.Print("water_content_rows");
  return 0;
}
