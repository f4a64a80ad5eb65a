// One run's dialogue: the console with its reply stream and the open user
// soil file. Every failure and interrupt becomes a Stop, thrown from the
// place where it happened and handled once, where the run ends.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dialogue/message_text.h"
#include "dialogue/reports.h"
#include "exit_status.h"
#include "platform/console.h"
#include "platform/user_file.h"
#include "schema/records.h"
#include "schema/reply_reader.h"

namespace soil {

/// A failure on a channel: what failed, and the unit and file that the
/// report names.
struct ChannelFailure {
  Failure failure;
  int unit;
  std::string file;
};

/// Why the run ends early: a console interrupt, or a failure on a channel.
using Stop = std::variant<Interrupt, ChannelFailure>;

class Session {
public:
  explicit Session(Console& console);

  /// Writes one message, made of pieces in which '\n' marks a line end, in
  /// one console write.
  void Say(std::initializer_list<std::string_view> pieces);

  /// Writes a message made beforehand, in one console write.
  void Say(const ConsoleMessage& message);

  /// The replies: each reads one reply or throws Stop. A null value leaves
  /// the variable as it was.
  void AskLine(std::span<char> text);
  void Ask(NameText& text);
  void Ask(std::int32_t& value);
  void Ask(float& value);

  /// Takes over the open user soil file.
  void Attach(std::unique_ptr<UserFile> file) { file_ = std::move(file); }

  /// Writes the record of `field` (whose format is `format`) with `value`.
  template <typename Format, std::same_as<ValueOf<Format>> Value>
  void WriteRecord(const MaterialField& field, const Format& format, const Value& value) {
    WriteFileLine(records_[field.slot()].Show(format, value));
  }

  /// Writes the separator line.
  void WriteSeparator();

  /// Closes the user soil file; a failed close throws Stop.
  void CloseFile();

  /// Ends the run for `stop`: the report on standard error, then the file
  /// closed with every line written so far kept. Returns the exit status.
  ExitStatus End(const Stop& stop);

private:
  void Check(ReplyStatus status);
  void Write(std::string_view bytes);
  void WriteFileLine(std::string_view line);
  [[noreturn]] void StopForInterrupt();

  Console& console_;
  ReplyStream replies_;
  std::unique_ptr<UserFile> file_;
  std::string buffer_;              // reused for every message made on the spot
  std::vector<RecordLine> records_; // one line per record, made once
};

} // namespace soil
