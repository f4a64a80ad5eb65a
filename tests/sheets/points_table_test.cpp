// The table of measured points: its columns, units and samples, and each
// problem at its row and column.
#include "sheets/points_table.h"

#include <cmath>

#include <gtest/gtest.h>

namespace soil {
namespace {

// A refused table is recorded as a non-fatal failure with its line and column, and an empty table
// comes back, so the test goes on. Callers that index the samples therefore assert their number
// first.
PointsTable Read(std::string_view bytes, HeadUnit head = HeadUnit::kCentimetre,
                 ConductivityUnit k = ConductivityUnit::kCentimetrePerSecond) {
  auto result = ReadPointsTable(bytes, head, k);
  if (const auto* error = std::get_if<CsvError>(&result)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<PointsTable>(result);
}

// Grouped by sample, each in table order, however the samples' rows mix:
// grouped as they come, then mixed (a sample back after another), runs
// and single rows.
TEST(ReadPointsTable, PointsGroupedBySampleInTableOrder) {
  // The number of leading rows laid out in runs of four: 0 mixes the samples from the first row, 3
  // starts with a single short run, and 12 gives whole runs of S0, S1 and S2 before the mixing
  // begins.
  for (std::size_t grouped_rows : {0, 3, 12}) {
    std::string bytes = "name,head,theta\n";
    std::vector<std::vector<double>> heads(5);
    for (std::size_t i = 0; i < 60; ++i) {
      // In the mixed part the sample moves on by 2 from row to row, or by 3 where i / 9 steps up,
      // modulo 5, so two neighbouring rows never share a sample. With 12 grouped rows, row 11 is
      // S2 and row 12 gives (84 + 1) % 5 = 0, which brings S0 back after others.
      std::size_t sample = i < grouped_rows ? i / 4 : (i * 7 + i / 9) % 5;
      // The row number doubles as the head, so a point that lands in the wrong sample or out of
      // table order changes the list compared below.
      heads[sample].push_back(static_cast<double>(i));
      bytes += "S" + std::to_string(sample) + "," + std::to_string(i) + ",0.3\n";
    }
    PointsTable table = Read(bytes);
    std::size_t total = 0;
    for (const PointSample& sample : table.samples) {
      std::vector<double> got;
      for (const CurvePoint& point : table.PointsOf(sample))
        got.push_back(point.head);
      // The digit after the S picks the expected list, which works while there are at most ten
      // samples.
      EXPECT_EQ(got, heads[static_cast<std::size_t>(sample.name[1] - '0')])
          << sample.name << " " << grouped_rows;
      total += sample.count;
    }
    // The loop sees just the samples the table returned; the sum over them shows whether a whole
    // sample was lost.
    EXPECT_EQ(total, 60U);
  }
}

TEST(ReadPointsTable, SamplesInOrderOfFirstAppearance) {
  // The byte order mark stands directly before the first header, so it has to be dropped for
  // 'theta' to be recognised. The columns are deliberately not in the order name, head, theta.
  PointsTable table = Read("\xEF\xBB\xBF"
                           "theta,name,head,conductivity\r\n"
                           "0.43,B1,0,\r\n"
                           "0.40,A1,0,0.001\r\n"
                           ",B1,100,1e-5\r\n"
                           "0.30, A1 ,33,\r\n"   // a leading blank belongs to the name
                           "0.2,A1  ,15000,\r\n" // trailing blanks are padding
                           "0.1,  ,15000,\r\n"   // blanks only: the all-blank name
                           "0.1, ,1500,\r\n");
  ASSERT_EQ(table.samples.size(), 4U);
  EXPECT_EQ(table.samples[0].name, "B1");
  EXPECT_EQ(table.samples[0].line, 2U);
  EXPECT_EQ(table.samples[1].name, "A1");
  EXPECT_EQ(table.samples[1].line, 3U);
  EXPECT_EQ(table.samples[2].name, " A1");
  // Two blanks and one blank both pad out to the same four characters, so the last two rows form
  // one sample with two points.
  EXPECT_EQ(table.samples[3].name, "    ");
  EXPECT_EQ(table.samples[3].count, 2U);
  const auto b1 = table.PointsOf(table.samples[0]);
  ASSERT_EQ(b1.size(), 2U);
  EXPECT_EQ(b1[0].head, 0.0);
  EXPECT_EQ(b1[0].theta, 0.43);
  // An empty cell is an absent value, not a zero. A row needs just one of the two measurements:
  // the first B1 point has only a water content, the second only a conductivity.
  EXPECT_FALSE(b1[0].log10_conductivity);
  EXPECT_FALSE(b1[1].theta);
  // Conductivities are held as base 10 logarithms of cm/s, so 1e-5 reads back as -5.
  EXPECT_DOUBLE_EQ(*b1[1].log10_conductivity, -5.0);
  const auto a1 = table.PointsOf(table.samples[1]);
  ASSERT_EQ(a1.size(), 2U);
  EXPECT_EQ(a1[1].head, 15000.0);
  EXPECT_DOUBLE_EQ(*a1[0].log10_conductivity, -3.0);
}

TEST(ReadPointsTable, Units) {
  struct Case {
    HeadUnit head_unit;
    const char* head;
    double cm;
  };
  // 1 hPa of water: 100 / (1000 · 9.80665) m.
  const double hpa = 10000.0 / 9806.65;
  // Expected heads are in cm of water. 33 kPa is 330 hPa, about 336.5 cm; a pF is the base 10
  // logarithm of the head in cm, so 2 gives 100 and -1 gives 0.1.
  const Case heads[] = {
      {HeadUnit::kCentimetre, "33", 33.0},
      {HeadUnit::kHectopascal, "1", hpa},
      {HeadUnit::kKilopascal, "33", 330 * hpa},
      {HeadUnit::kMetre, "1.5", 150.0},
      {HeadUnit::kPF, "2", 100.0},
      {HeadUnit::kPF, "4.2", std::pow(10.0, 4.2)},
      {HeadUnit::kPF, "-1", 0.1},
      {HeadUnit::kCentimetre, "-0", 0.0},
  };
  for (const Case& c : heads) {
    PointsTable table = Read(std::string("name,head,theta\nS,") + c.head + ",0.3\n", c.head_unit);
    ASSERT_EQ(table.samples.size(), 1U) << c.head;
    double got = table.PointsOf(table.samples[0])[0].head;
    // The tolerance is relative, a few units in the last place of a double. For an expected head
    // of 0 it is 0 too, so that head must match exactly.
    EXPECT_NEAR(got, c.cm, 1e-15 * c.cm) << c.head;
    // -0.0 compares equal to 0.0, so the check above cannot tell them apart; the sign bit shows
    // whether the '-0' cell kept its sign.
    EXPECT_FALSE(std::signbit(got)) << c.head;
  }
  struct KCase {
    ConductivityUnit unit;
    const char* value;
    double log10_cm_per_s;
  };
  // 86400 cm/d is 1 cm/s, logarithm 0, and 864 m/d is the same speed. 1e-6 m/s is 1e-4 cm/s, hence
  // -4. The last case comes to about -304.94, near the low end of what a double holds.
  const KCase ks[] = {
      {ConductivityUnit::kCentimetrePerSecond, "2.5e-4", std::log10(2.5e-4)},
      {ConductivityUnit::kCentimetrePerDay, "86400", 0.0},
      {ConductivityUnit::kMetrePerSecond, "1e-6", -4.0},
      {ConductivityUnit::kMetrePerDay, "864", 0.0},
      {ConductivityUnit::kCentimetrePerDay, "1e-300", -300 - std::log10(86400.0)},
  };
  for (const KCase& c : ks) {
    PointsTable table = Read(std::string("name,head,conductivity\nS,10,") + c.value + "\n",
                             HeadUnit::kCentimetre, c.unit);
    ASSERT_EQ(table.samples.size(), 1U) << c.value;
    EXPECT_NEAR(*table.PointsOf(table.samples[0])[0].log10_conductivity, c.log10_cm_per_s, 1e-9)
        << c.value;
  }
  // Each name must parse to the enumerator whose number is that name's place in the list, so the
  // list and the enum have to keep the same order when a unit is added.
  for (std::string_view name : ConductivityUnitNames())
    EXPECT_EQ(ConductivityUnitNames()[static_cast<std::size_t>(*ConductivityUnitNamed(name))],
              name);
  EXPECT_FALSE(ConductivityUnitNamed("mm/h"));
}

// Heads as matric potentials, every one at most 0: read as suctions of
// their magnitude, with one note; rows of points not measured skipped,
// with one note for the table.
TEST(ReadPointsTable, NegativeHeadsAndPointsNotMeasured) {
  std::vector<TableMessage> messages;
  // Returning true asks the reader to go on. The messages are captured by reference, so the vector
  // has to outlive the sink.
  const TableMessageSink sink = [&messages](const TableMessage& message) {
    messages.push_back(message);
    return true;
  };
  SheetOptions options;
  auto result = ReadPointsTable(
      CsvBytes("name,h (kPa),theta,K\nS,0,0.43,\nS,-10,0.40,\nS,-33,,\nS,-100,0.30,\nS,-1500,,\n"),
      options, kDefaultMostPoints, sink);
  ASSERT_TRUE(std::holds_alternative<PointsTable>(result));
  const PointsTable& table = std::get<PointsTable>(result);
  ASSERT_EQ(table.samples.size(), 1U);
  const auto points = table.PointsOf(table.samples[0]);
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[0].head, 0.0);
  // Negating the heads would turn the 0 of the first row into -0.0; it has to stay a plain zero.
  EXPECT_FALSE(std::signbit(points[0].head));
  // 10 kPa is 100 hPa, and at 1.0197 cm each that makes 101.97 cm.
  EXPECT_NEAR(points[1].head, 101.97162129779284, 1e-9);
  EXPECT_NEAR(points[2].head, 1019.7162129779284, 1e-9);
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0].severity, TableSeverity::kNote);
  EXPECT_EQ(messages[0].line, 3U);
  EXPECT_EQ(messages[0].column, 2U);
  EXPECT_EQ(messages[0].text, "column 'h (kPa)' holds no head above 0: read as matric "
                              "potentials, each head the suction of its magnitude");
  EXPECT_EQ(messages[1].line, 4U);
  EXPECT_EQ(messages[1].text,
            "2 rows without a water content or a conductivity skipped, as points not measured");
}

// With a sink, every bad cell is told and the reading goes on.
TEST(ReadPointsTable, EveryProblemToTheSink) {
  std::vector<TableMessage> errors;
  const TableMessageSink sink = [&errors](const TableMessage& message) {
    if (message.severity == TableSeverity::kError) errors.push_back(message);
    return errors.size() < 3;
  };
  SheetOptions options;
  auto result =
      ReadPointsTable(CsvBytes("name,head,theta\nS,x,0.3\nS,1,7\nS,2,0.3\n,3,0.2\nS,4,y\nS,5,z\n"),
                      options, kDefaultMostPoints, sink);
  // With a sink the result is still a table although errors were told, so a caller has to keep
  // track of the errors itself.
  ASSERT_TRUE(std::holds_alternative<PointsTable>(result));
  ASSERT_EQ(errors.size(), 3U); // the sink stopped the reading at its third
  EXPECT_EQ(errors[0].line, 2U);
  EXPECT_EQ(errors[1].line, 3U);
  EXPECT_EQ(errors[2].line, 5U);
  EXPECT_EQ(errors[2].text, "no name");
}

// The unit the heads are given in, for the axes of a picture: as the header
// names it, or as --head-unit gives it where the header names none; none
// where neither does.
TEST(ReadPointsTable, TheUnitOfTheHeads) {
  struct Case {
    const char* header;
    const char* option; // null: none
    const char* unit;   // null: none
  };
  const Case cases[] = {
      {"name,head,theta", nullptr, nullptr},     {"name,head,theta", "hPa", "hPa"},
      {"name,head (kPa),theta", nullptr, "kPa"}, {"name,head (kPa),theta", "kPa", "kPa"},
      {"name,head [bar],theta", nullptr, "bar"}, {"name,suction pF,theta", nullptr, "pF"},
      {"name,h (mm),theta", nullptr, "mm"},
  };
  for (const Case& c : cases) {
    SheetOptions options;
    // Left unset, the option leaves the choice to the header. When both name a unit they must
    // agree, as in the kPa case here; a header that differs from the option is refused.
    if (c.option != nullptr) options.head_unit = LabUnitNamed(c.option, LabQuantity::kHead);
    auto read = ReadPointsTable(CsvBytes(std::string(c.header) + "\nS,2,0.3\n"), options);
    ASSERT_TRUE(std::holds_alternative<PointsTable>(read)) << c.header;
    const LabUnit* unit = std::get<PointsTable>(read).head_unit;
    if (c.unit == nullptr) {
      EXPECT_EQ(unit, nullptr) << c.header;
    } else {
      // A fatal check, because the next line dereferences the pointer.
      ASSERT_NE(unit, nullptr) << c.header;
      EXPECT_EQ(unit->name, c.unit) << c.header;
    }
  }
}

TEST(ReadPointsTable, ProblemsAtTheirRowAndColumn) {
  struct Case {
    std::string_view bytes;
    HeadUnit unit;
    std::uint64_t line;
    // Columns count from 1; 0 marks a problem of the table as a whole, such as a column that is
    // absent or a table without samples.
    std::uint64_t column;
    std::string_view message;
  };
  const HeadUnit cm = HeadUnit::kCentimetre;
  const Case cases[] = {
      {"name,head,theta,theta\n", cm, 1, 4, "the column 'theta' stands twice, first in column 3"},
      {"name,head,theta,VWC (%)\n", cm, 1, 4, "the columns 'theta' and 'VWC (%)' are both theta"},
      {"name,head (kPa),theta\n", cm, 1, 2,
       "'head (kPa)': the header's unit kPa differs from --head-unit cm"},
      {"name,h (cm),theta\nS,\"1.000,5\",0.3\n", cm, 2, 2,
       "'h (cm)': the head '1.000,5': both '.' and ',' in a number"},
      {"name,theta\n", cm, 1, 0, "no column 'head'"},
      {"head,theta\n", cm, 1, 0, "no column is a name: the header reads 'head' and 'theta'"},
      {"name,head\n", cm, 1, 0, "no column 'theta' or 'conductivity'"},
      {"name,head,theta\nS,1,0.3\n,2,0.2\n", cm, 3, 1, "no name"},
      {"name,head,theta\nS,,0.3\n", cm, 2, 2, "no head"},
      {"name,head,theta\nS,x,0.3\n", cm, 2, 2, "the head 'x' is not a number"},
      {"name,head,theta\nS,1,0.3%\n", cm, 2, 3, "the theta '0.3%' is not a number"},
      // The water contents and conductivities by the keys' ranges (key_ranges.h).
      {"name,head,theta\nS,1,1.01\n", cm, 2, 3,
       "the theta 1.01 cm3/cm3 is above 1, all of the volume"},
      {"name,head,theta (%vol)\nS,1,101\n", cm, 2, 3,
       "'theta (%vol)': the theta 1.01 cm3/cm3 is above 1, all of the volume"},
      {"name,head,theta\nS,1,43\n", cm, 2, 3,
       "the theta 43 cm3/cm3 is above 1, all of the volume; in %vol it would be 0.43 cm3/cm3"},
      {"name,head,theta\nS,1,-0.01\n", cm, 2, 3, "the theta -0.01 cm3/cm3 is below 0"},
      {"name,head,conductivity\nS,1,150\n", cm, 2, 3,
       "the conductivity 150 cm/s is above any soil's, clean gravel's too (at most 100 cm/s); in "
       "cm/d it would be 1.7e-03 cm/s"},
      // A column of heads of both signs; of none above 0 it is read negated.
      {"name,head,theta\nS,-1,0.3\nS,2,0.2\n", cm, 3, 2,
       "heads below 0 (from line 2) and above 0 (from line 3) in one column"},
      {"name,head,theta\nS,1e8,0.3\n", cm, 2, 2,
       "the head 1e+08 cm is drier than oven-dry soil (at most 3.16228e+07 cm)"},
      {"name,head,theta\nS,7.51,0.3\n", HeadUnit::kPF, 2, 2, "a pF above 7.5"},
      {"name,head,theta\nS,1e308,0.3\n", HeadUnit::kMetre, 2, 2, "a head beyond any soil's"},
      {"name,head,conductivity\nS,1,0\n", cm, 2, 3, "the conductivity 0 cm/s is not above 0"},
      // Rows of points not measured are skipped: a table of them alone
      // holds no sample.
      {"name,head,theta,conductivity\nS,1,,\n", cm, 1, 0, "the table holds no sample"},
      {"name,head,conductivity\nS,1, \n", cm, 1, 0, "the table holds no sample"},
      {"name,head,theta\nS,1,0.3,4\n", cm, 2, 4, "the row has 4 cells, the header 3"},
  };
  for (const Case& c : cases) {
    // Without a sink the first problem is returned in place of the table.
    auto result = ReadPointsTable(c.bytes, c.unit, ConductivityUnit::kCentimetrePerSecond);
    ASSERT_TRUE(std::holds_alternative<CsvError>(result)) << c.bytes;
    const CsvError& error = std::get<CsvError>(result);
    EXPECT_EQ(error.line, c.line) << c.bytes;
    EXPECT_EQ(error.column, c.column) << c.bytes;
    // Only the start of the message is compared, so the reader may add advice after it; a change
    // to that tail goes unnoticed here.
    EXPECT_TRUE(error.message.starts_with(c.message)) << c.bytes << ": " << error.message;
  }
}

} // namespace
} // namespace soil
