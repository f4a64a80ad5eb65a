// In-memory console and file system, with failures to order, so the driver
// can be run whole and its failure paths checked without a broken disk.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/user_file.h"
#include "support/test_source.h"

namespace soil::testing {

class FakeConsole final : public Console {
public:
  explicit FakeConsole(std::string input) : input_(std::move(input), {3}) {}

  SourceRead Read(std::span<char> buffer) override {
    if (interrupt_on_read_ && ++reads_ >= *interrupt_on_read_) {
      arrived_ = Interrupt::kControlC;
      return {0, SourceStatus::kInterrupted};
    }
    return input_.Read(buffer);
  }
  WriteResult WriteOut(std::string_view bytes) override {
    if (arrived_) return WriteResult::kInterrupted;
    if (fail_writes_) return WriteResult::kFailed;
    out += bytes;
    ++writes;
    return WriteResult::kDone;
  }
  void WriteErr(std::string_view bytes) override { err += bytes; }
  std::optional<Interrupt> PendingInterrupt() const override { return arrived_; }

  /// The n-th read of the input (from 1) reports control-C instead.
  void InterruptOnRead(int n) { interrupt_on_read_ = n; }
  void FailWrites() { fail_writes_ = true; }

  std::string out;
  std::string err;
  int writes = 0;

private:
  TestSource input_;
  std::optional<int> interrupt_on_read_;
  int reads_ = 0;
  bool fail_writes_ = false;
  std::optional<Interrupt> arrived_;
};

/// One file's bytes, and the failures to report.
struct FakeFileState {
  std::string bytes;
  bool open = false;
  int appends = 0;
  std::optional<int> fail_append; ///< the n-th append (from 1) fails
  Failure append_failure = Failure::kWriteError;
  bool fail_close = false;
  int closes = 0;
};

class FakeUserFile final : public UserFile {
public:
  FakeUserFile(FakeFileState& state, std::string path) : state_(state), path_(std::move(path)) {
    state_.open = true;
  }
  Failure Append(std::string_view line) override {
    if (state_.fail_append && ++state_.appends >= *state_.fail_append) return state_.append_failure;
    state_.bytes += line;
    return Failure::kNone;
  }
  Failure Close() override {
    if (!state_.open) return Failure::kNone;
    state_.open = false;
    ++state_.closes;
    return state_.fail_close ? Failure::kCloseError : Failure::kNone;
  }
  const std::string& FullPath() const override { return path_; }

private:
  FakeFileState& state_;
  std::string path_;
};

class FakeFileSystem final : public FileSystem {
public:
  OpenResult Open(std::string_view name) override {
    opened_names.emplace_back(name);
    OpenResult result;
    if (open_failure != OpenFailure::kNone) {
      result.failure = open_failure;
      return result;
    }
    FakeFileState& state = files[std::string(name)];
    result.held_lines = !state.bytes.empty();
    result.file = std::make_unique<FakeUserFile>(state, "/work/" + std::string(name));
    return result;
  }

  std::map<std::string, FakeFileState> files;
  std::vector<std::string> opened_names;
  OpenFailure open_failure = OpenFailure::kNone;
};

} // namespace soil::testing
