#include "tool/byte_size.h"

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "schema/number_text.h"

namespace soil::tool {

namespace {

// Each unit as typed (in lower case) and as shown.
struct Unit {
  std::string_view letter;
  std::string_view typed;
  std::string_view shown;
  int shift;
};
constexpr std::array<Unit, 4> kUnits = {{
    {"k", "kib", "KiB", 10},
    {"m", "mib", "MiB", 20},
    {"g", "gib", "GiB", 30},
    {"t", "tib", "TiB", 40},
}};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

} // namespace

std::optional<std::uint64_t> ParseByteSize(std::string_view text) {
  std::uint64_t count = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  std::string unit = Lowered(text.substr(static_cast<std::size_t>(end - text.data())));
  if (unit.empty() || unit == "b") return count;
  for (const Unit& known : kUnits) {
    if (unit != known.letter && unit != known.typed) continue;
    if (count > (std::numeric_limits<std::uint64_t>::max() >> known.shift)) return std::nullopt;
    return count << known.shift;
  }
  return std::nullopt;
}

std::string ByteSizeText(std::uint64_t bytes) {
  for (std::size_t i = kUnits.size(); i-- > 0;) {
    const int shift = kUnits[i].shift;
    if (bytes != 0 && bytes % (std::uint64_t{1} << shift) == 0)
      return std::to_string(bytes >> shift) + " " + std::string(kUnits[i].shown);
  }
  return CountText(bytes, "byte", "bytes");
}

} // namespace soil::tool
