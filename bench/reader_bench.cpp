// What each speed trick of the user soil file reader gains: reads each file
// given as user_soil_file check --no-texture-notes does (the file through
// ReadSoilInput, the material checks), once with every trick on and once
// with each one switched off in turn, in rounds that take turns between
// them, and prints for each trick and file how much slower the reading is
// without it: the median of the rounds' ratios to the reading with all on,
// with their range. Also the line by line reading against the reading of
// whole blocks, for comparison. Every reading must find the same.
//
// usage: reader_bench ROUNDS FILE...

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  const std::uint64_t never = ~std::uint64_t{0};
  return {
      {"all tricks on", {}},
      {"without same_as_before", {.same_as_before = false}},
      {"without FieldMemo", {.field_memo = false}},
      {"without both caches", {.same_as_before = false, .field_memo = false}},
      {"without the word scan", {.word_scan = false}},
      {"without the read-ahead thread", {}, ReadPath::kWholeBlocks, never},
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
  double seconds = 0;
  std::uint64_t materials = 0;
  std::uint64_t diagnostics = 0;
};

Reading Read(const std::string& name, const Variant& variant) {
  CountingSink sink;
  soil::MaterialChecks checks;
  soil::SoilFileReader reader(sink, &checks, {}, variant.path, variant.tricks);
  soil::tool::HeldOutput held;
  auto start = std::chrono::steady_clock::now();
  soil::tool::ReadSoilInput(name, reader, held, variant.read_ahead_after);
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), sink.materials, sink.diagnostics};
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
  // seconds[file][variant][round]
  std::vector<std::vector<std::vector<double>>> seconds(files.size(),
                                                        std::vector<std::vector<double>>(count));

  for (std::size_t f = 0; f < files.size(); ++f) {
    const Reading first = Read(files[f], variants[0]); // into the page cache
    for (int r = 0; r < rounds; ++r) {
      for (std::size_t j = 0; j < count; ++j) {
        const std::size_t v = (j + static_cast<std::size_t>(r)) % count;
        const Reading reading = Read(files[f], variants[v]);
        if (reading.materials != first.materials || reading.diagnostics != first.diagnostics) {
          std::fprintf(stderr,
                       "%s: %s finds %llu materials and %llu diagnostics, not %llu and %llu\n",
                       files[f].c_str(), variants[v].name,
                       static_cast<unsigned long long>(reading.materials),
                       static_cast<unsigned long long>(reading.diagnostics),
                       static_cast<unsigned long long>(first.materials),
                       static_cast<unsigned long long>(first.diagnostics));
          return 1;
        }
        seconds[f][v].push_back(reading.seconds);
      }
      std::fprintf(stderr, "%s: round %d of %d\n", files[f].c_str(), r + 1, rounds);
    }
  }

  std::printf("| Reading | File | Time (median) | Slower than all on: median (range) |\n");
  std::printf("|---|---|---|---|\n");
  for (std::size_t v = 0; v < count; ++v) {
    for (std::size_t f = 0; f < files.size(); ++f) {
      std::vector<double> ratios;
      for (int r = 0; r < rounds; ++r)
        ratios.push_back(seconds[f][v][static_cast<std::size_t>(r)] /
                         seconds[f][0][static_cast<std::size_t>(r)]);
      std::sort(ratios.begin(), ratios.end());
      std::string name = files[f].substr(files[f].find_last_of('/') + 1);
      if (v == 0) {
        std::printf("| %s | %s | %.3f s | - |\n", variants[v].name, name.c_str(),
                    Median(seconds[f][v]));
      } else {
        std::printf("| %s | %s | %.3f s | %+.1f%% (%+.1f%% to %+.1f%%) |\n", variants[v].name,
                    name.c_str(), Median(seconds[f][v]), 100 * (Median(ratios) - 1),
                    100 * (ratios.front() - 1), 100 * (ratios.back() - 1));
      }
    }
  }
  return 0;
}
