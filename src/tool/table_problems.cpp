#include "tool/table_problems.h"

#include <CLI/CLI.hpp>

#include "tool/message_place.h"

namespace soil::tool {

void AddMaxTableErrorsOption(CLI::App& command, std::uint64_t& most) {
  command
      .add_option("--max-errors", most,
                  "Tell every bad cell of the tables up to N errors, then stop (default " +
                      std::to_string(kDefaultMostTableErrors) +
                      "; 0: no limit); with any, nothing is written and the status is 2")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
}

bool TableProblems::ErrorLine(std::string_view message, const std::string& name,
                              std::uint64_t line) {
  if (stopped_) return false;
  ++errors_;
  if (most_ != 0 && errors_ > most_) {
    stopped_ = true;
    output_.Fail(Place(ShownName(name), line, 0) +
                 ": too many errors; stopping (--max-errors sets the limit)\n");
    return false;
  }
  output_.Fail(message);
  return true;
}

bool TableProblems::Error(const std::string& name, std::uint64_t line, std::uint64_t column,
                          std::string_view text) {
  return ErrorLine(MessageLine(name, line, column, Severity::kError, text), name, line);
}

void TableProblems::Notice(const std::string& name, const TableMessage& message) {
  const bool warning = message.severity == TableSeverity::kWarning;
  if (warning) ++warnings_;
  output_.Err(MessageLine(name, message.line, message.column,
                          warning ? Severity::kWarning : Severity::kNote, message.text));
}

TableMessageSink TableProblems::SinkFor(std::string name) {
  return [this, name = std::move(name)](const TableMessage& message) {
    if (message.severity != TableSeverity::kError) {
      Notice(name, message);
      return true;
    }
    return Error(name, message.line, message.column, message.text);
  };
}

} // namespace soil::tool
