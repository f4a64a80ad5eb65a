#include "dialogue/questionnaire.h"

#include "US_soil_tools.h"
#include "dialogue/questions.h"

namespace soil {

namespace {

// Reads the question's reply into its variable and returns what it now holds.
RecordValue Ask(Session& session, ReplyKind kind, ReplyVariables& replies) {
  switch (kind) {
  case ReplyKind::kText:
    session.AskText(replies.name);
    return replies.name;
  case ReplyKind::kInteger:
    session.AskInteger(replies.classification);
    return replies.classification;
  case ReplyKind::kReal:
    session.AskReal(replies.property);
    return replies.property;
  }
  return replies.property;
}

// Exact equality of the value as held with the sentinel.
bool AsksForHelp(const RecordValue& value, double sentinel) {
  if (const auto* integer = std::get_if<std::int32_t>(&value))
    return *integer == static_cast<std::int32_t>(sentinel);
  if (const auto* real = std::get_if<float>(&value)) return *real == static_cast<float>(sentinel);
  return false;
}

} // namespace

void AskOneMaterial(Session& session, ReplyVariables& replies) {
  for (const Question& question : MaterialQuestions()) {
    RecordValue value;
    for (;;) {
      session.Say({"\n", question.prompt});
      value = Ask(session, question.reply, replies);
      if (!question.help || !AsksForHelp(value, question.help->sentinel)) break;
      HELP(session, question.help->topic);
    }
    session.WriteRecord(question.record, value);
    if (!question.after.empty()) session.Say({question.after});
  }
}

} // namespace soil
