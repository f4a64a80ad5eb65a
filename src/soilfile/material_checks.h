// What `user_soil_file check` finds in a material beyond reading it: values
// outside their field's range, values that contradict each other, a
// classification in neither list, a name given twice in the file, and each
// value left unknown (999.0).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "schema/name_set.h"
#include "science/texture_fractions.h"
#include "soilfile/soil_file_reader.h"

namespace soil {

/// How far fractions of volume may stray from each other before a warning
/// (the fields show them with two to four decimals, and measured values do
/// not agree exactly). The sum of sand, silt and clay follows the rule of
/// texture_fractions.h, which replies and classify read too.
inline constexpr double kVolumeTolerance = 0.01;

/// The checks, kept for one file: the names seen so far are remembered (a
/// few bytes each).
class MaterialChecks final : public MaterialCheck {
public:
  void Check(const Material& material, std::vector<Diagnostic>& out) override;

private:
  static constexpr std::int32_t kLowestCode = -99;
  static constexpr std::int32_t kHighestCode = 999;
  /// Whether `code` stands in a classification list, remembered by code.
  bool Listed(std::int32_t code);

  NameSet names_;
  std::array<std::uint8_t, kHighestCode - kLowestCode + 1>
      listed_{}; // 0 not yet known, 1 yes, 2 no
  LastTextureReading texture_{TextureScale::kFraction, TextureSum::kNormalize};
};

/// `name` for a message: printable ASCII as it is, any other byte as \xNN.
std::string PrintableName(const NameText& name);

} // namespace soil
