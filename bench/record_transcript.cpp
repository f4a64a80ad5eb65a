// record_transcript TRANSCRIPT < REPLIES
//
// Runs the program's dialogue on the replies read from standard input, with
// a console and a file system that do nothing but write down each step in
// TRANSCRIPT: how many reply bytes had been read before it, and the exact
// bytes of every console message and file line. Nothing is written to the
// user soil file itself. Exits with the status the program would have.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "US_soil_tools.h"
#include "transcript.h"

namespace soil::bench {
namespace {

class Recorder {
public:
  explicit Recorder(std::FILE* out) : out_(out) {
    std::fwrite(kTranscriptMagic, 1, sizeof kTranscriptMagic, out_);
  }

  void Step(StepKind kind, std::string_view bytes = {}, std::uint32_t length = 0) {
    if (at_end && !end_written_) {
      // The read that found the end came before this step.
      end_written_ = true;
      Step(StepKind::kReadToEnd);
    }
    StepHead head{delivered, kind,
                  bytes.empty() ? length : static_cast<std::uint32_t>(bytes.size())};
    std::fwrite(&head, sizeof head, 1, out_);
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
  }

  std::uint64_t delivered = 0; // reply bytes read so far
  bool at_end = false;         // the replies have ended

private:
  std::FILE* out_;
  bool end_written_ = false;
};

class RecordingConsole final : public Console {
public:
  explicit RecordingConsole(Recorder& recorder) : recorder_(recorder) {}

  SourceRead Read(std::span<char> buffer) override {
    for (;;) {
      ssize_t n = read(0, buffer.data(), buffer.size());
      if (n > 0) {
        recorder_.delivered += static_cast<std::uint64_t>(n);
        return {static_cast<std::size_t>(n), SourceStatus::kData};
      }
      if (n < 0 && errno == EINTR) continue;
      recorder_.at_end = true;
      return {0, SourceStatus::kEnd};
    }
  }

  WriteResult WriteOut(std::string_view bytes) override {
    recorder_.Step(StepKind::kWriteOut, bytes);
    return WriteResult::kDone;
  }

  void WriteErr(std::string_view bytes) override { recorder_.Step(StepKind::kWriteErr, bytes); }

  std::optional<Interrupt> PendingInterrupt() const override { return std::nullopt; }

private:
  Recorder& recorder_;
};

class RecordingFile final : public UserFile {
public:
  RecordingFile(Recorder& recorder, std::string full_path)
      : recorder_(recorder), full_path_(std::move(full_path)) {}

  Failure Append(std::string_view line) override {
    recorder_.Step(StepKind::kFileLine, line);
    return Failure::kNone;
  }

  Failure Close() override {
    if (!closed_) recorder_.Step(StepKind::kClose);
    closed_ = true;
    return Failure::kNone;
  }

  const std::string& FullPath() const override { return full_path_; }

private:
  Recorder& recorder_;
  std::string full_path_;
  bool closed_ = false;
};

// Opens nothing; tells whether the named file exists and holds something,
// as the program's open would find it.
class RecordingFileSystem final : public FileSystem {
public:
  explicit RecordingFileSystem(Recorder& recorder) : recorder_(recorder) {}

  OpenResult Open(std::string_view name) override {
    recorder_.Step(StepKind::kOpen, name, 0);
    std::string path(name);
    OpenResult result;
    struct stat info {};
    result.held_lines = stat(path.c_str(), &info) == 0 && info.st_size > 0;
    if (!path.empty() && path.front() != '/') {
      char cwd[PATH_MAX];
      if (getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
    }
    result.file = std::make_unique<RecordingFile>(recorder_, path);
    return result;
  }

private:
  Recorder& recorder_;
};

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
  RecordingConsole console(recorder);
  RecordingFileSystem files(recorder);
  int status = soil::MAKE_USER_SOIL_FILE(console, files);
  recorder.Step(StepKind::kExit, {}, static_cast<std::uint32_t>(status));
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 74;
  }
  return status;
}
