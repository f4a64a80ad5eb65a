// Must compile: the control for the cases beside it, so that they fail for
// the reason they show and not for a broken set-up.
#include <string>

#include "schema/material_field_rows.h"
#include "schema/records.h"

constexpr soil::MaterialField kRows[] = {
    {1, "name", "", 0, soil::TextFormat{}, 18, "!new soil name", "name?", 0, {}, {}},
};
static_assert(soil::WellFormedFields(kRows));

int main() {
  std::string line;
  const soil::MaterialField& field = soil::FieldOfRecord(3);
  soil::RenderRecord(line, field, std::get<soil::RealFormat>(field.format), 1.0F);
  return static_cast<int>(soil::FieldNamed("bulk_density").slot()) - 2;
}
