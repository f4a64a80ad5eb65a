// The values a lab sheet gives through others, worked out into the fields
// of the materials: the bubbling pressure head from alpha, the carbon
// content from organic carbon, and, as estimates, the organic fraction
// from organic matter or organic carbon, the carbon content from organic
// matter and a texture part by difference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "science/lab_inputs.h"
#include "sheets/given_material.h"

namespace soil {

/// Works the values out in `material`, where the field is not given (a
/// value of 999.0, unknown, counts as not given):
///  - alpha (1/cm) gives the bubbling pressure head 1/alpha (cm); with
///    both given they must agree to the field's decimals;
///  - organic carbon (%) gives the carbon content;
///  - with `estimate`, organic matter (%), or else `factor` (1.724) ×
///    organic carbon, gives the organic fraction; and organic matter /
///    `factor` the carbon content, rounded to the field's decimals;
///  - with `estimate`, one of sand, silt and clay blank and the other two
///    given gives it as 1 less their sum, exactly; refused when negative,
///    and when an ignored column of the table was closest to it.
/// Each value worked out keeps its source as the comment of its line. The
/// first refusal is the result; `unclassed` is set when, with `estimate`,
/// two texture parts are blank, so that no class can be estimated.
std::optional<GivenError> WorkOutLabValues(GivenMaterial& material, bool estimate, bool& unclassed,
                                           const OrganicMatterFactor& factor = kVanBemmelen);

/// The note on the materials left without a class by WorkOutLabValues:
/// the first few named, the others counted, in bounded memory.
class UnclassedNote {
public:
  void Add(std::string_view name);
  /// "note: no class estimated for 'A' and 'B': two of sand, silt and clay
  /// are blank"; empty when none were added.
  std::string Text() const;

private:
  std::vector<std::string> names_;
  std::uint64_t count_ = 0;
};

} // namespace soil
