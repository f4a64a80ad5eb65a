// Values a lab sheet gives through others, worked out into the fields.
#include "sheets/lab_values.h"

#include "schema/material_field_rows.h"
#include "sheets/joined_tables.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

std::vector<GivenMaterial> Table(std::string_view csv) {
  auto read = ReadGivenMaterials(csv);
  if (const auto* error = std::get_if<GivenError>(&read)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<std::vector<GivenMaterial>>(read);
}

std::string Value(const GivenMaterial& material, std::string_view key) {
  const MaterialField& field = *FieldOfKey(key);
  std::string text = material[field].value_or("(none)");
  const std::string& source = material.sources[GivenMaterial::Slot(field)];
  return source.empty() ? text : text + " " + source;
}

TEST(WorkOutLabValues, ValuesFromOthers) {
  struct Case {
    std::string_view csv;
    bool estimate;
    std::string_view key;
    std::string_view value;
  };
  const Case cases[] = {
      {"name,sand,clay\nA,0.452,0.224\n", true, "silt", "0.324 !estimate: silt by difference"},
      {"name,Sand (%),Silt (%)\nA,45.2,32.4\n", true, "clay",
       "0.224 !estimate: clay by difference"},
      {"name,sand,clay\nA,0.452,0.224\n", false, "silt", "(none)"},
      {"name,sand,silt,clay\nA,0.4,0.4,0.2\n", true, "silt", "0.4"},
      {"name,alpha\nA,0.04\n", false, "bubbling_pressure_head", "25 !from alpha"},
      {"name,alpha\nA,1e-4\n", false, "bubbling_pressure_head", "10000 !from alpha"},
      {"name,alpha\nA,20\n", false, "bubbling_pressure_head", "0.05 !from alpha"},
      // A head given is kept, as given values are, where alpha agrees.
      {"name,alpha,bubbling_pressure_head\nA,25,0.04\n", false, "bubbling_pressure_head", "0.04"},
      {"name,alpha (1/kPa),bubbling_pressure_head\nA,0.4,25.5\n", false, "bubbling_pressure_head",
       "25.5"},
      {"name,OC (%)\nA,2.5\n", false, "carbon_content", "0.025 !from organic carbon"},
      {"name,OC (%),carbon_content\nA,2.5,0.03\n", false, "carbon_content", "0.03"},
      {"name,OC (%)\nA,2.5\n", true, "organic_fraction",
       "0.0431 !estimate: 1.724 x organic carbon (van Bemmelen)"},
      {"name,OM (%),OC\nA,5,2.5\n", true, "organic_fraction", "0.05 !estimate: organic matter"},
      {"name,OM (%)\nA,5\n", false, "organic_fraction", "(none)"},
      // Organic matter gives the carbon content, to the field's decimals:
      // 3.45 / 1.724 = 2.0012 %; organic carbon, where given, gives it.
      {"name,OM (%)\nA,3.45\n", true, "carbon_content",
       "0.0200 !estimate: organic matter / 1.724 (van Bemmelen)"},
      {"name,OM (%),OC\nA,5,2.5\n", true, "carbon_content", "0.025 !from organic carbon"},
      {"name,OM (%),carbon_content\nA,5,0.02\n", true, "carbon_content", "0.02"},
      {"name,OM (%)\nA,5\n", false, "carbon_content", "(none)"},
      // 999.0, unknown, is no input.
      {"name,alpha,bubbling_pressure_head\nA,999,30\n", false, "bubbling_pressure_head", "30"},
      {"name,alpha\nA,999.0\n", false, "bubbling_pressure_head", "(none)"},
      {"name,OC (%)\nA,999\n", true, "carbon_content", "(none)"},
  };
  for (const Case& c : cases) {
    std::vector<GivenMaterial> materials = Table(c.csv);
    bool unclassed = false;
    auto error = WorkOutLabValues(materials.front(), c.estimate, unclassed);
    EXPECT_FALSE(error) << c.csv << ": " << error->message;
    EXPECT_EQ(Value(materials.front(), c.key), c.value) << c.csv;
  }
}

// Either of organic matter and organic carbon gives the other by the
// factor given, each comment naming it.
TEST(WorkOutLabValues, TheOrganicMatterFactor) {
  struct Case {
    std::string_view csv;
    std::string_view factor;
    std::string_view key;
    std::string_view value;
  };
  const Case cases[] = {
      {"name,OC (%)\nA,2.5\n", "2.0", "organic_fraction",
       "0.05 !estimate: 2 x organic carbon (Pribyl 2010)"},
      {"name,OM (%)\nA,5\n", "2", "carbon_content",
       "0.0250 !estimate: organic matter / 2 (Pribyl 2010)"},
      {"name,OC (%)\nA,2\n", "1.9", "organic_fraction",
       "0.038 !estimate: 1.9 x organic carbon (factor given)"},
      {"name,OM (%)\nA,3.8\n", "1.9", "carbon_content",
       "0.0200 !estimate: organic matter / 1.9 (factor given)"},
      {"name,OC (%)\nA,2.5\n", "1.724", "organic_fraction",
       "0.0431 !estimate: 1.724 x organic carbon (van Bemmelen)"},
  };
  for (const Case& c : cases) {
    std::vector<GivenMaterial> materials = Table(c.csv);
    bool unclassed = false;
    const std::optional<OrganicMatterFactor> factor = OrganicMatterFactorOf(c.factor);
    ASSERT_TRUE(factor) << c.factor;
    EXPECT_FALSE(WorkOutLabValues(materials.front(), true, unclassed, *factor)) << c.csv;
    EXPECT_EQ(Value(materials.front(), c.key), c.value) << c.csv << " " << c.factor;
  }
}

TEST(WorkOutLabValues, RefusalsAndTheNote) {
  struct Case {
    std::string_view csv;
    std::uint64_t column;
    std::string_view message;
  };
  const Case cases[] = {
      {"name,sand,clay\nA,0.6,0.41\n", 0,
       "silt by difference is negative: sand and clay add up to more than 1"},
      {"name,Snad,silt,clay\nA,0.4,0.3,0.3\n", 0,
       "the sand is blank, and the ignored column 'Snad' looks like sand: give it with --column "
       "sand=Snad"},
      {"name,alpha,bubbling_pressure_head\nA,0.04,30\n", 2,
       "alpha 0.04 /cm gives a bubbling pressure head of 25.0 cm, and bubbling_pressure_head is "
       "30"},
      // 1/alpha as the field of the head will show it: too wide for it, or
      // beyond any head (1/5e-324 is infinite), or 0.0, outside its range.
      {"name,alpha\nA,1e-7\n", 2,
       "alpha 1e-7 /cm: bubbling_pressure_head 1/alpha = 1e+07 is too wide for its field of 7 "
       "characters (F7.1): the file would show asterisks"},
      {"name,alpha\nA,1e-45\n", 2,
       "alpha 1e-45 /cm: 1/alpha is beyond any head, and no bubbling_pressure_head can be given"},
      {"name,alpha\nA,5e-324\n", 2,
       "alpha 5e-324 /cm: 1/alpha is beyond any head, and no bubbling_pressure_head can be given"},
      {"name,alpha\nA,25\n", 2,
       "alpha 25 /cm: bubbling_pressure_head 1/alpha = 0.04 rounds to 0.0 in its field (F7.1), "
       "outside its range (above 0)"},
      {"name,OC\nA,1.0000000000000000001\n", 2,
       "'1.0000000000000000001' has more than the 18 significant digits read exactly"},
      {"name,sand,clay\nA,0.4,0.2000000000000000001\n", 3,
       "clay '0.2000000000000000001' has more than the 18 significant digits read exactly"},
  };
  for (const Case& c : cases) {
    std::vector<GivenMaterial> materials = Table(c.csv);
    bool unclassed = false;
    auto worked = WorkOutLabValues(materials.front(), true, unclassed);
    ASSERT_TRUE(worked) << c.csv;
    const GivenError& error = *worked;
    EXPECT_EQ(error.line, 2U) << c.csv;
    EXPECT_EQ(error.column, c.column) << c.csv;
    EXPECT_EQ(error.message, c.message) << c.csv;
  }
  // What a sheet refuses by the keys' ranges before (key_ranges.h), as a
  // material of no sheet gives it.
  struct Input {
    std::string_view key;
    std::string_view text;
    std::string_view message;
  };
  const Input inputs[] = {
      {"alpha", "0", "an alpha '0' not above 0"},
      {"organic_carbon", "120", "'120' is not a percent (0-100)"},
  };
  for (const Input& c : inputs) {
    GivenMaterial material;
    material.line = 2;
    material.values[FieldNamed("name").slot()] = "A";
    material.inputs[*LabInputSlot(c.key)] = std::string(c.text);
    material.input_columns[*LabInputSlot(c.key)] = 2;
    bool unclassed = false;
    auto worked = WorkOutLabValues(material, true, unclassed);
    ASSERT_TRUE(worked) << c.key;
    EXPECT_EQ(worked->column, 2U);
    EXPECT_EQ(worked->message, c.message);
  }
  UnclassedNote note;
  for (GivenMaterial& material : Table("name,sand,silt\nA,0.4,\nB,0.5,\nC,0.5,0.3\n")) {
    bool unclassed = false;
    EXPECT_FALSE(WorkOutLabValues(material, true, unclassed));
    if (unclassed) note.Add(*material.values[0]);
  }
  EXPECT_EQ(note.Text(),
            "note: no class estimated for 'A' and 'B': two of sand, silt and clay are blank\n");
  for (std::string_view name : {"C", "D", "E", "F", "G"})
    note.Add(name);
  EXPECT_EQ(note.Text(), "note: no class estimated for 'A', 'B', 'C', 'D', 'E' and 2 more: two "
                         "of sand, silt and clay are blank\n");
}

TEST(WorkOutLabValues, InputsAndHintsOfLaterTablesJoinTheMaterial) {
  const std::vector<std::vector<GivenMaterial>> tables = {
      Table("name,sand,clay\nA,0.4,0.2\n"), Table("Sample,alpha (1/m),Snad\nA,4,x\n")};
  const std::vector<std::string> names = {"t1.csv", "t2.csv"};
  auto joined = JoinTables(tables, names, false);
  ASSERT_TRUE(std::holds_alternative<std::vector<GivenMaterial>>(joined));
  GivenMaterial material = std::get<std::vector<GivenMaterial>>(joined).front();
  EXPECT_EQ(material.hinted, std::vector<std::string>{"sand=Snad"});
  bool unclassed = false;
  EXPECT_FALSE(WorkOutLabValues(material, true, unclassed));
  EXPECT_EQ(Value(material, "bubbling_pressure_head"), "25 !from alpha");
  EXPECT_EQ(Value(material, "silt"), "0.4 !estimate: silt by difference");
}

} // namespace
} // namespace soil
