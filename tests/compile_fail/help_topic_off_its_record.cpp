// Must not compile: a property whose help topic is another record's.
#include "schema/material_fields.h"

constexpr soil::MaterialField kRows[] = {
    {1, "name", "", 0, soil::TextFormat{}, 18, "!new soil name", "name?", 0, {}, {}},
    {2, "classification", "", 4, soil::IntegerFormat{3, 88}, 15, "!soil type", "class?", 2, {}, {}},
};
static_assert(soil::WellFormedFields(kRows));

int main() {}
