// The material block described once: one row per field, with the record it
// is written in, the key other programs know it by, its unit, its layout,
// the question that asks for it, its help topic and the range of values that
// make sense. The dialogue asks and writes by these rows; the reader of user
// soil files reads by the very same rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace soil {

/// The kind of value a field holds: what its question reads and what its
/// record shows.
enum class ValueKind { kText, kInteger, kReal };

/// The name: four characters, as held.
struct TextFormat {};

/// An integer right-justified in `width` columns; the reply `help` asks for
/// the field's help topic instead.
struct IntegerFormat {
  int width;
  std::int32_t help;
};

/// A real with `decimals` decimals right-justified in `width` columns (Fw.d);
/// a reply whose single precision value equals `help` asks for help instead.
struct RealFormat {
  int width;
  int decimals;
  float help;
};

/// One of the three; its index is the field's ValueKind.
using FieldFormat = std::variant<TextFormat, IntegerFormat, RealFormat>;

/// The values that make sense for a field: from low (exclusive when
/// `above_low`) to high, inclusive.
struct ValueRange {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool above_low = false;

  constexpr bool Contains(double value) const {
    return (above_low ? value > low : value >= low) && value <= high;
  }
  constexpr bool Bounded() const {
    return low != -std::numeric_limits<double>::infinity() ||
           high != std::numeric_limits<double>::infinity();
  }
};

/// Where record `record` (1 to kRecordCount) stands in an array of a
/// block's values or records, one a record in record order.
constexpr std::size_t SlotOfRecord(int record) {
  return static_cast<std::size_t>(record - 1);
}

struct MaterialField {
  int record;            ///< 1 to kRecordCount: the record, and the question that writes it
  std::string_view key;  ///< stable snake_case name: CSV headers, JSON keys, options
  std::string_view unit; ///< the unit of the value, as the record's comment names it
  int blanks_before;     ///< blanks before the value field
  FieldFormat format;    ///< the value field
  int blanks_after;      ///< blanks after it; the comment starts in column 23
  std::string_view comment;
  std::string_view prompt; ///< the question, shown after a line end; '\n' marks more
  int help_topic;          ///< HelpTopicOfRecord(record); kNoHelpTopic for the name
  ValueRange range;
  std::string_view after; ///< a message shown once the record is written

  constexpr ValueKind kind() const { return static_cast<ValueKind>(format.index()); }
  /// The width of the value field in columns.
  /// (By the variant's index rather than get_if: the table is checked at
  /// compile time, where a sanitizer's build cannot compare the address of
  /// an inline variable with null.)
  constexpr int width() const {
    switch (kind()) {
    case ValueKind::kInteger:
      return std::get<IntegerFormat>(format).width;
    case ValueKind::kReal:
      return std::get<RealFormat>(format).width;
    case ValueKind::kText:
      break;
    }
    return 4;
  }
  /// The decimals of a real field; 0 for the others.
  constexpr int decimals() const {
    return kind() == ValueKind::kReal ? std::get<RealFormat>(format).decimals : 0;
  }
  /// The first column of the value field, counted from 1.
  constexpr int first_column() const { return blanks_before + 1; }
  /// Where the field stands in an array of a block's values or records,
  /// one a record in record order: 0 for record 1.
  constexpr std::size_t slot() const { return SlotOfRecord(record); }
};

/// The records of a material block. A record more takes its row in
/// MaterialFields() and its help text (dialogue/help_topics.cpp); the
/// compiler points at both.
inline constexpr int kRecordCount = 23;

/// The help topics: one per record. Topic 0, the name's, has no help.
inline constexpr int kHelpTopicCount = kRecordCount;
inline constexpr int kNoHelpTopic = 0;

/// The help topic of record `record` (1 to kRecordCount): the topic before
/// it, so that the name's is kNoHelpTopic.
constexpr int HelpTopicOfRecord(int record) {
  return record - 1;
}

/// The columns before the comment, which starts in column 23.
inline constexpr int kValueAreaWidth = 22;

/// Where the comment starts in a line, counted from 0.
inline constexpr std::size_t kCommentOffset = kValueAreaWidth;

/// The comment's first character.
inline constexpr char kCommentMark = '!';

/// The value the dialogue's notice advises for a property (or the
/// classification) that stays unknown.
inline constexpr double kUnknownValue = 999.0;

/// True when `value` is the unknown value as `field` holds it: the
/// dialogue would write it as 999.0 there, that is rounded to single
/// precision, then to the field's decimals (999 for the classification,
/// whose replies are truncated to whole numbers). The one rule of every
/// command: 999.0004 is unknown as a bulk density, and so is 999.00001 as
/// the saturated conductivity, as both are 999 in single precision.
bool IsUnknown(const MaterialField& field, double value);

/// The same rule for a value that has no field of its own (a lab sheet's
/// water content at 33 kPa, say): held to three decimals, as most fields.
bool IsUnknownInput(double value);

/// The layout of a numeric field as Fortran writes it: "I3", "F7.3".
std::string LayoutName(const MaterialField& field);

/// The fields in record order.
std::span<const MaterialField, kRecordCount> MaterialFields();

/// The field of record `number`, 1 to kRecordCount.
const MaterialField& FieldOfRecord(int number);

/// The field with this key, or null. A key known when the program is
/// written is looked up by FieldNamed (material_field_rows.h) instead,
/// which the compiler checks.
const MaterialField* FieldOfKey(std::string_view key);

/// True when every row of `fields` is a well-formed row of the material
/// block: records numbered 1, 2, ... in order, value areas of exactly 22
/// columns, comments starting with '!', help only where a value can ask for
/// it (the record's own topic), real fields wide enough for a point and their decimals. Checked on
/// the table at compile time.
constexpr bool WellFormedFields(std::span<const MaterialField> fields) {
  int expected = 1;
  for (const MaterialField& field : fields) {
    if (field.record != expected++) return false;
    if (field.key.empty() || field.comment.empty() || field.comment.front() != kCommentMark)
      return false;
    if (field.blanks_before < 0 || field.blanks_after < 0 ||
        field.blanks_before + field.width() + field.blanks_after != kValueAreaWidth)
      return false;
    if (field.help_topic !=
        (field.kind() == ValueKind::kText ? kNoHelpTopic : HelpTopicOfRecord(field.record)))
      return false;
    if (field.kind() == ValueKind::kReal && field.decimals() + 2 > field.width()) return false;
  }
  return true;
}

} // namespace soil
