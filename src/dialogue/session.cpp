#include "dialogue/session.h"

#include "format/message_text.h"

namespace soil {

namespace {
constexpr std::string_view kConsoleInputName = "stdin";
constexpr std::string_view kConsoleOutputName = "stdout";

Stop ConsoleFailure(Failure failure, int unit, std::string_view name) {
  return Stop{false, Interrupt::kControlC, failure, unit, std::string(name)};
}
} // namespace

Session::Session(Console& console) : console_(console), replies_(console) {}

void Session::StopForInterrupt() {
  Stop stop;
  stop.interrupted = true;
  stop.interrupt = console_.PendingInterrupt().value_or(Interrupt::kControlC);
  throw stop;
}

void Session::Say(std::initializer_list<std::string_view> pieces) {
  buffer_.clear();
  for (std::string_view piece : pieces)
    AppendMessage(buffer_, piece);
  switch (console_.WriteOut(buffer_)) {
  case ConsoleWrite::kDone:
    return;
  case ConsoleWrite::kInterrupted:
    StopForInterrupt();
  case ConsoleWrite::kFailed:
    throw ConsoleFailure(Failure::kWriteError, kConsoleOutputUnit, kConsoleOutputName);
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
  throw ConsoleFailure(failure, kConsoleInputUnit, kConsoleInputName);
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
  if (failure != Failure::kNone) throw ConsoleFailure(failure, kUserFileUnit, file_->FullPath());
}

void Session::WriteSeparator() {
  WriteFileLine(kSeparatorLine);
}

void Session::CloseFile() {
  if (!file_) return;
  Failure failure = file_->Close();
  if (failure != Failure::kNone) throw ConsoleFailure(failure, kUserFileUnit, file_->FullPath());
}

ExitStatus Session::End(const Stop& stop) {
  console_.WriteErr(stop.interrupted ? InterruptReport(stop.interrupt)
                                     : FailureReport(stop.failure, stop.unit, stop.file));
  if (file_) file_->Close(); // its own failure adds nothing to the report already made
  return stop.interrupted ? ExitStatusOf(stop.interrupt) : kExitFailure;
}

} // namespace soil
