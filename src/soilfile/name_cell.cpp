#include "soilfile/name_cell.h"

namespace soil {

std::optional<std::string_view> NameOfCell(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  std::size_t end = cell.find_last_not_of(' ');
  if (end == std::string_view::npos) return kAllBlankName;
  return cell.substr(0, end + 1);
}

} // namespace soil
