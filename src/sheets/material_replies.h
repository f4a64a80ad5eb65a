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

#include "science/lab_inputs.h"
#include "sheets/given_material.h"
#include "sheets/lab_values.h"
#include "sheets/material_estimates.h"

namespace soil {

struct ReplyOptions {
  std::string file_name; ///< the user soil file to build or extend
  bool estimate = false; ///< estimate missing values (material_estimates.h)
  EstimateOptions estimates;
  /// The ratio of organic matter to organic carbon the estimates take.
  OrganicMatterFactor organic_factor = kVanBemmelen;
};

/// The stream a material at a time, for tables of any length. The values
/// a lab sheet gives through others are worked out first (lab_values.h). Every
/// material must have a name; sand, silt and clay, when all three are
/// given, must add up to 1 within the tolerance of kFractionSumRule
/// (texture_fractions.h). A value given as 999.0 counts as
/// unknown: it is kept, unless an estimate replaces it. With estimates, a
/// value outside the domain of an estimator it feeds is refused
/// (estimate_domains.h).
class ReplyStreamBuilder {
public:
  explicit ReplyStreamBuilder(ReplyOptions options) : options_(std::move(options)) {}

  /// The first line, the file name; the problem with the name instead.
  std::variant<std::string, GivenError> Begin() const;
  /// The lines of one more material (after the reply that another follows,
  /// when one came before), or the first thing that keeps them from being
  /// made, by row and column.
  std::variant<std::string, GivenError> Add(const GivenMaterial& material);
  /// The lines of one more material after its name's (--short-names names
  /// it once all are read: NameLines begins its lines), or what keeps them
  /// from being made. The name is not read.
  std::variant<std::string, GivenError> AddUnnamed(const GivenMaterial& material);
  /// The last line; a problem when no material was added.
  std::variant<std::string, GivenError> End() const;
  /// The notes on what the materials added left out, for standard error;
  /// empty when there are none.
  std::string Notes() const { return unclassed_.Text(); }

private:
  std::variant<std::string, GivenError> Lines(const GivenMaterial& material, bool named);

  ReplyOptions options_;
  bool any_ = false;
  UnclassedNote unclassed_;
};

/// The lines that begin a material of AddUnnamed: the reply that another
/// follows, unless it is the `first`, and the line of its name, `comment`
/// after it. Throws RefusedValue (reply_text.h) for a name NameReply
/// refuses.
std::string NameLines(std::string_view name, std::string_view comment, bool first);

/// The whole stream, or the first thing that keeps it from being made.
std::variant<std::string, GivenError> BuildReplyStream(std::span<const GivenMaterial> materials,
                                                       const ReplyOptions& options);

} // namespace soil
