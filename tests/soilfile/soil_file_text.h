// User soil files for the tests, made the way the program makes them: each
// record rendered by the writer's own code from a value, so that a test can
// change one value or break one line and know what the file then shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "schema/records.h"
#include "soilfile/soil_file_reader.h"

namespace soil::test {

/// The values of one material, by record.
using MaterialValues = std::array<RecordValue, kRecordCount>;

/// The silty sand of the README (examples/silty-sand.txt).
inline MaterialValues SiltySand() {
  return {NameText{'S', 'M', '0', '1'},
          std::int32_t{7},
          1.49F,
          2.73F,
          0.546F,
          0.454F,
          0.4F,
          0.95F,
          0.80F,
          0.02F,
          0.281F,
          730.0F,
          0.0007987F,
          0.026F,
          0.408F,
          2310.0F,
          1.5F,
          0.82F,
          0.12F,
          0.06F,
          0.01F,
          28.0F,
          55.0F};
}

/// The 23 records of a material, each ending with CR LF.
inline std::vector<std::string> RecordLines(const MaterialValues& values) {
  std::vector<std::string> lines;
  std::string line;
  for (int record = 1; record <= kRecordCount; ++record) {
    RenderRecordValue(line, FieldOfRecord(record), values[SlotOfRecord(record)]);
    lines.push_back(line);
  }
  return lines;
}

/// A material's block as the program writes it: its records and the separator.
inline std::string Block(const MaterialValues& values) {
  std::string block;
  for (const std::string& line : RecordLines(values))
    block += line;
  block += kSeparatorLine;
  return block;
}

/// The lines of `text`, each with its line end.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line;
  return text;
}

} // namespace soil::test
