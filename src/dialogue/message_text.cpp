#include "dialogue/message_text.h"

namespace soil {

void AppendMessage(std::string& out, std::string_view message) {
  for (;;) {
    std::size_t nl = message.find('\n');
    out += message.substr(0, nl);
    if (nl == std::string_view::npos) return;
    out += "\r\n";
    message.remove_prefix(nl + 1);
  }
}

} // namespace soil
