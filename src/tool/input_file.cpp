#include "tool/input_file.h"

namespace soil::tool {

std::function<std::size_t(std::span<char>)> InputStream(const std::string& name) {
  std::shared_ptr<InputFile> file = OpenInput(name);
  return [file](std::span<char> buffer) { return file->Read(buffer); };
}

} // namespace soil::tool
