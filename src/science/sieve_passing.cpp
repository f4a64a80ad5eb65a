#include "science/sieve_passing.h"

#include <cmath>

namespace soil {

namespace {

// The share of the part of the curve between `low` and `high` (mm) that
// passes the #200 sieve, the curve straight in the logarithm of the size.
double ShareBelowSieve(double low, double high) {
  return std::log(kSieve200Opening / low) / std::log(high / low);
}

} // namespace

double PassingSieve200(double sand, double silt, double clay) {
  return silt + clay + sand * ShareBelowSieve(kSiltLimit, kSandLimit);
}

double PassingSieve200OfVeryFineSand(double silt, double clay, double very_fine_sand) {
  return silt + clay + very_fine_sand * ShareBelowSieve(kSiltLimit, kVeryFineSandLimit);
}

} // namespace soil
