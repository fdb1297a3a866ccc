// The classroom pages of the developer menu: block buttons, block pages with
// their tag filters, level pages and the records their buttons make.
#include "classroom/framework/debug/classroom_debug_util.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "appservices/services/debug/debug_test_support.h"
#include "classroom/framework/classroom_framework_types.h"
#include "classroom/framework/testing/classroom_test_support.h"
#include "core/colors.h"
#include "core/log_util.h"
#include "platform/engine/ui/ui_rich_text.h"

namespace Halcyra::App::Classroom {
namespace {

using Quarn::LogUtil;
using Tests::Classroom::Field;
using Descriptor = ClassroomDebugUtil::Descriptor;
using Level = Descriptor::DebugLevelDescriptor;
using Gamelib::DebugMenu::DebugButtonController;

// Words break where lower case meets a capital, at the end of a run of capitals (its last capital
// starts the next word, so ABCDef gives ABC and Def) and between letters and other characters.
// Non-letters stay together, so Count_2 keeps _2 as one word. Math is taken out wherever it
// stands, but by exact case: math survives.
TEST(ClassroomDebugNameTest, NamesSplitIntoWordsAtCaseChangesAndNonLetters) {
  struct Case {
    const char* name;
    const char* spaced;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"MathChooseNumberByTenFrameActivity",
       "Choose Number By Ten Frame Activity",
       {"Choose", "Number", "By", "Ten", "Frame", "Activity"}},
      {"ABCDef", "ABC Def", {"ABC", "Def"}},
      {"Sum10Drum", "Sum 10 Drum", {"Sum", "10", "Drum"}},
      {"MathCountMathApples", "Count Apples", {"Count", "Apples"}},
      {"Count_2", "Count _2", {"Count", "_2"}},
      {"math", "math", {"math"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassroomDebugUtil::SpacedName(c.name), c.spaced) << c.name;
    EXPECT_EQ(ClassroomDebugUtil::NameWords(c.name), c.words) << c.name;
  }
  // Thirty characters is the last length without a size. Above it the ratio keeps its fraction: 50
  // / (31 / 30) is 48.4, cut to 48; 40 characters give 37.5, cut to 37; 60 give exactly 25.
  EXPECT_EQ(ClassroomDebugUtil::TitleSize(30), std::nullopt);
  EXPECT_EQ(ClassroomDebugUtil::TitleSize(31), 48);
  EXPECT_EQ(ClassroomDebugUtil::TitleSize(40), 37);
  EXPECT_EQ(ClassroomDebugUtil::TitleSize(60), 25);
}

// Shows the pages on a debug device and collects what their callbacks report: the groups in the
// order they are announced, the level records, and the number of exits from a block page. Tests
// press buttons by index; on block and level pages index 0 is the exit button, so the first
// activity or level is at 1.
class ClassroomDebugUtilTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClassroomFrameworkTypes(); }

  void SetUp() override { d.Start(); }

  Eng::Handle<Descriptor> Activity(const std::string& name, std::int32_t block = 0,
                                   std::vector<std::vector<std::pair<std::string, std::string>>> levels = {}) {
    auto descriptor = Eng::DataAsset::CreateInstance<Descriptor>();
    descriptor->SetName(name);
    // The block index and the levels are written straight into the descriptor's fields by name, so
    // renaming a field there means changing the string here.
    Field<std::int32_t>(*descriptor, "_debugBlockIndex") = block;
    std::vector<std::shared_ptr<Level>> debugLevels;
    for (auto& pairs : levels) {
      auto level = std::make_shared<Level>();
      std::vector<std::shared_ptr<Descriptor::StringProperty>> properties;
      for (auto& [key, value] : pairs) {
        properties.push_back(std::make_shared<Descriptor::StringProperty>());
        properties.back()->SetName(key);
        properties.back()->SetValue(value);
      }
      level->SetDebugStringProperties(std::move(properties));
      debugLevels.push_back(level);
    }
    Field<std::vector<std::shared_ptr<Level>>>(*descriptor, "_debugLevels") = debugLevels;
    return descriptor;
  }

  // Looks the group up at each call, because a press can put a new group in the old one's place;
  // don't keep the returned reference across a press. Without a page it throws, which fails the
  // test with a message rather than dereferencing null.
  const Gamelib::DebugMenu::DebugButtonGroup& Page() {
    auto* group = d.menu->FindGroup("Classroom");
    if (!group) throw std::runtime_error("no classroom page");
    return *group;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& button : Page().Buttons) titles.push_back(button->Title());
    return titles;
  }
  std::vector<std::string> HeaderTitles() {
    std::vector<std::string> titles;
    for (const auto& button : Page().HeaderButtons) titles.push_back(button->Title());
    return titles;
  }
  // Presses the page's button at `index` (the current page's, copied first:
  // a press may replace the page).
  void Press(std::size_t index, bool header = false) {
    // An index beyond the page's buttons throws from at() and fails the test. The copied pointer
    // keeps the button alive through its own click.
    auto button = (header ? Page().HeaderButtons : Page().Buttons).at(index);
    DebugTests::DebugDevice::Click(*button);
  }

  // Builds a block page directly, with no block buttons before it, wired to the fixture's three
  // collectors.
  ClassroomDebugUtil::GroupPtr StartBlockPage(const ClassroomDebugUtil::DescriptorList& activities,
                                              std::int32_t block = 0) {
    return ClassroomDebugUtil::CreateActivityBlockButtons(
        [this](const ClassroomDebugUtil::GroupPtr& group) { created.push_back(group); }, activities, block,
        [this](std::shared_ptr<Data::ClassroomActivityData> data) { records.push_back(std::move(data)); },
        [this] { ++exits; });
  }

  static std::string C(const std::string& word, Eng::Color color) { return LogUtil::Colored(word, color); }

  DebugTests::DebugDevice d;
  std::vector<ClassroomDebugUtil::GroupPtr> created;
  std::vector<std::shared_ptr<Data::ClassroomActivityData>> records;
  int exits = 0;
};

TEST_F(ClassroomDebugUtilTest, BlockButtonsComeInBlockOrderAndOpenTheirBlocksActivities) {
  const auto apples = Activity("MathCountApples", 2);
  const auto pears = Activity("MathCountPears", 0);
  const auto stones = Activity("MathCountStones", 2);
  // The map holds pears under 0 and apples and stones, in input order, under 2. Index 1 has no
  // activity and so no entry, which is why the titles below jump from Block 1 to Block 3.
  const auto blocks = ClassroomDebugUtil::GetActivitiesByBlocks({apples, pears, stones});
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks.at(2), (ClassroomDebugUtil::DescriptorList{apples, stones}));

  auto first = std::make_shared<ClassroomDebugUtil::Group>("Classroom");
  ClassroomDebugUtil::AddBlockButtons(
      first, blocks, [this](const ClassroomDebugUtil::GroupPtr& group) { created.push_back(group); },
      [this](std::shared_ptr<Data::ClassroomActivityData> data) { records.push_back(std::move(data)); },
      [this] { ++exits; });
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Block 1", "Block 3"}));

  Press(1);
  ASSERT_EQ(created.size(), 1u) << "the block page's group, as soon as it is made";
  EXPECT_EQ(d.menu->CurrentGroup(), "Classroom");
  const std::string exit = "< " + C("exit", Eng::Color::Red()) + " " + C("Block#3", Eng::Color::Yellow());
  // Count stands in two names and the other words in one, so there is no tag and the activity
  // titles carry no colour.
  EXPECT_EQ(Titles(), (std::vector<std::string>{exit, "Count Apples", "Count Stones"}));
  EXPECT_TRUE(HeaderTitles().empty()) << "no word is in more than two names";
  // The exit callback was given to AddBlockButtons; the block button has to pass it on to the page
  // it builds.
  Press(0);
  EXPECT_EQ(exits, 1);
}

// Follows seven names through counting, colouring and filtering. Occurrences are counted, not
// names: Stones becomes a tag with three occurrences in two names, while Pears and Compare stop at
// two.
TEST_F(ClassroomDebugUtilTest, WordsOfMoreThanTwoNamesAreTagsThatFilterTheActivities) {
  const ClassroomDebugUtil::DescriptorList activities = {
      Activity("MathCountNumberApples"),   Activity("MathCountNumberPears"), Activity("MathCountNumberStones"),
      Activity("MathStonesCompareStones"), Activity("MathCompareApples"),    Activity("MathApplesPears"),
      Activity("MathApplesTree")};
  StartBlockPage(activities);
  // Apples 4; Count, Number and Stones 3 (Stones twice in one name); Pears
  // and Compare 2. Number has its own colour and uses no entry of the list.
  const Eng::Color apples = Eng::Color::Cyan(), count = Eng::Color::Yellow(), number(1.0f, 0.5f, 0.6f),
                   stones = Eng::Color::Green();
  // The highest count comes first; the three tags with equal counts stand here in the order they
  // were first met. Stones is the fourth tag but takes the third list colour, because Number used
  // none.
  EXPECT_EQ(HeaderTitles(), (std::vector<std::string>{C("Apples", apples), C("Count", count), C("Number", number),
                                                       C("Stones", stones)}));
  const std::string exit = "< " + C("exit", Eng::Color::Red()) + " " + C("Block#1", Eng::Color::Yellow());
  const std::string a1 = C("Count", count) + " " + C("Number", number) + " " + C("Apples", apples);
  const std::string a2 = C("Count", count) + " " + C("Number", number) + " Pears";
  const std::string a3 = C("Count", count) + " " + C("Number", number) + " " + C("Stones", stones);
  const std::string a4 = C("Stones", stones) + " Compare " + C("Stones", stones);
  const std::string a5 = "Compare " + C("Apples", apples);
  const std::string a6 = C("Apples", apples) + " Pears";
  const std::string a7 = C("Apples", apples) + " Tree";
  EXPECT_EQ(Titles(), (std::vector<std::string>{exit, a1, a2, a3, a4, a5, a6, a7}));
  // The words in order of first meeting are Count, Number, Apples, Pears, Stones, Compare and
  // Tree, so Stones is at index 4.
  ASSERT_EQ(ClassroomDebugUtil::BlockWords().size(), 7u);
  EXPECT_EQ(ClassroomDebugUtil::BlockWords()[4].first, "Stones");
  EXPECT_EQ(ClassroomDebugUtil::BlockWords()[4].second,
            (ClassroomDebugUtil::DescriptorList{activities[2], activities[3], activities[3]}));

  // A header press toggles its tag and rebuilds the list within the press: no frame is stepped
  // before the titles are read.
  Press(1, true);  // Count
  EXPECT_EQ(Titles(), (std::vector<std::string>{exit, a1, a2, a3}));
  Press(3, true);  // and Stones
  // Tags widen the list: an activity stays if it holds at least one selected word. The third name
  // holds both and the fourth holds Stones twice, yet each is shown once and in the original
  // order.
  EXPECT_EQ(Titles(), (std::vector<std::string>{exit, a1, a2, a3, a4}));
  d.device().StepFrame();
  EXPECT_EQ(HeaderTitles(), (std::vector<std::string>{C("Apples", apples), "[" + C("Count", count) + "]",
                                                       C("Number", number), "[" + C("Stones", stones) + "]"}))
      << "the titles follow the selection every frame";
  Press(1, true);  // Count off
  // The first two names were shown for Count alone and go with it; the third stays through Stones.
  EXPECT_EQ(Titles(), (std::vector<std::string>{exit, a3, a4}));
  Press(3, true);
  // Eight is the exit button and the seven activities.
  EXPECT_EQ(Titles().size(), 8u) << "nothing selected: every activity";
  EXPECT_TRUE(ClassroomDebugUtil::SelectedTagWords().empty());
}

TEST_F(ClassroomDebugUtilTest, TagsBeyondTheNineColoursShareTheLastAndLongNamesGetSmallerText) {
  // Names like "Axxxxxxxxx0Yyy...": a letter word in three names each, the
  // digits in ten each, the tail in all thirty; spaced, 40 characters.
  const std::string tail = "Y" + std::string(26, 'y');
  // Ten letters with three copies each make thirty activities. The tail occurs 30 times, each
  // digit 10 times and each letter word 3 times, so all fourteen words are tags, and their counts
  // put the tail first, then the digits, then the letter words.
  ClassroomDebugUtil::DescriptorList activities;
  for (char letter = 'A'; letter <= 'J'; ++letter)
    for (int copy = 0; copy < 3; ++copy)
      activities.push_back(Activity(std::string(1, letter) + "xxxxxxxxx" + std::to_string(copy) + tail));
  // 10 letters, a blank, the digit, a blank and the 27 letters of the tail make 40. It is checked
  // first because the font size of 37 expected below rests on it.
  ASSERT_EQ(ClassroomDebugUtil::SpacedName(activities[0]->Name()), "Axxxxxxxxx 0 " + tail);
  StartBlockPage(activities);
  const auto& colors = ClassroomDebugUtil::DebugColors();
  std::vector<std::string> expected = {C(tail, colors[0]), C("0", colors[1]), C("1", colors[2]), C("2", colors[3])};
  for (char letter = 'A'; letter <= 'J'; ++letter) {
    // A is the fifth tag, at index 4. E reaches index 8, the last colour, and F to J, at 9 to 13,
    // are held there by the min.
    const std::size_t i = static_cast<std::size_t>(letter - 'A') + 4;
    expected.push_back(C(std::string(1, letter) + "xxxxxxxxx", colors[std::min<std::size_t>(i, 8)]));
  }
  EXPECT_EQ(HeaderTitles(), expected) << "the ninth colour, white, for every tag from the ninth on";
  auto size = [](const std::shared_ptr<DebugButtonController>& button) {
    return button->SceneObject()->GetComponentInChildren<Eng::UIRichTextLabel>(true)->FontSize();
  };
  EXPECT_EQ(size(Page().Buttons[1]), 37.0f);
  EXPECT_NE(size(Page().Buttons[0]), 37.0f) << "the exit button keeps the default size";
}

TEST_F(ClassroomDebugUtilTest, ALevelButtonMakesTheLevelsRecordAndTheExitRebuildsTheBlockPage) {
  // All three names hold Count, which makes it a tag, so there can be a selection for the exit to
  // clear. The levels differ in their number of properties, and the second activity has no levels.
  const auto apples = Activity("MathCountApples", 0,
                               {{{"count", "3"}}, {{"count", "5"}, {"items", "apples"}}});
  const auto empty = Activity("MathCountPears");
  const auto stones = Activity("MathCountStones");
  StartBlockPage({apples, empty, stones});
  Press(0, true);  // the tag Count
  ASSERT_EQ(ClassroomDebugUtil::SelectedTagWords().size(), 1u);

  // The filter hides nothing here, so button 1 is Count Apples.
  Press(1);
  ASSERT_EQ(created.size(), 3u) << "the block page, the level page, the level page again";
  EXPECT_EQ(created[1], created[2]);
  EXPECT_EQ(d.menu->CurrentGroup(), "Classroom");
  const std::string lime = "<color=lime>", yellow = "<color=yellow>";
  // The level page shows the name as stored, Math included, and numbers levels from 0, unlike the
  // block titles, which add one.
  EXPECT_EQ(Titles(), (std::vector<std::string>{
                          "< exit " + C("MathCountApples", Eng::Color(0.3f, 0.5f, 1.0f)),
                          lime + "Level:0</color> " + yellow + "count:3</color>",
                          lime + "Level:1</color> " + yellow + "count:5</color> " + yellow + "items:apples</color>"}));
  // Button 2 is Level:1, since the exit button takes index 0.
  Press(2);
  ASSERT_EQ(records.size(), 1u);
  const auto& record = *records[0];
  EXPECT_EQ(record.Config, std::optional<std::string>("MathCountApples"));
  EXPECT_FALSE(record.Id);
  EXPECT_FALSE(record.LevelId);
  ASSERT_TRUE(record.Properties);
  // The comparison covers the order too. The three tutorialQuality keys are not among the level's
  // own pairs and stand between count and items.
  EXPECT_EQ(record.Properties->Keys(), (std::vector<std::string>{"count", "tutorialQuality360", "tutorialQuality540",
                                                                 "tutorialQuality720", "items"}));
  // any_cast throws if the value was stored as another type, so this also holds the property to
  // std::string.
  EXPECT_EQ(std::any_cast<std::string>(record.Properties->Get("items")), "apples");

  Press(0);  // exit: the block page from scratch
  // Leaving the level page drops the tag chosen before it was opened; the four titles are the exit
  // button and all three activities.
  EXPECT_TRUE(ClassroomDebugUtil::SelectedTagWords().empty());
  EXPECT_EQ(Titles().size(), 4u);
  EXPECT_EQ(created.size(), 4u);

  Press(2);  // the activity without debug levels
  EXPECT_EQ(Titles(), (std::vector<std::string>{"< exit " + C("MathCountPears", Eng::Color(0.3f, 0.5f, 1.0f))}));
  // Going back from a level page to its block page does not count as leaving the block.
  EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace Halcyra::App::Classroom
