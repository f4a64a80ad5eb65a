// UTF-8 as the outputs need it: names in a user soil file are bytes, which
// JSON, XML and terminals want as valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace soil {

/// The code point starting at text[at] and its length in bytes; a length of
/// 0 when the bytes there are not a valid UTF-8 sequence (overlong forms,
/// surrogates and values above U+10FFFF included).
struct Utf8Step {
  std::uint32_t code_point;
  std::size_t length;
};
Utf8Step DecodeUtf8(std::string_view text, std::size_t at);

/// True when all of `text` is valid UTF-8.
bool IsValidUtf8(std::string_view text);

/// `text` with each byte that does not start a valid sequence replaced by
/// `replacement` (U+FFFD by default).
std::string ReplaceInvalidUtf8(std::string_view text,
                               std::string_view replacement = "\xEF\xBF\xBD");

/// Appends the UTF-8 bytes of `code_point` (at most U+10FFFF, no
/// surrogate) to `out`.
void AppendUtf8(std::string& out, std::uint32_t code_point);

/// Bytes as UTF-8 text: valid UTF-8 as it is, each other byte taken as the
/// Latin-1 character of its value (what the consoles that write single
/// bytes mostly mean by it).
std::string Latin1Fallback(std::string_view bytes);

/// A material's name as every command shows it to a person in its text
/// output and messages (list, estimate, fit, plot): its bytes as UTF-8 by
/// Latin1Fallback, and each character that a terminal acts on or that
/// moves text as '?': the controls (below U+0020, DEL, U+0080 to U+009F),
/// the line and paragraph separators and the bidirectional controls. CSV
/// and JSON keep a name exact instead, quoted and escaped as they do.
std::string ShownMaterialName(std::string_view name);

/// The most bytes of a value that a message shows.
inline constexpr std::size_t kShownValueBytes = 80;

/// A value as a message shows it: its first 80 bytes (never cutting a UTF-8
/// sequence), then "..." when there is more, each control byte escaped
/// (\r, \n, \t, \0, \x1b and the like), as is each byte that is no
/// valid UTF-8 (\xe9), and a backslash doubled.
std::string ShownValue(std::string_view text);

/// ShownValue between single quotes.
std::string QuotedValue(std::string_view text);

/// QuotedValue, but where `text` holds an ASCII letter each character that
/// is not ASCII shows as its code point (\u00a0, \u0430): so that a header
/// that looks like a word but is not (a no-break space, a Cyrillic a, a
/// second byte order mark) shows how it differs.
std::string QuotedWithCodePoints(std::string_view text);

} // namespace soil
