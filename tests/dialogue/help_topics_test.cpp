// Every question of the material block has its help text.
#include "dialogue/help_topics.h"

#include <gtest/gtest.h>

#include "schema/material_fields.h"

namespace soil {
namespace {

TEST(HelpTopics, EveryPropertyQuestion) {
  for (int n = 3; n <= kRecordCount; ++n)
    EXPECT_FALSE(HelpTopicLines(FieldOfRecord(n).help_topic).empty()) << n;
}

} // namespace
} // namespace soil
