#include "schema/name_cell.h"

#include <algorithm>

namespace soil {

std::optional<std::string_view> NameOfCell(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  std::size_t end = cell.find_last_not_of(' ');
  if (end == std::string_view::npos) return kAllBlankName;
  return cell.substr(0, end + 1);
}

std::optional<NameText> HeldNameText(std::string_view name) {
  NameText held;
  if (name.size() > held.size()) return std::nullopt;
  held.fill(' ');
  std::copy(name.begin(), name.end(), held.begin());
  return held;
}

} // namespace soil
