/*
 * Checks the digest's exact texts: how values are written, how a prefix joins a name, and which
 * field a comparison reports and in what form.
 */
#include "lessons/platform/sync/state_digest.h"

#include <gtest/gtest.h>

namespace Dedoreruz::Classroom {
namespace {

TEST(StateDigestTest, FieldsKeepTheirOrderAndWriteTheirValuesAsText) {
  StateDigest digest;
  // 1.005f is stored as slightly less than 1.005, about 1.004999995, so two decimals give 1.00 and
  // not 1.01.
  digest.Add("result", "Completed").Add("mistakes", std::int32_t{2}).Add("shown", true).Add("x", 1.005f);
  digest.AddPoint("cube", -0.001f, 2.5f);
  EXPECT_EQ(digest.Text(), "result=Completed\nmistakes=2\nshown=true\nx=1.00\ncube=(0.00, 2.50)\n");
}

TEST(StateDigestTest, AChildDigestGoesUnderItsPrefix) {
  StateDigest child;
  child.Add("number", std::int32_t{4});
  StateDigest digest;
  digest.AddAll("drop[2]", child);
  ASSERT_EQ(digest.Fields().size(), 1u);
  EXPECT_EQ(digest.Fields()[0].name, "drop[2].number");
}

TEST(StateDigestTest, TheFirstDifferenceNamesTheFieldAndBothValues) {
  StateDigest a, b;
  // parent differs as well, but number comes earlier and is the one reported.
  a.Add("shown", true).Add("number", std::int32_t{3}).Add("parent", "Slot1");
  b.Add("shown", true).Add("number", std::int32_t{4}).Add("parent", "Slot2");
  const auto difference = StateDigest::FirstDifference(a, b);
  ASSERT_TRUE(difference);
  EXPECT_EQ(StateDigest::Describe(*difference), "number: 3 vs 4");
  EXPECT_FALSE(StateDigest::FirstDifference(a, a));
}

TEST(StateDigestTest, AMissingOrRenamedFieldIsADifference) {
  StateDigest a, b;
  a.Add("shown", true);
  b.Add("shown", true).Add("extra", std::int32_t{1});
  // Swapping the arguments moves "(none)" to the other side, while the name stays that of the
  // extra field.
  EXPECT_EQ(StateDigest::Describe(*StateDigest::FirstDifference(a, b)), "extra: (none) vs 1");
  EXPECT_EQ(StateDigest::Describe(*StateDigest::FirstDifference(b, a)), "extra: 1 vs (none)");
  StateDigest c;
  c.Add("visible", true);
  // Equal values under different names still count as a difference.
  EXPECT_EQ(StateDigest::Describe(*StateDigest::FirstDifference(a, c)), "shown: shown=true vs visible=true");
}

}  // namespace
}  // namespace Dedoreruz::Classroom
