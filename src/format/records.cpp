#include "format/records.h"

#include <algorithm>
#include <array>

#include "format/field_output.h"

namespace soil {

namespace {

using enum FieldKind;

// Columns 1 to 22 hold blanks, the field and blanks; the comment starts in
// column 23.
constexpr std::array<RecordLayout, kRecordCount> kRecords = {{
    {0, kText, 4, 0, 18, "!new soil name"},
    {4, kInteger, 3, 0, 15, "!soil type and class  "},
    {3, kReal, 8, 3, 11, "!bulk density of dry material (g/cm^3)        "},
    {3, kReal, 8, 3, 11, "!intrinsic density of dry material (g/cm^3)"},
    {4, kReal, 7, 3, 11, "!volume fraction of solids (0.0 - 1.0) "},
    {4, kReal, 7, 3, 11, "!porosity (0.0 - 1.0)"},
    {4, kReal, 6, 2, 12, "!Surface albedo-normal incidences"},
    {4, kReal, 6, 2, 12, "!Longwave surface emissivity"},
    {4, kReal, 7, 3, 11, "!quartz content(0.0 - 1.0)"},
    {4, kReal, 7, 3, 11, "!organic fraction (0.0 - 1.0)"},
    {4, kReal, 8, 4, 10, "!thermal conductivity of the bulk dry material(W/m*K)"},
    {3, kReal, 7, 2, 12, "!specific heat of dry material (J/kg*K)"},
    {4, kReal, 13, 9, 5, "!saturated hydraulic conductivity (cm/s)"},
    {4, kReal, 7, 3, 11, "!residual water content (vol/vol) (0.0 - 1.0)"},
    {4, kReal, 7, 3, 11, "!maximum water content (vol/vol) (0.0 - 1.0)"},
    {2, kReal, 7, 1, 13, "!van Genuchten Bubbling pressure head (cm)"},
    {4, kReal, 7, 3, 11, "!van Genuchten exponent(n)"},
    {4, kReal, 7, 3, 11, "!percent sand"},
    {2, kReal, 10, 4, 10, "!percent silt"},
    {4, kReal, 7, 3, 11, "!percent clay"},
    {2, kReal, 10, 4, 10, "!carbon content"},
    {2, kReal, 10, 4, 10, "!plastic limit"},
    {2, kReal, 10, 4, 10, "!percent passing #200 sieve"},
}};

} // namespace

const RecordLayout& RecordLayoutOf(int number) {
  return kRecords.at(static_cast<std::size_t>(number - 1));
}

void RenderRecord(std::string& out, int number, const RecordValue& value) {
  const RecordLayout& layout = RecordLayoutOf(number);
  // The line in one piece: blanks everywhere first, then the field, the
  // comment and the line end over them.
  auto before = static_cast<std::size_t>(layout.blanks_before);
  std::size_t field =
      layout.kind == kText ? NameText{}.size() : static_cast<std::size_t>(layout.width);
  auto after = static_cast<std::size_t>(layout.blanks_after);
  out.assign(before + field + after + layout.comment.size() + kLineEnd.size(), ' ');
  char* at = out.data() + before;
  switch (layout.kind) {
  case kText: {
    const NameText& name = std::get<NameText>(value);
    at = std::copy(name.begin(), name.end(), at);
    break;
  }
  case kInteger:
    at = PutIntegerField(at, std::get<std::int32_t>(value), layout.width);
    break;
  case kReal:
    at = PutRealField(at, std::get<float>(value), layout.width, layout.decimals);
    break;
  }
  at = std::copy(layout.comment.begin(), layout.comment.end(), at + after);
  std::copy(kLineEnd.begin(), kLineEnd.end(), at);
}

} // namespace soil
