// The silty sand of the README, from the files that hold it once: the
// example reply file (examples/silty-sand.txt) and the block the program
// writes for it (the expected file of the end-to-end case that runs the
// example). SOIL_SOURCE_DIR names the project's folder.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace soil::testing {

/// The whole of a file of the project, by its path inside it.
inline std::string ProjectFile(const std::string& path) {
  std::ifstream in(std::string(SOIL_SOURCE_DIR) + "/" + path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The example reply file: the file name, the material's 23 replies, and 2.
inline const std::string& SiltySandReplyFile() {
  static const std::string replies = ProjectFile("examples/silty-sand.txt");
  return replies;
}

/// The material's 23 replies, one a line, each with its LF: the reply file
/// without its first line (the file name) and its last (2, no more).
inline const std::string& SiltySandReplies() {
  static const std::string replies = [] {
    const std::string& file = SiltySandReplyFile();
    std::size_t first = file.find('\n') + 1;
    std::size_t last = file.rfind('\n', file.size() - 2) + 1;
    return file.substr(first, last - first);
  }();
  return replies;
}

/// The replies one by one, without their line ends.
inline std::vector<std::string> SiltySandReplyLines() {
  std::vector<std::string> lines;
  std::istringstream in(SiltySandReplies());
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

/// A whole reply stream: the file name, the material, and 2.
inline std::string SiltySandSession(const std::string& file_name) {
  return file_name + "\n" + SiltySandReplies() + "2\n";
}

/// The block the program writes for the material: 23 records and the
/// separator line, each ending with CR LF.
inline const std::string& SiltySandBlock() {
  static const std::string block =
      ProjectFile("tests/make_user_soil_file/cases/example-silty-sand/expected-file");
  return block;
}

} // namespace soil::testing
