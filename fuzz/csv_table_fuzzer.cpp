// Fuzzing the table reader that replies --from, fit and plot --points
// share (csv_table.h), and the materials read from it (given_material.h).
//
// The input: one control byte, then the table's bytes.
//   byte 0     the size of the blocks the source hands out, 1 + v
//
// Checked:
//   - the rows, or the problem, do not depend on the blocks the bytes come
//     in: the table read in blocks is the table read whole;
//   - a problem names a line from 1 and a message; every row has as many
//     cells as the header, at most 65,536, none longer than 1 MiB, and
//     starts on a line after the header's;
//   - the materials of the table are read without a fault, each from a row
//     on a line from 2.
// -max_len of a few MiB reaches the limits of cells and lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <variant>

#include "sheets/csv_table.h"
#include "sheets/given_material.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "table reader invariant broken: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace soil;
  if (size == 0) return 0;
  const std::size_t block = 1 + data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::variant<CsvTable, CsvError> whole = ParseCsv(bytes);

  std::string_view rest = bytes;
  CsvReader reader([&](std::span<char> buffer) {
    std::size_t n = std::min({block, buffer.size(), rest.size()});
    std::copy_n(rest.data(), n, buffer.data());
    rest.remove_prefix(n);
    return n;
  });
  std::optional<CsvError> error = reader.ReadHeader();
  std::size_t rows = 0;
  if (!error) {
    const auto* table = std::get_if<CsvTable>(&whole);
    CsvRow row;
    while (reader.Next(row)) {
      Check(row.cells.size() == reader.header().size(), "a row of another width than the header");
      Check(row.cells.size() <= kMostCsvCells, "a row of more cells than the limit");
      Check(row.line > reader.header_line(), "a row before its header");
      for (const std::string& cell : row.cells)
        Check(cell.size() <= kLongestCsvLine, "a cell longer than the limit");
      if (table != nullptr) {
        Check(rows < table->rows.size() && table->rows[rows].cells == row.cells &&
                  table->rows[rows].line == row.line,
              "another row in blocks than whole");
      }
      ++rows;
    }
    error = reader.error();
  }
  if (error) {
    Check(error->line >= 1, "a problem on line 0");
    Check(!error->message.empty(), "a problem without a message");
    const auto* whole_error = std::get_if<CsvError>(&whole);
    Check(whole_error != nullptr && whole_error->line == error->line &&
              whole_error->column == error->column && whole_error->message == error->message,
          "another problem in blocks than whole");
  } else {
    const auto* table = std::get_if<CsvTable>(&whole);
    Check(table != nullptr && table->rows.size() == rows, "another table in blocks than whole");
  }

  auto materials = ReadGivenMaterials(bytes);
  if (const auto* read = std::get_if<std::vector<GivenMaterial>>(&materials))
    for (const GivenMaterial& material : *read)
      Check(material.line >= 2, "a material on the header's line");
  return 0;
}
