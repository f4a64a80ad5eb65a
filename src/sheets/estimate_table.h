// The samples of a lab table for the estimate command, read as every
// table of materials is (lab_sheet.h, given_material.h): a name, sand,
// silt and clay as fractions of 1 (after --percent or a header's unit, one
// of them by difference where it alone is blank), the bulk density
// (g/cm3) and the water contents at 330 cm and 15,000 cm suction
// (theta_33 and theta_1500, cm3/cm3), and what gives the porosity that
// holds the water contents: the porosity, the solids fraction, the
// intrinsic density. The other columns are not read, so a table of
// replies --from serves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sheets/given_material.h"

namespace soil {

struct EstimateSample {
  std::uint64_t line = 0;
  std::string name;
  /// sand, silt, clay as fractions of 1, as written or worked out; empty
  /// where not given.
  std::array<std::string, 3> texture;
  std::optional<double> bulk_density;
  std::optional<double> theta_33;
  std::optional<double> theta_1500;
  std::optional<double> intrinsic_density;
  std::optional<double> solids_fraction;
  std::optional<double> porosity;
};

/// The samples of a table, read one row at a time, so that a table of any
/// length is read in the memory of a row. A problem stops the reading:
/// what GivenTableReader refuses, a value by difference below 0, a cell
/// that is not a number, a sample without a name or with one that replies
/// would refuse (TableNameRefusal of reply_text.h; with `long_names`, an
/// ID that replies --short-names would refuse, ShortNameRefusal of
/// short_names.h), at its cell.
class EstimateSampleReader {
public:
  /// With a sink, a row with a problem is told there (as a TableMessage
  /// with the row's error) and left out, and the reading goes on while the
  /// sink says so; the sheet's notes and warnings go there too.
  /// With `long_names`, names longer than a name are let through for
  /// replies --short-names to name (ShortNameRefusal).
  explicit EstimateSampleReader(CsvSource source, const SheetOptions& options = {},
                                TableMessageSink sink = {}, bool long_names = false);

  std::optional<GivenError> ReadHeader();
  std::uint64_t header_line() const { return reader_.header_line(); }
  const std::vector<IgnoredColumn>& ignored() const { return reader_.ignored(); }

  /// The next sample into `sample`; false at the end of the table, at its
  /// first problem without a sink, which error() then holds, and where the
  /// sink stops the reading (stopped()).
  bool Next(EstimateSample& sample);
  const std::optional<GivenError>& error() const { return error_; }
  bool stopped() const { return stopped_ || reader_.stopped(); }

private:
  // The sample's problem, or false where the reading stops.
  bool Refuse(GivenError error);
  std::optional<GivenError> Read(EstimateSample& sample);

  TableMessageSink sink_;
  bool stopped_ = false;
  GivenTableReader reader_;
  bool long_names_;
  GivenMaterial material_;
  std::optional<GivenError> error_;
};

} // namespace soil
