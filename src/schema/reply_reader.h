// Reading replies from the console: the line reply (one whole line into a
// fixed-length text) and the free-form reply (one value from a fresh line).
#pragma once

#include <cstdint>
#include <span>

#include "schema/name_text.h"
#include "schema/reply_stream.h"

namespace soil {

/// How reading one reply ended.
enum class ReplyStatus {
  kValue,           ///< the variable received a value
  kNull,            ///< a null value: the variable is unchanged
  kSyntaxError,     ///< failure 59
  kConversionError, ///< failure 64
  kEndOfInput,      ///< failure 24
  kInterrupted,     ///< a console interrupt arrived while waiting
};

/// The next line into `text`: its first text.size() characters, padded with
/// blanks; the rest of the line is skipped.
ReplyStatus ReadLineReply(ReplyStream& in, std::span<char> text);

/// A text value: quoted (over several lines if need be) or up to the first
/// blank, tab, comma or slash; the leftmost four characters, blank padded.
ReplyStatus ReadTextReply(ReplyStream& in, NameText& text);

/// A 32-bit integer value.
ReplyStatus ReadIntegerReply(ReplyStream& in, std::int32_t& value);

/// A single precision real value.
ReplyStatus ReadRealReply(ReplyStream& in, float& value);

/// The longest text value accepted.
inline constexpr std::size_t kMaxTextValue = 2049;

/// The length of the file name reply, the line reply that names the user
/// soil file.
inline constexpr std::size_t kFileNameLength = 160;

} // namespace soil
