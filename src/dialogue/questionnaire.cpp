#include "dialogue/questionnaire.h"

#include <variant>

#include "US_soil_tools.h"

namespace soil {

namespace {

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
              ReplyVariables& replies) {
  auto& value = VariableFor(replies, format);
  for (;;) {
    session.Say({"\n", field.prompt});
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
  for (const MaterialField& field : MaterialFields()) {
    std::visit([&](const auto& format) { AskField(session, field, format, replies); },
               field.format);
    if (!field.after.empty()) session.Say({field.after});
  }
}

} // namespace soil
