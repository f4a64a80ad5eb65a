// A list of a manual page read back for a test that checks it against the
// table it is made from: the paragraphs of a section, and a table's text as
// the page writes it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace soil::test {

/// The manual page of user_soil_file, as the source holds it.
inline std::string UserSoilFilePage() {
  std::ifstream page(std::string(SOIL_SOURCE_DIR) + "/doc/user_soil_file.1.in");
  std::stringstream text;
  text << page.rdbuf();
  return text.str();
}

/// The .TP paragraphs of the section that `heading` (".SS Every
/// diagnostic\n") begins, each its lines joined by blanks, a line of a
/// macro (".B note") ending in a line end.
inline std::vector<std::string> ManualParagraphs(const std::string& page,
                                                 std::string_view heading) {
  std::size_t at = page.find(heading);
  if (at == std::string::npos) return {};
  at = page.find(".TP\n", at);
  const std::size_t end = page.find("\n.S", at);
  std::stringstream lines(page.substr(at, end - at));
  std::vector<std::string> entries;
  std::string line;
  while (std::getline(lines, line)) {
    if (line == ".TP") {
      entries.emplace_back();
    } else if (!entries.empty()) {
      std::string& entry = entries.back();
      if (!entry.empty() && entry.back() != '\n') entry += ' ';
      entry += line;
      if (line.starts_with(".B ")) entry += '\n';
    }
  }
  return entries;
}

/// `text` as the page writes it: each hyphen a minus sign, the micro sign
/// as \(*m.
inline std::string ManualText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-') {
      out += "\\-";
    } else if (text.substr(i).starts_with("\xC2\xB5")) {
      out += "\\(*m";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

} // namespace soil::test
