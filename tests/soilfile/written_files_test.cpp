// Every user soil file that a complete run of make_user_soil_file wrote in
// the end-to-end cases (earlier content, LF-only lines and a last line
// without line end among them) reads without an error, and exports exactly
// the values its records show.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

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

// A printf format of the case tables as the bytes it writes: \n, \r, \\ and
// octal escapes.
std::string Unescaped(std::string_view format) {
  std::string bytes;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '\\' || i + 1 == format.size()) {
      bytes += format[i];
      continue;
    }
    char c = format[++i];
    if (c == 'n') {
      bytes += '\n';
    } else if (c == 'r') {
      bytes += '\r';
    } else if (c >= '0' && c <= '7') {
      int value = 0;
      for (int digits = 0; digits < 3 && i < format.size() && format[i] >= '0' && format[i] <= '7';
           ++digits, ++i)
        value = value * 8 + (format[i] - '0');
      --i;
      bytes += static_cast<char>(value);
    } else {
      bytes += c;
    }
  }
  return bytes;
}

struct WrittenFile {
  std::string name;
  std::string bytes;
};

// Every file a case run leaves when it ends with status 0: each case's
// expected file, and each of its variants' (cases/*/variants), which is the
// case's file after the earlier content that the variant's row gives.
std::vector<WrittenFile> CompleteRunFiles() {
  const fs::path cases = fs::path(SOIL_SOURCE_DIR) / "tests" / "make_user_soil_file" / "cases";
  std::vector<WrittenFile> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(cases)) {
    const fs::path file = entry.path() / "expected-file";
    if (!fs::exists(file) || ReadBytes(entry.path() / "expected-status").rfind('0', 0) != 0)
      continue;
    const std::string name = entry.path().filename().string();
    const std::string bytes = ReadBytes(file);
    files.push_back({name, bytes});
    std::istringstream variants(ReadBytes(entry.path() / "variants"));
    for (std::string row; std::getline(variants, row);) {
      if (row.empty() || row.front() == '#') continue;
      std::vector<std::string> fields;
      std::istringstream cells(row);
      for (std::string cell; std::getline(cells, cell, '|');)
        fields.push_back(cell);
      fields.resize(5);
      files.push_back({name + "." + fields[0], Unescaped(fields[4]) + bytes});
    }
  }
  return files;
}

TEST(WrittenFiles, CompleteRunsReadCleanAndExportTheirValues) {
  std::vector<WrittenFile> files = CompleteRunFiles();
  for (const WrittenFile& file : files) {
    MaterialChecks checks;
    SoilFileContent content = ReadSoilFile(file.bytes, &checks);
    ASSERT_TRUE(content.saw_record_line) << file.name;
    for (const Diagnostic& d : content.diagnostics)
      EXPECT_NE(d.severity, Severity::kError) << file.name << ":" << d.line << ": " << d.message;
    std::string csv = CsvHeader();
    for (const Material& material : content.materials)
      AppendCsvRow(csv, material, {});
    EXPECT_EQ(test::ExportRoundTripProblems(file.bytes, csv), "") << file.name;
  }
  // The cases with earlier content, LF-only lines and no final line end
  // among them.
  EXPECT_GE(files.size(), 12U);
  for (std::string_view variant :
       {"example-silty-sand.lf-only-file", "example-silty-sand.no-final-line-end",
        "example-silty-sand.one-line-file"})
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const WrittenFile& f) {
      return f.name == variant;
    })) << variant;
}

TEST(WrittenFiles, InterruptedRunsLeaveABlockCutShort) {
  const fs::path file = fs::path(SOIL_SOURCE_DIR) / "tests" / "make_user_soil_file" / "cases" /
                        "end-mid-material" / "expected-file";
  SoilFileContent content = ReadSoilFile(ReadBytes(file));
  ASSERT_EQ(content.materials.size(), 1U);
  EXPECT_TRUE(content.materials[0].has_errors);
  ASSERT_EQ(content.diagnostics.size(), 1U);
  EXPECT_NE(content.diagnostics[0].message.find("cut short"), std::string::npos);
}

} // namespace
} // namespace soil
