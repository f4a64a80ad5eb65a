#include "dialogue/session.h"

namespace soil {

namespace {
constexpr std::string_view kConsoleInputName = "stdin";
constexpr std::string_view kConsoleOutputName = "stdout";

Stop ChannelStop(Failure failure, int unit, std::string_view name) {
  return ChannelFailure{failure, unit, std::string(name)};
}
} // namespace

Session::Session(Console& console) : console_(console), replies_(console) {
  records_.reserve(kRecordCount);
  for (const MaterialField& field : MaterialFields())
    records_.emplace_back(field);
}

void Session::StopForInterrupt() {
  throw Stop{console_.PendingInterrupt().value_or(Interrupt::kControlC)};
}

void Session::Say(std::initializer_list<std::string_view> pieces) {
  buffer_.clear();
  for (std::string_view piece : pieces)
    AppendMessage(buffer_, piece);
  Write(buffer_);
}

void Session::Say(const ConsoleMessage& message) {
  Write(message.bytes());
}

void Session::Write(std::string_view bytes) {
  switch (console_.WriteOut(bytes)) {
  case WriteResult::kDone:
    return;
  case WriteResult::kInterrupted:
    StopForInterrupt();
  case WriteResult::kFailed:
    throw ChannelStop(Failure::kWriteError, kConsoleOutputUnit, kConsoleOutputName);
  }
}

void Session::Check(ReplyStatus status) {
  Failure failure = Failure::kNone;
  switch (status) {
  case ReplyStatus::kValue:
  case ReplyStatus::kNull:
    return;
  case ReplyStatus::kInterrupted:
    StopForInterrupt();
  case ReplyStatus::kSyntaxError:
    failure = Failure::kSyntaxError;
    break;
  case ReplyStatus::kConversionError:
    failure = Failure::kConversionError;
    break;
  case ReplyStatus::kEndOfInput:
    failure = Failure::kEndOfFile;
    break;
  }
  throw ChannelStop(failure, kConsoleInputUnit, kConsoleInputName);
}

void Session::AskLine(std::span<char> text) {
  Check(ReadLineReply(replies_, text));
}
void Session::Ask(NameText& text) {
  Check(ReadTextReply(replies_, text));
}
void Session::Ask(std::int32_t& value) {
  Check(ReadIntegerReply(replies_, value));
}
void Session::Ask(float& value) {
  Check(ReadRealReply(replies_, value));
}

void Session::WriteFileLine(std::string_view line) {
  Failure failure = file_->Append(line);
  if (failure != Failure::kNone) throw ChannelStop(failure, kUserFileUnit, file_->FullPath());
}

void Session::WriteSeparator() {
  WriteFileLine(kSeparatorLine);
}

void Session::CloseFile() {
  if (!file_) return;
  Failure failure = file_->Close();
  if (failure != Failure::kNone) throw ChannelStop(failure, kUserFileUnit, file_->FullPath());
}

ExitStatus Session::End(const Stop& stop) {
  ExitStatus status = kExitFailure;
  if (const auto* interrupt = std::get_if<Interrupt>(&stop)) {
    console_.WriteErr(InterruptReport(*interrupt));
    status = ExitStatusOf(*interrupt);
  } else {
    const auto& failure = std::get<ChannelFailure>(stop);
    console_.WriteErr(FailureReport(failure.failure, failure.unit, failure.file));
  }
  if (file_) file_->Close(); // its own failure adds nothing to the report already made
  return status;
}

} // namespace soil
