// The built program as a process: interrupts, resource limits, two runs at
// once, refused access, a closed console. Each check compares the bytes of
// the file afterwards with the lines accepted before the fault.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "support/silty_sand.h"

namespace soil::e2e {
namespace {

ChildOptions In(const std::string& folder) {
  ChildOptions options;
  options.cwd = folder;
  return options;
}

// One silty sand: its replies (file name first, 2 last) and its 24 lines.
std::string Replies() {
  return testing::SiltySandSession("soils.txt");
}
std::string Block() {
  return testing::SiltySandBlock();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end + 2 - start));
  return lines;
}

// The replies without the file name and the final answer.
std::string MaterialReplies() {
  return testing::SiltySandReplies();
}

// Many materials: each followed by 1, the last by 2.
std::string ManyMaterials(int count) {
  std::string input = "soils.txt\n";
  for (int i = 0; i < count; ++i)
    input += MaterialReplies() + (i + 1 < count ? "1\n" : "2\n");
  return input;
}

// True when `file` is whole lines, each the line of that place in a run of
// blocks of the silty sand.
::testing::AssertionResult IsWholeLinesOfBlocks(const std::string& file) {
  const std::string block = Block();
  for (std::size_t at = 0; at < file.size(); at += block.size()) {
    std::string part = file.substr(at, block.size());
    if (part != block.substr(0, part.size()))
      return ::testing::AssertionFailure() << "differs in the block at byte " << at;
  }
  if (!file.empty() && file.substr(file.size() - 2) != "\r\n")
    return ::testing::AssertionFailure() << "ends inside a line";
  return ::testing::AssertionSuccess();
}

std::string Report(int number, const std::string& text, const std::string& path) {
  return "severe (" + std::to_string(number) + "): " + text + ", unit 90, file " + path + "\r\n";
}

struct InterruptCase {
  int signal_number;
  int status;
  const char* name;
};
const InterruptCase kInterrupts[] = {
    {SIGINT, 130, "control-C"}, {SIGQUIT, 1, "control-BREAK"}, {SIGHUP, 2, "window-CLOSE"}};

std::string InterruptReport(const InterruptCase& c) {
  return std::string("error (200): program aborting due to ") + c.name + " event\r\n";
}

TEST(Process, AnInterruptAtAPromptKeepsTheRecordsAccepted) {
  for (const InterruptCase& c : kInterrupts) {
    TempDir dir;
    Child child(In(dir.path()));
    child.Type("soils.txt\nSM01\n7\n1.49\n2.73\n");
    ASSERT_TRUE(child.WaitForOutput(" Volume fraction of solids"));
    child.Signal(c.signal_number);
    ChildResult result = child.Finish();
    EXPECT_EQ(result.exit_status, c.status) << c.name;
    EXPECT_EQ(result.err, InterruptReport(c));
    std::vector<std::string> lines = SplitLines(Block());
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), lines[0] + lines[1] + lines[2] + lines[3]);
  }
}

TEST(Process, InterruptsAtRandomMomentsOfALongPipedRun) {
  const std::string input = ManyMaterials(400);
  std::mt19937 random(20261222);
  int interrupted = 0;
  // A soak run sets SOIL_INTERRUPT_RUNS to thousands.
  const char* runs_setting = std::getenv("SOIL_INTERRUPT_RUNS");
  const int runs = runs_setting != nullptr ? std::atoi(runs_setting) : 60;
  for (int run = 0; run < runs; ++run) {
    const InterruptCase& c = kInterrupts[random() % 3];
    auto delay = std::chrono::microseconds(random() % 30000);
    TempDir dir;
    Child child(In(dir.path()));
    // Until its first prompt the program may not have its handlers yet.
    ASSERT_TRUE(child.WaitForOutput(" Enter the file name"));
    std::thread sender([&] {
      std::this_thread::sleep_for(delay);
      child.Signal(c.signal_number);
    });
    child.Type(input);
    sender.join(); // the child is not reaped before Finish, so its pid stays its own
    ChildResult result = child.Finish();
    std::string file = ReadFile(dir.File("soils.txt"));
    EXPECT_TRUE(IsWholeLinesOfBlocks(file)) << c.name << " after " << delay.count() << " us";
    if (result.exit_status == 0) {
      EXPECT_EQ(file.size(), 400 * Block().size());
      continue;
    }
    ++interrupted;
    EXPECT_EQ(result.exit_status, c.status) << c.name;
    EXPECT_EQ(result.err, InterruptReport(c));
  }
  EXPECT_GT(interrupted, 0);
}

TEST(Process, AFileSizeLimitAtEveryRecordKeepsWholeLines) {
  const std::vector<std::string> lines = SplitLines(Block());
  off_t before = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // At the line's start, and one byte into it.
    for (off_t limit : {before, before + 1}) {
      TempDir dir;
      ChildOptions options = In(dir.path());
      options.file_size_limit = limit;
      ChildResult result = RunProgram(Replies(), options);
      EXPECT_EQ(result.exit_status, 3) << "limit " << limit;
      EXPECT_EQ(result.err, Report(38, "error during write", dir.File("soils.txt")));
      std::string expected;
      for (std::size_t i = 0; i < k; ++i)
        expected += lines[i];
      EXPECT_EQ(ReadFile(dir.File("soils.txt")), expected) << "limit " << limit;
    }
    before += static_cast<off_t>(lines[k].size());
  }
}

TEST(Process, AFullDeviceFailsTheFirstRecord) {
  TempDir dir;
  ChildResult result = RunProgram("/dev/full\nSM01\n", In(dir.path()));
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.err, Report(38, "error during write", "/dev/full"));
}

TEST(Process, TheReportNamesTheFileByItsCanonicalPath) {
  TempDir dir;
  mkdir(dir.File("sub").c_str(), 0777);
  symlink("/dev/full", dir.File("full-link").c_str());
  // From the run folder up to the root.
  std::string up;
  for (char c : dir.path())
    if (c == '/') up += "../";
  for (const std::string& name :
       {up + "dev/full", "./sub//.." + std::string("/") + up + "dev//full",
        std::string("full-link"), std::string("sub/../full-link")}) {
    ChildResult result = RunProgram(name + "\nSM01\n", In(dir.path()));
    EXPECT_EQ(result.exit_status, 3) << name;
    EXPECT_EQ(result.err, Report(38, "error during write", "/dev/full")) << name;
  }
}

TEST(Process, AFullFileSystemKeepsWholeLines) {
  TempDir dir;
  std::string mount_point = dir.File("small");
  mkdir(mount_point.c_str(), 0777);
  if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=4k") != 0)
    GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
  ChildResult result = RunProgram(ManyMaterials(10), In(mount_point));
  std::string file = ReadFile(mount_point + "/soils.txt");
  umount(mount_point.c_str());
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.err, Report(38, "error during write", mount_point + "/soils.txt"));
  EXPECT_GT(file.size(), 0U);
  EXPECT_LE(file.size(), 4096U);
  EXPECT_TRUE(IsWholeLinesOfBlocks(file));
}

TEST(Process, ASecondRunOnTheSameFileIsRefused) {
  TempDir dir;
  Child first(In(dir.path()));
  first.Type("soils.txt\n");
  ASSERT_TRUE(first.WaitForOutput(" Enter the new soil material name."));
  ChildResult second = RunProgram(Replies(), In(dir.path()));
  EXPECT_EQ(second.exit_status, 3);
  EXPECT_EQ(second.out, "\r\n Enter the file name where the data will be stored: \r\n"
                        " Error opening user soil file, error = 30\r\n");
  first.Type(MaterialReplies() + "2\n");
  ChildResult result = first.Finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("soils.txt")), Block());
}

TEST(Process, EachAnswerReachesTheFileBeforeTheNextIsTyped) {
  TempDir dir;
  Child child(In(dir.path()));
  std::string replies = Replies();
  std::vector<std::string> lines = SplitLines(Block());
  std::size_t at = replies.find('\n') + 1;
  child.Type(replies.substr(0, at));
  std::string expected;
  for (std::size_t k = 0; k < 23; ++k) {
    std::size_t end = replies.find('\n', at) + 1;
    child.Type(replies.substr(at, end - at));
    at = end;
    expected += lines[k];
    if (k == 22) expected += lines[23]; // the separator follows the last record at once
    // The record is in the file while the program waits for the next line.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadFile(dir.File("soils.txt")) != expected &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(ReadFile(dir.File("soils.txt")), expected) << "after reply " << k + 1;
  }
  child.Type("2\n");
  EXPECT_EQ(child.Finish().exit_status, 0);
}

class AsNobody : public ::testing::Test {
protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    // The build folder may be closed to other users: run a copy.
    program_ = bin_.File("make_user_soil_file");
    WriteFile(program_, ReadFile(ProgramPath()));
    chmod(program_.c_str(), 0755);
  }
  ChildOptions Options(const TempDir& dir) const {
    ChildOptions options = In(dir.path());
    options.program = program_;
    options.as_nobody = true;
    return options;
  }

private:
  TempDir bin_;
  std::string program_;
};

TEST_F(AsNobody, AReadOnlyFileIsLeftUnchanged) {
  for (const std::string& before : {std::string("abc\r\n"), std::string()}) {
    TempDir dir;
    WriteFile(dir.File("soils.txt"), before);
    chmod(dir.File("soils.txt").c_str(), 0444);
    ChildOptions options = Options(dir);
    ChildResult result = RunProgram(Replies(), options);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.err, Report(47, "write to READONLY file", dir.File("soils.txt")));
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), before);
  }
}

TEST_F(AsNobody, RefusedAccessShowsCode9) {
  // A file that may not even be read; a new file in a folder that may not be
  // written (the retry for reading only finds no file).
  const std::function<void(const TempDir&)> refusals[] = {
      [](const TempDir& dir) {
        WriteFile(dir.File("soils.txt"), "abc\r\n");
        chmod(dir.File("soils.txt").c_str(), 0000);
      },
      [](const TempDir& dir) { chmod(dir.path().c_str(), 0555); },
  };
  for (const auto& refuse : refusals) {
    TempDir dir;
    refuse(dir);
    ChildResult result = RunProgram(Replies(), Options(dir));
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.out, "\r\n Enter the file name where the data will be stored: \r\n"
                          " Error opening user soil file, error =  9\r\n");
  }
}

TEST(Process, AClosedOrBrokenConsoleIsReported) {
  for (bool closed : {true, false}) {
    TempDir dir;
    ChildOptions options = In(dir.path());
    options.close_stdout = closed;
    options.stdout_broken = !closed;
    ChildResult result = RunProgram(Replies(), options);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.err, "severe (38): error during write, unit 6, file stdout\r\n");
  }
}

TEST(Process, AClosedStandardStreamIsNeverTakenByTheFile) {
  // Closed input is the end of input, not a wait on some other file.
  {
    TempDir dir;
    ChildOptions options = In(dir.path());
    options.close_stdin = true;
    ChildResult result = RunProgram("", options);
    EXPECT_EQ(result.exit_status, 3);
  }
  // With standard error closed, a failure report must not land in the file.
  {
    TempDir dir;
    ChildOptions options = In(dir.path());
    options.close_stderr = true;
    ChildResult result = RunProgram("soils.txt\nSM01\n7\nxyz\n", options);
    EXPECT_EQ(result.exit_status, 3);
    std::vector<std::string> lines = SplitLines(Block());
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), lines[0] + lines[1]);
  }
}

TEST(Process, MemoryStaysBoundedForHugeLines) {
  struct Case {
    const char* name;
    std::string before; // typed before the huge run of `fill`
    char fill;
    int mebibytes;
    std::string after;
    std::size_t records; // in the file afterwards
  };
  const Case cases[] = {
      // A valid name followed on its line by 1 GiB.
      {"long line", "soils.txt\nSM01 ", 'x', 1024, "\n7\n1.49\n", 3},
      // A quoted name left open over 256 Mi empty lines until the end of
      // input (a longer name would be refused as too long).
      {"open quote", "soils.txt\n'ab", '\n', 256, "", 0},
  };
  const std::vector<std::string> lines = SplitLines(Block());
  for (const Case& c : cases) {
    const std::string chunk(1 << 20, c.fill);
    TempDir dir;
    Child child(In(dir.path()));
    child.Type(c.before);
    for (int i = 0; i < c.mebibytes; ++i)
      child.Type(chunk);
    child.Type(c.after);
    ChildResult result = child.Finish();
    EXPECT_EQ(result.exit_status, 3) << c.name;
    EXPECT_EQ(result.err, "severe (24): end-of-file during read, unit 5, file stdin\r\n");
    std::string expected;
    for (std::size_t i = 0; i < c.records; ++i)
      expected += lines[i];
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), expected) << c.name;
    EXPECT_LT(result.peak_memory_kib, 8 * 1024) << c.name;
  }
}

TEST(Process, FileNamesAreTakenAsTyped) {
  struct Case {
    std::string typed;
    std::string created;
  };
  const Case cases[] = {
      {"  lead and trail  ", "lead and trail"},
      {"tab\there", "tab\there"},
      {"'quoted' \"name\"", "'quoted' \"name\""},
      {std::string(170, 'n'), std::string(160, 'n')}, // the first 160 characters
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string replies = Replies();
    replies.replace(0, replies.find('\n'), c.typed);
    ChildResult result = RunProgram(replies, In(dir.path()));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ReadFile(dir.File(c.created)), Block()) << c.typed;
  }
}

} // namespace
} // namespace soil::e2e
