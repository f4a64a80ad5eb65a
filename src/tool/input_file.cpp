#include "tool/input_file.h"

namespace soil::tool {

std::string ReadWholeInput(const std::string& name) {
  std::unique_ptr<InputFile> file = OpenInput(name);
  std::string bytes;
  char block[64 * 1024];
  while (std::size_t n = file->Read(block))
    bytes.append(block, n);
  return bytes;
}

} // namespace soil::tool
