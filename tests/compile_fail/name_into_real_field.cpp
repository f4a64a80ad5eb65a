// Must not compile: a real field's record rendered from the material name.
#include <string>

#include "schema/records.h"

int main() {
  std::string line;
  const soil::MaterialField& field = soil::FieldOfRecord(3);
  soil::RenderRecord(line, field, std::get<soil::RealFormat>(field.format), soil::NameText{});
}
