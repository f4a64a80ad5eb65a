// Names made of lab IDs: an ID that is a name kept, four bytes where they
// are unique, two and a number where they are not, skipping the names
// taken, and refused past 99 a prefix or where no name can be made.
#include "sheets/short_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace soil {
namespace {

// The names of `ids`, counted all first, then named in order; "-" for one
// that gets none.
std::vector<std::string> Named(const std::vector<std::string>& ids) {
  ShortNames names;
  for (const std::string& id : ids)
    names.Count(id);
  std::vector<std::string> named;
  for (const std::string& id : ids)
    named.push_back(names.NameOf(id).value_or("-"));
  return named;
}

TEST(ShortNames, UniqueAndCollidingIds) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Unique in their first four bytes: those.
      {{"P12-0-20", "Q7-0-20", "SM01"}, {"P12-", "Q7-0", "SM01"}},
      // Two that begin alike: the first two bytes and a number, in order.
      {{"P12-0-20", "P12-20-40", "Q7-0-20", "P12-40-60"}, {"P101", "P102", "Q7-0", "P103"}},
      // A number an ID holds already, or the four bytes of another, is
      // skipped; an ID that is a name stays.
      {{"P12-0-20", "P101", "P12-20-40", "P102xx"}, {"P103", "P101", "P104", "P102"}},
      // Four bytes that are another ID, as its own name, are not unique.
      {{"ABCD", "ABCDxx"}, {"ABCD", "AB01"}},
      {{"AB", "ABxxxx"}, {"AB", "ABxx"}},
      // Blanks after four bytes are padding: P1 and "P1  x" begin alike.
      {{"P1", "P1  xyz"}, {"P1", "P101"}},
      // Never half a character: Ö is two bytes.
      {{"aÖÖÖ", "ÖÖÖÖ", "ÖÖÖÖÖ"}, {"aÖ", "Ö01", "Ö02"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Named(c.ids), c.names) << c.ids.front();
}

TEST(ShortNames, RefusedPast99APrefix) {
  std::vector<std::string> ids;
  for (int i = 0; i < 100; ++i)
    ids.push_back("P1-A" + std::to_string(i));
  ids.push_back("Q1-A1");
  ids.push_back("Q1-A2");
  std::vector<std::string> named = Named(ids);
  EXPECT_EQ(named[0], "P101");
  EXPECT_EQ(named[98], "P199");
  EXPECT_EQ(named[99], "-");
  EXPECT_EQ(named[100], "Q101"); // another prefix has numbers of its own
  // A number taken by an ID counts towards the 99.
  ids = {"P199"};
  for (int i = 0; i < 99; ++i)
    ids.push_back("P1-A" + std::to_string(i));
  named = Named(ids);
  EXPECT_EQ(named[98], "P198");
  EXPECT_EQ(named[99], "-");
}

TEST(ShortNames, IdsThatMakeNoName) {
  EXPECT_FALSE(ShortNameRefusal("P12-0-20"));
  EXPECT_FALSE(ShortNameRefusal("SM01"));
  EXPECT_EQ(ShortNameRefusal("A\tB"), "the name 'A\\tB' holds a control character");
  EXPECT_EQ(ShortNameRefusal("P1\t2-0-20"),
            "the ID 'P1\\t2-0-20' makes no name: the name 'P1\\t2' holds a control character");
  EXPECT_EQ(ShortNameRefusal("P\t12-0-20"),
            "the ID 'P\\t12-0-20' makes no name: the name 'P\\t12' holds a control character");
  EXPECT_TRUE(IsOwnName("SM01"));
  EXPECT_FALSE(IsOwnName("SM012"));
}

} // namespace
} // namespace soil
