// The records of a material block: one table of layouts, one renderer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "format/reply_reader.h"

namespace soil {

/// How the value of a record is shown.
enum class FieldKind { kText, kInteger, kReal };

/// One row of the record table.
struct RecordLayout {
  int blanks_before;
  FieldKind kind;
  int width;
  int decimals;
  int blanks_after;
  std::string_view comment;
};

inline constexpr int kRecordCount = 23;

/// The layout of record `number`, 1 to 23.
const RecordLayout& RecordLayoutOf(int number);

/// The value written in a record: the name, the classification or a property.
using RecordValue = std::variant<NameText, std::int32_t, float>;

/// Record `number` with its value, ending with CR LF; `out` is replaced. The
/// value's type must match the record's field kind.
void RenderRecord(std::string& out, int number, const RecordValue& value);

/// The separator line that closes a material block.
inline constexpr std::string_view kSeparatorLine = "  \r\n";

/// The line end of every line written.
inline constexpr std::string_view kLineEnd = "\r\n";

} // namespace soil
