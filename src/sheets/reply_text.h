// One reply line of a reply stream, made so that the dialogue of
// make_user_soil_file reads exactly the value meant: every line is read
// back with the dialogue's own reply reader before it is used, and a value
// the dialogue would take otherwise (as a help request, as another value,
// or not at all) is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "schema/material_fields.h"

namespace soil {

/// A value that no reply line can give the dialogue as it is; the message
/// says why, without naming the field.
class RefusedValue : public std::runtime_error {
public:
  explicit RefusedValue(const std::string& message) : std::runtime_error(message) {}
};

/// The line that answers the file name question: the name itself, which the
/// dialogue takes whole. Refuses an empty name, control characters, blanks
/// at either end (the dialogue drops them) and names longer than the
/// dialogue reads.
std::string FileNameReply(std::string_view name);

/// The line that answers the name question: plain letters and digits as
/// they are, anything else quoted with inner quotes doubled. Refuses names
/// longer than the four characters the file holds, and control characters.
/// Blanks after the name are padding, as in the file. A `comment` follows
/// the name after a blank ("P101 !id: P12-0-20"), read back with it.
std::string NameReply(std::string_view name, std::string_view comment = {});

/// Why NameReply refuses `name`, nothing when it takes it: the one rule for
/// a name of every table whose names become replies (replies, estimate).
std::optional<std::string> NameRefusal(std::string_view name);

/// NameRefusal for a cell of a table's name column: a name too long for
/// the file adds what gives one ("; give --column name=HEADER for another
/// column, or --short-names").
std::optional<std::string> TableNameRefusal(std::string_view name);

/// The whole number a cell holds ("7", also "7.0" as data tools write whole
/// numbers); refuses any other text and numbers beyond 32 bits.
std::int32_t WholeNumber(std::string_view cell);

/// The line for an integer field: the value, then " " and `comment` when
/// there is one. Refuses the help sentinel.
std::string IntegerReply(std::int32_t value, const IntegerFormat& format,
                         std::string_view comment = {});

/// A real given in a cell: the line (the number as written, blanks around
/// it dropped) and the value the cell says.
struct GivenReal {
  std::string line;
  double value;
};

/// The line for a real the user wrote. Refuses text that is no number, a
/// magnitude beyond single precision and anything that is the help
/// sentinel in single precision (8888.0002 is).
GivenReal GivenRealReply(std::string_view cell, const RealFormat& format);

/// The line for a computed real: the shortest text the dialogue reads as
/// `value` rounded to single precision, then " " and `comment`.
std::string ComputedRealReply(double value, const RealFormat& format, std::string_view comment);

} // namespace soil
