// The board's views: the creation view's hero choice and its answers on
// three devices of one room, the settings it shows and writes, the dice
// task view's check and clock, the teacher's answer view, the review lists
// and the theme picker.
#include "lessons/games/board/ui/board_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/games/board/testing/board_test_support.h"
#include "platform/engine/device/device.h"
#include "platform/engine/input/input.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using namespace Testing;
using View = DuzuvezezBoardCreationViewInformer;

const std::vector<std::string> kHeroes = {"Fox", "Owl", "Bear"};

Eng::Handle<View> MakeCreationView(bool isTeacher) {
  auto collector = Eng::DataAsset::CreateInstance<HeroDescriptorCollector>();
  for (const auto& name : kHeroes) {
    auto hero = Eng::DataAsset::CreateInstance<HeroDescriptor>();
    hero->SetName(name);
    hero->SelectionScreenIcon = Picture(name + "Icon");
    collector->_assets.push_back(hero);
  }
  auto object = Eng::SceneObject::Create("BoardCreationView");
  object->SetActive(false);
  auto view = object->AddComponent<View>();
  view->HeroCollector = collector;
  view->IsTeacher->SetValue(isTeacher);
  object->SetActive(true);
  return view;
}

// Who holds each hero on a device's view: "-" for nobody, else the actor
// number, with "*" when it is this device's own and "r" when ready.
std::string Holders(const View& view) {
  std::string out;
  for (int i = 0; i < view.Heroes->Count(); ++i) {
    const auto item = view.Heroes->At(i);
    if (i) out += " ";
    if (!item->IsSelected->Value() || !item->RoomPlayer()) {
      out += "-";
      continue;
    }
    out += std::to_string(item->RoomPlayer()->ActorNumber());
    if (item->IsMyPlayer->Value()) out += "*";
    if (item->IsReady->Value()) out += "r";
  }
  return out;
}

class BoardCreationViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < 3; ++i) views.push_back(room.On(i, [&] { return MakeCreationView(i == 0); }));
    for (std::size_t i = 0; i < 3; ++i) {
      views[i]->OnHeroSelected.Subscribe([this, i](const std::optional<std::string>& hero, bool selected) {
        sent[i].push_back((selected ? "+" : "-") + hero.value_or("none"));
      });
    }
  }
  // Stands in for the master's answer: applied on every device.
  void Answer(std::size_t about, const std::optional<std::string>& hero, bool confirmed) {
    const auto actor = room.Actor(about);
    for (std::size_t i = 0; i < 3; ++i) room.On(i, [&] { views[i]->OnSelectHeroAnswerReceived(actor, hero, confirmed); });
  }
  std::string H(std::size_t i) { return Holders(*views[i]); }
  void Click(std::size_t i, int hero) { room.On(i, [&] { views[i]->OnHeroClicked(views[i]->Heroes->At(hero)); }); }

  BoardRoom room{3};
  std::vector<Eng::Handle<View>> views;
  std::vector<std::string> sent[3];
};

TEST_F(BoardCreationViewTest, HeroChoicesReachEveryView) {
  ASSERT_EQ(views[0]->Heroes->Count(), 3);
  EXPECT_EQ(views[1]->Heroes->At(2)->SelectedHero->Value(), "Bear");
  const auto a1 = std::to_string(room.Actor(1)), a2 = std::to_string(room.Actor(2)), a0 = std::to_string(room.Actor(0));

  // A teacher without a hero of their own cannot choose.
  Click(0, 0);
  EXPECT_TRUE(sent[0].empty());
  EXPECT_EQ(H(0), "- - -");

  // Pupil 1 takes the fox: its own view shows it at once, ready only after
  // a confirmed answer.
  Click(1, 0);
  EXPECT_EQ(sent[1], std::vector<std::string>{"+Fox"});
  EXPECT_EQ(H(1), a1 + "* - -");
  EXPECT_FALSE(views[1]->CanSetIsReady->Value());
  Answer(1, "Fox", true);
  EXPECT_EQ(H(0), a1 + " - -");
  EXPECT_EQ(H(2), a1 + " - -");
  EXPECT_TRUE(views[1]->CanSetIsReady->Value());

  // A hero held by another player cannot be clicked.
  Click(2, 0);
  EXPECT_TRUE(sent[2].empty());
  // Another free hero moves the choice in one query.
  Click(1, 1);
  EXPECT_EQ(sent[1], (std::vector<std::string>{"+Fox", "+Owl"}));
  Answer(1, "Owl", true);
  EXPECT_EQ(H(2), "- " + a1 + " -");
  EXPECT_EQ(H(1), "- " + a1 + "* -");
  // Clicking one's own hero again releases it.
  Click(1, 1);
  EXPECT_EQ(sent[1].back(), "-none");
  Answer(1, std::nullopt, true);
  EXPECT_EQ(H(0), "- - -");
  EXPECT_FALSE(views[1]->CanSetIsReady->Value()) << "no hero, no ready";

  // A refused choice leaves the item shown but no longer this device's.
  Click(2, 2);
  Answer(2, "Bear", false);
  EXPECT_EQ(views[2]->SelectedHeroItem(), nullptr);
  EXPECT_FALSE(views[2]->CanSetIsReady->Value());
  EXPECT_EQ(H(0), "- - -") << "a refusal moves nothing elsewhere";

  // The teacher with a hero: ready from the confirmation on; switching the
  // teacher's hero off releases it and sends a deselection.
  views[0]->TeacherAsHero->SetValue(true);
  Click(0, 2);
  Answer(0, "Bear", true);
  EXPECT_EQ(H(0), "- - " + a0 + "*r");
  EXPECT_EQ(H(1), "- - " + a0 + "r");
  room.On(0, [&] { views[0]->TeacherAsHero->SetValue(false); });
  EXPECT_EQ(sent[0].back(), "-none");

  // Ready flags land on the player's item; an answer about a player the
  // room does not list changes nothing.
  Click(1, 0);
  Answer(1, "Fox", true);
  room.On(0, [&] {
    views[0]->OnPlayerReadyReceived(Net::RoomClient::Current().CurrentRoom()->GetPlayer(room.Actor(1)), true);
  });
  EXPECT_EQ(Holders(*views[0]).substr(0, a1.size() + 1), a1 + "r");
  room.On(0, [&] { views[0]->OnSelectHeroAnswerReceived(999, "Owl", true); });
  EXPECT_EQ(views[0]->Heroes->At(1)->RoomPlayer(), nullptr);
}

TEST_F(BoardCreationViewTest, SettingsShownAndWritten) {
  Click(1, 2);
  Answer(1, "Bear", true);
  Click(2, 0);
  Answer(2, "Fox", true);
  auto settings = std::make_shared<DuzuvezezBoardLessonSettings>();
  room.On(0, [&] {
    views[0]->UseSpecialBlocks->SetValue(true);
    views[0]->ActualizeSettings(settings);
  });
  EXPECT_EQ(*settings->HeroActorIds, (std::vector<std::int32_t>{room.Actor(2), room.Actor(1)})) << "in item order";
  EXPECT_EQ(*settings->Heroes, (std::vector<std::optional<std::string>>{"Fox", "Bear"}));
  EXPECT_TRUE(settings->UseSpecialBlocks);
  EXPECT_FALSE(settings->IsTeacherHaveHero);

  // A new view shows them (a late pupil's, or the in-lesson settings).
  auto fresh = room.On(0, [&] { return MakeCreationView(true); });
  settings->DraggableHero = false;
  room.On(0, [&] { fresh->ShowSettings(settings); });
  EXPECT_EQ(Holders(*fresh), std::to_string(room.Actor(2)) + " - " + std::to_string(room.Actor(1)));
  EXPECT_TRUE(fresh->UseSpecialBlocks->Value()) << "no activity: a math board";
  EXPECT_FALSE(fresh->DisableSpecialBlocks->Value());
  EXPECT_FALSE(fresh->DraggableHero->Value());
}

TEST(BoardTaskViewTest, DiceTaskAnswerAndClock) {
  Eng::DeviceOptions options;
  options.frameDelta = 0.5;
  Eng::Device device(options);
  Eng::Device::Scope scope(device);
  auto object = Eng::SceneObject::Create("DiceTaskView");
  auto content = Eng::SceneObject::Create("Content");
  content->GetTransform()->SetParent(object->GetTransform());
  auto view = object->AddComponent<DiceTaskViewInformer>();
  DiceTaskData task;
  task.IsAddition = true;
  task.LeftValue = 3;
  task.RightValue = 4;
  view->SetTaskData(task);
  struct Case {
    std::optional<std::string> answer;
    bool right;
  };
  for (const auto& c : std::vector<Case>{{"7", true}, {"07", false}, {" 7", false}, {"7 ", false}, {"", false},
                                         {std::nullopt, false}, {"8", false}}) {
    view->AnswerValue->SetValue(c.answer);
    EXPECT_EQ(view->Check(), c.right) << c.answer.value_or("(none)");
  }
  DiceTaskData count;
  count.LeftValue = 4;
  count.RightValue = -1;
  view->SetTaskData(count);
  view->AnswerValue->SetValue("4");
  EXPECT_TRUE(view->Check()) << "a count task's answer is its left value";

  // The owner types nothing: after 60 s the view confirms by itself, wrong.
  std::vector<bool> solved;
  view->Solved.Subscribe([&](bool right) { solved.push_back(right); });
  view->AnswerValue->SetValue(std::nullopt);
  view->IsMyTask->SetValue(true);
  device.StepFrames(3);
  EXPECT_EQ(view->TimerValue->Value(), 58);
  EXPECT_TRUE(solved.empty());
  device.StepFrames(120);
  ASSERT_FALSE(solved.empty());
  EXPECT_FALSE(solved.front());
  EXPECT_EQ(view->TimerValue->Value(), 0);

  // A typed answer left alone for 5 s shows the inactivity hint.
  auto other = Eng::SceneObject::Create("DiceTaskView2")->AddComponent<DiceTaskViewInformer>();
  other->IsMyTask->SetValue(true);
  other->AnswerValue->SetValue("5");
  device.StepFrames(8);
  EXPECT_FALSE(other->IsInactivity->Value());
  device.StepFrames(4);
  EXPECT_TRUE(other->IsInactivity->Value());
}

TEST(BoardTaskViewTest, TeacherAnswerListsAndThemePicker) {
  Eng::Device device{Eng::DeviceOptions{}};
  Eng::Device::Scope scope(device);
  auto answer = Eng::SceneObject::Create("Answer")->AddComponent<TeacherAnswerViewInformer>();
  bool result = false, closed = false;
  answer->Closed.Subscribe([&](::Lessons::UI::ViewInformer&) {
    closed = true;
    result = answer->Result;
  });
  answer->OnAnswerButtonClick(true);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(result);

  auto dice = Eng::SceneObject::Create("DiceList")->AddComponent<DiceTasksListViewInformer>();
  auto t1 = std::make_shared<DiceTaskData>();
  t1->LeftValue = 2;
  t1->RightValue = 3;
  t1->IsAddition = true;
  dice->SetTasks({t1, t1});
  ASSERT_EQ(dice->Tasks->Count(), 2) << "repeats kept";
  EXPECT_EQ(dice->Tasks->At(1)->RightValue->Value(), 3);
  auto pictures = Eng::SceneObject::Create("PictureList")->AddComponent<PictureTasksListViewInformer>();
  pictures->SetTasks({{Picture("apple"), "Apple"}});
  EXPECT_EQ(pictures->Tasks->At(0)->Title->Value(), "Apple");

  auto picker = Eng::SceneObject::Create("Picker")->AddComponent<ThemeModeInformer>();
  auto theme = std::make_shared<LessonTheme>();
  theme->Name = "Farm";
  auto letters = std::make_shared<LessonMode>();
  letters->Letters = {u'a', u'b'};
  auto sums = std::make_shared<LessonMode>();
  sums->Task = LessonTask::Addition;
  sums->Min = 2;
  sums->Max = 9;
  theme->Modes = std::vector<std::shared_ptr<LessonMode>>{letters, sums};
  auto single = std::make_shared<LessonTheme>();
  single->Name = "Sea";
  single->Modes = std::vector<std::shared_ptr<LessonMode>>{sums};
  std::vector<std::string> events;
  picker->ModeSelected.Subscribe([&](const std::shared_ptr<LessonTheme>& t, const std::shared_ptr<LessonMode>& m) {
    events.push_back(*t->Name + ":" + (m == letters ? "letters" : "sums"));
  });
  picker->Initialize({theme, single});
  EXPECT_EQ(picker->Themes->At(1)->Name->Value(), "Sea");
  EXPECT_EQ(picker->Modes->At(0)->Name->Value(), "A-B");
  EXPECT_EQ(picker->Modes->At(1)->Name->Value(), "Addition 2-9");
  EXPECT_TRUE(picker->CanSelectMode->Value());
  picker->OnModeSelected(1);
  picker->SelectTheme(1);
  EXPECT_FALSE(picker->CanSelectMode->Value());
  EXPECT_EQ(events, (std::vector<std::string>{"Farm:letters", "Farm:sums", "Sea:sums"}));
  LessonSettings::ThemeSettings shown;
  shown.SetTheme(theme);
  shown.SetMode(sums);
  picker->ShowSettings(shown);
  EXPECT_TRUE(picker->Modes->At(1)->IsSelected->Value());
  LessonSettings::ThemeSettings written;
  picker->ActualizeSettings(written);
  EXPECT_EQ(written.Theme(), theme);
  EXPECT_EQ(written.Mode(), letters) << "showing a theme makes its first mode current";
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
