// Remembering how recent field texts read: the fields of a user soil file
// repeat the same few values (999.0, the same densities), and reading a
// number correctly rounded costs more than everything else done to a line.
// The same text of the same field always reads the same, so what is
// remembered is exact.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/material_fields.h"
#include "soilfile/field_text.h"

namespace soil {

class FieldMemo {
public:
  /// ReadFieldText(text, field), from memory when this text of this field
  /// was read lately.
  /// The reading stays valid until the next call.
  const FieldReading& Read(std::string_view text, const MaterialField& field);

private:
  static constexpr std::size_t kKeyBytes = 16;  // every value field is narrower
  static constexpr std::size_t kPerRecord = 64; // texts remembered per record

  // The text's bytes, zero-padded, in two words, and its length; a length
  // of 0 marks an entry not used yet (an empty text is not remembered).
  struct Entry {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::size_t length = 0;
    FieldReading reading;
  };
  std::array<std::array<Entry, kPerRecord>, kRecordCount> entries_{};
  FieldReading unremembered_; // the reading of a text too long to remember
};

} // namespace soil
