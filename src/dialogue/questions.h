// The questions asked for one material, in order: one table, walked by the
// questionnaire.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace soil {

enum class ReplyKind { kText, kInteger, kReal };

/// A reply equal to `sentinel` asks for help topic `topic`.
struct HelpRequest {
  double sentinel;
  int topic;
};

struct Question {
  std::string_view prompt;         ///< shown after a line end; '\n' marks more
  ReplyKind reply;                 ///< the kind of value read
  std::optional<HelpRequest> help; ///< none for the name
  int record;                      ///< the record written for the reply
  std::string_view after;          ///< a message shown once the record is written
};

/// The 23 questions of a material.
std::span<const Question> MaterialQuestions();

} // namespace soil
