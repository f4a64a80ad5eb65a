#include "sheets/material_estimates.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "schema/field_rounding.h"
#include "schema/material_field_rows.h"
#include "schema/number_text.h"
#include "science/dry_thermal_conductivity.h"
#include "science/hydraulic_class_averages.h"
#include "science/munsell_albedo.h"
#include "science/quartz_content.h"
#include "science/rosetta3.h"
#include "science/rosetta3_choice.h"
#include "science/sieve_passing.h"
#include "science/solids_heat_capacity.h"
#include "sheets/estimate_domains.h"

namespace soil {

namespace {

// The field of a key passed on from the estimators' tables.
const MaterialField& FieldOf(std::string_view key) {
  const MaterialField* field = FieldOfKey(key);
  if (field == nullptr) throw std::logic_error("no field " + std::string(key));
  return *field;
}

std::size_t Slot(std::string_view key) {
  return FieldOf(key).slot();
}

// The known values, then the estimates as they are made: later estimates
// build on earlier ones. Each estimate remembers the given value it was
// made from, which a refusal names.
class Estimator {
public:
  explicit Estimator(const KnownMaterial& known) : known_(known) {}

  std::optional<double> Value(std::string_view key) const {
    std::size_t slot = Slot(key);
    if (known_.values[slot]) return known_.values[slot];
    if (estimates_[slot]) return estimates_[slot]->value;
    return std::nullopt;
  }

  bool Missing(std::string_view key) const { return !Value(key).has_value(); }

  // `from` is the input it is made from, a field or a lab input; empty for
  // a default or a class average.
  void Set(std::string_view key, double value, std::string comment, std::string_view from = {}) {
    const MaterialField& field = FieldOf(key);
    std::size_t slot = Slot(key);
    // The domains keep every estimate within its field's range, as the
    // field will show it; should one not be, it is refused rather than
    // written.
    FieldRounding shown = ReplyInField(field, value);
    if (Unwritable(shown.fit) || shown.fit == FieldFit::kOutOfRange)
      throw EstimateRefusal{
          std::string(from.empty() ? key : Origin(from)),
          FieldFitText(field, "estimated as " + ShortestText(static_cast<float>(value)), shown) +
              ": no estimate is written"};
    estimates_[slot] = Estimate{value, std::move(comment)};
    origins_[slot] = from.empty() ? std::string(key) : Origin(from);
    defaults_[slot] = estimates_[slot]->comment.starts_with("!default");
  }

  // Refuses when `estimator`'s inputs are outside its domain; `estimate`
  // names what would be estimated. `extra` gives bounds that are no field.
  // `as_shown` compares the values of fields as the fields will show them,
  // for a domain that two values of the file must keep there too.
  void Require(EstimatorId estimator, std::string_view estimate,
               const std::function<std::optional<double>(std::string_view)>& extra = {},
               bool as_shown = false) const {
    auto lookup = [this, &extra, as_shown](std::string_view key) -> std::optional<InputValue> {
      const MaterialField* field = FieldOfKey(key);
      if (field == nullptr) {
        if (!extra) return std::nullopt;
        if (auto value = extra(key)) return InputValue{*value};
        return std::nullopt;
      }
      std::size_t slot = Slot(key);
      std::optional<InputValue> input;
      if (known_.values[slot])
        input = InputValue{*known_.values[slot]};
      else if (estimates_[slot])
        input = InputValue{estimates_[slot]->value, !defaults_[slot]};
      if (input && as_shown)
        input->value = ShownNumber(*field, input->value).value_or(input->value);
      return input;
    };
    if (auto breach = FirstBreach(estimator, estimate, lookup))
      throw EstimateRefusal{Origin(breach->input), std::move(breach->message)};
  }

  Estimates Take() { return std::move(estimates_); }

private:
  // The given value that `key`'s value comes from; a lab input is given.
  std::string Origin(std::string_view key) const {
    if (FieldOfKey(key) == nullptr) return std::string(key);
    std::size_t slot = Slot(key);
    if (!known_.values[slot] && estimates_[slot]) return origins_[slot];
    return std::string(key);
  }

  const KnownMaterial& known_;
  Estimates estimates_;
  std::array<std::string, kRecordCount> origins_;
  std::array<bool, kRecordCount> defaults_{};
};

std::string Estimated(std::string_view what) {
  return "!estimate: " + std::string(what);
}

// "silt loam, Carsel and Parrish (1988)"
std::string OfClass(TextureClass texture, std::string_view source) {
  return ClassNameInText(texture) + ", " + std::string(source);
}

void EstimateDensities(Estimator& e) {
  // Blake, G. R., and K. H. Hartge (1986), Particle density, in Methods of
  // Soil Analysis, Part 1, 2nd ed., Agronomy 9, 377-382: 2.65 g/cm^3 for
  // the minerals of most soils, quartz and the common clay minerals.
  if (e.Missing("intrinsic_density"))
    e.Set("intrinsic_density", kDefaultIntrinsicDensity,
          "!default: particle density of mineral soils, Blake and Hartge (1986)");
  const double intrinsic = *e.Value("intrinsic_density");

  if (e.Missing("solids_fraction")) {
    if (auto bulk = e.Value("bulk_density")) {
      e.Require(EstimatorId::kSolidsFromDensities,
                e.Missing("porosity") ? "porosity" : "volume fraction of solids");
      e.Set("solids_fraction", *bulk / intrinsic, Estimated("bulk density / intrinsic density"),
            "bulk_density");
    } else if (auto porosity = e.Value("porosity")) {
      e.Require(EstimatorId::kSolidsFromPorosity, "volume fraction of solids");
      e.Set("solids_fraction", 1.0 - *porosity, Estimated("1 - porosity"), "porosity");
    }
  }
  if (e.Missing("porosity")) {
    if (auto solids = e.Value("solids_fraction")) {
      e.Require(EstimatorId::kPorosityFromSolids, "porosity");
      e.Set("porosity", 1.0 - *solids, Estimated("1 - volume fraction of solids"),
            "solids_fraction");
    }
  }
  if (e.Missing("bulk_density")) {
    if (auto solids = e.Value("solids_fraction")) {
      e.Require(EstimatorId::kBulkFromSolids, "bulk density");
      e.Set("bulk_density", *solids * intrinsic,
            Estimated("volume fraction of solids x intrinsic density"), "solids_fraction");
    }
  }
}

// The five hydraulic values, each with its comment, in the order of
// kHydraulicFields; `source` names where they come from, for the
// comments of values held below the porosity; the estimators of the
// maximum and the residual water content, whose domains are checked, and
// the key under which the residual water content is their bound.
struct HydraulicValues {
  Rosetta3Values value;
  std::array<std::string, 5> comment;
  std::string source;
  EstimatorId maximum_estimator;
  EstimatorId residual_estimator;
  std::string_view residual_key;
};

// Theta_s never above the porosity, since the pores hold at most their
// volume, and theta_r below theta_s, or the curve has no range.
void SetHydraulic(Estimator& e, const HydraulicValues& h) {
  const auto key = [](std::size_t j) { return kHydraulicFields[j]->key; };
  if (e.Missing(key(kRosetta3Log10Ks)))
    e.Set(key(kRosetta3Log10Ks), h.value[kRosetta3Log10Ks], h.comment[kRosetta3Log10Ks]);
  if (e.Missing(key(kRosetta3ThetaS))) {
    e.Require(h.maximum_estimator, "maximum water content");
    const double held = HeldToPorosity(h.value[kRosetta3ThetaS], e.Value("porosity"));
    if (held != h.value[kRosetta3ThetaS])
      e.Set(key(kRosetta3ThetaS), held, Estimated("the porosity, below the " + h.source),
            "porosity");
    else
      e.Set(key(kRosetta3ThetaS), h.value[kRosetta3ThetaS], h.comment[kRosetta3ThetaS]);
  }
  if (e.Missing(key(kRosetta3ThetaR))) {
    // Below the maximum in the file too: both as their fields show them.
    const double residual = h.value[kRosetta3ThetaR];
    const double shown = ShownNumber(FieldNamed(key(kRosetta3ThetaR)), residual).value_or(residual);
    e.Require(
        h.residual_estimator, "residual water content",
        [&h, shown](std::string_view bound) -> std::optional<double> {
          if (bound == h.residual_key) return shown;
          return std::nullopt;
        },
        true);
    e.Set(key(kRosetta3ThetaR), residual, h.comment[kRosetta3ThetaR]);
  }
  for (std::size_t j : {kRosetta3Log10Alpha, kRosetta3Log10N})
    if (e.Missing(key(j))) e.Set(key(j), h.value[j], h.comment[j]);
}

HydraulicValues ClassAverages(TextureClass texture) {
  const HydraulicClassAverages& average = CarselParrishAverages(texture);
  const std::string source = OfClass(texture, kCarselParrishSource);
  HydraulicValues h{FileValuesOf(average),
                    {},
                    source + " class average",
                    EstimatorId::kClassMaximumWater,
                    EstimatorId::kClassResidualWater,
                    kClassResidualKey};
  h.comment.fill(Estimated(source));
  h.comment[kRosetta3Log10Alpha] = Estimated("1/alpha, " + source);
  h.comment[kRosetta3Log10Ks] =
      Estimated(source + ", " + ShortestText(average.saturated_conductivity) + " cm/day");
  return h;
}

// A standard deviation to two significant digits, in the field's unit.
std::string DeviationText(double deviation, std::string_view key) {
  std::array<char, 32> buffer{};
  auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), deviation,
                           std::chars_format::general, 2)
                 .ptr;
  std::string text = ", SD " + std::string(buffer.data(), end);
  const std::string_view unit = FieldOfKey(key)->unit;
  if (!unit.empty()) text += " " + std::string(unit);
  return text;
}

// "Rosetta 3 model 3 (sand, silt, clay, bulk density), Zhang and Schaap
// (2017)", by the best model for the inputs given (PickRosetta3, the one
// choice of estimate and replies); ", arithmetic mean" after it for the
// values that mean changes.
HydraulicValues Rosetta3(const KnownMaterial& known, const EstimateOptions& options) {
  const Rosetta3Pick pick = std::get<Rosetta3Pick>(PickRosetta3(known));
  const int model = pick.choice.model;
  const Rosetta3Estimate r = EstimateRosetta3(model, pick.inputs);
  const std::string source = "Rosetta 3 model " + std::to_string(model) + " (" +
                             Rosetta3InputNames(model) + "), Zhang and Schaap (2017)";
  HydraulicValues h{Rosetta3ValueOf(r, options.rosetta_mean),
                    {},
                    source + " estimate",
                    EstimatorId::kRosettaMaximumWater,
                    EstimatorId::kRosettaResidualWater,
                    kRosettaResidualKey};
  for (std::size_t j = 0; j < kHydraulicFields.size(); ++j) {
    const bool mean_named = options.rosetta_mean == Rosetta3Mean::kArithmetic &&
                            j != kRosetta3ThetaR && j != kRosetta3ThetaS;
    h.comment[j] = Estimated(
        source + (mean_named ? ", arithmetic mean" : "") +
        (options.with_sd ? DeviationText(r.value_deviation[j], kHydraulicFields[j]->key) : ""));
  }
  return h;
}

// The albedo from the dry colour, the emissivity's default, the specific
// heat of the solids and the percent passing #200.
void EstimateSurfaceAndSolids(Estimator& e, const KnownMaterial& known) {
  if (e.Missing("albedo") && known.munsell_dry_value) {
    const double value = *known.munsell_dry_value;
    e.Require(EstimatorId::kPostAlbedo, "albedo",
              [value](std::string_view key) -> std::optional<double> {
                if (key == "munsell_dry") return value;
                return std::nullopt;
              });
    e.Set("albedo", PostAlbedo(value),
          Estimated(std::string(kPostSource) + ", dry Munsell value " + ShortestText(value)),
          "munsell_dry");
  }
  if (e.Missing("emissivity"))
    e.Set("emissivity", kDefaultEmissivity,
          "!default: bare soil, CLM 5.0 technical note (Lawrence et al. 2018)");

  const std::optional<double> quartz = e.Value("quartz_content");
  const std::optional<double> organic = e.Value("organic_fraction");
  if (e.Missing("specific_heat") && quartz && organic) {
    const double minerals = 1.0 - *organic;
    e.Require(EstimatorId::kSpecificHeat, "specific heat",
              [minerals](std::string_view key) -> std::optional<double> {
                if (key == kMineralFractionKey) return minerals;
                return std::nullopt;
              });
    e.Set(
        "specific_heat", DrySpecificHeat(*quartz, *organic),
        Estimated(std::string(kSpecificHeatSource) + ", quartz, clay minerals and organic matter"),
        "organic_fraction");
  }

  if (e.Missing("passing_200") && known.texture_percent) {
    const double sand = (*known.texture_percent)[0];
    const double silt = (*known.texture_percent)[1];
    const double clay = (*known.texture_percent)[2];
    if (known.very_fine_sand) {
      const double very_fine = *known.very_fine_sand;
      e.Require(EstimatorId::kPassing200, "percent passing #200",
                [very_fine, sand](std::string_view key) -> std::optional<double> {
                  if (key == "very_fine_sand") return very_fine;
                  if (key == kSandPercentKey) return sand;
                  return std::nullopt;
                });
      e.Set("passing_200", PassingSieve200OfVeryFineSand(silt, clay, very_fine),
            Estimated("log-linear in the very fine sand, " + std::string(kSievePassingSource)),
            "very_fine_sand");
    } else {
      e.Set("passing_200", PassingSieve200(sand, silt, clay),
            Estimated("log-linear from 0.05 to 2 mm, " + std::string(kSievePassingSource)), "sand");
    }
  }
}

} // namespace

std::variant<Rosetta3Pick, std::string> PickRosetta3(const KnownMaterial& known,
                                                     std::optional<int> model) {
  const Rosetta3Sample sample{known.texture_percent.value(),
                              known.values[FieldNamed("bulk_density").slot()], known.theta_33,
                              known.theta_1500};
  Rosetta3Choice choice;
  if (model) {
    auto forced = ForceRosetta3Model(sample, *model);
    if (const auto* missing = std::get_if<std::string>(&forced)) return *missing;
    choice = std::get<Rosetta3Choice>(forced);
  } else {
    choice = ChooseRosetta3Model(sample);
  }
  std::vector<double> inputs = Rosetta3Inputs(sample, choice.model);
  return Rosetta3Pick{std::move(choice), std::move(inputs)};
}

std::optional<double> PorosityOf(const KnownMaterial& known) {
  Estimator e(known);
  try {
    EstimateDensities(e);
  } catch (const EstimateRefusal&) {
    return std::nullopt;
  }
  return e.Value("porosity");
}

std::variant<Estimates, EstimateRefusal> EstimateMissing(const KnownMaterial& known,
                                                         const EstimateOptions& options) {
  Estimator e(known);
  try {
    if (known.texture && e.Missing("classification")) {
      e.Set(
          "classification", TextureClassOf(*known.texture).code,
          Estimated("USDA texture class " + OfClass(*known.texture, "Soil Survey Manual (1993)")));
    }
    EstimateDensities(e);
    if (known.texture) {
      if (e.Missing("quartz_content"))
        e.Set("quartz_content", QuartzContentOfClass(*known.texture),
              Estimated(OfClass(*known.texture, kQuartzSource)));
      if (options.estimator == HydraulicEstimator::kClassAverages)
        SetHydraulic(e, ClassAverages(*known.texture));
      else if (known.texture_percent)
        SetHydraulic(e, Rosetta3(known, options));
    }
    // Johansen's relation holds for the dry density of the bulk material.
    if (e.Missing("dry_thermal_conductivity")) {
      if (auto bulk = e.Value("bulk_density")) {
        e.Require(EstimatorId::kJohansen, "dry thermal conductivity");
        e.Set("dry_thermal_conductivity", JohansenDryConductivity(*bulk * 1000.0),
              Estimated(std::string(kJohansenSource) + ", from the bulk density"), "bulk_density");
      }
    }
    EstimateSurfaceAndSolids(e, known);
  } catch (const EstimateRefusal& refusal) {
    return refusal;
  }
  return e.Take();
}

} // namespace soil
