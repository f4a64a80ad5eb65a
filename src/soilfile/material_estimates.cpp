#include "soilfile/material_estimates.h"

#include <algorithm>
#include <stdexcept>

#include "soilfile/estimate_domains.h"
#include "soilfile/number_text.h"
#include "soilscience/dry_thermal_conductivity.h"
#include "soilscience/hydraulic_class_averages.h"
#include "soilscience/quartz_content.h"

namespace soil {

namespace {

const MaterialField& FieldNamed(std::string_view key) {
  const MaterialField* field = FieldOfKey(key);
  if (field == nullptr) throw std::logic_error("no field " + std::string(key));
  return *field;
}

std::size_t Slot(std::string_view key) {
  return static_cast<std::size_t>(FieldNamed(key).record - 1);
}

// Thrown where an estimate cannot be made.
struct Refused {
  EstimateRefusal refusal;
};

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

  // `from` is the input it is made from; empty for a default or a class
  // average.
  void Set(std::string_view key, double value, std::string comment, std::string_view from = {}) {
    const MaterialField& field = FieldNamed(key);
    std::size_t slot = Slot(key);
    // The domains keep every estimate within its field's range; should one
    // not, it is refused rather than written.
    if (!field.range.Contains(value))
      throw Refused{{std::string(from.empty() ? key : Origin(from)),
                     std::string(key) + " would be estimated as " +
                         ShortestText(static_cast<float>(value)) +
                         ", outside its range: no estimate is written"}};
    estimates_[slot] = Estimate{value, std::move(comment)};
    origins_[slot] = from.empty() ? std::string(key) : Origin(from);
    defaults_[slot] = estimates_[slot]->comment.starts_with("!default");
  }

  // Refuses when `estimator`'s inputs are outside its domain; `estimate`
  // names what would be estimated. `extra` gives bounds that are no field.
  void Require(EstimatorId estimator, std::string_view estimate,
               const std::function<std::optional<double>(std::string_view)>& extra = {}) const {
    auto lookup = [this, &extra](std::string_view key) -> std::optional<InputValue> {
      if (FieldOfKey(key) == nullptr) {
        if (!extra) return std::nullopt;
        if (auto value = extra(key)) return InputValue{*value};
        return std::nullopt;
      }
      std::size_t slot = Slot(key);
      if (known_.values[slot]) return InputValue{*known_.values[slot]};
      if (estimates_[slot]) return InputValue{estimates_[slot]->value, !defaults_[slot]};
      return std::nullopt;
    };
    if (auto breach = FirstBreach(estimator, estimate, lookup))
      throw Refused{{Origin(breach->input), std::move(breach->message)}};
  }

  Estimates Take() { return std::move(estimates_); }

private:
  // The given value that `key`'s value comes from.
  std::string Origin(std::string_view key) const {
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
  std::string name(TextureClassOf(texture).name);
  name.front() = static_cast<char>(name.front() - 'A' + 'a');
  return name + ", " + std::string(source);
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

void EstimateFromClass(Estimator& e, TextureClass texture) {
  if (e.Missing("quartz_content"))
    e.Set("quartz_content", QuartzContentOfClass(texture),
          Estimated(OfClass(texture, kQuartzSource)));

  const HydraulicClassAverages& average = CarselParrishAverages(texture);
  const std::string source = OfClass(texture, kCarselParrishSource);
  if (e.Missing("saturated_hydraulic_conductivity")) {
    e.Set("saturated_hydraulic_conductivity", average.saturated_conductivity / kSecondsPerDay,
          Estimated(source + ", " + ShortestText(average.saturated_conductivity) + " cm/day"));
  }
  if (e.Missing("maximum_water_content")) {
    // Never above the porosity: the pores hold at most their volume.
    std::optional<double> porosity = e.Value("porosity");
    e.Require(EstimatorId::kClassMaximumWater, "maximum water content");
    if (porosity && *porosity < average.saturated_water_content)
      e.Set("maximum_water_content", *porosity,
            Estimated("the porosity, below the " + source + " class average"), "porosity");
    else
      e.Set("maximum_water_content", average.saturated_water_content, Estimated(source));
  }
  if (e.Missing("residual_water_content")) {
    // Below the maximum water content, or the curve has no range.
    e.Require(EstimatorId::kClassResidualWater, "residual water content",
              [&average](std::string_view key) -> std::optional<double> {
                if (key == kClassResidualKey) return average.residual_water_content;
                return std::nullopt;
              });
    e.Set("residual_water_content", average.residual_water_content, Estimated(source));
  }
  if (e.Missing("bubbling_pressure_head"))
    e.Set("bubbling_pressure_head", 1.0 / average.alpha, Estimated("1/alpha, " + source));
  if (e.Missing("van_genuchten_n")) e.Set("van_genuchten_n", average.n, Estimated(source));
}

} // namespace

std::variant<Estimates, EstimateRefusal> EstimateMissing(const KnownMaterial& known) {
  Estimator e(known);
  try {
    if (known.texture && e.Missing("classification")) {
      e.Set(
          "classification", TextureClassOf(*known.texture).code,
          Estimated("USDA texture class " + OfClass(*known.texture, "Soil Survey Manual (1993)")));
    }
    EstimateDensities(e);
    if (known.texture) EstimateFromClass(e, *known.texture);
    // Johansen's relation holds for the dry density of the bulk material.
    if (e.Missing("dry_thermal_conductivity")) {
      if (auto bulk = e.Value("bulk_density")) {
        e.Require(EstimatorId::kJohansen, "dry thermal conductivity");
        e.Set("dry_thermal_conductivity", JohansenDryConductivity(*bulk * 1000.0),
              Estimated(std::string(kJohansenSource) + ", from the bulk density"), "bulk_density");
      }
    }
  } catch (const Refused& refused) {
    return refused.refusal;
  }
  return e.Take();
}

} // namespace soil
