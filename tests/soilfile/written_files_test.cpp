// Every user soil file that a complete run of make_user_soil_file wrote in
// the end-to-end cases (earlier content, LF-only lines and a last line
// without line end among them) reads without an error, and exports exactly
// the values its records show.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "soilfile/export_round_trip.h"
#include "soilfile/material_checks.h"
#include "soilfile/soil_file_reader.h"

namespace soil {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(WrittenFiles, CompleteRunsReadCleanAndExportTheirValues) {
  const fs::path cases = fs::path(SOIL_SOURCE_DIR) / "tests" / "e2e" / "cases";
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(cases)) {
    const fs::path file = entry.path() / "expected-file";
    if (!fs::exists(file)) continue;
    std::string status = ReadBytes(entry.path() / "expected-status");
    const std::string bytes = ReadBytes(file);
    MaterialChecks checks;
    SoilFileContent content = ReadSoilFile(bytes, &checks);
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(content.saw_record_line) << name;
    if (status.rfind("0", 0) != 0) {
      // A run ended by a failure: an interrupted block is cut short.
      continue;
    }
    ++files;
    for (const Diagnostic& d : content.diagnostics)
      EXPECT_NE(d.severity, Severity::kError) << name << ":" << d.line << ": " << d.message;
    std::string csv = CsvHeader();
    for (const Material& material : content.materials)
      AppendCsvRow(csv, material, {});
    EXPECT_EQ(test::ExportRoundTripProblems(bytes, csv), "") << name;
  }
  EXPECT_GE(files, 10);
}

TEST(WrittenFiles, InterruptedRunsLeaveABlockCutShort) {
  const fs::path file =
      fs::path(SOIL_SOURCE_DIR) / "tests" / "e2e" / "cases" / "end-mid-material" / "expected-file";
  SoilFileContent content = ReadSoilFile(ReadBytes(file));
  ASSERT_EQ(content.materials.size(), 1U);
  EXPECT_TRUE(content.materials[0].has_errors);
  ASSERT_EQ(content.diagnostics.size(), 1U);
  EXPECT_NE(content.diagnostics[0].message.find("cut short"), std::string::npos);
}

} // namespace
} // namespace soil
