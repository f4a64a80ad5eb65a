// Writes a user soil file of valid blocks whose fields are drawn at random
// within their ranges, with a fixed seed: the same file on every run. Each
// record is rendered as make_user_soil_file writes it (schema/records.h),
// each block closed by the separator line. The values hang together as
// user_soil_file check wants them (the solids fraction from the densities,
// the porosity from it, the water contents below the porosity, a texture
// that sums to 1), so that check finds no error, warning or note in it with
// --no-texture-notes; few fields repeat from one block to the next, which
// is the worst case for the reader's memory of recent field texts.
//
// usage: random_soil_file OUTPUT SIZE_IN_MIB [SEED]

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "schema/classification_help.h"
#include "schema/material_fields.h"
#include "schema/records.h"

namespace {

using soil::MaterialField;

class Draw {
public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
  }
  // Spread evenly over the decades from low to high.
  double LogUniform(double low, double high) {
    return std::exp(Uniform(std::log(low), std::log(high)));
  }
  std::size_t Index(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_);
  }

private:
  std::mt19937_64 engine_;
};

// `value` on the decimals of `field`, as its record will show it.
double Shown(const MaterialField& field, double value) {
  const double scale = std::pow(10.0, field.decimals());
  return std::round(value * scale) / scale;
}

// The n-th of the names in base 36, four characters, scattered over all of
// them: 36^4 = 2^8 3^8, so an odd multiplier that 3 does not divide visits
// every name once.
soil::NameText NameOf(std::uint64_t n) {
  constexpr std::uint64_t kNames = 36ULL * 36 * 36 * 36;
  constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uint64_t i = (n * 1000003ULL + 12345ULL) % kNames;
  soil::NameText name{};
  for (int k = 3; k >= 0; --k) {
    name[static_cast<std::size_t>(k)] = kDigits[i % 36];
    i /= 36;
  }
  return name;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: random_soil_file OUTPUT SIZE_IN_MIB [SEED]\n");
    return 2;
  }
  const std::uint64_t size = std::strtoull(argv[2], nullptr, 10) << 20;
  const std::uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 23;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }

  std::vector<std::int32_t> codes;
  for (std::int32_t code = -99; code <= 999; ++code)
    if (soil::FindClassification(code)) codes.push_back(code);

  const auto fields = soil::MaterialFields();
  auto field = [&](std::string_view key) -> const MaterialField& { return *soil::FieldOfKey(key); };
  Draw draw(seed);
  std::array<double, soil::kRecordCount> values{};
  auto set = [&](std::string_view key, double value) {
    const MaterialField& f = field(key);
    double shown = Shown(f, value);
    // Neither the unknown value nor the one that asks for help.
    if (soil::IsUnknown(f, shown) || shown == 8888.0) shown += std::pow(10.0, -f.decimals());
    values[static_cast<std::size_t>(f.record - 1)] = shown;
    return shown;
  };

  std::string block;
  std::string line;
  std::uint64_t written = 0;
  for (std::uint64_t n = 0;; ++n) {
    // Each value in its range, the related ones from those they follow.
    set("bulk_density", draw.Uniform(0.8, 2.0));
    set("intrinsic_density", draw.Uniform(2.4, 2.9));
    double solids = set("solids_fraction", values[2] / values[3]);
    double porosity = set("porosity", 1.0 - solids);
    set("albedo", draw.Uniform(0.0, 1.0));
    set("emissivity", draw.Uniform(0.0, 1.0));
    set("quartz_content", draw.Uniform(0.0, 1.0));
    set("organic_fraction", draw.Uniform(0.0, 1.0));
    set("dry_thermal_conductivity", draw.LogUniform(0.01, 9.0));
    set("specific_heat", draw.Uniform(500.0, 2500.0));
    set("saturated_hydraulic_conductivity", draw.LogUniform(1e-8, 0.5));
    double maximum = set("maximum_water_content", draw.Uniform(0.3, 0.99) * porosity);
    set("residual_water_content", draw.Uniform(0.0, 0.5) * maximum);
    set("bubbling_pressure_head", draw.LogUniform(0.1, 5000.0));
    set("van_genuchten_n", draw.Uniform(1.001, 9.0));
    double sand = set("sand", draw.Uniform(0.0, 1.0));
    double clay = set("clay", draw.Uniform(0.0, 1.0 - sand));
    set("silt", 1.0 - sand - clay);
    set("carbon_content", draw.Uniform(0.0, 1.0));
    set("plastic_limit", draw.Uniform(0.0, 200.0));
    set("passing_200", draw.Uniform(0.0, 100.0));

    block.clear();
    for (const MaterialField& f : fields) {
      const double value = values[static_cast<std::size_t>(f.record - 1)];
      if (const auto* real = std::get_if<soil::RealFormat>(&f.format)) {
        soil::RenderRecord(line, f, *real, static_cast<float>(value));
      } else if (const auto* integer = std::get_if<soil::IntegerFormat>(&f.format)) {
        soil::RenderRecord(line, f, *integer, codes[draw.Index(codes.size())]);
      } else {
        soil::RenderRecord(line, f, std::get<soil::TextFormat>(f.format), NameOf(n));
      }
      block += line;
    }
    block += soil::kSeparatorLine;
    if (written + block.size() > size) break;
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += block.size();
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
