// Editing one value into a fixed-width field of a record.
#pragma once

#include <cstdint>
#include <string>

namespace soil {

/// Appends `value` right-justified in `width` columns, or `width` asterisks
/// when it needs more.
void AppendIntegerField(std::string& out, std::int32_t value, int width);

/// Appends `value` with `decimals` decimals, correctly rounded from the exact
/// stored value (ties to even), right-justified in `width` columns. A result
/// that rounds to zero has no sign; the 0 before the point is dropped only
/// when the field has no room for it; a value that still does not fit gives
/// `width` asterisks.
void AppendRealField(std::string& out, float value, int width, int decimals);

/// The same fields written into exactly `width` characters at `at`; each
/// returns the end of the field.
char* PutIntegerField(char* at, std::int32_t value, int width);
char* PutRealField(char* at, float value, int width, int decimals);

} // namespace soil
