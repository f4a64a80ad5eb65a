// What each speed trick of the user soil file reader gains: reads each file
// given as user_soil_file check --no-texture-notes does (the file through
// ReadSoilInput, the material checks) with every trick on and with each one
// switched off in turn (ReadTricks), each reading without a trick between
// two with all of them, and prints for each trick and file how much slower
// the reading is without it, in wall time and in CPU time: the median over
// the rounds of its ratio to the mean of the two readings beside it, with
// the range of the rounds. The
// line by line reading stands against the reading of whole blocks as one
// trick more. Every reading must find the same.
//
// usage: reader_bench ROUNDS FILE...

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "soilfile/material_checks.h"
#include "soilfile/soil_file_reader.h"
#include "tool/soil_input.h"

namespace {

using soil::ReadPath;
using soil::ReadTricks;

struct Variant {
  const char* name;
  ReadTricks tricks;
  ReadPath path = ReadPath::kWholeBlocks;
  std::uint64_t read_ahead_after = soil::tool::kReadAheadAfter;
};

std::vector<Variant> Variants() {
  return {
      {"all tricks on", {}},
      {"without same_as_before", {.same_as_before = false}},
      {"same_as_before never resting", {.same_as_before_rests = false}},
      {"the block match 8 bytes at a time (not 32)", {.block_match = soil::VectorCode::kPortable}},
      {"without plain decimals read apart", {.plain_decimals = false}},
      {"without the read-ahead thread", {}, ReadPath::kWholeBlocks, ~std::uint64_t{0}},
      {"line by line (no whole blocks)", {}, ReadPath::kLineByLine},
  };
}

class CountingSink final : public soil::SoilFileSink {
public:
  void OnMaterial(const soil::Material& /*material*/) override { ++materials; }
  void OnDiagnostic(const soil::Diagnostic& /*diagnostic*/) override { ++diagnostics; }
  std::uint64_t materials = 0;
  std::uint64_t diagnostics = 0;
};

struct Reading {
  double seconds = 0; // wall time
  double cpu = 0;     // the process's CPU time
  std::uint64_t materials = 0;
  std::uint64_t diagnostics = 0;
};

Reading Read(const std::string& name, const Variant& variant) {
  CountingSink sink;
  soil::MaterialChecks checks;
  soil::SoilFileReader reader(sink, &checks, {}, variant.path, variant.tricks);
  soil::tool::ReadingOutput held;
  const std::clock_t cpu_start = std::clock();
  const auto start = std::chrono::steady_clock::now();
  soil::tool::ReadSoilInput(name, reader, held, variant.read_ahead_after);
  const auto end = std::chrono::steady_clock::now();
  const std::clock_t cpu_end = std::clock();
  return {std::chrono::duration<double>(end - start).count(),
          static_cast<double>(cpu_end - cpu_start) / CLOCKS_PER_SEC, sink.materials,
          sink.diagnostics};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: reader_bench ROUNDS FILE...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const std::vector<std::string> files(argv + 2, argv + argc);
  const std::vector<Variant> variants = Variants();
  const std::size_t count = variants.size();
  // Per file and variant, a row for each round: the wall time, and its
  // ratio and that of the CPU time to the mean of the two readings with all
  // on that stand either side of it.
  using Rows = std::vector<std::vector<std::vector<double>>>;
  Rows seconds(files.size(), std::vector<std::vector<double>>(count));
  Rows wall_ratios = seconds;
  Rows cpu_ratios = seconds;

  for (std::size_t f = 0; f < files.size(); ++f) {
    const Reading first = Read(files[f], variants[0]); // into the page cache
    auto read = [&](std::size_t v) {
      const Reading reading = Read(files[f], variants[v]);
      if (reading.materials != first.materials || reading.diagnostics != first.diagnostics) {
        std::fprintf(
            stderr, "%s: %s finds %llu materials and %llu diagnostics, not %llu and %llu\n",
            files[f].c_str(), variants[v].name, static_cast<unsigned long long>(reading.materials),
            static_cast<unsigned long long>(reading.diagnostics),
            static_cast<unsigned long long>(first.materials),
            static_cast<unsigned long long>(first.diagnostics));
        std::exit(1);
      }
      seconds[f][v].push_back(reading.seconds);
      return reading;
    };
    for (int r = 0; r < rounds; ++r) {
      // All on, a trick off, all on, the next trick off, ..., all on; each
      // round starts one trick further on.
      Reading before = read(0);
      for (std::size_t j = 0; j + 1 < count; ++j) {
        const std::size_t v = 1 + (j + static_cast<std::size_t>(r)) % (count - 1);
        const Reading off = read(v);
        const Reading after = read(0);
        wall_ratios[f][v].push_back(off.seconds / ((before.seconds + after.seconds) / 2));
        cpu_ratios[f][v].push_back(off.cpu / ((before.cpu + after.cpu) / 2));
        before = after;
      }
      std::fprintf(stderr, "%s: round %d of %d\n", files[f].c_str(), r + 1, rounds);
    }
  }

  auto slower = [](std::vector<double> all) {
    std::sort(all.begin(), all.end());
    char text[64];
    std::snprintf(text, sizeof text, "%+.1f%% (%+.1f%% to %+.1f%%)", 100 * (Median(all) - 1),
                  100 * (all.front() - 1), 100 * (all.back() - 1));
    return std::string(text);
  };
  std::printf("| Reading | File | Wall time (median) | Slower than all on: wall time, median "
              "(range) | CPU time, median (range) |\n");
  std::printf("|---|---|---|---|---|\n");
  for (std::size_t v = 0; v < count; ++v) {
    for (std::size_t f = 0; f < files.size(); ++f) {
      std::string name = files[f].substr(files[f].find_last_of('/') + 1);
      std::printf("| %s | %s | %.3f s | %s | %s |\n", variants[v].name, name.c_str(),
                  Median(seconds[f][v]), v == 0 ? "-" : slower(wall_ratios[f][v]).c_str(),
                  v == 0 ? "-" : slower(cpu_ratios[f][v]).c_str());
    }
  }
  return 0;
}
