#include "tool/message_place.h"

namespace soil::tool {

std::string ShownName(const std::string& name) {
  return name == "-" ? "<stdin>" : name;
}

std::string Place(const std::string& shown, std::uint64_t line, std::uint64_t column) {
  std::string place = shown;
  if (line == 0) return place;
  place += ":" + std::to_string(line);
  if (column != 0) place += ":" + std::to_string(column);
  return place;
}

} // namespace soil::tool
