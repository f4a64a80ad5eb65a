// A material's hydraulic values against the Rosetta 3 estimate for its own
// texture and bulk density: `check` notes a retention curve or a saturated
// conductivity that stands further from the estimate than twice the
// model's published prediction error, and `plot --rosetta` draws the
// estimate beside the material's curves.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "science/rosetta3_choice.h"
#include "science/rosetta3_memo.h"
#include "science/texture_fractions.h"
#include "science/van_genuchten.h"
#include "soilfile/soil_file_reader.h"

namespace soil {

/// The networks' inputs of a material: sand, silt and clay in percent, and
/// the bulk density when the file gives it. Nothing when a part is unknown
/// (999.0) or outside its range, or the three do not add up to 1 by the
/// one rule of the texture sum (ReadTexture; 99-101 %, as the networks'
/// authors state it).
std::optional<Rosetta3Sample> Rosetta3SampleOfMaterial(const Material& material);

/// The van Genuchten curve of an estimate's mean.
VanGenuchten Rosetta3Curve(const Rosetta3Estimate& estimate);

/// The estimate of the best model for the sample (2, or 3 with a bulk
/// density of 0.5 to 2.0 g/cm3).
Rosetta3Estimate EstimateForSample(const Rosetta3Sample& sample);

/// The notes of `check`. A material is compared when its texture is
/// valid: its curve when theta_r, theta_s, hb and n are known and in
/// their ranges with theta_r below theta_s, its Ks when that is known.
class RosettaChecks final : public MaterialCheck {
public:
  void Check(const Material& material, std::vector<Diagnostic>& out) override;

  const Rosetta3Memo& memo() const { return memo_; }

private:
  // sand, silt, clay, bulk density, theta_r, theta_s, hb, n, Ks: each
  // known and in its field's range, or nothing.
  using Inputs = std::array<std::optional<double>, 9>;
  struct Notes {
    std::optional<Diagnostic> retention; ///< its place is the material's
    std::optional<Diagnostic> conductivity;
  };
  Notes Compare(const Inputs& inputs);

  Rosetta3Memo memo_;
  // The last material's inputs and its notes: a file of repeated blocks
  // compares once.
  std::optional<Inputs> last_inputs_;
  Notes last_notes_;
  LastTextureReading texture_{TextureScale::kFraction, TextureSum::kCheck};
};

} // namespace soil
