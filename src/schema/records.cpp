#include "schema/records.h"

#include <algorithm>

#include "schema/field_output.h"

namespace soil {

namespace detail {

char* PutValue(char* at, const TextFormat& /*format*/, const NameText& value) {
  return std::copy(value.begin(), value.end(), at);
}

char* PutValue(char* at, const IntegerFormat& format, std::int32_t value) {
  return PutIntegerField(at, value, format.width);
}

char* PutValue(char* at, const RealFormat& format, float value) {
  return PutRealField(at, value, format.width, format.decimals);
}

} // namespace detail

bool RenderRecordValue(std::string& out, const MaterialField& field, const RecordValue& value) {
  if (value.index() != field.format.index()) return false;
  std::visit(
      [&](const auto& format) {
        using Format = std::remove_cvref_t<decltype(format)>;
        RenderRecord(out, field, format, std::get<ValueOf<Format>>(value));
      },
      field.format);
  return true;
}

} // namespace soil
