// Estimates of the values a material lacks, from the values it has: the
// texture class from sand, silt and clay, the densities from each other,
// the hydraulic parameters and the quartz content from the class averages
// of the literature, the dry thermal conductivity from the dry density.
// Each estimate carries the comment that names its source.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "format/material_fields.h"
#include "soilscience/texture_class.h"

namespace soil {

/// What is known of a material: the value of each record (fields[n - 1] is
/// record n; the classification as a number, the name's slot unused), and
/// the texture class of its sand, silt and clay when all three are known.
struct KnownMaterial {
  std::array<std::optional<double>, kRecordCount> values;
  std::optional<TextureClass> texture;
};

struct Estimate {
  double value;
  std::string comment; ///< "!estimate: ..." or "!default: ...", naming the source
};

/// The particle density assumed when none is given (g/cm^3).
inline constexpr double kDefaultIntrinsicDensity = 2.65;

/// An estimate for each record that `known` lacks and that can be
/// estimated; nothing for the others, and for the records it has.
std::array<std::optional<Estimate>, kRecordCount> EstimateMissing(const KnownMaterial& known);

} // namespace soil
