// Field texts read as their layouts: what a Fortran reader takes as the
// number the field shows, and what it would read wrong.
#include "soilfile/field_text.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(ReadFieldText, RealsAndIntegers) {
  struct Case {
    int record;
    std::string_view text;
    FieldOutcome outcome;
    double number;
    std::size_t at;
  };
  const Case cases[] = {
      {3, "   1.490", FieldOutcome::kValue, 1.49, 0},
      {3, "  -0.500", FieldOutcome::kValue, -0.5, 0},
      {3, "1.49    ", FieldOutcome::kValue, 1.49, 0}, // left-justified still reads
      {3, "     .5 ", FieldOutcome::kValue, 0.5, 0},
      {3, "      5.", FieldOutcome::kValue, 5.0, 0},
      {3, "  +1.5E3", FieldOutcome::kValue, 1500.0, 0},
      {3, "  1.5d-1", FieldOutcome::kValue, 0.15, 0},
      {13, "  0.000798700", FieldOutcome::kValue, 0.0007987, 0},
      {3, "********", FieldOutcome::kAsterisks, 0, 0},
      {3, "        ", FieldOutcome::kBlank, 0, 0},
      {3, "    1490", FieldOutcome::kMalformed, 0, 4}, // no point: would be scaled
      {3, "  1. 49 ", FieldOutcome::kMalformed, 0, 4},
      {3, " 1.4.9  ", FieldOutcome::kMalformed, 0, 4},
      {3, "  1.49- ", FieldOutcome::kMalformed, 0, 6},
      {3, "   -    ", FieldOutcome::kMalformed, 0, 3},
      {3, "  1.5e  ", FieldOutcome::kMalformed, 0, 5},
      {3, "**1.5***", FieldOutcome::kMalformed, 0, 0},
      {3, " 1.0e999", FieldOutcome::kMalformed, 0, 1},
      {13, "   1.0e999   ", FieldOutcome::kMalformed, 0, 3},
      // Beyond single precision, which a reader of the file overflows on:
      // from the largest float and half its last step on.
      {3, "  1.0e99", FieldOutcome::kMalformed, 0, 2},
      {3, " -1.0e39", FieldOutcome::kMalformed, 0, 1},
      {13, "3.40282357e38", FieldOutcome::kMalformed, 0, 0},
      {13, "3.40282356e38", FieldOutcome::kValue, 3.40282356e38, 0},
      {3, "  3.4e38", FieldOutcome::kValue, 3.4e38, 0},
      {3, " 1.0e-99", FieldOutcome::kValue, 1.0e-99, 0},
      {2, "  7", FieldOutcome::kValue, 7, 0},
      {2, " -5", FieldOutcome::kValue, -5, 0},
      {2, "***", FieldOutcome::kAsterisks, 0, 0},
      {2, "7.0", FieldOutcome::kMalformed, 0, 1},
      {2, " 1 ", FieldOutcome::kValue, 1, 0},
      {2, "1 2", FieldOutcome::kMalformed, 0, 1},
  };
  for (const Case& c : cases) {
    FieldReading reading = ReadFieldText(c.text, FieldOfRecord(c.record));
    EXPECT_EQ(reading.outcome, c.outcome) << "'" << c.text << "'";
    if (c.outcome == FieldOutcome::kValue) {
      EXPECT_EQ(reading.number, c.number) << c.text;
    }
    if (c.outcome == FieldOutcome::kMalformed) {
      EXPECT_EQ(reading.at, c.at) << "'" << c.text << "': " << reading.problem;
      EXPECT_FALSE(reading.problem.empty());
    }
  }
}

} // namespace
} // namespace soil
