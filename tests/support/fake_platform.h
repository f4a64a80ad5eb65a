// In-memory console and file system, with failures to order, so the driver
// can be run whole and its failure paths checked without a broken disk; and
// with a record of every step the run makes, which the benchmarks replay.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/user_file.h"
#include "support/test_source.h"

namespace soil::testing {

/// One step of a run as the fakes see it.
struct FakeStep {
  enum class Kind { kWriteOut, kWriteErr, kOpen, kFileLine, kClose };
  Kind kind;
  std::string_view bytes; ///< what was written, or the name opened
  std::size_t input_read; ///< reply bytes delivered before the step
  bool input_ended;       ///< the replies had ended before the step
};

/// Called for every step, when set.
using StepObserver = std::function<void(const FakeStep&)>;

class FakeConsole final : public Console {
public:
  /// The replies are handed out in pieces of these sizes (see TestSource).
  explicit FakeConsole(std::string input, std::initializer_list<std::size_t> pieces = {3})
      : input_(std::move(input), pieces) {}

  SourceRead Read(std::span<char> buffer) override {
    if (interrupt_on_read_ && ++reads_ >= *interrupt_on_read_) {
      arrived_ = Interrupt::kControlC;
      return {0, SourceStatus::kInterrupted};
    }
    SourceRead got = input_.Read(buffer);
    if (got.status != SourceStatus::kData) ended_ = true;
    return got;
  }
  WriteResult WriteOut(std::string_view bytes) override {
    if (arrived_) return WriteResult::kInterrupted;
    if (fail_writes_) return WriteResult::kFailed;
    Observe(FakeStep::Kind::kWriteOut, bytes);
    out += bytes;
    ++writes;
    return WriteResult::kDone;
  }
  void WriteErr(std::string_view bytes) override {
    Observe(FakeStep::Kind::kWriteErr, bytes);
    err += bytes;
  }
  std::optional<Interrupt> PendingInterrupt() const override { return arrived_; }

  /// The n-th read of the input (from 1) reports control-C instead.
  void InterruptOnRead(int n) { interrupt_on_read_ = n; }
  void FailWrites() { fail_writes_ = true; }

  /// Tells `observer` of every step from now on, this console's and those
  /// of a file system given the same observer.
  void Observe(StepObserver observer) { observer_ = std::move(observer); }
  void Observe(FakeStep::Kind kind, std::string_view bytes) const {
    if (observer_) observer_({kind, bytes, input_.consumed(), ended_});
  }

  /// Reply bytes delivered so far, and whether the replies have ended.
  std::size_t input_read() const { return input_.consumed(); }
  bool input_ended() const { return ended_; }

  std::string out;
  std::string err;
  int writes = 0;

private:
  TestSource input_;
  std::optional<int> interrupt_on_read_;
  int reads_ = 0;
  bool fail_writes_ = false;
  bool ended_ = false;
  std::optional<Interrupt> arrived_;
  StepObserver observer_;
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
  FakeUserFile(FakeFileState& state, std::string path, const FakeConsole* console)
      : state_(state), path_(std::move(path)), console_(console) {
    state_.open = true;
  }
  Failure Append(std::string_view line) override {
    if (state_.fail_append && ++state_.appends >= *state_.fail_append) return state_.append_failure;
    if (console_ != nullptr) console_->Observe(FakeStep::Kind::kFileLine, line);
    state_.bytes += line;
    return Failure::kNone;
  }
  Failure Close() override {
    if (!state_.open) return Failure::kNone;
    if (console_ != nullptr) console_->Observe(FakeStep::Kind::kClose, {});
    state_.open = false;
    ++state_.closes;
    return state_.fail_close ? Failure::kCloseError : Failure::kNone;
  }
  const std::string& FullPath() const override { return path_; }

private:
  FakeFileState& state_;
  std::string path_;
  const FakeConsole* console_;
};

class FakeFileSystem final : public FileSystem {
public:
  OpenResult Open(std::string_view name) override {
    if (console_ != nullptr) console_->Observe(FakeStep::Kind::kOpen, name);
    opened_names.emplace_back(name);
    OpenResult result;
    if (open_failure != OpenFailure::kNone) {
      result.failure = open_failure;
      return result;
    }
    FakeFileState& state = files[std::string(name)];
    result.held_lines = !state.bytes.empty();
    result.file = std::make_unique<FakeUserFile>(state, folder + std::string(name), console_);
    return result;
  }

  /// Steps on the files are observed as steps of this console (see
  /// FakeConsole::Observe).
  void ObserveWith(const FakeConsole& console) { console_ = &console; }

  std::map<std::string, FakeFileState> files;
  std::vector<std::string> opened_names;
  OpenFailure open_failure = OpenFailure::kNone;
  /// What full paths start with: the folder the files are in.
  std::string folder = "/work/";

private:
  const FakeConsole* console_ = nullptr;
};

} // namespace soil::testing
