// The values a lab sheet gives through others, worked out into the fields
// of the materials: the bubbling pressure head from alpha, the carbon
// content from organic carbon, and, as estimates, the organic fraction
// from organic matter or organic carbon and a texture part by difference.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "soilfile/given_material.h"

namespace soil {

/// Works the values out in `materials`, where the field is not given (a
/// value of 999.0, unknown, counts as not given):
///  - alpha (1/cm) gives the bubbling pressure head 1/alpha (cm); with
///    both given they must agree to the field's decimals;
///  - organic carbon (%) gives the carbon content;
///  - with `estimate`, organic matter (%), or else 1.724 × organic carbon,
///    gives the organic fraction;
///  - with `estimate`, one of sand, silt and clay blank and the other two
///    given gives it as 1 less their sum, exactly; refused when negative,
///    and when an ignored column of the table was closest to it.
/// Each value worked out keeps its source as the comment of its line. The
/// result is the notes for standard error (empty for none: the materials
/// that get no class because two texture parts are blank), or the first
/// refusal.
std::variant<std::string, GivenError> WorkOutLabValues(std::span<GivenMaterial> materials,
                                                       bool estimate);

} // namespace soil
