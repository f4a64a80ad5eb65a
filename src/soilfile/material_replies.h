// The reply stream that makes make_user_soil_file build a file of the
// given materials: the file name, then per material its name, its
// classification and its 21 properties in the dialogue's order, each on a
// line of its own, then the reply to the another-material question. Values
// the user gave are kept as written; with estimates, what is missing and
// can be estimated is, each such line commented with its source after the
// value (the dialogue ignores what follows a value on its line).
#pragma once

#include <span>
#include <string>
#include <variant>

#include "soilfile/given_material.h"
#include "soilfile/material_estimates.h"

namespace soil {

struct ReplyOptions {
  std::string file_name; ///< the user soil file to build or extend
  bool estimate = false; ///< estimate missing values (material_estimates.h)
  EstimateOptions estimates;
};

/// The whole stream, or the first thing that keeps it from being made, by
/// row and column. Every material must have a name; sand, silt and clay,
/// when all three are given, must add up to 1 within 0.01. A value given as
/// 999.0 counts as unknown: it is kept, unless an estimate replaces it.
std::variant<std::string, GivenError> BuildReplyStream(std::span<const GivenMaterial> materials,
                                                       const ReplyOptions& options);

} // namespace soil
