// Reading the activity catalogue: the leveled topic columns, the activity
// rows with their option and properties, the detail blocks, and a row's wire
// form.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/engine_stream_serializer.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/lessons_test_support.h"
#include "platform/runtime/exceptions.h"

namespace Dedoreruz::Lessons {
namespace {

using Rows = DedoreruzService::ActivityArray;
using Text = std::optional<std::string>;

// Five level columns, the activity, then three property columns. Each test body is appended below
// this line, so its cells must follow this order.
constexpr const char* kHeader = "Section,Strand,Theme,Skill,Detail,Activity,P1,P2,P3\n";

Rows Read(const std::string& body) { return DedoreruzService::ReadOnlineConfig(std::string(kHeader) + body); }

std::vector<std::string> Ids(const Rows& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row->Id.value_or("<none>"));
  return ids;
}

// An activity takes two rows: its own holds the names, the next one the values. The name in P1 is
// the option, and the names after it become property keys in upper case.
TEST(ActivityCatalogueTest, RowsTakeTheirBlockIdsOptionAndUpperCasedProperties) {
  // One section, strand, theme and skill, two details, three activities in
  // the second detail.
  const Rows rows = Read(
      "S1,St1,T1,K1,D1,,,,\n"
      ",,,,D2,Act1,Option,type,level\n"
      ",,,,,,ignored,2,3\n"
      ",,,,,Act2,OptB,,\n"
      ",,,,,,,,\n"
      ",,,,,Act3,,,\n");
  ASSERT_EQ(Ids(rows), (std::vector<std::string>{"Act1", "Act2", "Act3"}));
  for (const auto& row : rows) {
    EXPECT_EQ(row->GroupId, 1) << *row->Id << ": the first detail block is 0 even without activities";
    EXPECT_EQ(row->SectionId, Text("S1"));
    EXPECT_EQ(row->StrandId, Text("St1"));
    EXPECT_EQ(row->ThemeId, Text("T1"));
    EXPECT_EQ(row->SkillId, Text("K1"));
    EXPECT_EQ(row->DetailId, Text("D2"));
  }
  EXPECT_EQ(rows[0]->OptionId, Text("Option")) << "the first name is the option; its value is ignored";
  // Only type and level count as properties; the option's column adds none.
  ASSERT_EQ(rows[0]->Properties->Count(), 2);
  EXPECT_EQ(rows[0]->Properties->Get("TYPE"), "2");
  EXPECT_EQ(rows[0]->Properties->Get("LEVEL"), "3");
  // The blank row after Act2 serves as its value row, so the option is taken although there are no
  // values to make properties from.
  EXPECT_EQ(rows[1]->OptionId, Text("OptB"));
  EXPECT_EQ(rows[1]->Properties->Count(), 0);
  EXPECT_EQ(rows[2]->OptionId, Text("")) << "no row follows";
}

// The option is taken only when a value row follows, so First loses "Name" because Second comes
// right after it. Second uses just one value row: had the "late" row been read too, B would have
// become 2.
TEST(ActivityCatalogueTest, OneValueRowPerActivityAndEmptyNamesOrValuesAreSkipped) {
  const Rows rows = Read(
      "S,St,T,K,D,First,Name,,\n"
      ",,,,,Second,A,,B\n"
      ",,,,,,x,y,\n"
      ",,,,,,late,1,2\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->OptionId, Text("")) << "an activity row right after it takes over";
  EXPECT_EQ(rows[0]->Properties->Count(), 0);
  EXPECT_EQ(rows[1]->OptionId, Text("A"));
  EXPECT_EQ(rows[1]->Properties->Count(), 0) << "the empty name is skipped, B has no value";
}

// A level changes only if its own cell and every level cell to its right are filled. In the row of
// B, S2 is filled but strand, theme and skill are empty, so only the detail changes and the
// section stays S1. With an empty detail cell, as in the row of F, nothing changes at all, however
// full the cells to the left are.
TEST(ActivityCatalogueTest, LevelsRestartFromTheRightAsFarAsTheCellsAreFilled) {
  const Rows rows = Read(
      ",,,,D1,NoIds,,,\n"          // the first data row opens every level
      "S1,St1,T1,K1,D2,A,,,\n"      // all filled: everything changes
      "S2,,,,D3,B,,,\n"             // column 1 empty: the section stays
      ",,T2,K2,D4,C,,,\n"           // columns 2-4: theme and skill change
      "S3,St2,T3,K3,D5,D,,,\n"      // columns 1-4 with 0: the section changes
      ",St3,T4,K4,D6,E,,,\n"        // columns 1-4 without 0: the section stays
      "S9,St9,T9,K9,,F,,,\n");      // no detail cell: a row of the same block
  // Stopping here unless there are exactly seven rows keeps the index into the expected table
  // below in range.
  ASSERT_EQ(Ids(rows), (std::vector<std::string>{"NoIds", "A", "B", "C", "D", "E", "F"}));
  struct Expected {
    Text section, strand, theme, skill, detail;
    // Goes up by one with each filled detail cell, whichever other levels change, so D1 to D6 give
    // 0 to 5 and F shares 5 with E.
    int group;
  };
  const std::vector<Expected> expected = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, Text("D1"), 0},
      {Text("S1"), Text("St1"), Text("T1"), Text("K1"), Text("D2"), 1},
      {Text("S1"), Text("St1"), Text("T1"), Text("K1"), Text("D3"), 2},
      {Text("S1"), Text("St1"), Text("T2"), Text("K2"), Text("D4"), 3},
      {Text("S3"), Text("St2"), Text("T3"), Text("K3"), Text("D5"), 4},
      {Text("S3"), Text("St3"), Text("T4"), Text("K4"), Text("D6"), 5},
      {Text("S3"), Text("St3"), Text("T4"), Text("K4"), Text("D6"), 5},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(*rows[i]->Id);
    EXPECT_EQ(rows[i]->SectionId, expected[i].section);
    EXPECT_EQ(rows[i]->StrandId, expected[i].strand);
    EXPECT_EQ(rows[i]->ThemeId, expected[i].theme);
    EXPECT_EQ(rows[i]->SkillId, expected[i].skill);
    EXPECT_EQ(rows[i]->DetailId, expected[i].detail);
    EXPECT_EQ(rows[i]->GroupId, expected[i].group);
  }
}

TEST(ActivityCatalogueTest, ShortRowsReadAsEmptyCellsAndBadQuotingFails) {
  // The header has nine columns, but these rows have eight, eight and six cells; the missing ones
  // at the end must read as empty and not fail.
  const Rows rows = Read("S,St,T,K,D,A,Opt,size\n,,,,,,x,4\n,,,,,B\n");
  ASSERT_EQ(Ids(rows), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(rows[0]->Properties->Get("SIZE"), "4");
  EXPECT_TRUE(DedoreruzService::ReadOnlineConfig(kHeader).empty()) << "a header alone holds no rows";
  // The quote before A is never closed, so the field runs on to the end of the text.
  EXPECT_THROW(Read("S,St,T,K,D,\"A,,,\n"), System::FormatException);
}

TEST(ActivityCatalogueTest, ARowOnTheWireKeepsEverythingButItsSkill) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto serializer = Testing::InstallLessonSerializer();
  const Rows rows = Read("S,St,T,K,D,A,Opt,count\n,,,,,,x,2\n");
  ASSERT_EQ(rows.size(), 1u);
  auto read = serializer->Deserialize<LessonActivityData>(serializer->Serialize(rows[0]));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Id, Text("A"));
  EXPECT_EQ(read->SectionId, Text("S"));
  EXPECT_EQ(read->StrandId, Text("St"));
  EXPECT_EQ(read->ThemeId, Text("T"));
  // The row was read with skill K, yet it comes back as empty text, neither K nor none, so a
  // receiver cannot learn the skill from the wire form.
  EXPECT_EQ(read->SkillId, Text("")) << "not carried";
  EXPECT_EQ(read->DetailId, Text("D"));
  EXPECT_EQ(read->OptionId, Text("Opt"));
  EXPECT_EQ(read->GroupId, 0);
  // The key was put in upper case when the catalogue was read and travels in that form, so the
  // receiving side looks it up as COUNT.
  EXPECT_EQ(read->Properties->Get("COUNT"), "2");
}

}  // namespace
}  // namespace Dedoreruz::Lessons
