// The CSV table reader: the forms spreadsheets and data tools write, and
// the malformed ones, each with its place.
#include "sheets/csv_table.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace soil {
namespace {

CsvTable Parsed(std::string_view bytes) {
  auto result = ParseCsv(bytes);
  if (const auto* error = std::get_if<CsvError>(&result)) {
    ADD_FAILURE() << "line " << error->line << " column " << error->column << ": "
                  << error->message;
    return {};
  }
  return std::get<CsvTable>(result);
}

TEST(ParseCsv, LineEndsQuotesAndByteOrderMark) {
  struct Case {
    std::string_view bytes;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
  };
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", {"a", "b"}, {{"1", "2"}}},
      {"a,b\n1,2", {"a", "b"}, {{"1", "2"}}},
      {"\xEF\xBB\xBF"
       "name,sand\nSM01,0.82\n",
       {"name", "sand"},
       {{"SM01", "0.82"}}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" // a mark added to a file that had one
       "name,sand\nSM01,0.82\n",
       {"name", "sand"},
       {{"SM01", "0.82"}}},
      {"a,b\n\"x,y\",\"say \"\"hi\"\"\"\n", {"a", "b"}, {{"x,y", "say \"hi\""}}},
      {"a,b\n\"two\r\nlines\",2\n", {"a", "b"}, {{"two\r\nlines", "2"}}},
      {"a,b\n,\n1,\n", {"a", "b"}, {{"1", ""}}},    // the empty row is left out
      {"a,b\n\n1,2\n\n", {"a", "b"}, {{"1", "2"}}}, // so are empty lines
      {"a\n\"\"\n", {"a"}, {}},                     // one empty cell: an empty row
      {"a,b\n 1 , x y \n", {"a", "b"}, {{" 1 ", " x y "}}},
      {"a,b\n1,2\r3,4\n", {"a", "b"}, {{"1", "2\r3", "4"}}}, // a lone CR is no line end
  };
  for (const Case& c : cases) {
    if (c.rows.size() == 1 && c.rows[0].size() != c.header.size()) {
      EXPECT_TRUE(std::holds_alternative<CsvError>(ParseCsv(c.bytes))) << c.bytes;
      continue;
    }
    CsvTable table = Parsed(c.bytes);
    EXPECT_EQ(table.header, c.header) << c.bytes;
    ASSERT_EQ(table.rows.size(), c.rows.size()) << c.bytes;
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(table.rows[i].cells, c.rows[i]) << c.bytes;
  }
}

TEST(ParseCsv, RowsKnowTheirLines) {
  CsvTable table = Parsed("a,b\n1,\"x\ny\"\n\n3,4\n");
  ASSERT_EQ(table.rows.size(), 2U);
  EXPECT_EQ(table.rows[0].line, 2U);
  EXPECT_EQ(table.rows[1].line, 5U);
}

TEST(ParseCsv, Errors) {
  struct Case {
    std::string_view bytes;
    std::uint64_t line;
    std::uint64_t column;
  };
  const Case cases[] = {
      {"a,b\n1,2,3\n", 2, 3},
      {"a,b\n1\n", 2, 2},
      {"a,b\n1,x\"y\"\n", 2, 2},
      {"a,b\n1,\"x\"y\n", 2, 2},
      {"a,b\n1,2\n\"open\n", 3, 1},
      {"", 1, 1},
      {"\n\n", 1, 1},
  };
  for (const Case& c : cases) {
    auto result = ParseCsv(c.bytes);
    ASSERT_TRUE(std::holds_alternative<CsvError>(result)) << c.bytes;
    const CsvError& error = std::get<CsvError>(result);
    EXPECT_EQ(error.line, c.line) << c.bytes << ": " << error.message;
    EXPECT_EQ(error.column, c.column) << c.bytes << ": " << error.message;
    EXPECT_FALSE(error.message.empty());
  }
}

// A table that would take memory without bound, or that was saved with
// CR-only line ends, is refused at the row and column where it shows.
TEST(ParseCsv, LongCellsAndLinesAndCrOnlyLineEnds) {
  const std::string mib(kLongestCsvLine, 'x');
  std::string empty_cells; // rows of 1,000 empty cells, past 1 MiB
  while (empty_cells.size() <= kMostEmptyCsvBytes)
    empty_cells += std::string(999, ',') + "\r\n";
  struct Case {
    std::string bytes;
    std::uint64_t line;
    std::uint64_t column;
    std::string_view message;
  };
  const Case cases[] = {
      {"a,b\n" + mib + "x,1\n", 2, 1, "a cell longer than 1 MiB"},
      {"a,b\n\"" + mib + "x\",1\n", 2, 1, "a cell longer than 1 MiB"},
      {"a,b\n1," + mib + "\n", 2, 2, "a line longer than 1 MiB"},
      {"a,b\n" + mib.substr(0, kLongestCsvLine / 2) + "," + mib.substr(0, kLongestCsvLine / 2) +
           "\n",
       2, 2, "a line longer than 1 MiB"},
      {"a,b\n1,2\n3,4\n" + std::string(kLongestCsvLine + 1, ',') + "\n", 4, kMostCsvCells + 1,
       "a row of more than 65536 cells"},
      {"a,b\n1,2\n3,4\n" + std::string(kLongestCsvLine / 2, 'x') + "," +
           std::string(kLongestCsvLine / 2, 'x') + "\n",
       4, 2, "a line longer than 1 MiB"},
      {"name,head\rS1,1\rS2,2\r", 1, 0,
       "line ends are CR only; save it with LF or CR LF line ends"},
      {"name,head\r" + mib, 1, 0, "line ends are CR only; save it with LF or CR LF line ends"},
      // Empty lines without end (`yes ''`), at the first of them.
      {"a,b\n1,2\n" + std::string(kMostEmptyCsvBytes + 1, '\n') + "3,4\n", 3, 0,
       "more than 1 MiB of empty lines"},
      {std::string(kMostEmptyCsvBytes / 2 + 1, '\n') + std::string(kMostEmptyCsvBytes / 2, '\n'), 1,
       0, "more than 1 MiB of empty lines"},
      {"a,b\n" + empty_cells, 2, 0, "more than 1 MiB of empty lines"},
  };
  for (const Case& c : cases) {
    auto result = ParseCsv(c.bytes);
    ASSERT_TRUE(std::holds_alternative<CsvError>(result)) << c.bytes.substr(0, 40);
    const CsvError& error = std::get<CsvError>(result);
    EXPECT_EQ(error.message, c.message) << c.bytes.substr(0, 40);
    EXPECT_EQ(error.line, c.line) << c.bytes.substr(0, 40);
    EXPECT_EQ(error.column, c.column) << c.bytes.substr(0, 40);
  }
  // Exactly 1 MiB is a cell still, and empty lines still.
  EXPECT_TRUE(std::holds_alternative<CsvTable>(ParseCsv("a\n" + mib + "\n")));
  EXPECT_TRUE(std::holds_alternative<CsvTable>(
      ParseCsv("a\n" + std::string(kMostEmptyCsvBytes, '\n') + "1\n")));
}

// A source that hands out `bytes` `block` bytes at a time.
CsvSource InBlocks(std::string_view bytes, std::size_t block) {
  return [bytes, block](std::span<char> buffer) mutable {
    std::size_t n = std::min({block, buffer.size(), bytes.size()});
    std::copy_n(bytes.data(), n, buffer.data());
    bytes.remove_prefix(n);
    return n;
  };
}

// `text` in UTF-16 with its byte order mark, as Excel saves "Unicode Text".
std::string Utf16(std::u32string_view text, bool big_endian) {
  std::string bytes;
  auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  };
  unit(0xFEFF);
  for (char32_t c : text) {
    if (c > 0xFFFF) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return bytes;
}

TEST(CsvReader, Utf16TextIsReadAsItsUtf8) {
  const std::u32string_view text = U"name\t\u03b8s (%vol)\tKs (\u00b5m/s)\r\n"
                                   U"L\u00d6\U0001F600\t43\t2,89\r\n";
  const std::string utf8 = "name\t\xCE\xB8s (%vol)\tKs (\xC2\xB5m/s)\r\n"
                           "L\xC3\x96\xF0\x9F\x98\x80\t43\t2,89\r\n";
  CsvTable expected = std::get<CsvTable>(ParseCsv(utf8, '\t'));
  for (bool big_endian : {false, true}) {
    const std::string bytes = Utf16(text, big_endian);
    for (std::size_t block : {1, 2, 3, 5, 4096}) {
      SCOPED_TRACE(std::to_string(block) + (big_endian ? " big-endian" : " little-endian"));
      CsvReader reader(InBlocks(bytes, block));
      std::string_view first = reader.FirstBytes();
      EXPECT_TRUE(utf8.starts_with(first) && first.find('\n') != first.npos) << first;
      reader.SetDelimiter('\t');
      ASSERT_FALSE(reader.ReadHeader());
      EXPECT_EQ(reader.header(), expected.header);
      CsvRow row;
      ASSERT_TRUE(reader.Next(row));
      EXPECT_EQ(row.cells, expected.rows.front().cells);
      EXPECT_FALSE(reader.Next(row));
      EXPECT_FALSE(reader.error());
    }
  }
}

TEST(CsvReader, Utf16CutInHalfOrWithALoneSurrogateIsRefused) {
  struct Case {
    std::string bytes;
    std::uint64_t line;
    std::string_view message;
  };
  const std::string half =
      "UTF-16 text that ends in half a character: save it as UTF-8 (CSV UTF-8)";
  const std::string lone =
      "UTF-16 text with a surrogate that has no pair: save it as UTF-8 (CSV UTF-8)";
  const std::string table = Utf16(U"a,b\n1,2\n", false);
  const Case cases[] = {
      {table + "3", 3, half},
      {Utf16(U"a,b\n1,2", false) + "3", 2, half},
      {Utf16(U"a,b\n1,\xD800", false), 2, lone},          // a high one at the end
      {Utf16(U"a,b\n1,\xDC00\n", false), 2, lone},        // a low one alone
      {Utf16(U"a,b\n1,\xD800x\n", true), 2, lone},        // a high one without its low
      {Utf16(U"a,\xD800", false), 1, lone},               // in the header
      {Utf16(U"a,\"b\n\xD800\"\n1,2\n", false), 2, lone}, // in a quoted field
  };
  for (const Case& c : cases) {
    for (std::size_t block : {1, 4096}) {
      CsvReader reader(InBlocks(c.bytes, block));
      CsvRow row;
      if (!reader.ReadHeader()) {
        while (reader.Next(row)) {
        }
      }
      ASSERT_TRUE(reader.error()) << c.message << " " << block;
      EXPECT_EQ(reader.error()->message, c.message);
      EXPECT_EQ(reader.error()->line, c.line) << c.message << " " << block;
    }
  }
}

// The same rows, however the source hands out its bytes.
TEST(CsvReader, RowsDoNotDependOnTheSourcesBlocks) {
  const std::string bytes = "\xEF\xBB\xBF"
                            "a,b\r\n\"x\r\ny\",\"q\"\"\"\r\n\n1,2";
  CsvTable whole = std::get<CsvTable>(ParseCsv(bytes));
  for (std::size_t block : {1, 2, 3, 7}) {
    std::string_view rest = bytes;
    CsvReader reader([&](std::span<char> buffer) {
      std::size_t n = std::min({block, buffer.size(), rest.size()});
      std::copy_n(rest.data(), n, buffer.data());
      rest.remove_prefix(n);
      return n;
    });
    ASSERT_FALSE(reader.ReadHeader()) << block;
    EXPECT_EQ(reader.header(), whole.header) << block;
    CsvRow row;
    for (const CsvRow& expected : whole.rows) {
      ASSERT_TRUE(reader.Next(row)) << block;
      EXPECT_EQ(row.cells, expected.cells) << block;
      EXPECT_EQ(row.line, expected.line) << block;
    }
    EXPECT_FALSE(reader.Next(row));
    EXPECT_FALSE(reader.error());
  }
}

TEST(ParseCsvNumber, Forms) {
  struct Case {
    std::string_view cell;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.49", 1.49},          {" 1.49 ", 1.49},      {"+2", 2.0},
      {"-0.25", -0.25},        {".5", 0.5},           {"5.", 5.0},
      {"1e3", 1000.0},         {"1E-3", 0.001},       {"1e+2", 100.0},
      {"1e-400", 0.0},         {"", std::nullopt},    {"  ", std::nullopt},
      {"1,5", std::nullopt},   {"1e", std::nullopt},  {".", std::nullopt},
      {"-", std::nullopt},     {"inf", std::nullopt}, {"nan", std::nullopt},
      {"0x10", std::nullopt},  {"1d3", std::nullopt}, {"1e999", std::nullopt},
      {"1.2.3", std::nullopt}, {"12a", std::nullopt}, {"++1", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseCsvNumber(c.cell), c.value) << '"' << c.cell << '"';
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("SM01"), "SM01");
  EXPECT_EQ(CsvField(""), "");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("SM "), "\"SM \"");
  EXPECT_EQ(CsvField("a\nb"), "\"a\nb\"");
  EXPECT_EQ(CsvField("A\x1b"), "\"A\x1b\""); // every control byte, so that replies reads it back
  EXPECT_EQ(CsvField("A\tB"), "\"A\tB\"");
  // What it writes reads back as it was.
  for (std::string_view text : {"a,b", "x\"", " lead", "two\r\nlines", "plain", "cr\r", "\x7f"}) {
    std::string bytes = "h\n" + CsvField(text) + "\n";
    CsvTable table = Parsed(bytes);
    ASSERT_EQ(table.rows.size(), 1U) << text;
    EXPECT_EQ(table.rows[0].cells[0], text);
  }
}

} // namespace
} // namespace soil

namespace soil {
namespace {

TEST(CsvReader, OtherDelimitersAndTheFirstBytes) {
  auto parsed = ParseCsv("a;b\n1;\"2;3\"\n", ';');
  ASSERT_TRUE(std::holds_alternative<CsvTable>(parsed));
  const CsvTable& table = std::get<CsvTable>(parsed);
  EXPECT_EQ(table.header, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(table.rows.front().cells, (std::vector<std::string>{"1", "2;3"}));
  EXPECT_EQ(std::get<CsvTable>(ParseCsv("a\tb\n1\t2\n", '\t')).rows.front().cells.size(), 2U);

  CsvReader reader(CsvBytes("\xEF\xBB\xBFname;sand\nA;1\n"));
  EXPECT_TRUE(reader.FirstBytes().starts_with("name;sand\n"));
  reader.SetDelimiter(';');
  ASSERT_FALSE(reader.ReadHeader());
  EXPECT_EQ(reader.header(), (std::vector<std::string>{"name", "sand"}));
}

} // namespace
} // namespace soil
