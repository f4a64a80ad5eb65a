// The whole dialogue against the in-memory console and file system: what
// reaches the file, when help is shown, and how every failure ends the run.
#include "US_soil_tools.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue/help_topics.h"
#include "support/fake_platform.h"
#include "support/silty_sand.h"

namespace soil {
namespace {

using testing::FakeConsole;
using testing::FakeFileSystem;

// The silty sand's 23 replies, and the block it gives: records and separator.
const std::vector<std::string> kSiltySand = testing::SiltySandReplyLines();
const std::string kSiltySandBlock = testing::SiltySandBlock();
const std::string kSeparator = "  \r\n";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

std::string Replies(const std::vector<std::vector<std::string>>& parts) {
  std::string text;
  for (const auto& part : parts)
    text += Lines(part);
  return text;
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

struct DriverRun {
  FakeConsole console;
  FakeFileSystem files;
  ExitStatus status = kExitSuccess;

  explicit DriverRun(std::string input) : console(std::move(input)) {}
  void Go() { status = MAKE_USER_SOIL_FILE(console, files); }
  const std::string& File() { return files.files["soils.txt"].bytes; }
};

TEST(Driver, OneMaterialOnANewFile) {
  DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"2"}}));
  run.Go();
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.File(), kSiltySandBlock);
  EXPECT_EQ(run.console.err, "");
  EXPECT_FALSE(run.files.files["soils.txt"].open);
  // One console write per message: file name, 23 questions, the notice and
  // the another-material question.
  EXPECT_EQ(run.console.writes, 26);
}

TEST(Driver, TwoMaterialsAndARunOnTheSameFileAgain) {
  DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"1"}, kSiltySand, {"2"}}));
  run.Go();
  const std::string block = kSiltySandBlock;
  EXPECT_EQ(run.File(), block + block);

  // A second run keeps every line and opens with a separator line.
  FakeConsole again(Replies({{"soils.txt"}, kSiltySand, {"2"}}));
  EXPECT_EQ(MAKE_USER_SOIL_FILE(again, run.files), kExitSuccess);
  EXPECT_EQ(run.File(), block + block + kSeparator + block);
}

TEST(Driver, TheFileNameIsTrimmedOfBlanksOnly) {
  DriverRun run(Replies({{"   my\tsoils 'x'.txt   "}, kSiltySand, {"2"}}));
  run.Go();
  ASSERT_EQ(run.files.opened_names.size(), 1U);
  EXPECT_EQ(run.files.opened_names[0], "my\tsoils 'x'.txt");
}

TEST(Driver, AnAllBlankNameReachesTheSystemEmpty) {
  DriverRun run(Lines({"    "}));
  run.files.open_failure = OpenFailure::kNotFound;
  run.Go();
  ASSERT_EQ(run.files.opened_names.size(), 1U);
  EXPECT_EQ(run.files.opened_names[0], "");
}

TEST(Driver, AFailedOpenShowsItsCodeAndEndsAsAFailure) {
  struct Case {
    OpenFailure failure;
    const char* shown;
  };
  for (Case c : {Case{OpenFailure::kNotFound, " 29"}, Case{OpenFailure::kAccessDenied, "  9"},
                 Case{OpenFailure::kInvalidName, " 43"}, Case{OpenFailure::kInvalidDevice, " 42"},
                 Case{OpenFailure::kOther, " 30"}}) {
    DriverRun run(Replies({{"missing/soils.txt"}, kSiltySand, {"2"}}));
    run.files.open_failure = c.failure;
    run.Go();
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.console.out, "\r\n Enter the file name where the data will be stored: \r\n"
                               " Error opening user soil file, error =" +
                                   std::string(c.shown) + "\r\n");
    EXPECT_EQ(run.console.err, "");
  }
}

TEST(Driver, OnlyExactlyOneAsksForAnotherMaterial) {
  const std::string block = kSiltySandBlock;
  struct Case {
    const char* reply;
    int materials;
  };
  for (Case c : {Case{"2", 1}, Case{"3", 1}, Case{"0", 1}, Case{"-7", 1}, Case{"88", 1},
                 Case{"true", 1}, Case{"1.9", 2}, Case{",", 2}}) {
    DriverRun run(Replies({{"soils.txt"}, kSiltySand, {c.reply}, kSiltySand, {"2"}}));
    run.Go();
    EXPECT_EQ(run.status, kExitSuccess) << c.reply;
    std::string expected;
    for (int i = 0; i < c.materials; ++i)
      expected += block;
    EXPECT_EQ(run.File(), expected) << c.reply;
  }
}

TEST(Driver, HelpIsShownAndTheQuestionAskedAgain) {
  std::vector<std::string> replies = kSiltySand;
  replies.insert(replies.begin() + 1, "88");        // classification help
  replies.insert(replies.begin() + 2, "88.9");      // read as 88: help again
  replies.insert(replies.begin() + 4, "8888");      // bulk density help
  replies.insert(replies.begin() + 5, "8.888E3");   // the same value
  replies.insert(replies.begin() + 6, "8888.0002"); // rounds to 8888.0
  replies.insert(replies.begin() + 7, ",");         // still 8888.0: help again
  DriverRun run(Replies({{"soils.txt"}, replies, {"2"}}));
  run.Go();
  EXPECT_EQ(run.File(), kSiltySandBlock); // no line for a help request
  EXPECT_EQ(Count(run.console.out, " The available USCS soil types are:  \r\n"), 2U);
  EXPECT_EQ(Count(run.console.out, " The Bulk density of dry materials"), 4U);
  EXPECT_EQ(Count(run.console.out, " Bulk density of dry material(g/cm^3)?....  "), 5U);
  EXPECT_EQ(Count(run.console.out, " numerical soil classification ?"), 3U);
}

TEST(Driver, SentinelsOfTheOtherKindAreStoredAsValues) {
  std::vector<std::string> replies = kSiltySand;
  replies[1] = "8888";    // a classification of 8888 is stored
  replies[2] = "88";      // a property of 88 is stored
  replies[3] = "8888.01"; // not 8888.0 in single precision
  DriverRun run(Replies({{"soils.txt"}, replies, {"2"}}));
  run.Go();
  EXPECT_NE(run.File().find("    ***               !soil type and class  \r\n"), std::string::npos);
  EXPECT_NE(run.File().find("     88.000           !bulk density"), std::string::npos);
  EXPECT_NE(run.File().find("   8888.010           !intrinsic density"), std::string::npos);
}

TEST(Driver, NullRepliesKeepTheSharedVariables) {
  std::vector<std::string> first = kSiltySand;
  first[0] = ","; // the name as at start-up: four NUL characters
  first[1] = ","; // the classification as at start-up: 0
  first[2] = ","; // the property as at start-up: 0.0
  first[3] = "2.5";
  first[4] = ","; // the preceding property's value
  std::vector<std::string> second = kSiltySand;
  second[0] = ",";
  second[2] = ","; // the last property of the previous material: 55
  DriverRun run(Replies({{"soils.txt"}, first, {"1"}, second, {"2"}}));
  run.Go();
  const std::string& file = run.File();
  EXPECT_EQ(file.substr(0, 4), std::string(4, '\0'));
  EXPECT_NE(file.find("      0               !soil type"), std::string::npos);
  EXPECT_NE(file.find("      0.000           !bulk density"), std::string::npos);
  EXPECT_NE(file.find("      2.500           !volume fraction"), std::string::npos);
  // Second block: the name of the first is kept, and 55 carries over.
  std::size_t second_block = file.find("\n  \r\n") + 5;
  EXPECT_EQ(file.substr(second_block, 4), std::string(4, '\0'));
  EXPECT_NE(file.find("     55.000           !bulk density", second_block), std::string::npos);
}

TEST(Driver, TheNoticeComesOncePerMaterialAfterTheClassification) {
  DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"1"}, kSiltySand, {"2"}}));
  run.Go();
  const std::string notice = "\r\n To get help for any entry enter 8888. If the \r\n"
                             "value is still unknown after getting help, enter 999.0 \r\n\r\n\r\n";
  EXPECT_EQ(Count(run.console.out, notice), 2U);
  std::size_t at = run.console.out.find(notice);
  EXPECT_LT(run.console.out.find(" For help enter 88. "), at);
  EXPECT_EQ(run.console.out.find(" Bulk density"), at + notice.size() + 2);
}

struct FailureCase {
  std::string name;
  std::string input;
  std::size_t records_kept; // complete records in the file afterwards
  std::string report;
};

TEST(Driver, AReplyFailureEndsTheRunKeepingEveryRecord) {
  std::vector<std::string> upto_five(kSiltySand.begin(), kSiltySand.begin() + 5);
  const FailureCase cases[] = {
      {"end at the file name", "", 0,
       "severe (24): end-of-file during read, unit 5, file stdin\r\n"},
      {"end after five records", Replies({{"soils.txt"}, upto_five}), 5,
       "severe (24): end-of-file during read, unit 5, file stdin\r\n"},
      {"Ctrl-Z line", Replies({{"soils.txt"}, upto_five, {"\x1a"}, {"1"}}), 5,
       "severe (24): end-of-file during read, unit 5, file stdin\r\n"},
      {"syntax", Replies({{"soils.txt"}, upto_five, {"1.2.3"}}), 5,
       "severe (59): list-directed I/O syntax error, unit 5, file stdin\r\n"},
      {"conversion", Replies({{"soils.txt"}, upto_five, {"1e39"}}), 5,
       "severe (64): input conversion error, unit 5, file stdin\r\n"},
      {"yes to another", Replies({{"soils.txt"}, kSiltySand, {"yes"}}), 23,
       "severe (59): list-directed I/O syntax error, unit 5, file stdin\r\n"},
  };
  for (const auto& c : cases) {
    DriverRun run(c.input);
    run.Go();
    EXPECT_EQ(run.status, kExitFailure) << c.name;
    EXPECT_EQ(run.console.err, c.report) << c.name;
    const std::string& file = run.File();
    EXPECT_EQ(Count(file, "\r\n"), c.records_kept + (c.records_kept == 23 ? 1 : 0)) << c.name;
    EXPECT_EQ(file, kSiltySandBlock.substr(0, file.size())) << c.name;
    EXPECT_FALSE(run.files.files["soils.txt"].open) << c.name;
  }
}

TEST(Driver, AFailedWriteIsReportedWithTheFilesFullPath) {
  for (Failure failure : {Failure::kWriteError, Failure::kWriteToReadOnly}) {
    for (int at : {1, 7, 23, 24}) {
      DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"2"}}));
      auto& state = run.files.files["soils.txt"];
      state.fail_append = at;
      state.append_failure = failure;
      run.Go();
      EXPECT_EQ(run.status, kExitFailure);
      EXPECT_EQ(run.console.err, FailureReport(failure, 90, "/work/soils.txt"));
      EXPECT_EQ(Count(state.bytes, "\r\n"), static_cast<std::size_t>(at - 1));
      EXPECT_EQ(state.closes, 1);
    }
  }
}

TEST(Driver, AFailedCloseIsReported) {
  DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"2"}}));
  run.files.files["soils.txt"].fail_close = true;
  run.Go();
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.console.err, "severe (28): CLOSE error, unit 90, file /work/soils.txt\r\n");
  EXPECT_EQ(run.File(), kSiltySandBlock);
}

TEST(Driver, AFailedConsoleWriteIsReported) {
  DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"2"}}));
  run.console.FailWrites();
  run.Go();
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.console.err, "severe (38): error during write, unit 6, file stdout\r\n");
}

TEST(Driver, AnInterruptEndsTheRunKeepingEveryRecord) {
  // Input delivered 3 bytes a read: the interrupt lands mid-material.
  DriverRun run(Replies({{"soils.txt"}, kSiltySand, {"2"}}));
  run.console.InterruptOnRead(20);
  run.Go();
  EXPECT_EQ(run.status, kExitControlC);
  EXPECT_EQ(run.console.err, "error (200): program aborting due to control-C event\r\n");
  const std::string& file = run.File();
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(file, kSiltySandBlock.substr(0, file.size()));
  EXPECT_EQ(file.back(), '\n');
  EXPECT_FALSE(run.files.files["soils.txt"].open);
}

TEST(Help, TopicsAndTheirShape) {
  EXPECT_EQ(Count(HelpMessage(1), "\n"), 47U);
  EXPECT_EQ(HelpMessage(2), "\n The Bulk density of dry materials is the mass per total volume "
                            "(g/cm^3). \n (Example silty-sand = 1.49)\n\n");
  EXPECT_EQ(HelpMessage(0), "\n No help available.\n\n");
  for (int topic : {-1, 23, 88, 8888})
    EXPECT_EQ(HelpMessage(topic), "") << topic;
  for (int topic = 0; topic < kHelpTopicCount; ++topic) {
    std::string message = HelpMessage(topic);
    EXPECT_EQ(message.substr(0, 1), "\n");
    EXPECT_EQ(message.substr(message.size() - 2), "\n\n") << topic;
  }
}

} // namespace
} // namespace soil
