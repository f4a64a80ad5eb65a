// Reply streams from tables and options, read back the way the dialogue
// reads them; and the tables and values refused, each by row and column.
#include "science/rosetta3.h"
#include "sheets/material_replies.h"

#include <gtest/gtest.h>

#include "schema/material_field_rows.h"
#include "schema/memory_source.h"
#include "schema/reply_reader.h"
#include "sheets/reply_text.h"

namespace soil {
namespace {

// What the dialogue takes from a stream: the file name, then each
// material's 23 values, for as long as the another-material reply is 1.
struct ReadMaterial {
  NameText name{};
  std::int32_t classification = 0;
  std::array<float, kRecordCount - 2> properties{};

  float operator[](std::string_view key) const {
    return properties[static_cast<std::size_t>(FieldOfKey(key)->record - 3)];
  }
};
struct ReadStream {
  std::string file_name;
  std::vector<ReadMaterial> materials;
};

ReadStream ReadAsTheDialogue(const std::string& stream) {
  MemorySource source(stream);
  ReplyStream in(source);
  ReadStream read;
  std::string name(kFileNameLength, ' ');
  EXPECT_EQ(ReadLineReply(in, name), ReplyStatus::kValue);
  read.file_name = name.substr(0, name.find_last_not_of(' ') + 1);
  std::int32_t another = 1;
  while (another == 1) {
    ReadMaterial material;
    EXPECT_EQ(ReadTextReply(in, material.name), ReplyStatus::kValue);
    EXPECT_EQ(ReadIntegerReply(in, material.classification), ReplyStatus::kValue);
    for (float& property : material.properties)
      EXPECT_EQ(ReadRealReply(in, property), ReplyStatus::kValue);
    EXPECT_EQ(ReadIntegerReply(in, another), ReplyStatus::kValue);
    read.materials.push_back(material);
    if (read.materials.size() > 100) break;
  }
  EXPECT_FALSE(in.NextLine()) << "lines after the last reply";
  return read;
}

std::vector<GivenMaterial> Table(std::string_view csv) {
  auto read = ReadGivenMaterials(csv);
  if (const auto* error = std::get_if<GivenError>(&read)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<std::vector<GivenMaterial>>(read);
}

std::string Stream(std::string_view csv, bool estimate) {
  auto stream = BuildReplyStream(Table(csv), {"soils.txt", estimate, {}});
  if (const auto* error = std::get_if<GivenError>(&stream)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<std::string>(stream);
}

constexpr std::string_view kSiltySandHeader =
    "name,classification,bulk_density,intrinsic_density,solids_fraction,porosity,albedo,"
    "emissivity,quartz_content,organic_fraction,dry_thermal_conductivity,specific_heat,"
    "saturated_hydraulic_conductivity,residual_water_content,maximum_water_content,"
    "bubbling_pressure_head,van_genuchten_n,sand,silt,clay,carbon_content,plastic_limit,"
    "passing_200,line\r\n";
constexpr std::string_view kSiltySandRow = "SM01,7,1.49,2.73,0.546,0.454,0.4,0.95,0.80,0.02,0.281,"
                                           "730,0.0007987,0.026,0.408,2310,1.5,0.82,0.12,0.06,"
                                           "0.01,28,55,1\r\n";

// A material given in full gives the replies a user types, and nothing
// else: no comment, no estimate.
TEST(BuildReplyStream, MaterialGivenInFullIsTypedAsGiven) {
  std::string csv = std::string(kSiltySandHeader) + std::string(kSiltySandRow);
  for (bool estimate : {false, true}) {
    EXPECT_EQ(Stream(csv, estimate), "soils.txt\nSM01\n7\n1.49\n2.73\n0.546\n0.454\n0.4\n0.95\n"
                                     "0.80\n0.02\n0.281\n730\n0.0007987\n0.026\n0.408\n2310\n"
                                     "1.5\n0.82\n0.12\n0.06\n0.01\n28\n55\n2\n");
  }
}

// Columns in any order, a byte order mark, the export's line column, empty
// cells; each material read back with its values.
TEST(BuildReplyStream, TablesAsSpreadsheetsWriteThem) {
  std::string stream = Stream("\xEF\xBB\xBF"
                              "line, clay ,name,sand,silt,bulk_density\r\n"
                              "1,0.06,SM01,0.82,0.12,1.49\r\n"
                              "25,,\"O'K\",,,\r\n"
                              "50,0.27,\"A,B\",0.20,0.53,\r\n",
                              false);
  ReadStream read = ReadAsTheDialogue(stream);
  EXPECT_EQ(read.file_name, "soils.txt");
  ASSERT_EQ(read.materials.size(), 3U);
  const ReadMaterial& first = read.materials[0];
  EXPECT_EQ(std::string(first.name.begin(), first.name.end()), "SM01");
  EXPECT_EQ(first.classification, 999);
  EXPECT_EQ(first["bulk_density"], 1.49F);
  EXPECT_EQ(first["sand"], 0.82F);
  EXPECT_EQ(first["clay"], 0.06F);
  EXPECT_EQ(first["porosity"], 999.0F);
  EXPECT_EQ(std::string(read.materials[1].name.begin(), read.materials[1].name.end()), "O'K ");
  EXPECT_EQ(read.materials[1]["sand"], 999.0F);
  EXPECT_EQ(std::string(read.materials[2].name.begin(), read.materials[2].name.end()), "A,B ");
  // Without estimates, what is missing stays unknown, and says so.
  EXPECT_NE(stream.find("\n999 !unknown: not given\n"), std::string::npos);
  EXPECT_NE(stream.find("\n999.0 !unknown: not given\n"), std::string::npos);
}

// With estimates, each line not given names its source after one blank;
// the values are those estimated.
TEST(BuildReplyStream, EstimatesCommentedWithTheirSources) {
  std::string stream = Stream("name,sand,silt,clay,bulk_density,albedo\n"
                              "LOAM,0.40,0.40,0.20,1.49,0.25\n",
                              true);
  ReadStream read = ReadAsTheDialogue(stream);
  ASSERT_EQ(read.materials.size(), 1U);
  const ReadMaterial& loam = read.materials[0];
  EXPECT_EQ(loam.classification, 106);
  EXPECT_EQ(loam["intrinsic_density"], 2.65F);
  EXPECT_EQ(loam["porosity"], static_cast<float>(1 - 1.49 / 2.65));
  // The hydraulic values of Rosetta 3's model 3, from the given bulk density.
  const Rosetta3Estimate rosetta = EstimateRosetta3(3, std::vector<double>{40, 40, 20, 1.49});
  EXPECT_NEAR(loam["maximum_water_content"], rosetta.value[kRosetta3ThetaS], 1e-6);
  EXPECT_NEAR(loam["saturated_hydraulic_conductivity"], rosetta.value[kRosetta3Log10Ks], 1e-9);
  EXPECT_NE(stream.find(" !estimate: Rosetta 3 model 3 (sand, silt, clay, bulk density), Zhang "
                        "and Schaap (2017)\n"),
            std::string::npos);
  EXPECT_EQ(loam["albedo"], 0.25F);
  EXPECT_EQ(loam["specific_heat"], 999.0F);

  std::size_t line_start = 0;
  int commented = 0;
  while (line_start < stream.size()) {
    std::size_t end = stream.find('\n', line_start);
    std::string_view line(stream.data() + line_start, end - line_start);
    line_start = end + 1;
    std::size_t mark = line.find('!');
    if (mark == std::string_view::npos) continue;
    ++commented;
    EXPECT_EQ(line.find(' '), mark - 1) << line; // one blank between value and comment
    EXPECT_TRUE(line.substr(mark).starts_with("!estimate: ") ||
                line.substr(mark).starts_with("!default: ") ||
                line.substr(mark) == "!unknown: not given, no estimate")
        << line;
  }
  EXPECT_EQ(commented, 23 - 6); // all but the name and the five values given
}

// 999.0 is the dialogue's word for unknown: an estimate replaces it, and
// the texture check leaves it out; without estimates it stays.
TEST(BuildReplyStream, GivenUnknownsAreUnknown) {
  std::string csv = "name,classification,sand,silt,clay,bulk_density,porosity\n"
                    "SM01,999,999,999,999,1.49,999.0\n"
                    "SM02,999,0.82,0.12,0.06,1.49,999.0\n";
  ReadStream kept = ReadAsTheDialogue(Stream(csv, false));
  EXPECT_EQ(kept.materials[0].classification, 999);
  EXPECT_EQ(kept.materials[0]["porosity"], 999.0F);
  ReadStream estimated = ReadAsTheDialogue(Stream(csv, true));
  EXPECT_EQ(estimated.materials[0].classification, 999);
  EXPECT_EQ(estimated.materials[0]["sand"], 999.0F);
  EXPECT_EQ(estimated.materials[0]["porosity"], static_cast<float>(1 - 1.49 / 2.65));
  EXPECT_EQ(estimated.materials[1].classification, 102);
}

TEST(BuildReplyStream, RefusalsByRowAndColumn) {
  // A value of 201 digits is shown by its first 80.
  const std::string long_value = "name,specific_heat\nSM01,1" + std::string(200, '0') + "\n";
  const std::string long_shown = "1" + std::string(79, '0') + "... is beyond single precision";
  struct Case {
    std::string_view csv;
    std::uint64_t line;
    std::uint64_t column;
    std::string_view message;
  };
  const Case cases[] = {
      {"name,BD (cm/d)\nSM01,1\n", 1, 2, "'BD (cm/d)': a bulk density cannot be in cm/d"},
      {"name;BD (g/cm3);Sand (%)\nSM01;1,5;4,5.0\n", 2, 3,
       "'Sand (%)': '4,5.0': both '.' and ',' in a number: which is the decimal mark cannot be "
       "told"},
      {"name,sand,sand\nSM01,0.5,0.5\n", 1, 3, "the column 'sand' stands twice, first in column 2"},
      {"sand,name\n0.5,SM01\n0.5,\n", 3, 2, "the material has no name"},
      {"sand\n0.5\n", 1, 0,
       "no column is a name: the header reads 'sand'; give --column name=HEADER"},
      {"name,sand\nSM01,0.5\nSM001,0.5\n", 3, 1,
       "the name 'SM001' is five characters; a name holds 4"},
      {"name,porosity\nSM01,0,45\n", 2, 3, "the row has 3 cells, the header 2"},
      {"name,porosity\nSM01,zero\n", 2, 2, "'zero' is not a number"},
      {long_value, 2, 2, long_shown},
      // Control bytes shown escaped; blanks before a name belong to it;
      // the limit counts bytes.
      {"name,porosity\nSM01,1.45\r", 2, 2, "'1.45\\r' is not a number"},
      {"name,porosity\nSM01,\x1b[0m\n", 2, 2, "'\\x1b[0m' is not a number"},
      {"name\n\"A\x01\"\n", 2, 1, "the name 'A\\x01' holds a control character"},
      {"name\n LOAM \n", 2, 1,
       "the name ' LOAM' is a blank and four letters, five characters; a name holds 4"},
      {"name\n\xC3\x96\xC3\x96\xC3\x96\n", 2, 1,
       "the name '\xC3\x96\xC3\x96\xC3\x96' is 6 bytes in UTF-8; a name holds 4"},
      {"name,specific_heat\nSM01,8888.0002\n", 2, 2,
       "8888.0002 is 8888 in single precision, which asks the dialogue for help instead"},
      {"name,porosity\nSM01,8888.0002\n", 2, 2, "8888 is above 1, the whole"},
      {"name,specific_heat\nSM01,1e40\n", 2, 2, "1e40 is beyond single precision"},
      {"name,classification\nSM01,88\n", 2, 2, "88 asks the dialogue for help instead"},
      {"name,classification\nSM01,7.5\n", 2, 2, "'7.5' is not a whole number"},
      {"name,clay,silt,sand\nSM01,0.3,0.3,0.5\n", 2, 4,
       "sand, silt and clay add up to 1.1, not 1 within 0.01"},
      {"name,sand,silt,clay\nSM01,82,12,6\n", 2, 2,
       "'82' is above 1: are these percents? give --percent or a header unit"},
      {"name,sand,silt,clay\nSM01,0.5,0.6,-0.1\n", 2, 4, "-0.1 is below 0"},
      {"name,sand,silt,clay\nSM01,0.4,0.4,0.20000000000000000000000000000000000000000000000001\n",
       2, 4,
       "clay '0.20000000000000000000000000000000000000000000000001' has more than the 18 "
       "significant digits read exactly"},
      {"name,sand\n", 1, 0, "the table holds no material"},
      {"name,sand,source\nSM01,0.4,estimated\n", 2, 3,
       "'estimated' is no source: a source is measured, fit or estimate (a table without the "
       "column is measured)"},
      {"name,sand\n\"SM01,0.5\n", 2, 1, "a quoted field that is never closed"},
  };
  for (const Case& c : cases) {
    auto materials = ReadGivenMaterials(c.csv);
    GivenError error;
    if (const auto* table_error = std::get_if<GivenError>(&materials)) {
      error = *table_error;
    } else {
      auto stream = BuildReplyStream(std::get<std::vector<GivenMaterial>>(materials),
                                     {"soils.txt", true, {}});
      ASSERT_TRUE(std::holds_alternative<GivenError>(stream)) << c.csv;
      error = std::get<GivenError>(stream);
    }
    EXPECT_EQ(error.line, c.line) << c.csv;
    EXPECT_EQ(error.column, c.column) << c.csv;
    EXPECT_EQ(error.message, c.message) << c.csv;
  }
}

// A value that its field would show as asterisks is refused, as a value
// the dialogue cannot read is: by the one rule of the fit's values
// (field_rounding.h), the width named. The field rounds the single
// precision value: 99999.95 is 99999.953 and shows as 100000.0, too wide.
// An estimate outside its field's range as the field shows it is refused.
TEST(BuildReplyStream, ValuesTheirFieldsCannotHoldAreRefused) {
  struct Case {
    std::string_view csv;
    bool estimate;
    std::string_view message; // empty: made
  };
  const Case cases[] = {
      {"name,classification\nSM01,1000\n", false,
       "classification 1000 is too wide for its field of 3 characters (I3): the file would show "
       "asterisks"},
      {"name,classification\nSM01,-100\n", false,
       "classification -100 is too wide for its field of 3 characters (I3): the file would show "
       "asterisks"},
      {"name,classification\nSM01,-99\n", false, ""},
      {"name,bubbling_pressure_head\nSM01,150000\n", false,
       "bubbling_pressure_head 150000 is too wide for its field of 7 characters (F7.1): the file "
       "would show asterisks"},
      {"name,bubbling_pressure_head\nSM01,99999.95\n", false,
       "bubbling_pressure_head 99999.95 is too wide for its field of 7 characters (F7.1): the file "
       "would show asterisks"},
      {"name,bubbling_pressure_head\nSM01,99999.9\n", false, ""},
      {"name,specific_heat\nSM01,12000\n", false,
       "specific_heat 12000 is too wide for its field of 7 characters (F7.2): the file would show "
       "asterisks"},
      {"name,porosity\nSM01,0.9999\n", true,
       "bulk_density estimated as 0.000265 rounds to 0.000 in its field (F8.3), outside its range "
       "(above 0): no estimate is written"},
      {"name,porosity\nSM01,0.999\n", true, ""},
  };
  for (const Case& c : cases) {
    auto stream = BuildReplyStream(Table(c.csv), {"soils.txt", c.estimate, {}});
    if (c.message.empty()) {
      EXPECT_TRUE(std::holds_alternative<std::string>(stream)) << c.csv;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<GivenError>(stream)) << c.csv;
    const GivenError& error = std::get<GivenError>(stream);
    EXPECT_EQ(error.line, 2U) << c.csv;
    EXPECT_EQ(error.column, 2U) << c.csv;
    EXPECT_EQ(error.message, c.message) << c.csv;
  }
}

// Materials named after their other lines (--short-names): the stream is
// the one of the named materials, and the ID after a name is a comment
// that the dialogue passes over.
TEST(BuildReplyStream, NamedAfterTheirOtherLines) {
  std::vector<GivenMaterial> ids = Table("name,sand,silt,clay\nP12-0-20,0.4,0.4,0.2\n"
                                         "Q7-0-20,0.9,0.05,0.05\n");
  ReplyStreamBuilder builder({"soils.txt", true, {}});
  std::string stream = std::get<std::string>(builder.Begin());
  const std::string names[] = {"P101", "Q 7"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto lines = builder.AddUnnamed(ids[i]);
    ASSERT_TRUE(std::holds_alternative<std::string>(lines));
    stream += NameLines(names[i], "!id: " + *ids[i][FieldNamed("name")], i == 0) +
              std::get<std::string>(lines);
  }
  stream += std::get<std::string>(builder.End());
  EXPECT_NE(stream.find("\nP101 !id: P12-0-20\n"), std::string::npos) << stream;
  EXPECT_NE(stream.find("\n'Q 7' !id: Q7-0-20\n"), std::string::npos) << stream;
  ReadStream read = ReadAsTheDialogue(stream);
  ASSERT_EQ(read.materials.size(), 2U);
  EXPECT_EQ(std::string(read.materials[0].name.data(), 4), "P101");
  EXPECT_EQ(std::string(read.materials[1].name.data(), 4), "Q 7 ");
  EXPECT_EQ(read.materials[1]["sand"], 0.9F);
  // The same as the stream of the materials named so.
  for (std::size_t i = 0; i < ids.size(); ++i)
    ids[i].values[0] = names[i];
  auto named = BuildReplyStream(ids, {"soils.txt", true, {}});
  ReadStream expected = ReadAsTheDialogue(std::get<std::string>(named));
  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(read.materials[i].properties, expected.materials[i].properties);
  // A name the dialogue would not read as it is, comment and all.
  EXPECT_THROW(NameLines("P\x01", "", true), RefusedValue);
}

TEST(BuildReplyStream, FileNameAndMaterialsRequired) {
  std::vector<GivenMaterial> one = Table("name\nSM01\n");
  auto blank = BuildReplyStream(one, {" soils.txt", false, {}});
  ASSERT_TRUE(std::holds_alternative<GivenError>(blank));
  EXPECT_EQ(std::get<GivenError>(blank).key, "file");
  auto none = BuildReplyStream({}, {"soils.txt", false, {}});
  ASSERT_TRUE(std::holds_alternative<GivenError>(none));
}

} // namespace
} // namespace soil
