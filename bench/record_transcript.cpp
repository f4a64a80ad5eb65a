// record_transcript TRANSCRIPT < REPLIES
//
// Runs the program's dialogue on the replies read from standard input, on
// the fake console and file system of the tests, and writes down each step
// in TRANSCRIPT: how many reply bytes had been read before it, and the exact
// bytes of every console message and file line. Nothing is written to the
// user soil file itself. Exits with the status the program would have.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "US_soil_tools.h"
#include "support/fake_platform.h"
#include "transcript.h"

namespace soil::bench {
namespace {

using testing::FakeStep;

class Recorder {
public:
  explicit Recorder(std::FILE* out) : out_(out) {
    std::fwrite(kTranscriptMagic, 1, sizeof kTranscriptMagic, out_);
  }

  void Step(StepKind kind, std::uint64_t delivered, bool at_end, std::string_view bytes = {},
            std::uint32_t length = 0) {
    if (at_end && !end_written_) {
      // The read that found the end came before this step.
      end_written_ = true;
      Step(StepKind::kReadToEnd, delivered, true);
    }
    StepHead head{delivered, kind,
                  bytes.empty() ? length : static_cast<std::uint32_t>(bytes.size())};
    std::fwrite(&head, sizeof head, 1, out_);
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
  }

  void Step(const FakeStep& step) {
    Step(KindOf(step.kind), step.input_read, step.input_ended, step.bytes,
         step.kind == FakeStep::Kind::kOpen ? static_cast<std::uint32_t>(step.bytes.size()) : 0);
  }

private:
  static StepKind KindOf(FakeStep::Kind kind) {
    switch (kind) {
    case FakeStep::Kind::kWriteOut:
      return StepKind::kWriteOut;
    case FakeStep::Kind::kWriteErr:
      return StepKind::kWriteErr;
    case FakeStep::Kind::kOpen:
      return StepKind::kOpen;
    case FakeStep::Kind::kFileLine:
      return StepKind::kFileLine;
    case FakeStep::Kind::kClose:
      break;
    }
    return StepKind::kClose;
  }

  std::FILE* out_;
  bool end_written_ = false;
};

std::string ReadAll(std::FILE* in) {
  std::string bytes;
  char block[64 * 1024];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
    bytes.append(block, n);
  return bytes;
}

} // namespace
} // namespace soil::bench

int main(int argc, char** argv) {
  using namespace soil::bench;
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_transcript TRANSCRIPT < REPLIES\n");
    return 64;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 66;
  }
  Recorder recorder(out);
  // Each read delivers as much as the program asks for, as a reply file does.
  soil::testing::FakeConsole console(ReadAll(stdin), {soil::testing::TestSource::kWhole});
  soil::testing::FakeFileSystem files;
  std::error_code ignored;
  files.folder = std::filesystem::current_path(ignored).string() + "/";
  files.ObserveWith(console);
  console.Observe([&](const FakeStep& step) {
    if (step.kind == FakeStep::Kind::kOpen) {
      // The program adds a separator line to a file that holds something.
      std::string name(step.bytes);
      std::error_code error;
      if (std::filesystem::file_size(name, error) > 0 && !error) files.files[name].bytes = "held";
    }
    recorder.Step(step);
  });
  int status = soil::MAKE_USER_SOIL_FILE(console, files);
  // The exit is the last step, after the end of the replies if they ended.
  recorder.Step(StepKind::kExit, console.input_read(), console.input_ended(), {},
                static_cast<std::uint32_t>(status));
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 74;
  }
  return status;
}
