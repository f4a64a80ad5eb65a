// Estimates of missing values: which are made from what, their values,
// their sources, and the limits they keep.
#include "sheets/material_estimates.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "schema/field_rounding.h"
#include "schema/material_field_rows.h"
#include "science/rosetta3.h"

namespace soil {
namespace {

using enum TextureClass;

std::size_t Slot(std::string_view key) {
  return FieldOfKey(key)->slot();
}

struct Known {
  KnownMaterial material;
  Known& Set(std::string_view key, double value) {
    material.values[Slot(key)] = value;
    return *this;
  }
  Known& Texture(TextureClass texture) {
    material.texture = texture;
    return *this;
  }
  Known& Percent(double sand, double silt, double clay) {
    material.texture_percent = {sand, silt, clay};
    return *this;
  }
};

class Estimates {
public:
  explicit Estimates(const Known& known,
                     HydraulicEstimator estimator = HydraulicEstimator::kClassAverages) {
    auto made = EstimateMissing(known.material, {estimator, false});
    if (const auto* refusal = std::get_if<EstimateRefusal>(&made))
      ADD_FAILURE() << "refused: " << refusal->message;
    else
      estimates_ = std::get<soil::Estimates>(made);
  }
  const std::optional<Estimate>& operator[](std::string_view key) const {
    return estimates_[Slot(key)];
  }
  double Value(std::string_view key) const {
    EXPECT_TRUE(estimates_[Slot(key)].has_value()) << key;
    return estimates_[Slot(key)] ? estimates_[Slot(key)]->value : 0.0;
  }
  std::string Comment(std::string_view key) const {
    return estimates_[Slot(key)] ? estimates_[Slot(key)]->comment : "";
  }

private:
  soil::Estimates estimates_;
};

// A loam with its bulk density: every estimate there is.
TEST(EstimateMissing, LoamWithBulkDensity) {
  Estimates e(Known()
                  .Set("bulk_density", 1.49)
                  .Set("sand", 0.4)
                  .Set("silt", 0.4)
                  .Set("clay", 0.2)
                  .Texture(kLoam));
  EXPECT_EQ(e.Value("classification"), 106);
  EXPECT_EQ(e.Value("intrinsic_density"), 2.65);
  EXPECT_NEAR(e.Value("solids_fraction"), 0.5622641509, 1e-9);
  EXPECT_NEAR(e.Value("porosity"), 0.4377358491, 1e-9);
  EXPECT_EQ(e.Value("quartz_content"), 0.40);
  // (0.135 · 1490 + 64.7) / (2700 - 0.947 · 1490) = 265.85 / 1288.97
  EXPECT_NEAR(e.Value("dry_thermal_conductivity"), 0.2062499515, 1e-9);
  EXPECT_NEAR(e.Value("saturated_hydraulic_conductivity"), 24.96 / 86400, 1e-15);
  EXPECT_EQ(e.Value("residual_water_content"), 0.078);
  EXPECT_EQ(e.Value("maximum_water_content"), 0.43);
  EXPECT_NEAR(e.Value("bubbling_pressure_head"), 27.7777777778, 1e-9);
  EXPECT_EQ(e.Value("van_genuchten_n"), 1.56);
  EXPECT_EQ(e.Value("emissivity"), 0.96);
  // No colour, no organic fraction, no texture in percent: no albedo, no
  // specific heat and no percent passing #200.
  for (std::string_view key :
       {"name", "bulk_density", "sand", "silt", "clay", "albedo", "organic_fraction",
        "specific_heat", "carbon_content", "plastic_limit", "passing_200"})
    EXPECT_FALSE(e[key].has_value()) << key;

  // Each comment names its source.
  const std::pair<std::string_view, std::string_view> sources[] = {
      {"classification", "!estimate: USDA texture class loam, Soil Survey Manual (1993)"},
      {"intrinsic_density", "!default: particle density of mineral soils, Blake and Hartge (1986)"},
      {"emissivity", "!default: bare soil, CLM 5.0 technical note (Lawrence et al. 2018)"},
      {"solids_fraction", "!estimate: bulk density / intrinsic density"},
      {"porosity", "!estimate: 1 - volume fraction of solids"},
      {"quartz_content", "!estimate: loam, Peters-Lidard et al. (1998)"},
      {"dry_thermal_conductivity", "!estimate: Johansen (1975), from the bulk density"},
      {"saturated_hydraulic_conductivity",
       "!estimate: loam, Carsel and Parrish (1988), 24.96 cm/day"},
      {"residual_water_content", "!estimate: loam, Carsel and Parrish (1988)"},
      {"maximum_water_content", "!estimate: loam, Carsel and Parrish (1988)"},
      {"bubbling_pressure_head", "!estimate: 1/alpha, loam, Carsel and Parrish (1988)"},
      {"van_genuchten_n", "!estimate: loam, Carsel and Parrish (1988)"},
  };
  for (const auto& [key, comment] : sources)
    EXPECT_EQ(e.Comment(key), comment);
}

// The pores hold at most their volume: a dense sample's maximum water
// content is its porosity, and the residual no more than that.
TEST(EstimateMissing, WaterContentsWithinThePorosity) {
  Estimates dense(Known().Set("bulk_density", 1.7).Texture(kLoam));
  EXPECT_NEAR(dense.Value("maximum_water_content"), 1 - 1.7 / 2.65, 1e-12);
  EXPECT_EQ(dense.Comment("maximum_water_content"),
            "!estimate: the porosity, below the loam, Carsel and Parrish (1988) class average");
  EXPECT_EQ(dense.Value("residual_water_content"), 0.078);

  Estimates given(Known().Set("porosity", 0.3).Set("bulk_density", 1.49).Texture(kSand));
  EXPECT_FALSE(given["porosity"].has_value());
  EXPECT_EQ(given.Value("maximum_water_content"), 0.3);
}

// The densities from one another, with the intrinsic density given.
TEST(EstimateMissing, DensitiesFromOneAnother) {
  Estimates from_porosity(Known().Set("porosity", 0.5).Set("intrinsic_density", 2.7));
  EXPECT_FALSE(from_porosity["intrinsic_density"].has_value());
  EXPECT_EQ(from_porosity.Value("solids_fraction"), 0.5);
  EXPECT_NEAR(from_porosity.Value("bulk_density"), 1.35, 1e-12);
  EXPECT_NEAR(from_porosity.Value("dry_thermal_conductivity"),
              (0.135 * 1350 + 64.7) / (2700 - 0.947 * 1350), 1e-12);

  Estimates from_solids(Known().Set("solids_fraction", 0.6));
  EXPECT_NEAR(from_solids.Value("porosity"), 0.4, 1e-12);
  EXPECT_NEAR(from_solids.Value("bulk_density"), 1.59, 1e-12);
}

// Without a texture, nothing comes from the class tables; without any
// density, only the defaults of the intrinsic density and the emissivity
// are there.
TEST(EstimateMissing, NothingWithoutItsGrounds) {
  Estimates e(Known().Set("sand", 0.5));
  for (const MaterialField& field : MaterialFields())
    EXPECT_EQ(e[field.key].has_value(),
              field.key == "intrinsic_density" || field.key == "emissivity")
        << field.key;
}

// The specific heat from the quartz content and the organic fraction as
// the file holds them, the quartz estimated where not given; none without
// an organic fraction. A value given is never replaced.
TEST(EstimateMissing, SpecificHeatOfTheSolids) {
  // A loam with 2 % organic matter: 0.40 x 800 + 0.02 x 1900 + 0.58 x 900.
  Estimates loam(Known().Set("organic_fraction", 0.02).Texture(kLoam));
  EXPECT_NEAR(loam.Value("specific_heat"), 880.0, 1e-9);
  EXPECT_EQ(loam.Comment("specific_heat"),
            "!estimate: de Vries (1963), quartz, clay minerals and organic matter");
  Estimates quartz(Known().Set("quartz_content", 1.0).Set("organic_fraction", 0.0));
  EXPECT_NEAR(quartz.Value("specific_heat"), 800.0, 1e-9);
  EXPECT_FALSE(Estimates(Known().Texture(kLoam))["specific_heat"].has_value());
  EXPECT_FALSE(Estimates(Known()
                             .Set("organic_fraction", 0.02)
                             .Set("specific_heat", 730)
                             .Texture(kLoam))["specific_heat"]
                   .has_value());
}

// The percent passing #200 from the texture, or from the very fine sand
// where measured; a value given is never replaced.
TEST(EstimateMissing, PassingSieve200) {
  Estimates silty_sand(Known().Texture(kLoamySand).Percent(82, 12, 6));
  EXPECT_NEAR(silty_sand.Value("passing_200"), 27.0, 0.05);
  EXPECT_EQ(silty_sand.Comment("passing_200"),
            "!estimate: log-linear from 0.05 to 2 mm, Nemes et al. (1999)");
  Known measured = Known().Texture(kLoamySand).Percent(82, 12, 6);
  measured.material.very_fine_sand = 20;
  Estimates fine(measured);
  EXPECT_NEAR(fine.Value("passing_200"), 18 + 20 * std::log(1.5) / std::log(2.0), 1e-9);
  EXPECT_EQ(fine.Comment("passing_200"),
            "!estimate: log-linear in the very fine sand, Nemes et al. (1999)");
  EXPECT_FALSE(
      Estimates(
          Known().Set("passing_200", 55).Texture(kLoamySand).Percent(82, 12, 6))["passing_200"]
          .has_value());
}

// The albedo from the dry colour's Munsell value; none without a colour.
// The emissivity's default only where none is given.
TEST(EstimateMissing, AlbedoOfTheDryColour) {
  Known known = Known().Texture(kLoam);
  known.material.munsell_dry_value = 6;
  Estimates coloured(known);
  EXPECT_NEAR(coloured.Value("albedo"), 0.300, 1e-12);
  EXPECT_EQ(coloured.Comment("albedo"), "!estimate: Post et al. (2000), dry Munsell value 6");
  EXPECT_FALSE(Estimates(Known().Texture(kLoam))["albedo"].has_value());
  // A value given is never replaced, a default neither.
  known.material.values[Slot("albedo")] = 0.25;
  known.material.values[Slot("emissivity")] = 0.93;
  EXPECT_FALSE(Estimates(known)["albedo"].has_value());
  EXPECT_FALSE(Estimates(known)["emissivity"].has_value());
}

// The domains of the thermal and optical estimates at their edges, each
// refusal naming the input at fault, a lab input by its key.
TEST(EstimateMissing, ThermalAndOpticalDomains) {
  struct Case {
    Known known;
    std::optional<double> munsell;
    std::optional<double> very_fine_sand;
    std::string_view refused_key; // empty: estimated
    std::string_view message;
  };
  const Known loam = Known().Texture(kLoam).Percent(40, 40, 20);
  const Case cases[] = {
      {loam, 2.35, {}, {}, {}},
      {loam, 7.48, {}, {}, {}},
      {loam,
       2.3,
       {},
       "munsell_dry",
       "dry Munsell value 2.3 is not at least the value of Post et al.'s darkest soil (albedo "
       "0.048) 2.35: no albedo can be estimated"},
      {loam,
       8,
       {},
       "munsell_dry",
       "dry Munsell value 8 is not at most the value of Post et al.'s lightest soil (albedo "
       "0.402) 7.48: no albedo can be estimated"},
      {loam, {}, 40, {}, {}},
      {loam,
       {},
       41,
       "very_fine_sand",
       "very fine sand (%) 41 is not at most the sand (%) 40: no percent passing #200 can be "
       "estimated"},
      {loam,
       {},
       -1,
       "very_fine_sand",
       "very fine sand (%) -1 is not at least 0: no percent passing #200 can be estimated"},
      // The quartz and the organic matter make at most the solids.
      {Known().Set("organic_fraction", 0.08).Texture(kSand), {}, {}, {}, {}},
      {Known().Set("organic_fraction", 0.1).Texture(kSand),
       {},
       {},
       "quartz_content",
       "quartz content 0.92 (estimated) is not at most 1 less the organic fraction 0.9: no "
       "specific heat can be estimated"},
      {Known().Set("organic_fraction", 2).Set("quartz_content", 0.3),
       {},
       {},
       "organic_fraction",
       "organic fraction 2 is not at most 1: no specific heat can be estimated; is it a "
       "percent?"},
  };
  for (const Case& c : cases) {
    KnownMaterial known = c.known.material;
    known.munsell_dry_value = c.munsell;
    known.very_fine_sand = c.very_fine_sand;
    auto made = EstimateMissing(known, {HydraulicEstimator::kClassAverages, false});
    if (c.refused_key.empty()) {
      EXPECT_TRUE(std::holds_alternative<soil::Estimates>(made))
          << std::get<EstimateRefusal>(made).message;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<EstimateRefusal>(made)) << c.message;
    EXPECT_EQ(std::get<EstimateRefusal>(made).key, c.refused_key) << c.message;
    EXPECT_EQ(std::get<EstimateRefusal>(made).message, c.message);
  }
}

// Every class gives every hydraulic estimate, within the ranges the file
// names for them.
TEST(EstimateMissing, EveryClassWithinRange) {
  for (const TextureClassRow& row : TextureClasses()) {
    Estimates e(Known().Set("bulk_density", 1.4).Texture(row.texture));
    EXPECT_EQ(e.Value("classification"), row.code);
    for (std::string_view key :
         {"quartz_content", "saturated_hydraulic_conductivity", "residual_water_content",
          "maximum_water_content", "bubbling_pressure_head", "van_genuchten_n",
          "dry_thermal_conductivity", "porosity", "solids_fraction"})
      EXPECT_TRUE(FieldOfKey(key)->range.Contains(e.Value(key))) << row.name << " " << key;
    EXPECT_LT(e.Value("residual_water_content"), e.Value("maximum_water_content")) << row.name;
    EXPECT_LE(e.Value("maximum_water_content"), e.Value("porosity")) << row.name;
  }
}

// Each estimator's domain at its edges: just inside, the estimates are made
// and within their fields' ranges; on the edge or beyond, the material is
// refused, naming the given value at fault, the domain and the likely cause.
TEST(EstimateMissing, DomainEdges) {
  struct Case {
    Known known;
    std::string_view refused_key; // empty: estimated
    std::string_view message;
  };
  const Case cases[] = {
      // bulk density / intrinsic density, and Johansen below the particle density
      {Known().Set("bulk_density", 2.649), {}, {}},
      {Known().Set("bulk_density", 2.65), "bulk_density",
       "bulk density 2.65 g/cm3 is not below the intrinsic density 2.65 g/cm3: no porosity can "
       "be estimated"},
      {Known().Set("bulk_density", 2.9), "bulk_density",
       "bulk density 2.9 g/cm3 is not below the intrinsic density 2.65 g/cm3: no porosity can "
       "be estimated"},
      {Known().Set("bulk_density", 1580), "bulk_density",
       "bulk density 1580 g/cm3 is not below the intrinsic density 2.65 g/cm3: no porosity can "
       "be estimated; is it in kg/m3?"},
      {Known().Set("bulk_density", 1.2).Set("intrinsic_density", 2650), "intrinsic_density",
       "intrinsic density 2650 g/cm3 is not at most the densest element's density 22.59 g/cm3: "
       "no porosity can be estimated; is it in kg/m3?"},
      {Known().Set("solids_fraction", 0.5).Set("intrinsic_density", 22.6), "intrinsic_density",
       "intrinsic density 22.6 g/cm3 is not at most the densest element's density 22.59 g/cm3: "
       "no bulk density can be estimated"},
      {Known().Set("bulk_density", 0.0), "bulk_density",
       "bulk density 0 g/cm3 is not above 0 g/cm3: no porosity can be estimated"},
      {Known().Set("bulk_density", 1.4).Set("intrinsic_density", -2.6), "intrinsic_density",
       "intrinsic density -2.6 g/cm3 is not above 0 g/cm3: no porosity can be estimated"},
      {Known().Set("bulk_density", 2.69).Set("intrinsic_density", 2.75), {}, {}},
      {Known().Set("bulk_density", 2.7).Set("intrinsic_density", 2.75), "bulk_density",
       "bulk density 2.7 g/cm3 is not below the particle density of Johansen's formula 2.7 "
       "g/cm3: no dry thermal conductivity can be estimated"},
      // Given the porosity: an estimated dry density is named as such, and
      // the porosity it was made from is at fault.
      {Known().Set("porosity", 0.0), "porosity",
       "bulk density 2.65 g/cm3 (estimated) is not below the intrinsic density 2.65 g/cm3: no dry "
       "thermal conductivity can be estimated"},
      {Known().Set("porosity", 1.0), "porosity",
       "solids fraction 0 (estimated) is not above 0: no bulk density can be estimated"},
      {Known().Set("porosity", 0.999), {}, {}},
      // The bulk density as its field shows it: 0.000265 as 0.000.
      {Known().Set("porosity", 0.9999), "porosity",
       "bulk_density estimated as 0.000265 rounds to 0.000 in its field (F8.3), outside its "
       "range (above 0): no estimate is written"},
      {Known().Set("porosity", 45), "porosity",
       "porosity 45 is not at most 1: no volume fraction of solids can be estimated; is it a "
       "percent?"},
      {Known().Set("porosity", -0.1), "porosity",
       "porosity -0.1 is not at least 0: no volume fraction of solids can be estimated"},
      // Given the solids fraction.
      {Known().Set("solids_fraction", 1.01), "solids_fraction",
       "solids fraction 1.01 is not at most 1: no porosity can be estimated; is it a percent?"},
      {Known().Set("solids_fraction", 0.001), {}, {}},
      // The class averages' water contents: the maximum at most the
      // porosity, the residual below the maximum.
      {Known().Set("bulk_density", 2.45).Texture(kClay), {}, {}},
      {Known().Set("bulk_density", 2.5).Texture(kClay), "bulk_density",
       "maximum water content 0.057 (estimated) is not above the class average residual "
       "water content 0.068: no residual water content can be estimated"},
      {Known().Set("maximum_water_content", 0.078).Texture(kLoam), "maximum_water_content",
       "maximum water content 0.078 is not above the class average residual water content "
       "0.078: no residual water content can be estimated"},
      {Known().Set("maximum_water_content", 0.079).Texture(kLoam), {}, {}},
      // Compared as the fields show them: a maximum held to a porosity of
      // 0.0784 shows as 0.078, the residual's 0.078; 0.0785 is above its
      // tie in single precision and shows as 0.079.
      {Known().Set("porosity", 0.0784).Texture(kLoam), "porosity",
       "maximum water content 0.078 (estimated) is not above the class average residual water "
       "content 0.078: no residual water content can be estimated"},
      {Known().Set("porosity", 0.0785).Texture(kLoam), {}, {}},
      {Known()
           .Set("porosity", 0.2)
           .Set("solids_fraction", 0.8)
           .Set("bulk_density", -1.0)
           .Texture(kLoam),
       "bulk_density",
       "bulk density -1 g/cm3 is not above 0 g/cm3: no dry thermal conductivity can be "
       "estimated"},
  };
  for (const Case& c : cases) {
    auto made = EstimateMissing(c.known.material, {HydraulicEstimator::kClassAverages, false});
    if (c.refused_key.empty()) {
      ASSERT_TRUE(std::holds_alternative<soil::Estimates>(made))
          << std::get<EstimateRefusal>(made).message;
      for (const MaterialField& field : MaterialFields()) {
        const auto& estimate = std::get<soil::Estimates>(made)[Slot(field.key)];
        if (estimate) {
          std::optional<double> shown = ShownNumber(field, estimate->value);
          ASSERT_TRUE(shown) << field.key << " " << estimate->value;
          EXPECT_TRUE(field.range.Contains(*shown)) << field.key << " " << estimate->value;
        }
      }
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<EstimateRefusal>(made)) << c.message;
    EXPECT_EQ(std::get<EstimateRefusal>(made).key, c.refused_key) << c.message;
    EXPECT_EQ(std::get<EstimateRefusal>(made).message, c.message);
  }
}

// Rosetta 3 by the best model for the inputs given, each comment naming it;
// with --with-sd the SD in the field's unit.
TEST(EstimateMissing, Rosetta3ByTheInputsGiven) {
  const std::string source = "!estimate: Rosetta 3 model 3 (sand, silt, clay, bulk density), "
                             "Zhang and Schaap (2017)";
  Known loam = Known().Set("bulk_density", 1.2).Texture(kLoam).Percent(40, 40, 20);
  const Rosetta3Estimate r = EstimateRosetta3(3, std::vector<double>{40, 40, 20, 1.2});
  Estimates e(loam, HydraulicEstimator::kRosetta3);
  for (std::size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(e.Value(kHydraulicFields[j]->key), r.value[j]) << kHydraulicFields[j]->key;
    EXPECT_EQ(e.Comment(kHydraulicFields[j]->key), source) << kHydraulicFields[j]->key;
  }
  EXPECT_EQ(e.Comment("quartz_content"), "!estimate: loam, Peters-Lidard et al. (1998)");

  EstimateOptions with_sd{HydraulicEstimator::kRosetta3, true};
  auto made = EstimateMissing(loam.material, with_sd);
  ASSERT_TRUE(std::holds_alternative<soil::Estimates>(made));
  const soil::Estimates& sd = std::get<soil::Estimates>(made);
  const auto comment = [&](std::string_view key) { return sd[Slot(key)]->comment; };
  EXPECT_TRUE(comment("residual_water_content").starts_with(source + ", SD 0.0"))
      << comment("residual_water_content");
  EXPECT_TRUE(comment("residual_water_content").ends_with(" vol/vol"));
  EXPECT_TRUE(comment("bubbling_pressure_head").ends_with(" cm"));
  EXPECT_TRUE(comment("saturated_hydraulic_conductivity").ends_with(" cm/s"))
      << comment("saturated_hydraulic_conductivity");
  EXPECT_EQ(comment("van_genuchten_n").find(", SD "), source.size());

  // The arithmetic mean, named in the comments of the values it changes.
  EstimateOptions arithmetic{HydraulicEstimator::kRosetta3, false, Rosetta3Mean::kArithmetic};
  auto mean = EstimateMissing(loam.material, arithmetic);
  ASSERT_TRUE(std::holds_alternative<soil::Estimates>(mean));
  for (std::size_t j = 0; j < 5; ++j) {
    const Estimate& estimate = *std::get<soil::Estimates>(mean)[kHydraulicFields[j]->slot()];
    EXPECT_EQ(estimate.value, r.arithmetic_value[j]) << kHydraulicFields[j]->key;
    EXPECT_EQ(estimate.comment,
              j == kRosetta3ThetaR || j == kRosetta3ThetaS ? source : source + ", arithmetic mean")
        << kHydraulicFields[j]->key;
  }

  // No density: model 2; theta_33 given too: model 4.
  Estimates bare(Known().Texture(kLoam).Percent(40, 40, 20), HydraulicEstimator::kRosetta3);
  EXPECT_EQ(bare.Comment("van_genuchten_n"),
            "!estimate: Rosetta 3 model 2 (sand, silt, clay), Zhang and Schaap (2017)");
  Known measured = loam;
  measured.material.theta_33 = 0.3;
  Estimates four(measured, HydraulicEstimator::kRosetta3);
  EXPECT_EQ(four.Comment("van_genuchten_n"),
            "!estimate: Rosetta 3 model 4 (sand, silt, clay, bulk density, theta_33), Zhang and "
            "Schaap (2017)");

  // Theta_s at most the porosity; a value given is never replaced.
  Estimates dense(Known()
                      .Set("bulk_density", 1.9)
                      .Set("van_genuchten_n", 1.3)
                      .Texture(kLoam)
                      .Percent(40, 40, 20),
                  HydraulicEstimator::kRosetta3);
  EXPECT_NEAR(dense.Value("maximum_water_content"), 1 - 1.9 / 2.65, 1e-12);
  EXPECT_EQ(dense.Comment("maximum_water_content"),
            "!estimate: the porosity, below the Rosetta 3 model 3 (sand, silt, clay, bulk "
            "density), Zhang and Schaap (2017) estimate");
  EXPECT_FALSE(dense["van_genuchten_n"].has_value());
}

} // namespace
} // namespace soil
