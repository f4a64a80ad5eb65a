// Joining tables of materials by name: the order, the values each table
// brings, and every refusal with the place it names.
#include <algorithm>

#include "schema/material_field_rows.h"
#include "sheets/joined_tables.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

std::vector<GivenMaterial> Table(std::string_view csv, std::size_t index) {
  auto read = ReadGivenMaterials(csv, index);
  EXPECT_TRUE(std::holds_alternative<std::vector<GivenMaterial>>(read)) << csv;
  return std::get<std::vector<GivenMaterial>>(read);
}

std::variant<std::vector<GivenMaterial>, GivenError>
Join(std::initializer_list<std::string_view> csvs, bool allow_missing = false) {
  std::vector<std::vector<GivenMaterial>> tables;
  std::vector<std::string> names;
  for (std::string_view csv : csvs) {
    tables.push_back(Table(csv, tables.size()));
    names.push_back("t" + std::to_string(names.size() + 1) + ".csv");
  }
  return JoinTables(tables, names, allow_missing);
}

const std::optional<std::string>& Value(const GivenMaterial& material, std::string_view key) {
  return material[*FieldOfKey(key)];
}

TEST(JoinTables, OrderAndValuesFromEveryTable) {
  auto joined = Join({"name,sand,bulk_density\nB,0.5,1.4\nA,0.6,\n",
                      "bulk_density,name,van_genuchten_n\n,C,1.2\n1.40,B,1.5\n1.3,A,999\n",
                      "name,van_genuchten_n\nA,1.6\nC,\nB,1.5\n"},
                     /*allow_missing=*/true); // C is not in the first table
  ASSERT_TRUE(std::holds_alternative<std::vector<GivenMaterial>>(joined));
  const auto& materials = std::get<std::vector<GivenMaterial>>(joined);
  ASSERT_EQ(materials.size(), 3U);
  EXPECT_EQ(Value(materials[0], "name"), "B");
  EXPECT_EQ(Value(materials[1], "name"), "A");
  EXPECT_EQ(Value(materials[2], "name"), "C"); // new in the second table
  // B: 1.4 and 1.40 agree; the first table's text is kept.
  EXPECT_EQ(Value(materials[0], "bulk_density"), "1.4");
  EXPECT_EQ(Value(materials[0], "van_genuchten_n"), "1.5");
  // A: the density only the second table has, with its place; the unknown
  // n of the second table gives way to the third's.
  const MaterialField& density = FieldNamed("bulk_density");
  EXPECT_EQ(Value(materials[1], "bulk_density"), "1.3");
  EXPECT_EQ(materials[1].table_of(density), 1U);
  EXPECT_EQ(materials[1].line_of(density), 4U);
  EXPECT_EQ(materials[1].column(density), 1U);
  EXPECT_EQ(Value(materials[1], "van_genuchten_n"), "1.6");
  EXPECT_EQ(materials[1].table_of(FieldNamed("van_genuchten_n")), 2U);
  EXPECT_EQ(Value(materials[1], "sand"), "0.6");
  EXPECT_EQ(materials[1].table_of(FieldNamed("sand")), 0U);
  EXPECT_EQ(Value(materials[2], "van_genuchten_n"), "1.2");
}

TEST(JoinTables, Refusals) {
  struct Case {
    std::initializer_list<std::string_view> csvs;
    std::size_t table;
    std::uint64_t line;
    std::uint64_t column;
    std::string_view message;
  };
  const Case cases[] = {
      {{"name,sand\nA,0.5\nA,0.6\n", "name\nA\n"},
       0,
       3,
       1,
       "the name 'A' stands twice in t1.csv, first in row 2"},
      {{"name,sand\nA,0.5\n", "name\nA\nA \n"},
       1,
       3,
       1,
       "the name 'A' stands twice in t2.csv, first in row 2"},
      {{"name,sand\nA,0.5\nB,0.4\n", "name,silt\nA,0.2\n"},
       0,
       3,
       1,
       "the material 'B' of t1.csv is not in t2.csv (--allow-missing builds it from the tables "
       "that have it)"},
      {{"name\nA\n", "name\nA\nB\n"},
       1,
       3,
       1,
       "the material 'B' of t2.csv is not in t1.csv (--allow-missing builds it from the tables "
       "that have it)"},
      {{"name,sand\nA,0.5\n", "sand,name\n0.51,A\n"},
       1,
       2,
       1,
       "the sand of 'A' is 0.5 in t1.csv row 2 column 2 and 0.51 in t2.csv row 2 column 1"},
      {{"name,classification\nA,7\n", "name,classification\nA,8\n"},
       1,
       2,
       2,
       "the classification of 'A' is 7 in t1.csv row 2 column 2 and 8 in t2.csv row 2 column 2"},
      {{"name,sand\n,0.5\n", "name\nA\n"}, 0, 2, 1, "the material has no name"},
      // Two estimates, two fits: of one origin, they must agree.
      {{"name,sand,source\nA,0.5,estimate\n", "source,name,sand\nestimate,A,0.51\n"},
       1,
       2,
       3,
       "the sand of 'A' is 0.5 in t1.csv row 2 column 2 and 0.51 in t2.csv row 2 column 3"},
      {{"name,van_genuchten_n,source\nA,1.5,fit\n", "name,van_genuchten_n,source\nA,1.6, fit \n"},
       1,
       2,
       2,
       "the van_genuchten_n of 'A' is 1.5 in t1.csv row 2 column 2 and 1.6 in t2.csv row 2 "
       "column 2"},
      // The estimates differ though a measured value beats both: in any
      // order of the tables.
      {{"name,sand\nA,0.4\n", "name,sand,source\nA,0.5,estimate\n",
        "name,sand,source\nA,0.51,estimate\n"},
       2,
       2,
       2,
       "the sand of 'A' is 0.5 in t2.csv row 2 column 2 and 0.51 in t3.csv row 2 column 2"},
      {{"name,sand\nA,0.4\n", "name,sand\nA,0.41\n"},
       1,
       2,
       2,
       "the sand of 'A' is 0.4 in t1.csv row 2 column 2 and 0.41 in t2.csv row 2 column 2"},
  };
  for (const Case& c : cases) {
    auto joined = Join(c.csvs);
    ASSERT_TRUE(std::holds_alternative<GivenError>(joined)) << c.message;
    const GivenError& error = std::get<GivenError>(joined);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.table, c.table) << c.message;
    EXPECT_EQ(error.line, c.line) << c.message;
    EXPECT_EQ(error.column, c.column) << c.message;
  }
}

// The tables joined as replies joins them, each material with its notes.
struct Noted {
  std::vector<GivenMaterial> materials;
  std::vector<std::vector<JoinNote>> notes;
};

Noted JoinNoted(std::initializer_list<std::string_view> csvs) {
  std::vector<std::string> names;
  for (std::size_t t = 0; t < csvs.size(); ++t)
    names.push_back("t" + std::to_string(t + 1) + ".csv");
  TableJoin join(names, false);
  std::size_t t = 0;
  for (std::string_view csv : csvs) {
    for (const GivenMaterial& material : Table(csv, t)) {
      auto error = join.Add(material);
      EXPECT_FALSE(error) << error->message;
    }
    ++t;
  }
  EXPECT_FALSE(join.Finish());
  Noted noted;
  for (std::size_t i = 0; i < join.size(); ++i) {
    noted.materials.push_back(join[i]);
    noted.notes.push_back(join.SetAsideNotes(noted.materials.back()));
  }
  return noted;
}

TEST(JoinTables, MeasuredBeatsFitBeatsEstimate) {
  const std::string_view estimate = "name,saturated_hydraulic_conductivity,maximum_water_content,"
                                    "van_genuchten_n,source\nA,0.000155,0.392,1.404,estimate\n"
                                    "B,0.0004,0.433,1.599,estimate\n";
  const std::string_view lab = "name,Ks (cm/s),theta_s,sand\nB,0.0005,,0.3\nA,0.0005,0.392,0.4\n";
  const std::string_view fit = "name,van_genuchten_n,source\nA,1.5,fit\nB,1.599,fit\n";
  // Whichever comes first, the measured Ks is written, the fitted n.
  for (const auto& tables : {std::vector{estimate, lab, fit}, std::vector{lab, fit, estimate},
                             std::vector{fit, estimate, lab}}) {
    std::vector<std::string> names;
    std::vector<std::vector<GivenMaterial>> read;
    for (std::string_view table : tables) {
      read.push_back(Table(table, read.size()));
      names.push_back(table == lab ? "lab.csv" : table == fit ? "fit.csv" : "estimate.csv");
    }
    auto joined = JoinTables(read, names, false);
    ASSERT_TRUE(std::holds_alternative<std::vector<GivenMaterial>>(joined));
    for (const GivenMaterial& material : std::get<std::vector<GivenMaterial>>(joined)) {
      const bool a = Value(material, "name") == "A";
      const MaterialField& ks = FieldNamed("saturated_hydraulic_conductivity");
      EXPECT_EQ(material[ks], "0.0005");
      EXPECT_EQ(names[material.table_of(ks)], "lab.csv");
      EXPECT_EQ(material.origin_of(ks), ValueOrigin::kMeasured);
      EXPECT_EQ(Value(material, "van_genuchten_n"), a ? "1.5" : "1.599");
      EXPECT_EQ(Value(material, "maximum_water_content"), a ? "0.392" : "0.433");
      // What differs and gives way is set aside; what agrees is not.
      std::vector<std::string> aside;
      for (const SetAsideValue& value : material.set_aside)
        aside.push_back(std::string(MaterialFields()[value.slot].key) + " " + value.value + " " +
                        std::string(OriginName(value.origin)) + " " + names[value.table]);
      std::sort(aside.begin(), aside.end());
      std::vector<std::string> expected = {"saturated_hydraulic_conductivity " +
                                           std::string(a ? "0.000155" : "0.0004") +
                                           " estimate estimate.csv"};
      if (a) expected.insert(expected.begin(), "van_genuchten_n 1.404 estimate estimate.csv");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(aside, expected) << Value(material, "name").value_or("");
    }
  }
}

TEST(JoinTables, OneNoteAMaterialAndField) {
  Noted noted = JoinNoted({"name,bulk_density,van_genuchten_n,source\nA,1.3,1.40,estimate\n",
                           "name,van_genuchten_n,source\nA,1.45,fit\n",
                           "name,bulk_density,van_genuchten_n\nA,1.35,1.5\n"});
  ASSERT_EQ(noted.notes.size(), 1U);
  const std::vector<JoinNote>& notes = noted.notes[0];
  ASSERT_EQ(notes.size(), 2U);
  // In record order, at the place of the value written.
  EXPECT_EQ(notes[0].table, 2U);
  EXPECT_EQ(notes[0].line, 2U);
  EXPECT_EQ(notes[0].column, 2U);
  EXPECT_EQ(notes[0].message, "the bulk_density of 'A' is the measured 1.35; the estimate 1.3 in "
                              "t1.csv row 2 column 2 is set aside");
  EXPECT_EQ(notes[1].column, 3U);
  EXPECT_EQ(notes[1].message,
            "the van_genuchten_n of 'A' is the measured 1.5; the estimate 1.40 in t1.csv row 2 "
            "column 3 and the fit 1.45 in t2.csv row 2 column 2 are set aside");
  // A fit over an estimate; an unknown measured value gives way to both.
  noted = JoinNoted({"name,porosity\nA,999\n", "name,porosity,source\nA,0.41,estimate\n",
                     "name,porosity,source\nA,0.42,fit\n"});
  ASSERT_EQ(noted.notes[0].size(), 1U);
  EXPECT_EQ(noted.notes[0][0].message, "the porosity of 'A' is the fit 0.42; the estimate 0.41 in "
                                       "t2.csv row 2 column 2 is set aside");
  // Values that agree make no note.
  noted = JoinNoted({"name,porosity,source\nA,0.41,estimate\n", "name,porosity\nA,0.410\n"});
  EXPECT_TRUE(noted.notes[0].empty());
  EXPECT_EQ(noted.materials[0].origin_of(FieldNamed("porosity")), ValueOrigin::kMeasured);
}

TEST(JoinTables, PackedKeepsOriginsAndValuesSetAside) {
  GivenMaterial material = std::get<std::vector<GivenMaterial>>(
      ReadGivenMaterials("name,sand,alpha,source\nA,0.4,0.02,fit\n"))[0];
  material.set_aside.push_back(
      {GivenMaterial::Slot(FieldNamed("sand")), "0.5", ValueOrigin::kEstimate, 2, 7, 3});
  GivenMaterial unpacked = PackedMaterial(material).Unpacked();
  EXPECT_EQ(unpacked.origin, ValueOrigin::kFit);
  EXPECT_EQ(unpacked.origin_of(FieldNamed("sand")), ValueOrigin::kFit);
  EXPECT_EQ(unpacked.input_origins[*LabInputSlot("alpha")], ValueOrigin::kFit);
  ASSERT_EQ(unpacked.set_aside.size(), 1U);
  const SetAsideValue& aside = unpacked.set_aside[0];
  EXPECT_EQ(aside.slot, GivenMaterial::Slot(FieldNamed("sand")));
  EXPECT_EQ(aside.value, "0.5");
  EXPECT_EQ(aside.origin, ValueOrigin::kEstimate);
  EXPECT_EQ(aside.table, 2U);
  EXPECT_EQ(aside.line, 7U);
  EXPECT_EQ(aside.column, 3U);
}

// Lab IDs longer than a name: refused, saying what gives a name, unless
// they are to be named later; then joined by the whole ID.
TEST(JoinTables, IdsLongerThanAName) {
  const std::string_view lab = "name,sand\nP12-0-20,0.4\nP12-20-40,0.5\nSM01,0.6\n";
  const std::string_view fit = "name,van_genuchten_n\nP12-20-40,1.5\nSM01,1.6\nP12-0-20,1.4\n";
  auto refused = Join({lab, fit});
  ASSERT_TRUE(std::holds_alternative<GivenError>(refused));
  EXPECT_EQ(std::get<GivenError>(refused).message,
            "the name 'P12-0-20' is eight characters; a name holds 4; give --column "
            "name=HEADER for another column, or --short-names");
  TableJoin join({"t1.csv", "t2.csv"}, false, true);
  for (std::size_t t = 0; t < 2; ++t)
    for (const GivenMaterial& material : Table(t == 0 ? lab : fit, t))
      ASSERT_FALSE(join.Add(material));
  ASSERT_FALSE(join.Finish());
  ASSERT_EQ(join.size(), 3U);
  EXPECT_EQ(Value(join[0], "name"), "P12-0-20");
  EXPECT_EQ(Value(join[0], "van_genuchten_n"), "1.4");
  EXPECT_EQ(Value(join[1], "van_genuchten_n"), "1.5");
  EXPECT_EQ(Value(join[2], "van_genuchten_n"), "1.6");
  // An ID twice in one table; one that makes no name.
  TableJoin twice({"t1.csv"}, false, true);
  std::vector<GivenMaterial> rows = Table("name\nP12-0-20\nP12-20-40\nP12-0-20\n", 0);
  ASSERT_FALSE(twice.Add(rows[0]));
  ASSERT_FALSE(twice.Add(rows[1]));
  auto error = twice.Add(rows[2]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "the name 'P12-0-20' stands twice in t1.csv, first in row 2");
  TableJoin control({"t1.csv"}, false, true);
  error = control.Add(Table("name\n\"P1\t2-0-20\"\n", 0)[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message,
            "the ID 'P1\\t2-0-20' makes no name: the name 'P1\\t2' holds a control character");
}

TEST(JoinTables, AllowMissingBuildsFromWhatThereIs) {
  auto joined = Join({"name,sand\nA,0.5\nB,0.4\n", "name,silt\nA,0.2\n"}, true);
  ASSERT_TRUE(std::holds_alternative<std::vector<GivenMaterial>>(joined));
  const auto& materials = std::get<std::vector<GivenMaterial>>(joined);
  ASSERT_EQ(materials.size(), 2U);
  EXPECT_EQ(Value(materials[1], "sand"), "0.4");
  EXPECT_FALSE(Value(materials[1], "silt"));
}

} // namespace
} // namespace soil
