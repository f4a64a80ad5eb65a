// Checks what one whole run of the program left behind: its exit status, its
// standard error and the user soil file. On success prints the outcome (0,
// or the failure number of the report) and exits 0; otherwise prints what is
// wrong and exits 1.
//
//   - the status is 0 or 3, never a signal;
//   - status 0 comes with an empty standard error; status 3 with exactly one
//     line "severe (NN): <text>, unit 5, file stdin" and CR LF, NN one of 24,
//     59, 64 with its own text;
//   - soils.txt holds only whole CR LF lines, each a separator (two blanks)
//     or a record of its layout (the value area in columns 1 to 22, "!" in
//     column 23, the record's comment, at most 75 characters), in the order
//     record 1 to 23 then a separator, block after block; a run that ended
//     normally ends with a complete block;
//   - a help sentinel never reaches the file: no classification 88, no
//     property shown as 8888.0 where the field shows the difference.
//
// usage: whole_run_checker STATUS STDERR_FILE SOIL_FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "schema/field_output.h"
#include "schema/records.h"

namespace {

std::optional<std::string> Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool AllOf(std::string_view s, char c) {
  return s.find_first_not_of(c) == std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Right-justified digits, a minus sign directly before them, or asterisks.
bool IsIntegerField(std::string_view f) {
  if (AllOf(f, '*')) return true;
  std::size_t i = f.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (f[i] == '-') ++i;
  if (i == f.size()) return false;
  for (; i < f.size(); ++i)
    if (!IsDigit(f[i])) return false;
  return true;
}

// Right-justified [-]digits.decimals (the 0 before the point always, as the
// fields of the file have room for it), or asterisks.
bool IsRealField(std::string_view f, int decimals) {
  if (AllOf(f, '*')) return true;
  std::size_t i = f.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  bool negative = f[i] == '-';
  std::string_view number = f.substr(negative ? i + 1 : i);
  std::size_t point = number.find('.');
  if (point == 0 || point == std::string_view::npos) return false;
  if (number.size() - point - 1 != static_cast<std::size_t>(decimals)) return false;
  for (std::size_t k = 0; k < number.size(); ++k)
    if (k != point && !IsDigit(number[k])) return false;
  // A value that shows as zero has no sign.
  return !negative || number.find_first_not_of("0.") != std::string_view::npos;
}

// Why the record line is not record n, or nothing.
std::optional<std::string> RecordProblem(std::string_view line, int n) {
  const soil::MaterialField& layout = soil::FieldOfRecord(n);
  if (line.size() > 75) return "longer than 75 characters";
  if (line.size() != 22 + layout.comment.size() || line.substr(22) != layout.comment)
    return "not the comment of record " + std::to_string(n);
  if (line[22] != '!') return "no ! in column 23";
  auto before = static_cast<std::size_t>(layout.blanks_before);
  auto width = static_cast<std::size_t>(layout.width());
  if (before + width + static_cast<std::size_t>(layout.blanks_after) != 22)
    return "the layout does not fill 22 columns";
  if (!AllOf(line.substr(0, before), ' ') ||
      !AllOf(line.substr(before + width, 22 - before - width), ' '))
    return "no blanks around the field";
  std::string_view field = line.substr(before, width);
  switch (layout.kind()) {
  case soil::ValueKind::kText:
    break; // any four characters the user typed
  case soil::ValueKind::kInteger:
    if (!IsIntegerField(field)) return "not an integer field";
    if (field == " 88") return "the help sentinel was written";
    break;
  case soil::ValueKind::kReal: {
    if (!IsRealField(field, layout.decimals())) return "not a real field";
    std::string sentinel;
    soil::AppendRealField(sentinel, 8888.0F, layout.width(), layout.decimals());
    // Only where the field tells 8888.0 from its neighbours.
    if (layout.decimals() >= 3 && !AllOf(sentinel, '*') && field == sentinel)
      return "the help sentinel was written";
    break;
  }
  }
  return std::nullopt;
}

struct Report {
  int number;
  std::string_view text;
};
constexpr Report kReports[] = {
    {24, "end-of-file during read"},
    {59, "list-directed I/O syntax error"},
    {64, "input conversion error"},
};

int Problem(const std::string& what) {
  std::printf("%s\n", what.c_str());
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: whole_run_checker STATUS STDERR_FILE SOIL_FILE\n", stderr);
    return 2;
  }
  const std::string status = argv[1];
  std::optional<std::string> err = Slurp(argv[2]);
  std::optional<std::string> file = Slurp(argv[3]);
  if (!err) return Problem("no standard error file");

  int failure = 0;
  if (status == "0") {
    if (!err->empty()) return Problem("status 0 with standard error: " + *err);
  } else if (status == "3") {
    for (const Report& r : kReports) {
      std::string line = "severe (" + std::to_string(r.number) + "): " + std::string(r.text) +
                         ", unit 5, file stdin\r\n";
      if (*err == line) failure = r.number;
    }
    if (failure == 0) return Problem("status 3 with standard error: " + *err);
  } else {
    return Problem("exit status " + status +
                   " (a signal, or an unexpected failure); stderr: " + *err);
  }

  if (!file) {
    // Only an end of input at the file name leaves no file.
    if (failure != 24) return Problem("no soils.txt");
    std::printf("%d\n", failure);
    return 0;
  }

  std::string_view rest = *file;
  int expected = 1; // the record that comes next; 24 stands for the separator
  int line_number = 0;
  while (!rest.empty()) {
    ++line_number;
    std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return Problem("a line without CR LF at the end");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (line.find('\n') != std::string_view::npos)
      return Problem("line " + std::to_string(line_number) + ": an LF without CR");
    std::string where = "line " + std::to_string(line_number) + ": ";
    if (expected == 24) {
      if (line != "  ") return Problem(where + "not the separator after record 23");
      expected = 1;
      continue;
    }
    if (std::optional<std::string> problem = RecordProblem(line, expected))
      return Problem(where + "record " + std::to_string(expected) + ": " + *problem);
    ++expected;
  }
  if (status == "0" && (expected != 1 || line_number == 0))
    return Problem("a normal end without a complete block at the end");
  std::printf("%d\n", failure);
  return 0;
}
