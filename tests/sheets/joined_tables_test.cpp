// Joining tables of materials by name: the order, the values each table
// brings, and every refusal with the place it names.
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
