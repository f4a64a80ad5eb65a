#include "soilfile/material_estimates.h"

#include <algorithm>
#include <stdexcept>

#include "soilfile/number_text.h"
#include "soilscience/dry_thermal_conductivity.h"
#include "soilscience/hydraulic_class_averages.h"
#include "soilscience/quartz_content.h"

namespace soil {

namespace {

std::size_t Slot(std::string_view key) {
  const MaterialField* field = FieldOfKey(key);
  if (field == nullptr) throw std::logic_error("no field " + std::string(key));
  return static_cast<std::size_t>(field->record - 1);
}

// The known values, then the estimates as they are made: later estimates
// build on earlier ones.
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

  void Set(std::string_view key, double value, std::string comment) {
    estimates_[Slot(key)] = Estimate{value, std::move(comment)};
  }

  std::array<std::optional<Estimate>, kRecordCount> Take() { return std::move(estimates_); }

private:
  const KnownMaterial& known_;
  std::array<std::optional<Estimate>, kRecordCount> estimates_;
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
    if (auto bulk = e.Value("bulk_density"))
      e.Set("solids_fraction", *bulk / intrinsic, Estimated("bulk density / intrinsic density"));
    else if (auto porosity = e.Value("porosity"))
      e.Set("solids_fraction", 1.0 - *porosity, Estimated("1 - porosity"));
  }
  if (e.Missing("porosity")) {
    if (auto solids = e.Value("solids_fraction"))
      e.Set("porosity", 1.0 - *solids, Estimated("1 - volume fraction of solids"));
  }
  if (e.Missing("bulk_density")) {
    if (auto solids = e.Value("solids_fraction"))
      e.Set("bulk_density", *solids * intrinsic,
            Estimated("volume fraction of solids x intrinsic density"));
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
    if (porosity && *porosity < average.saturated_water_content)
      e.Set("maximum_water_content", *porosity,
            Estimated("the porosity, below the " + source + " class average"));
    else
      e.Set("maximum_water_content", average.saturated_water_content, Estimated(source));
  }
  if (e.Missing("residual_water_content")) {
    double maximum = *e.Value("maximum_water_content");
    if (maximum < average.residual_water_content)
      e.Set("residual_water_content", maximum,
            Estimated("the maximum water content, below the " + source + " class average"));
    else
      e.Set("residual_water_content", average.residual_water_content, Estimated(source));
  }
  if (e.Missing("bubbling_pressure_head"))
    e.Set("bubbling_pressure_head", 1.0 / average.alpha, Estimated("1/alpha, " + source));
  if (e.Missing("van_genuchten_n")) e.Set("van_genuchten_n", average.n, Estimated(source));
}

} // namespace

std::array<std::optional<Estimate>, kRecordCount> EstimateMissing(const KnownMaterial& known) {
  Estimator e(known);
  if (known.texture && e.Missing("classification")) {
    e.Set("classification", TextureClassOf(*known.texture).code,
          Estimated("USDA texture class " + OfClass(*known.texture, "Soil Survey Manual (1993)")));
  }
  EstimateDensities(e);
  if (known.texture) EstimateFromClass(e, *known.texture);
  // Johansen's relation holds for the dry density of the bulk material.
  if (e.Missing("dry_thermal_conductivity")) {
    if (auto bulk = e.Value("bulk_density"))
      e.Set("dry_thermal_conductivity", JohansenDryConductivity(*bulk * 1000.0),
            Estimated(std::string(kJohansenSource) + ", from the bulk density"));
  }
  return e.Take();
}

} // namespace soil
