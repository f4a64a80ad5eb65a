// user_soil_file as a process: under input that never ends, each command
// that reads a user soil file is fed from a pipe that this test keeps
// writing to, and must stop reading of itself, end with its status and stay
// in bounded memory (only time enough to end at all is asked of it); and a
// signal that ends plot while it writes its file leaves no file of its own.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/silty_sand.h"

namespace soil::e2e {
namespace {

// The four commands that read a user soil file, standard input named last.
const std::vector<std::vector<std::string>> kReaders = {
    {"check"}, {"list"}, {"export", "--format", "csv"}, {"plot"}};

ChildOptions ToolCommand(const std::vector<std::string>& words, const std::string& limit) {
  ChildOptions options;
  options.command = {SOIL_TOOL_PATH};
  options.command.insert(options.command.end(), words.begin(), words.end());
  options.command.insert(options.command.end(), {"--max-preamble", limit, "-"});
  return options;
}

struct EndlessCase {
  const char* name;
  std::string start;     // typed first
  std::string generated; // then typed again and again
  int check_status;      // and the others' status: 2
  std::string told;      // by check on standard output, the others on standard error
};

TEST(ToolProcess, EndlessInputIsReadNoFurtherThanItsLimits) {
  if (!Target::Get().launcher.empty()) GTEST_SKIP() << "the native user_soil_file only";
  const std::string block = testing::SiltySandBlock();
  const std::string zeros(std::size_t{1} << 20, '\0');
  std::string errors; // lines that are errors, each of its own
  while (errors.size() < zeros.size())
    errors += "not a separator\r\n";
  const EndlessCase cases[] = {
      // No record line ever: the preamble's limit.
      {"zeros", "", zeros, 2,
       "user_soil_file: <stdin>: not a user soil file (no line has '!' in column 23 in its "
       "first 16 MiB; --max-preamble sets the limit)\n"},
      // The error limit, at its default.
      {"a block, then errors", block, errors, 1, "too many errors; stopping"},
      // A line that never ends after the first record line.
      {"a block, then zeros", block, zeros, 1,
       "a line longer than 1 MiB: the rest of the file is not read\n"},
  };
  constexpr std::uint64_t kMostTyped = std::uint64_t{8} << 30; // never reached
  for (const std::vector<std::string>& words : kReaders) {
    // What the command needs anyway: the same run on one block.
    const long baseline = RunProgram(block, ToolCommand(words, "16MiB")).peak_memory_kib;
    for (const EndlessCase& c : cases) {
      const std::string what = words[0] + ", " + c.name;
      Child child(ToolCommand(words, "16MiB"));
      std::uint64_t typed = 0;
      bool reading = child.Type(c.start);
      while (reading && typed < kMostTyped) {
        reading = child.Type(c.generated);
        typed += c.generated.size();
      }
      EXPECT_TRUE(child.WaitForEnd(std::chrono::minutes(2))) << what;
      ChildResult result = child.Finish();
      EXPECT_LT(typed, kMostTyped) << what << ": it kept reading";
      const bool check = words[0] == "check";
      EXPECT_EQ(result.exit_status, check ? c.check_status : 2) << what << "\n" << result.err;
      EXPECT_LT(result.peak_memory_kib, baseline + 16 * 1024) << what << ", at first " << baseline;
      const std::string& told = check && c.check_status != 2 ? result.out : result.err;
      EXPECT_NE(told.find(c.told), std::string::npos) << what << ":\n" << told;
    }
  }
}

// The names a folder holds, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// plot --out held (pause_at_fsync.cpp) once its new file beside the target
// is written whole and before it is renamed over the target: each signal
// that ends a run then ends it by that signal, the new file removed and the
// target as it was.
TEST(ToolProcess, ASignalWhilePlotWritesLeavesNoFileOfItsOwn) {
  if (!Target::Get().launcher.empty()) GTEST_SKIP() << "POSIX signals";
  std::string sanitizer_options = "verify_asan_link_order=0";
  if (const char* options = std::getenv("ASAN_OPTIONS"); options != nullptr)
    sanitizer_options = std::string(options) + ":" + sanitizer_options;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string what = "signal " + std::to_string(signal_number);
    TempDir dir;
    WriteFile(dir.File("soils.txt"), testing::SiltySandBlock());
    WriteFile(dir.File("out.svg"), "old\n");
    ChildOptions options;
    options.cwd = dir.path();
    options.command = {"env",
                       std::string("LD_PRELOAD=") + SOIL_PAUSE_AT_FSYNC,
                       "SOIL_PAUSE_MARK=" + dir.File("paused"),
                       "ASAN_OPTIONS=" + sanitizer_options,
                       SOIL_TOOL_PATH,
                       "plot",
                       "soils.txt",
                       "--out",
                       "out.svg"};
    Child child(options);
    for (int i = 0; i < 3000 && !std::filesystem::exists(dir.File("paused")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(dir.File("paused"))) << what << ": it never synced";
    std::vector<std::string> held = Names(dir.path());
    ASSERT_EQ(held.size(), 4u) << what << ": no new file beside the target";
    EXPECT_TRUE(held[1].starts_with("out.svg.")) << what << ": " << held[1];
    child.Signal(signal_number);
    ChildResult result = child.Finish();
    EXPECT_EQ(result.signal, signal_number) << what << ": exit status " << result.exit_status;
    EXPECT_EQ(result.err, "") << what;
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"out.svg", "paused", "soils.txt"}))
        << what;
    EXPECT_EQ(ReadFile(dir.File("out.svg")), "old\n") << what;
  }
}

} // namespace
} // namespace soil::e2e
