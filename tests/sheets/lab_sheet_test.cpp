// Lab sheets read as tables of our keys in our units: dialects, mappings,
// notes, and every refusal at its row, column and header.
#include "sheets/lab_sheet.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

LabSheet Read(std::string_view bytes, const SheetOptions& options = {},
              SheetKind kind = SheetKind::kMaterials) {
  auto read = ReadLabSheet(bytes, kind, options);
  if (const auto* error = std::get_if<CsvError>(&read)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<LabSheet>(read);
}

// The cells of the first row by key.
std::string Cell(const LabSheet& sheet, std::string_view key) {
  std::optional<std::size_t> at = sheet.ColumnOf(key);
  if (!at || sheet.rows.empty()) return "(none)";
  return sheet.rows.front().cells[*at];
}

TEST(ReadLabSheet, DialectsAndUnitsComeOutAsOurKeysInOurUnits) {
  struct Case {
    std::string_view bytes;
    std::string_view key;
    std::string_view held;
  };
  const Case cases[] = {
      {"name;Sand (%);BD (g/cm3)\nA;45,2;1,42\n", "sand", "0.452"},
      {"name;Sand (%);BD (g/cm3)\nA;45,2;1,42\n", "bulk_density", "1.42"},
      {"name\tsand\tbulk_density\r\nA\t0.45\t1.42\r\n", "sand", "0.45"},
      {"Sample ID,\"Ks, cm/d\"\nA,86.4\n", "saturated_hydraulic_conductivity", "0.001"},
      {"name,BD [kg/m\xB3]\nA,1420\n", "bulk_density", "1.42"},
      {"name,\xCE\xB8s (%vol)\nA,43\n", "maximum_water_content", "0.43"},
      {"name,alpha (1/m)\nA,3.6\n", "alpha", "0.036"},
      {"name,theta_33 (%vol)\nA,31.5\n", "theta_33", "0.315"},
      {"name,bulk_density\nA,0.430\n", "bulk_density", "0.430"}, // our keys: as written
      {"name,sand\nA,999\n", "sand", "999"},                     // unknown in any unit
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cell(Read(c.bytes), c.key), c.held) << c.bytes;
}

TEST(ReadLabSheet, OptionsForColumnsDelimiterDecimalsAndPercent) {
  SheetOptions mapped;
  mapped.columns = {{"sand", "Sand 2-0.05 mm (%)"}};
  LabSheet sheet = Read("name,Sand 2-0.05 mm (%),Sand\nA,45,x\n", mapped);
  EXPECT_EQ(Cell(sheet, "sand"), "0.45");
  ASSERT_EQ(sheet.ignored.size(), 1U); // the mapping wins over the name
  EXPECT_EQ(sheet.ignored.front().header, "Sand");

  SheetOptions comma;
  comma.decimal_comma = true;
  EXPECT_EQ(Cell(Read("name,sand\nA,\"0,45\"\n", comma), "sand"), "0.45");

  SheetOptions tab;
  tab.delimiter = Delimiter::kTab;
  EXPECT_EQ(Cell(Read("name\tsand,x\nA\t0.4\n", tab), "sand"), "(none)");

  SheetOptions percent;
  percent.percent = true;
  EXPECT_EQ(Cell(Read("name,clay,carbon_content\nA,22.5,1.2\n", percent), "clay"), "0.225");
  EXPECT_EQ(Cell(Read("name,clay,carbon_content\nA,22.5,1.2\n", percent), "carbon_content"),
            "0.012");
  EXPECT_EQ(Cell(Read("name,clay (-)\nA,0.225\n", percent), "clay"), "0.225");

  SheetOptions kpa;
  kpa.head_unit = LabUnitNamed("kPa", LabQuantity::kHead);
  EXPECT_EQ(Cell(Read("name,head,theta\nA,10,0.3\n", kpa, SheetKind::kPoints), "head"),
            "101.97162129779284");
  EXPECT_EQ(Cell(Read("name,head (kPa),theta\nA,10,0.3\n", kpa, SheetKind::kPoints), "head"),
            "101.97162129779284");
}

TEST(ReadLabSheet, IgnoredColumnsAndTheirNote) {
  LabSheet sheet = Read("line,name,Depth,Snad,pH\n3,A,0-10,0.4,6.5\n");
  ASSERT_EQ(sheet.ignored.size(), 3U);
  EXPECT_EQ(IgnoredColumnsNote(sheet.ignored),
            "note: columns 'Depth', 'Snad' (did you mean 'sand'?) and 'pH' ignored\n");
  EXPECT_EQ(IgnoredColumnsNote(std::span(sheet.ignored).subspan(1, 1)),
            "note: column 'Snad' ignored (did you mean 'sand'?)\n");
  EXPECT_EQ(IgnoredColumnsNote({}), "");

  // A header of many columns: twenty named, the others counted.
  std::string wide = "name";
  for (int i = 0; i < 30; ++i)
    wide += ",x" + std::to_string(i);
  std::string note = IgnoredColumnsNote(Read(wide + "\n").ignored);
  EXPECT_TRUE(note.starts_with("note: columns 'x0', 'x1', ")) << note;
  EXPECT_TRUE(note.ends_with(", 'x19' and 10 more ignored\n")) << note;
}

TEST(ReadLabSheet, RefusalsAtTheFirstBadCell) {
  struct Case {
    std::string_view bytes;
    SheetOptions options;
    std::uint64_t line, column;
    std::string_view message;
  };
  SheetOptions strict;
  strict.strict_columns = true;
  SheetOptions unmapped;
  unmapped.columns = {{"sand", "Sand fraction"}};
  SheetOptions nokey;
  nokey.columns = {{"grit", "Sand"}};
  const Case cases[] = {
      {std::string_view("PK\x03\x04rest", 8),
       {},
       1,
       0,
       "a spreadsheet workbook, not a table of text: save it as CSV, or convert it with xlsx2csv "
       "(Debian package xlsx2csv)"},
      // The row of five cells and the header of one, before the delimiter was found.
      {"name;sand;silt;clay;bulk_density\nA;0,4;x;0,2;1,3\n", {}, 2, 3, "'x' is not a number"},
      {"name;Sand (%);Silt (%)\nA;4.0,5;x\n",
       {},
       2,
       2,
       "'Sand (%)': '4.0,5': both '.' and ',' in a number: which is the decimal mark cannot be "
       "told"},
      {"name,Sand\nA,45\n",
       {},
       2,
       2,
       "'Sand': '45' is above 1: are these percents? give --percent or a header unit"},
      {"name,BD (cm/d)\n", {}, 1, 2, "'BD (cm/d)': a bulk density cannot be in cm/d"},
      {"name,sand,Sand (%)\n", {}, 1, 3, "the columns 'sand' and 'Sand (%)' are both sand"},
      {"name,sand,sand\n", {}, 1, 3, "the column 'sand' stands twice, first in column 2"},
      {"name,Snad\n", strict, 1, 2, "unknown column 'Snad' (did you mean 'sand'?); the keys are "},
      {"name,Sand\n", unmapped, 1, 0,
       "--column sand=Sand fraction: no column 'Sand fraction' in the header"},
      {"name,Sand\n", nokey, 1, 0, "--column grit=Sand: 'grit' is no key; the keys are name, "},
  };
  for (const Case& c : cases) {
    auto read = ReadLabSheet(c.bytes, SheetKind::kMaterials, c.options);
    ASSERT_TRUE(std::holds_alternative<CsvError>(read)) << c.bytes;
    const CsvError& error = std::get<CsvError>(read);
    EXPECT_EQ(error.line, c.line) << c.bytes;
    EXPECT_EQ(error.column, c.column) << c.bytes;
    EXPECT_TRUE(error.message.starts_with(c.message)) << c.bytes << ": " << error.message;
  }
  SheetOptions kpa;
  kpa.head_unit = LabUnitNamed("kPa", LabQuantity::kHead);
  auto read = ReadLabSheet("name,h (bar),theta\n", SheetKind::kPoints, kpa);
  ASSERT_TRUE(std::holds_alternative<CsvError>(read));
  EXPECT_EQ(std::get<CsvError>(read).message,
            "'h (bar)': the header's unit bar differs from --head-unit kPa");
}

// A header that names a key but is not read as it says why, and never
// suggests itself.
TEST(ReadLabSheet, AHeaderNamingAKeyButIgnoredSaysWhy) {
  LabSheet nitrogen = Read("name,N,n\nA,0.15,1.56\n");
  EXPECT_EQ(Cell(nitrogen, "van_genuchten_n"), "1.56");
  EXPECT_EQ(IgnoredColumnsNote(nitrogen.ignored),
            "note: column 'N' ignored (a one-letter name matches in its case only: give "
            "--column van_genuchten_n=N for van_genuchten_n)\n");
  SheetOptions n_mapped;
  n_mapped.columns = {{"van_genuchten_n", "N"}};
  LabSheet mapped_n = Read("name,N\nA,1.56\n", n_mapped);
  EXPECT_EQ(Cell(mapped_n, "van_genuchten_n"), "1.56");
  EXPECT_TRUE(mapped_n.ignored.empty());

  SheetOptions name_mapped;
  name_mapped.columns = {{"name", "Sample"}};
  LabSheet twice = Read("Sample,name\nA,x\n", name_mapped);
  EXPECT_EQ(Cell(twice, "name"), "A");
  EXPECT_EQ(IgnoredColumnsNote(twice.ignored),
            "note: column 'name' ignored (--column reads name from another column)\n");

  SheetOptions strict;
  strict.strict_columns = true;
  auto refused = ReadLabSheet("name,N\n", SheetKind::kMaterials, strict);
  ASSERT_TRUE(std::holds_alternative<CsvError>(refused));
  EXPECT_TRUE(std::get<CsvError>(refused).message.starts_with(
      "unknown column 'N' (a one-letter name matches in its case only: give --column "
      "van_genuchten_n=N for van_genuchten_n); the keys are "))
      << std::get<CsvError>(refused).message;
}

// A sheet without a column of names is refused at its header, which the
// message lists as it is: look-alikes of ASCII letters by their code points.
TEST(ReadLabSheet, NoColumnOfNamesIsRefusedAtTheHeader) {
  struct Case {
    std::string_view bytes;
    SheetKind kind;
    std::string_view message;
  };
  const std::string_view m = "no column is a name: the header reads ";
  const Case cases[] = {
      {"Sample_No,sand\nA,0.4\n", SheetKind::kMaterials,
       "'Sample_No' (did you mean 'name'?) and 'sand'; give --column name=HEADER"},
      {"name\xC2\xA0,sand\nA,0.4\n", SheetKind::kMaterials,
       "'name\\u00a0' (did you mean 'name'?) and 'sand'; give --column name=HEADER"},
      {"n\xD0\xB0me,sand\nA,0.4\n", SheetKind::kMaterials,
       "'n\\u0430me' and 'sand'; give --column name=HEADER"},
      {"Nmae,Snad\nA,0.4\n", SheetKind::kMaterials,
       "'Nmae' (did you mean 'name'?) and 'Snad' (did you mean 'sand'?); give --column "
       "name=HEADER"},
      {"\xCE\xB8,h\n0.3,1\n", SheetKind::kPoints, "'\xCE\xB8' and 'h'; give --column name=HEADER"},
      {"a\x1b[0m,h\n0.3,1\n", SheetKind::kPoints, "'a\\x1b[0m' and 'h'; give --column name=HEADER"},
  };
  for (const Case& c : cases) {
    auto read = ReadLabSheet(c.bytes, c.kind, {});
    ASSERT_TRUE(std::holds_alternative<CsvError>(read)) << c.bytes;
    const CsvError& error = std::get<CsvError>(read);
    EXPECT_EQ(error.line, 1U) << c.bytes;
    EXPECT_EQ(error.column, 0U) << c.bytes;
    EXPECT_EQ(error.message, std::string(m) + std::string(c.message));
  }
  // A header of many columns: twenty listed, the others counted.
  std::string wide = "x0";
  for (int i = 1; i < 30; ++i)
    wide += ",x" + std::to_string(i);
  auto read = ReadLabSheet(wide + "\n", SheetKind::kMaterials, {});
  ASSERT_TRUE(std::holds_alternative<CsvError>(read));
  EXPECT_TRUE(
      std::get<CsvError>(read).message.ends_with(", 'x19' and 10 more; give --column name=HEADER"))
      << std::get<CsvError>(read).message;
}

TEST(KeyList, ThePointsKeys) {
  EXPECT_EQ(KeyList(SheetKind::kPoints), "name, head, theta and conductivity");
}

} // namespace
} // namespace soil
