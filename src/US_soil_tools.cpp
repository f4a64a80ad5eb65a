#include "US_soil_tools.h"

#include <array>
#include <string>
#include <string_view>

#include "dialogue/help_topics.h"
#include "dialogue/messages.h"
#include "dialogue/questionnaire.h"
#include "schema/field_output.h"
#include "schema/reply_reader.h"

namespace soil {

namespace {

// The path is the name with its leading and trailing blanks removed.
std::string_view TrimBlanks(std::string_view name) {
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace

ExitStatus MAKE_USER_SOIL_FILE(Console& console, FileSystem& files) {
  Session session(console);
  try {
    session.Say({kFileNameMessage});
    std::array<char, kFileNameLength> name{};
    session.AskLine(name);

    OpenResult opened = files.Open(TrimBlanks({name.data(), name.size()}));
    if (!opened.file) {
      std::string code;
      AppendIntegerField(code, static_cast<std::int32_t>(opened.failure), kOpenFailureCodeWidth);
      session.Say({kOpenFailureMessage, code, "\n"});
      return kExitFailure;
    }
    session.Attach(std::move(opened.file));
    if (opened.held_lines) session.WriteSeparator();

    ReplyVariables replies;
    const ConsoleMessage another_question({kAnotherMaterialMessage});
    std::int32_t another = 1;
    while (another == 1) {
      AskOneMaterial(session, replies);
      session.WriteSeparator();
      session.Say(another_question);
      session.Ask(another);
    }
    session.CloseFile();
    return kExitSuccess;
  } catch (const Stop& stop) {
    return session.End(stop);
  }
}

void HELP(Session& session, std::int32_t topic) {
  std::string message = HelpMessage(topic);
  if (!message.empty()) session.Say({message});
}

} // namespace soil
