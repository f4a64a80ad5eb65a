// The built program as a process: interrupts, resource limits, two runs at
// once, refused access, a closed console. Each check compares the bytes of
// the file afterwards with the lines accepted before the fault. The same
// cases run the Windows program under Wine (see Target), where an interrupt
// is a console control event and names and paths follow Windows' rules.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/silty_sand.h"

namespace soil::e2e {
namespace {

const Target& kTarget = Target::Get();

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

// The first `count` lines of the block.
std::string FirstLines(std::size_t count) {
  std::vector<std::string> lines = SplitLines(Block());
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += lines[i];
  return text;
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

// A failure report on the user soil file, which is named by `path` as the
// program shows it.
std::string Report(int number, const std::string& text, const std::string& path) {
  return "severe (" + std::to_string(number) + "): " + text + ", unit 90, file " +
         kTarget.ShownPath(path) + "\r\n";
}

const std::string kNamePrompt = "\r\n Enter the file name where the data will be stored: \r\n";

std::string OpenFailureOutput(OpenFailure failure) {
  std::string code = std::to_string(static_cast<int>(failure));
  return kNamePrompt +
         " Error opening user soil file, error =" + std::string(3 - code.size(), ' ') + code +
         "\r\n";
}

struct InterruptCase {
  Interrupt kind;
  int status;
  const char* name;
};
const InterruptCase kInterrupts[] = {{Interrupt::kControlC, 130, "control-C"},
                                     {Interrupt::kControlBreak, 1, "control-BREAK"},
                                     {Interrupt::kWindowClose, 2, "window-CLOSE"}};

std::string InterruptReport(const InterruptCase& c) {
  return std::string("error (200): program aborting due to ") + c.name + " event\r\n";
}

TEST(Process, AnInterruptAtAPromptKeepsTheRecordsAccepted) {
  struct Prompt {
    const char* typed; // before the interrupt
    const char* shown; // what shows that the program waits at the question
    std::size_t lines; // in the file by then
    bool file;         // whether the file exists by then
  };
  const Prompt prompts[] = {
      {"", "Enter the file name", 0, false},
      {"soils.txt\nSM01\n", " For help enter 88.", 1, true},
      {"soils.txt\nSM01\n7\n1.49\n2.73\n", " Volume fraction of solids", 4, true},
  };
  for (const Prompt& p : prompts) {
    // The console shows what a run given the same replies and no more shows.
    TempDir reference_dir;
    const std::string shown = RunProgram(p.typed, In(reference_dir.path())).out;
    for (const InterruptCase& c : kInterrupts) {
      SCOPED_TRACE(std::string(c.name) + " at \"" + p.shown + "\"");
      TempDir dir;
      Child child(In(dir.path()));
      child.Type(p.typed);
      ASSERT_TRUE(child.WaitForOutput(p.shown));
      child.SendInterrupt(c.kind);
      // The interrupt alone ends the run: its input stays open until then,
      // since a console event reaches a program under Wine some time after
      // the sender has ended, and an end of input first is another ending.
      EXPECT_TRUE(child.WaitForEnd(std::chrono::seconds(20)));
      ChildResult result = child.Finish();
      EXPECT_EQ(result.exit_status, c.status);
      EXPECT_EQ(result.err, InterruptReport(c));
      EXPECT_EQ(result.out, shown);
      EXPECT_EQ(access(dir.File("soils.txt").c_str(), F_OK) == 0, p.file);
      EXPECT_EQ(ReadFile(dir.File("soils.txt")), FirstLines(p.lines));
    }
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
      child.SendInterrupt(c.kind);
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

TEST(Process, ACtrlZLineEndsTheInputOnceItsLineEndHasArrived) {
  // The input stays open: more may come, but the Ctrl-Z line is the end.
  for (const char* line_end : {"\n", "\r\n"}) {
    TempDir dir;
    Child child(In(dir.path()));
    child.Type(std::string("soils.txt\nSM01\n\x1a") + line_end);
    ASSERT_TRUE(child.WaitForEnd()) << "still waiting after a Ctrl-Z line";
    ChildResult result = child.Finish();
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.err, "severe (24): end-of-file during read, unit 5, file stdin\r\n");
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), FirstLines(1));
  }
}

TEST(Process, AFileSizeLimitAtEveryRecordKeepsWholeLines) {
  if (!kTarget.launcher.empty()) GTEST_SKIP() << "a file size limit is a POSIX resource limit";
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
      EXPECT_EQ(ReadFile(dir.File("soils.txt")), FirstLines(k)) << "limit " << limit;
    }
    before += static_cast<off_t>(lines[k].size());
  }
}

TEST(Process, TheReportNamesTheFileByItsCanonicalPath) {
  TempDir dir;
  mkdir(dir.File("sub").c_str(), 0777);
  symlink("/dev/full", dir.File("full-link").c_str());
  // From the run folder up to the root.
  std::string up;
  for (char c : dir.path())
    if (c == '/') up += "../";
  struct Case {
    std::string name;
    std::string windows_path; // Windows resolves no symbolic link
    bool windows_only = false;
  };
  const Case cases[] = {
      {"/dev/full", "/dev/full"},
      {up + "dev/full", "/dev/full"},
      {"./sub//../" + up + "dev//full", "/dev/full"},
      {"full-link", dir.File("full-link")},
      {"sub/../full-link", dir.File("full-link")},
      // A full path with the prefix that lifts Windows' length limit is
      // still shown in its plain form.
      {"\\\\?\\" + kTarget.ShownPath(dir.File("full-link")), dir.File("full-link"), true},
  };
  for (const Case& c : cases) {
    if (c.windows_only && !kTarget.windows) continue;
    ChildResult result = RunProgram(c.name + "\nSM01\n", In(dir.path()));
    EXPECT_EQ(result.exit_status, 3) << c.name;
    EXPECT_EQ(result.err,
              Report(38, "error during write", kTarget.windows ? c.windows_path : "/dev/full"))
        << c.name;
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
  EXPECT_EQ(second.out, OpenFailureOutput(OpenFailure::kOther));
  first.Type(MaterialReplies() + "2\n");
  ChildResult result = first.Finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("soils.txt")), Block());
}

TEST(Process, ASecondRunAppendsAfterASeparatorLine) {
  TempDir dir;
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(RunProgram(Replies(), In(dir.path())).exit_status, 0);
  EXPECT_EQ(ReadFile(dir.File("soils.txt")), Block() + "  \r\n" + Block());
}

TEST(Process, AnotherProgramMayReadTheOpenFile) {
  TempDir dir;
  Child child(In(dir.path()));
  child.Type("soils.txt\nSM01\n");
  ASSERT_TRUE(child.WaitForOutput(" For help enter 88."));
  std::string seen;
  if (kTarget.windows) {
    // A reader that lets the program go on writing, as copy does.
    std::vector<std::string> copy = kTarget.launcher;
    copy.insert(copy.end(), {"cmd", "/c", "copy", "soils.txt", "copied.txt"});
    RunCommand(copy, dir.path());
    seen = ReadFile(dir.File("copied.txt"));
  } else {
    seen = ReadFile(dir.File("soils.txt"));
  }
  EXPECT_EQ(seen, FirstLines(1));
  child.Type(MaterialReplies().substr(MaterialReplies().find('\n') + 1) + "2\n");
  EXPECT_EQ(child.Finish().exit_status, 0);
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    if (!kTarget.launcher.empty() && kTarget.nobody_launcher.empty())
      GTEST_SKIP() << "no launcher for the user nobody (SOIL_NOBODY_LAUNCHER)";
    // The build folder may be closed to other users: run a copy.
    program_ = bin_.File(kTarget.ImageName());
    WriteFile(program_, ReadFile(kTarget.program));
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
    ChildResult result = RunProgram(Replies(), Options(dir));
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.err, Report(47, "write to READONLY file", dir.File("soils.txt")));
    // A file that held something fails at once, at its separator line.
    if (!before.empty()) {
      EXPECT_EQ(result.out, kNamePrompt);
    }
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
    EXPECT_EQ(result.out, OpenFailureOutput(OpenFailure::kAccessDenied));
  }
}

TEST(Process, AClosedOrBrokenConsoleIsReported) {
  for (bool closed : {true, false}) {
    TempDir dir;
    ChildOptions options = In(dir.path());
    options.close_stdout = closed;
    options.stdout_broken = !closed;
    ChildResult result = RunProgram(Replies(), options);
    EXPECT_EQ(result.exit_status, 3) << (closed ? "closed" : "broken");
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
    EXPECT_EQ(result.out, kNamePrompt);
  }
  // With standard error closed, a failure report must not land in the file.
  {
    TempDir dir;
    ChildOptions options = In(dir.path());
    options.close_stderr = true;
    ChildResult result = RunProgram("soils.txt\nSM01\n7\nxyz\n", options);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), FirstLines(2));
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
  // Measured against a run that ends at the first question: what the
  // program needs anyway, and what a launcher or the sanitizers add to it.
  long baseline = 0;
  {
    TempDir dir;
    baseline = RunProgram("", In(dir.path())).peak_memory_kib;
  }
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
    EXPECT_EQ(ReadFile(dir.File("soils.txt")), FirstLines(c.records)) << c.name;
    EXPECT_LT(result.peak_memory_kib, baseline + 4 * 1024) << c.name << ", at first " << baseline;
  }
}

TEST(Process, FileNamesAreTakenAsTyped) {
  // What a typed name gives: the file made (its name as the file system
  // lists it), or the code of a failed open. Windows refuses some names
  // that POSIX takes, and reads the name in its code page.
  using Outcome = std::variant<std::string, OpenFailure>;
  struct Case {
    std::string typed;
    Outcome posix;
    Outcome windows;
  };
  const std::string longest(160, 'n');
  const Case cases[] = {
      {"  lead and trail  ", "lead and trail", "lead and trail"},
      {std::string(170, 'n'), longest, longest}, // the first 160 characters
      {"tab\there", "tab\there", OpenFailure::kInvalidName},
      {"'quoted' \"name\"", "'quoted' \"name\"", OpenFailure::kInvalidName},
      {"a<b.txt", "a<b.txt", OpenFailure::kInvalidName},
      {"a>b.txt", "a>b.txt", OpenFailure::kInvalidName},
      {"a|b.txt", "a|b.txt", OpenFailure::kInvalidName},
      {"a*b.txt", "a*b.txt", OpenFailure::kInvalidName},
      {"a?b.txt", "a?b.txt", OpenFailure::kInvalidName},
      {std::string("a\0b.txt", 7), OpenFailure::kInvalidName, OpenFailure::kInvalidName},
      {"", OpenFailure::kNotFound, OpenFailure::kNotFound},
      {"missing/soils.txt", OpenFailure::kNotFound, OpenFailure::kNotFound},
      {"missing\\soils.txt", "missing\\soils.txt", OpenFailure::kNotFound},
      {"Z:\\no-such-folder-anywhere\\soils.txt", "Z:\\no-such-folder-anywhere\\soils.txt",
       OpenFailure::kNotFound},
      {".", OpenFailure::kAccessDenied, OpenFailure::kAccessDenied},
      // Without a console the name is in the ANSI code page (1252 under
      // Wine): E9 is an e with an acute accent, stored in UTF-8.
      {"sol\xe9.txt", "sol\xe9.txt", "sol\xc3\xa9.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    TempDir dir;
    std::string replies = Replies();
    replies.replace(0, replies.find('\n'), c.typed);
    ChildResult result = RunProgram(replies, In(dir.path()));
    const Outcome& expected = kTarget.windows ? c.windows : c.posix;
    if (const auto* created = std::get_if<std::string>(&expected)) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(ReadFile(dir.File(*created)), Block());
    } else {
      EXPECT_EQ(result.exit_status, 3);
      EXPECT_EQ(result.out, OpenFailureOutput(std::get<OpenFailure>(expected)));
      EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a failed open leaves nothing";
    }
  }
}

} // namespace
} // namespace soil::e2e
