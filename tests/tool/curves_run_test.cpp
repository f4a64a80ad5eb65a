// The curves command's work on a user soil file's bytes: a Carsel and
// Parrish loam's values at each head against values computed by hand, in
// every format, in pF and kPa, and what comes of a material without Ks, one
// without retention values, one with errors and a name the file lacks.
#include "tool/curves_run.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "schema/number_text.h"

namespace soil::tool {
namespace {

// Three materials, made by make_user_soil_file from the replies beside the
// file (tests/user_soil_file/curves_command.sh checks that it still makes
// them): LOAM, the loam of Carsel and Parrish (1988); NOKS, the same with
// an unknown Ks (999.0); NORT, the same with an unknown n.
std::string Fixture() {
  std::ifstream file(std::string(SOIL_SOURCE_DIR) + "/tests/user_soil_file/curves/curves-soils.txt",
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const LabUnit& Unit(std::string_view name) {
  return *LabUnitNamed(name, LabQuantity::kHead);
}

struct Outcome {
  std::string out;
  std::string err;
  int status = 0;
  std::vector<std::string> missing;
};

Outcome CurvesOf(std::string_view bytes, ReportFormat format, std::vector<CurveHead> heads,
                 std::string_view unit = "cm", std::vector<std::string> materials = {}) {
  CurvesRequest request;
  request.file_name = "curves-soils.txt";
  request.format = format;
  request.head_unit = &Unit(unit);
  request.heads = std::move(heads);
  request.materials = std::move(materials);
  ReadingOutput held;
  CurvesReport report(std::move(request), held);
  SoilFileReader reader(report);
  reader.Feed(bytes);
  reader.Finish();
  report.End();
  return {held.out, held.err, report.Status(), report.MissingNames()};
}

std::vector<CurveHead> DefaultHeads(std::string_view unit = "cm") {
  return HeadsInCentimetres(kDefaultCurveHeads, Unit(unit));
}

std::vector<CurveHead> HeadsOf(std::span<const std::string> texts, std::string_view unit) {
  auto heads = HeadsOfTexts(texts, Unit(unit));
  EXPECT_TRUE(std::holds_alternative<std::vector<CurveHead>>(heads));
  return std::get<std::vector<CurveHead>>(heads);
}

// The loam as its fields show it: theta_r 0.078, theta_s 0.43, the bubbling
// head 27.8 cm (F7.1, so alpha = 1/27.8 /cm rather than 0.036), n 1.56 and
// Ks 0.000288900 cm/s (F13.9). Its values at a head h were computed by hand
// with Python's mpmath at 40 significant digits, from
//   m = 1 - 1/n, Se = (1 + (alpha h)^n)^-m, theta = theta_r + (theta_s - theta_r) Se,
//   K = Ks Se^0.5 (1 - (1 - Se^(1/m))^m)^2,
// and rounded to 17 significant digits.
struct HandValues {
  double head_cm;
  double theta;
  double se;
  double k;
};
constexpr HandValues kLoamAtDefaultHeads[] = {
    {0, 0.43, 1.0, 0.0002889},
    {10, 0.40741383303096077, 0.93583475292886583, 6.2295179043526802e-5},
    {33, 0.33875880328048526, 0.74079205477410585, 8.4685446473774938e-6},
    {100, 0.24219651922975177, 0.46646738417543118, 3.9361453010063538e-7},
    {330, 0.16541541678639496, 0.24833925223407659, 8.0117766561582316e-9},
    {1000, 0.12527439557627054, 0.13430226015985948, 1.8972868241848403e-10},
    {3300, 0.10225210631670772, 0.06889802930882876, 3.2907245415180409e-12},
    {10000, 0.091037421213824547, 0.037038128448365189, 7.5955269616721442e-14},
    {15000, 0.088389343756703653, 0.029515181126999013, 1.913726523815746e-14},
};
// fc_100, fc_330, pwp, aw_100 and aw_330 the same way.
constexpr std::array<double, kWaterValueCount> kLoamWater = {
    0.24219651922975177, 0.16541541678639496, 0.088389343756703653, 0.15380717547304812,
    0.077026073029691308};
// At 1 and 33 kPa (10.197162129779282 and 336.50635028271632 cm, with
// rho = 1000 kg/m3 and g = 9.80665 m/s2) and at pF 4.2 (15848.931924611135 cm).
constexpr HandValues kLoamAtOneKilopascal = {10.197162129779282, 0.40679913637968369,
                                             0.9340884556241014, 6.0976009128788165e-5};
constexpr HandValues kLoamAt33Kilopascals = {336.50635028271632, 0.16448408280902692,
                                             0.24569341707109921, 7.504362733344274e-9};
constexpr HandValues kLoamAtPf42 = {15848.931924611135, 0.088073953063594864, 0.028619184839758136,
                                    1.5870593376983007e-14};

// Within a few units in the last place of the double.
void ExpectClose(double got, double want, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-13 * want) << what;
}

void ExpectPoint(const nlohmann::json& point, const HandValues& want, const std::string& what) {
  ExpectClose(point["theta"].get<double>(), want.theta, what + " theta");
  ExpectClose(point["se"].get<double>(), want.se, what + " se");
  ExpectClose(point["k"].get<double>(), want.k, what + " k");
}

TEST(Curves, TheLoamAtTheDefaultHeadsIsItsCurveComputedByHand) {
  Outcome outcome = CurvesOf(Fixture(), ReportFormat::kJson, DefaultHeads(), "cm", {"LOAM"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  nlohmann::json json = nlohmann::json::parse(outcome.out);
  ASSERT_EQ(json.size(), 1U);
  const nlohmann::json& loam = json[0];
  EXPECT_EQ(loam["name"], "LOAM");
  for (std::size_t i = 0; i < kWaterValueCount; ++i)
    ExpectClose(loam[std::string(kWaterValueKeys[i])].get<double>(), kLoamWater[i],
                std::string(kWaterValueKeys[i]));
  const nlohmann::json& points = loam["points"];
  ASSERT_EQ(points.size(), std::size(kLoamAtDefaultHeads));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const HandValues& want = kLoamAtDefaultHeads[i];
    EXPECT_EQ(points[i]["head"].get<double>(), want.head_cm);
    ExpectPoint(points[i], want, "at " + std::to_string(want.head_cm) + " cm");
  }
  // The keys in the documented order.
  std::vector<std::string> keys;
  nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(outcome.out);
  for (const auto& [key, value] : ordered[0].items())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "fc_100", "fc_330", "pwp", "aw_100", "aw_330",
                                            "points"}));
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, ',');)
    cells.push_back(cell);
  if (!row.empty() && row.back() == ',') cells.emplace_back();
  return cells;
}

std::vector<std::string> Rows(const std::string& csv) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < csv.size();) {
    std::size_t end = csv.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a row without CR LF";
    if (end == std::string::npos) break;
    rows.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

double Number(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << "'" << text << "'";
  return value;
}

// A row a material and head, the material's values on each of its rows,
// every number in the shortest text that reads back as the JSON's value.
TEST(Curves, CsvHasARowAMaterialAndHeadAtRoundTripDigits) {
  std::string bytes = Fixture();
  Outcome csv = CurvesOf(bytes, ReportFormat::kCsv, DefaultHeads());
  Outcome json = CurvesOf(bytes, ReportFormat::kJson, DefaultHeads());
  nlohmann::json materials = nlohmann::json::parse(json.out);
  std::vector<std::string> rows = Rows(csv.out);
  ASSERT_EQ(rows.size(), 1 + 3 * std::size(kDefaultCurveHeads));
  EXPECT_EQ(rows[0], "name,head,theta,se,k,fc_100,fc_330,pwp,aw_100,aw_330");
  std::size_t numbers = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::string> cells = Cells(rows[r]);
    ASSERT_EQ(cells.size(), 10U) << rows[r];
    const nlohmann::json& material = materials[(r - 1) / std::size(kDefaultCurveHeads)];
    const nlohmann::json& point = material["points"][(r - 1) % std::size(kDefaultCurveHeads)];
    EXPECT_EQ(cells[0], material["name"]);
    std::vector<nlohmann::json> values = {point["head"],   point["theta"],     point["se"],
                                          point["k"],      material["fc_100"], material["fc_330"],
                                          material["pwp"], material["aw_100"], material["aw_330"]};
    for (std::size_t c = 1; c < cells.size(); ++c) {
      if (values[c - 1].is_null()) {
        EXPECT_EQ(cells[c], "") << rows[r];
        continue;
      }
      EXPECT_EQ(Number(cells[c]), values[c - 1].get<double>()) << rows[r];
      EXPECT_EQ(cells[c], ShortestText(Number(cells[c]))) << rows[r];
      ++numbers;
    }
  }
  // LOAM's 9 rows of 9 numbers, NOKS's without K, NORT's heads alone.
  EXPECT_EQ(numbers, 9U * 9 + 9 * 8 + 9);
  EXPECT_EQ(csv.err, json.err);
}

TEST(Curves, TableShowsSixDigitsADashForNoValueAndTheMaterialWithoutCurves) {
  std::array<std::string, 2> heads = {"0", "100"};
  Outcome outcome = CurvesOf(Fixture(), ReportFormat::kTable, HeadsOf(heads, "cm"));
  EXPECT_EQ(outcome.out,
            "LOAM: fc_100 0.242197, fc_330 0.165415, pwp 0.0883893, aw_100 0.153807, aw_330 "
            "0.0770261 (cm3/cm3)\n"
            "     head (cm)  theta (cm3/cm3)          se      k (cm/s)\n"
            "             0             0.43           1     0.0002889\n"
            "           100         0.242197    0.466467   3.93615e-07\n"
            "\n"
            "NOKS: fc_100 0.242197, fc_330 0.165415, pwp 0.0883893, aw_100 0.153807, aw_330 "
            "0.0770261 (cm3/cm3)\n"
            "     head (cm)  theta (cm3/cm3)          se      k (cm/s)\n"
            "             0             0.43           1             -\n"
            "           100         0.242197    0.466467             -\n"
            "\n"
            "NORT: no curves: van_genuchten_n is unknown (999.0)\n");
  EXPECT_EQ(outcome.status, 0);
}

TEST(Curves, HeadsInPfAreWrittenInPfWithNoValueForAHeadOf0) {
  std::array<std::string, 3> texts = {"0", "0.3", "4.2"};
  std::vector<CurveHead> heads = HeadsOf(texts, "pF");
  ASSERT_EQ(heads.size(), 3U);
  EXPECT_EQ(heads[0].cm, 1.0);
  Outcome outcome = CurvesOf(Fixture(), ReportFormat::kJson, heads, "pF", {"LOAM"});
  nlohmann::json points = nlohmann::json::parse(outcome.out)[0]["points"];
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[1]["head"].get<double>(), 0.3);
  EXPECT_EQ(points[2]["head"].get<double>(), 4.2);
  ExpectPoint(points[2], kLoamAtPf42, "at pF 4.2");

  // --pf-steps 0.1: head 0, then pF 0, 0.1, ... 4.2, each its decimal.
  auto stepped = PfStepHeads("0.1", Unit("pF"));
  ASSERT_TRUE(std::holds_alternative<std::vector<CurveHead>>(stepped));
  heads = std::get<std::vector<CurveHead>>(stepped);
  ASSERT_EQ(heads.size(), 44U);
  EXPECT_EQ(heads[0].cm, 0.0);
  EXPECT_FALSE(heads[0].shown.has_value());
  EXPECT_EQ(heads[1].cm, 1.0);
  EXPECT_EQ(heads[4].shown, 0.3);
  EXPECT_EQ(heads[43].shown, 4.2);
  for (ReportFormat format : {ReportFormat::kCsv, ReportFormat::kJson}) {
    outcome = CurvesOf(Fixture(), format, heads, "pF", {"LOAM"});
    if (format == ReportFormat::kCsv) {
      EXPECT_EQ(Rows(outcome.out).at(1).substr(0, 16), "LOAM,,0.43,1,0.0");
      EXPECT_EQ(Cells(Rows(outcome.out).at(5))[1], "0.3");
      continue;
    }
    points = nlohmann::json::parse(outcome.out)[0]["points"];
    EXPECT_TRUE(points[0]["head"].is_null());
    EXPECT_EQ(points[0]["theta"].get<double>(), 0.43);
    ExpectClose(points[43]["theta"].get<double>(), kLoamAtPf42.theta, "pF 4.2 stepped");
  }

  // In steps of whole pF, written in cm.
  stepped = PfStepHeads("1", Unit("cm"));
  ASSERT_TRUE(std::holds_alternative<std::vector<CurveHead>>(stepped));
  std::vector<double> shown;
  for (const CurveHead& head : std::get<std::vector<CurveHead>>(stepped))
    shown.push_back(*head.shown);
  EXPECT_EQ(shown, (std::vector<double>{0, 1, 10, 100, 1000, 10000}));
}

TEST(Curves, HeadsInKilopascalsAreTheHeadOfWaterOfThePressure) {
  std::array<std::string, 3> texts = {"0", "1", "33"};
  Outcome outcome =
      CurvesOf(Fixture(), ReportFormat::kJson, HeadsOf(texts, "kPa"), "kPa", {"LOAM"});
  nlohmann::json points = nlohmann::json::parse(outcome.out)[0]["points"];
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[1]["head"].get<double>(), 1.0);
  EXPECT_EQ(points[2]["head"].get<double>(), 33.0);
  ExpectPoint(points[1], kLoamAtOneKilopascal, "at 1 kPa");
  ExpectPoint(points[2], kLoamAt33Kilopascals, "at 33 kPa");
  // The default heads written in kPa: 100 cm is 9.80665 kPa.
  std::vector<CurveHead> heads = DefaultHeads("kPa");
  EXPECT_NEAR(*heads[3].shown, 9.80665, 1e-14);
  outcome = CurvesOf(Fixture(), ReportFormat::kTable, heads, "kPa", {"LOAM"});
  EXPECT_NE(outcome.out.find("    head (kPa)  theta (cm3/cm3)"), std::string::npos);
  EXPECT_NE(outcome.out.find("\n       9.80665         0.242197    0.466467   3.93615e-07\n"),
            std::string::npos)
      << outcome.out;
}

TEST(Curves, WithoutKsTheConductivitiesAreEmptyWithANote) {
  Outcome outcome = CurvesOf(Fixture(), ReportFormat::kJson, DefaultHeads(), "cm", {"NOKS"});
  EXPECT_EQ(outcome.err, "curves-soils.txt:25: note: NOKS: no conductivities: "
                         "saturated_hydraulic_conductivity is unknown (999.0)\n");
  EXPECT_EQ(outcome.status, 0);
  nlohmann::json noks = nlohmann::json::parse(outcome.out)[0];
  ExpectClose(noks["pwp"].get<double>(), kLoamWater[2], "pwp");
  for (std::size_t i = 0; i < std::size(kLoamAtDefaultHeads); ++i) {
    EXPECT_TRUE(noks["points"][i]["k"].is_null());
    ExpectClose(noks["points"][i]["theta"].get<double>(), kLoamAtDefaultHeads[i].theta, "theta");
  }
}

TEST(Curves, AMaterialWithoutRetentionValuesIsListedWithANote) {
  const std::string note =
      "curves-soils.txt:49: note: NORT: no curves: van_genuchten_n is unknown (999.0)\n";
  std::array<std::string, 2> texts = {"0", "100"};
  Outcome outcome = CurvesOf(Fixture(), ReportFormat::kJson, HeadsOf(texts, "cm"), "cm", {"NORT"});
  EXPECT_EQ(outcome.err, note);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "[\n"
                         "  {\n"
                         "    \"name\": \"NORT\",\n"
                         "    \"fc_100\": null,\n"
                         "    \"fc_330\": null,\n"
                         "    \"pwp\": null,\n"
                         "    \"aw_100\": null,\n"
                         "    \"aw_330\": null,\n"
                         "    \"points\": [\n"
                         "      {\"head\": 0, \"theta\": null, \"se\": null, \"k\": null},\n"
                         "      {\"head\": 100, \"theta\": null, \"se\": null, \"k\": null}\n"
                         "    ]\n"
                         "  }\n"
                         "]\n");
  outcome = CurvesOf(Fixture(), ReportFormat::kCsv, HeadsOf(texts, "cm"), "cm", {"NORT"});
  EXPECT_EQ(outcome.err, note);
  EXPECT_EQ(outcome.out, "name,head,theta,se,k,fc_100,fc_330,pwp,aw_100,aw_330\r\n"
                         "NORT,0,,,,,,,,\r\n"
                         "NORT,100,,,,,,,,\r\n");
}

TEST(Curves, ANameNotInTheFileIsMissingAndTheOthersAreWritten) {
  Outcome outcome = CurvesOf(Fixture(), ReportFormat::kCsv, DefaultHeads(), "cm",
                             {"NONE", "LOAM", "NONE", "OTHER"});
  EXPECT_EQ(outcome.missing, (std::vector<std::string>{"NONE", "OTHER"}));
  EXPECT_EQ(Rows(outcome.out).size(), 1 + std::size(kDefaultCurveHeads));
  // Nothing matched: the report's frame alone.
  for (auto [format, frame] : {std::pair{ReportFormat::kTable, ""},
                               {ReportFormat::kJson, "[]\n"},
                               {ReportFormat::kCsv, "name,head,theta,se,k,fc_100,fc_330,pwp,aw_100,"
                                                    "aw_330\r\n"}}) {
    outcome = CurvesOf(Fixture(), format, DefaultHeads(), "cm", {"NONE"});
    EXPECT_EQ(outcome.out, frame);
    EXPECT_EQ(outcome.missing, std::vector<std::string>{"NONE"});
  }
}

TEST(Curves, AMaterialWithErrorsIsLeftOut) {
  std::string bytes = Fixture();
  bytes.replace(bytes.find("1.450"), 5, "1.4x0"); // LOAM's bulk density
  Outcome outcome = CurvesOf(bytes, ReportFormat::kJson, DefaultHeads(), "cm", {"LOAM", "NOKS"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("curves-soils.txt:1: error: LOAM: left out: the material has errors "
                             "(user_soil_file check tells them)\n"),
            std::string::npos)
      << outcome.err;
  nlohmann::json json = nlohmann::json::parse(outcome.out);
  ASSERT_EQ(json.size(), 1U);
  EXPECT_EQ(json[0]["name"], "NOKS");
  EXPECT_TRUE(outcome.missing.empty());
}

// Many heads a material: the report goes on while the reading goes on, not
// at the end of a block of the file, and comes out the same.
TEST(Curves, AGrowingReportIsHandedOnAfterAMaterial) {
  auto heads = PfStepHeads("0.001", Unit("pF"));
  ASSERT_TRUE(std::holds_alternative<std::vector<CurveHead>>(heads));
  CurvesRequest request;
  request.file_name = "curves-soils.txt";
  request.format = ReportFormat::kCsv;
  request.head_unit = &Unit("pF");
  request.heads = std::get<std::vector<CurveHead>>(heads);
  ReadingOutput held;
  std::string handed;
  int hand_ons = 0;
  CurvesReport report(request, held, [&](ReadingOutput& output) {
    EXPECT_GT(output.out.size(), kMostHeldReport);
    handed += output.out;
    output = {};
    ++hand_ons;
  });
  SoilFileReader reader(report);
  reader.Feed(Fixture());
  reader.Finish();
  report.End();
  // After LOAM and NOKS; NORT's rows of empty cells are below the limit.
  EXPECT_EQ(hand_ons, 2);
  EXPECT_EQ(held.out.substr(0, 5), "NORT,");
  EXPECT_EQ(handed + held.out, CurvesOf(Fixture(), ReportFormat::kCsv, request.heads, "pF").out);
}

// A control byte in a name: '?' in the table and the notes, as list shows
// it; as it is in the CSV (quoted) and the JSON (escaped).
TEST(Curves, NamesAreShownInTablesAndExactInCsvAndJson) {
  std::string bytes = Fixture();
  bytes.replace(bytes.find("NORT"), 4, "N\x1bRT");
  std::array<std::string, 1> head = {"0"};
  Outcome table = CurvesOf(bytes, ReportFormat::kTable, HeadsOf(head, "cm"), "cm", {"N\x1bRT"});
  EXPECT_EQ(table.out, "N?RT: no curves: van_genuchten_n is unknown (999.0)\n");
  EXPECT_EQ(table.err,
            "curves-soils.txt:49: note: N?RT: no curves: van_genuchten_n is unknown (999.0)\n");
  Outcome csv = CurvesOf(bytes, ReportFormat::kCsv, HeadsOf(head, "cm"), "cm", {"N\x1bRT"});
  EXPECT_EQ(Rows(csv.out).at(1), "\"N\x1bRT\",0,,,,,,,,");
  Outcome json = CurvesOf(bytes, ReportFormat::kJson, HeadsOf(head, "cm"), "cm", {"N\x1bRT"});
  EXPECT_NE(json.out.find("\"name\": \"N\\u001bRT\""), std::string::npos) << json.out;
}

TEST(CurveHeads, TextsThatAreNoHeadAreRefusedByName) {
  struct Case {
    const char* text;
    const char* unit;
    const char* reason;
  };
  for (const Case& c :
       {Case{"x", "cm", "'x' is not a number"}, Case{"", "cm", "'' is not a number"},
        Case{"-1", "kPa", "'-1' is a negative head"}, Case{"7.6", "pF", "'7.6' is a pF above 7.5"},
        Case{"1e307", "MPa", "'1e307' is a head beyond any soil's"}}) {
    auto heads = HeadsOfTexts(std::vector<std::string>{"1", c.text}, Unit(c.unit));
    ASSERT_TRUE(std::holds_alternative<std::string>(heads)) << c.text;
    EXPECT_EQ(std::get<std::string>(heads), c.reason);
  }
  // A negative pF is a head below 1 cm.
  std::array<std::string, 1> texts = {"-1"};
  EXPECT_NEAR(HeadsOf(texts, "pF").at(0).cm, 0.1, 1e-17);
  for (const char* step : {"0", "0.0005", "4.201", "-0.1", "x", "1e-4"}) {
    auto heads = PfStepHeads(step, Unit("pF"));
    ASSERT_TRUE(std::holds_alternative<std::string>(heads)) << step;
    EXPECT_EQ(std::get<std::string>(heads),
              "'" + std::string(step) + "' is not a multiple of 0.001 from 0.001 to 4.2");
  }
  auto finest = PfStepHeads("0.001", Unit("pF"));
  ASSERT_TRUE(std::holds_alternative<std::vector<CurveHead>>(finest));
  EXPECT_EQ(std::get<std::vector<CurveHead>>(finest).size(), 4202U);
}

} // namespace
} // namespace soil::tool
