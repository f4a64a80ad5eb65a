// Rendering the records of a material block from the rows of the material
// fields: blanks, the value field, blanks, the comment, CR LF.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "schema/material_fields.h"
#include "schema/name_text.h"

namespace soil {

/// The value that each kind of field holds.
template <typename Format> struct FormatValue;
template <> struct FormatValue<TextFormat> { using type = NameText; };
template <> struct FormatValue<IntegerFormat> { using type = std::int32_t; };
template <> struct FormatValue<RealFormat> { using type = float; };
template <typename Format> using ValueOf = typename FormatValue<Format>::type;

namespace detail {
char* PutValue(char* at, const TextFormat& format, const NameText& value);
char* PutValue(char* at, const IntegerFormat& format, std::int32_t value);
char* PutValue(char* at, const RealFormat& format, float value);
void RenderLine(std::string& out, const MaterialField& field, auto put_value) {
  // The line in one piece: blanks everywhere first, then the field, the
  // comment and the line end over them.
  auto before = static_cast<std::size_t>(field.blanks_before);
  auto after = static_cast<std::size_t>(field.blanks_after);
  out.assign(before + static_cast<std::size_t>(field.width()) + after + field.comment.size() + 2,
             ' ');
  char* at = put_value(out.data() + before) + after;
  at = std::copy(field.comment.begin(), field.comment.end(), at);
  at[0] = '\r';
  at[1] = '\n';
}
} // namespace detail

/// The record of `field` showing `value`, ending with CR LF; `out` is
/// replaced. `format` is the field's own format, and only a value of the
/// type that format holds compiles: no conversion is made.
template <typename Format, std::same_as<ValueOf<Format>> Value>
void RenderRecord(std::string& out, const MaterialField& field, const Format& format,
                  const Value& value) {
  detail::RenderLine(out, field, [&](char* at) { return detail::PutValue(at, format, value); });
}

/// The record of one field, made once and shown again with each new value:
/// only the value field is rewritten, the blanks, the comment and the line
/// end stay as they were made.
class RecordLine {
public:
  explicit RecordLine(const MaterialField& field)
      : before_(static_cast<std::size_t>(field.blanks_before)) {
    detail::RenderLine(line_, field, [&](char* at) { return at + field.width(); });
  }

  /// The record showing `value`, valid until the next Show. `format` is the
  /// field's own format, and only a value of the type it holds compiles.
  template <typename Format, std::same_as<ValueOf<Format>> Value>
  std::string_view Show(const Format& format, const Value& value) {
    detail::PutValue(line_.data() + before_, format, value);
    return line_;
  }

private:
  std::string line_;
  std::size_t before_;
};

/// A value of any kind, for callers that hold values of several fields.
using RecordValue = std::variant<NameText, std::int32_t, float>;

/// The record of `field` showing `value`; false, with `out` unchanged, when
/// the value is not of the field's kind.
bool RenderRecordValue(std::string& out, const MaterialField& field, const RecordValue& value);

/// The separator line that closes a material block.
inline constexpr std::string_view kSeparatorLine = "  \r\n";

/// The line end of every line written.
inline constexpr std::string_view kLineEnd = "\r\n";

} // namespace soil
