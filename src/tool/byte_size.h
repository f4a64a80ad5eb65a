// Sizes in bytes as the command line gives them and messages show them:
// a count with an optional binary unit (4GiB, 64KiB, 1000).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace soil::tool {

/// The bytes `text` names: digits, then nothing, B, K or KiB, M or MiB, G or
/// GiB, T or TiB (powers of 1024, letters of either case); none when it
/// names no size or one beyond 64 bits.
std::optional<std::uint64_t> ParseByteSize(std::string_view text);

/// `bytes` in the largest unit that it is a whole number of: "4 GiB",
/// "1 byte", "1000 bytes".
std::string ByteSizeText(std::uint64_t bytes);

} // namespace soil::tool
