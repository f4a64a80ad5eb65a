// Blocks as the program writes them read at once and line by line, and at
// once with each speed trick off and by each code of the block match: the
// same numbers, names and diagnostics, on the files of the end-to-end cases
// and on the fuzzer's corpus, read alone and with the checks.
#include "soilfile/read_paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "soilfile/soil_file_text.h"

namespace soil {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<fs::path> Files() {
  const fs::path source(SOIL_SOURCE_DIR);
  std::vector<fs::path> files;
  for (const auto& entry :
       fs::directory_iterator(source / "fuzz" / "corpus" / "soil_file_reader_fuzzer"))
    files.push_back(entry.path());
  for (const auto& entry :
       fs::directory_iterator(source / "tests" / "make_user_soil_file" / "cases"))
    for (std::string_view name : {"expected-file", "file-before"})
      if (fs::exists(entry.path() / name)) files.push_back(entry.path() / name);
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ReadPaths, WholeBlocksReadAsLineByLine) {
  std::vector<fs::path> files = Files();
  ASSERT_GE(files.size(), 14U);
  std::size_t materials = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = Bytes(file);
    materials += test::ReadBothWays(bytes).materials.size();
    test::ReadBothWays(bytes, true);
    // Twice over, so that the second copy of each block follows one read.
    test::ReadBothWays(bytes + bytes);
  }
  EXPECT_GT(materials, 10U);
}

TEST(ReadPaths, AGoodBlockAfterEachBrokenOne) {
  // A block read at once after one read line by line, and the reverse: the
  // state one leaves is the state the other starts from.
  const std::string good = test::Block(test::SiltySand());
  std::vector<std::string> lines = test::SplitLines(good);
  for (std::size_t broken = 0; broken < lines.size(); ++broken) {
    std::vector<std::string> edited = lines;
    edited[broken].insert(0, "x");
    const std::string file = good + test::JoinLines(edited) + good + good;
    SCOPED_TRACE(broken);
    test::ReadBothWays(file, true);
  }
}

} // namespace
} // namespace soil
