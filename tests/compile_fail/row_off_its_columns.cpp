// Must not compile: a row whose comment would start in column 24.
#include "schema/material_fields.h"

constexpr soil::MaterialField kRows[] = {
    {1, "name", "", 0, soil::TextFormat{}, 19, "!new soil name", "name?", 0, {}, {}},
};
static_assert(soil::WellFormedFields(kRows));

int main() {}
