// Must not compile: a field looked up by a key that no field has.
#include "schema/material_field_rows.h"

int main() {
  return static_cast<int>(soil::FieldNamed("bulk_densty").slot());
}
