// The material name as the program holds it.
#pragma once

#include <array>

namespace soil {

/// The material name as held: exactly four characters, blank padded. A name
/// never given is four NUL characters.
using NameText = std::array<char, 4>;

} // namespace soil
