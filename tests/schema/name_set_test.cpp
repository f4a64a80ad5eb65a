// The indexes of names and IDs: a name looked up, a count kept, and IDs of
// any length found by their hash, told apart where hashes agree.
#include "schema/name_set.h"

#include <string>

#include <gtest/gtest.h>

namespace soil {
namespace {

NameText Name(std::string_view text) {
  NameText name;
  name.fill(' ');
  text.copy(name.data(), name.size());
  return name;
}

TEST(NameSet, ContainsWhatWasAdded) {
  NameSet names;
  EXPECT_FALSE(names.Contains(Name("A")));
  for (int i = 0; i < 1000; ++i)
    names.Insert(Name(std::to_string(i)));
  names.Insert(NameText{}); // the name never given, four NUL bytes
  EXPECT_TRUE(names.Contains(Name("999")));
  EXPECT_TRUE(names.Contains(NameText{}));
  EXPECT_FALSE(names.Contains(Name("1000")));
}

TEST(NameIndex, IncrementCounts) {
  NameIndex counts;
  for (int i = 0; i < 3000; ++i)
    EXPECT_EQ(counts.Increment(Name(std::to_string(i % 1000))),
              static_cast<std::uint64_t>(i / 1000 + 1));
  EXPECT_EQ(counts.Increment(NameText{}), 1U);
  EXPECT_EQ(counts.Increment(NameText{}), 2U);
  // Insert tells the count of a name there.
  EXPECT_EQ(counts.Insert(Name("7"), 9), std::optional<std::uint64_t>(3));
}

TEST(IdIndex, FindsEachIdAmongManyAndAsksWhereHashesAgree) {
  std::vector<std::string> ids;
  IdIndex index;
  auto same_as = [&](std::string_view id) {
    return [&ids, id](std::uint32_t at) { return ids[at - 1] == id; };
  };
  for (int i = 0; i < 20000; ++i) {
    std::string id = "P" + std::to_string(i) + "-0-20";
    ASSERT_FALSE(index.Find(id, same_as(id)));
    ids.push_back(id);
    index.Add(id, static_cast<std::uint32_t>(ids.size()));
  }
  EXPECT_EQ(index.Find("P12-0-20", same_as("P12-0-20")), std::optional<std::uint32_t>(13));
  EXPECT_FALSE(index.Find("P20000-0-20", same_as("P20000-0-20")));
  // Of the values of a hash, the one the holder says is the ID: the first
  // is another ID of the same hash, as far as the index can tell.
  IdIndex twice;
  twice.Add("X", 1);
  twice.Add("X", 2);
  EXPECT_EQ(twice.Find("X", [](std::uint32_t at) { return at == 2; }),
            std::optional<std::uint32_t>(2));
  EXPECT_FALSE(twice.Find("X", [](std::uint32_t) { return false; }));
}

} // namespace
} // namespace soil
