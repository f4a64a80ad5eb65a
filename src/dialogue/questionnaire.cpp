#include "dialogue/questionnaire.h"

#include <array>
#include <variant>

#include "US_soil_tools.h"
#include "dialogue/message_text.h"

namespace soil {

namespace {

// What the console shows for a field: its question after a line end, and
// the message that follows its record, if any.
struct FieldMessages {
  ConsoleMessage question;
  ConsoleMessage after;
};

// Made once, in the console's form, rather than for every question asked.
const std::array<FieldMessages, kRecordCount>& MessagesOfFields() {
  static const std::array<FieldMessages, kRecordCount> messages = [] {
    std::array<FieldMessages, kRecordCount> made;
    for (const MaterialField& field : MaterialFields()) {
      FieldMessages& m = made[field.slot()];
      m.question = ConsoleMessage({"\n", field.prompt});
      if (!field.after.empty()) m.after = ConsoleMessage({field.after});
    }
    return made;
  }();
  return messages;
}

// The reply variable that each kind of field reads into.
NameText& VariableFor(ReplyVariables& replies, const TextFormat& /*format*/) {
  return replies.name;
}
std::int32_t& VariableFor(ReplyVariables& replies, const IntegerFormat& /*format*/) {
  return replies.classification;
}
float& VariableFor(ReplyVariables& replies, const RealFormat& /*format*/) {
  return replies.property;
}

// Asks the field's question until the reply is not a help request (exact
// equality of the value as held with the field's sentinel), then writes the
// field's record from the variable.
template <typename Format>
void AskField(Session& session, const MaterialField& field, const Format& format,
              const ConsoleMessage& question, ReplyVariables& replies) {
  auto& value = VariableFor(replies, format);
  for (;;) {
    session.Say(question);
    session.Ask(value);
    if constexpr (requires { format.help; }) {
      if (value == format.help) {
        HELP(session, field.help_topic);
        continue;
      }
    }
    break;
  }
  session.WriteRecord(field, format, value);
}

} // namespace

void AskOneMaterial(Session& session, ReplyVariables& replies) {
  const auto& messages = MessagesOfFields();
  for (const MaterialField& field : MaterialFields()) {
    const FieldMessages& m = messages[field.slot()];
    std::visit([&](const auto& format) { AskField(session, field, format, m.question, replies); },
               field.format);
    if (!m.after.empty()) session.Say(m.after);
  }
}

} // namespace soil
