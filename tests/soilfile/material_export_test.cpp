// Exported materials: CSV cells and JSON values as the fields show them,
// names made UTF-8, and what has no value.
#include "soilfile/material_export.h"

#include <gtest/gtest.h>

#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

using test::Block;
using test::SiltySand;

Material OneMaterial(const test::MaterialValues& values) {
  SoilFileContent content = ReadSoilFile(Block(values));
  EXPECT_EQ(content.materials.size(), 1U);
  return content.materials.at(0);
}

TEST(MaterialExport, CsvRowOfTheSiltySand) {
  EXPECT_TRUE(CsvHeader().starts_with("name,classification,bulk_density,intrinsic_density,"));
  EXPECT_TRUE(CsvHeader().ends_with(",plastic_limit,passing_200,line\r\n"));
  std::string row;
  AppendCsvRow(row, OneMaterial(SiltySand()), {});
  EXPECT_EQ(row, "SM01,7,1.49,2.73,0.546,0.454,0.4,0.95,0.8,0.02,0.281,730,0.0007987,0.026,"
                 "0.408,2310,1.5,0.82,0.12,0.06,0.01,28,55,1\r\n");
}

TEST(MaterialExport, AsteriskUnknownAndNamesWithoutValue) {
  auto values = SiltySand();
  values[0] = NameText{'S', 'M', ' ', ' '};
  values[2] = 1e9F;   // too wide: asterisks
  values[3] = 999.0F; // unknown
  Material material = OneMaterial(values);
  std::string row;
  AppendCsvRow(row, material, {});
  EXPECT_TRUE(row.starts_with("SM,7,,999,0.546,")) << row; // the padding is no part of it
  row.clear();
  AppendCsvRow(row, material, {true});
  EXPECT_TRUE(row.starts_with("SM,7,,,0.546,")) << row;

  nlohmann::ordered_json json = MaterialJson(material, {true});
  EXPECT_TRUE(json.dump().starts_with(
      R"({"name":"SM","classification":7,"bulk_density":null,"intrinsic_density":null,)"))
      << json.dump();
  EXPECT_EQ(json["line"], 1);
  EXPECT_EQ(MaterialJson(material, {})["intrinsic_density"], 999.0);

  values[0] = NameText{};
  EXPECT_TRUE(MaterialJson(OneMaterial(values), {})["name"].is_null());
}

TEST(MaterialExport, NamesAsUtf8) {
  struct Case {
    NameText name;
    std::string utf8;
  };
  const Case cases[] = {
      {{'S', 'M', '0', '1'}, "SM01"},
      {{'\xC3', '\xA9', 'T', '1'}, "\xC3\xA9T1"}, // valid UTF-8 as it is
      {{'\xE9', 'T', '0', '1'}, "\xC3\xA9T01"},   // a Latin-1 byte
      {{'\xC3', 'A', '\xFF', '\x80'},
       "\xC3\x83"
       "A\xC3\xBF\xC2\x80"}, // a broken sequence
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameAsUtf8(c.name), c.utf8);
    nlohmann::ordered_json json = *NameAsUtf8(c.name);
    EXPECT_NO_THROW(json.dump(-1, ' ', true));
  }
  EXPECT_EQ(nlohmann::ordered_json(*NameAsUtf8({'\xE9', 'T', '0', '1'})).dump(-1, ' ', true),
            "\"\\u00e9T01\"");
  EXPECT_FALSE(NameAsUtf8(NameText{}).has_value());
}

} // namespace
} // namespace soil
