// The paint-with-pencil activity on one device, offline: set-up, drops on
// right and wrong pictures and on nothing, taps on pictures, the hints and
// their delays, and the completion. Frames are 1/60 s.
//
// The content's pictures stand at x = -4, 0 and 4 (y = 0.6), each area 1.9
// x 1.5: a scribble there is 2 x (ceil(4.75) + ceil(3.75) + 1) = 20 moves of
// 0.1 s, 2 s, then the pencil flies back for 1.5 s. Template 1 holds apple (a), ball (b), ant
// (a) in that order, template 2 ball, ant, apple; the sign shows "a".
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/transform.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/english/paint_with_pencil/velmora_paint_object_with_pencil.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {
namespace {

using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;
using ItemPtr = VelmoraPaintObjectWithPencilController::ItemPtr;
using PencilPtr = VelmoraPaintObjectWithPencilController::PencilPtr;

constexpr const char* kFolder = "Velmora/English/Activities/PaintWithPencil/";

struct PaintFixture {
  explicit PaintFixture(std::int32_t seed = 0) : d("device", seed) {
    provider = d.LoadContext(1);
    description = Eng::Resources::Load<VelmoraPaintObjectWithPencilActivity>(std::string(kFolder) + "PaintWithPencil_a");
    levelPack = std::make_shared<Halcyra::Velmora::Testing::MemoryPack>();
    // The pack is keyed by the reference's full path, while the asset itself is loaded from
    // kFolder by its bare file name, without folder or extension. A path with no slash works too:
    // npos + 1 wraps to 0, so the name starts at the first character.
    auto add = [&](const SceneObjectReferencePtr& reference) {
      const std::string& path = reference->Path();
      const auto slash = path.find_last_of('/');
      const auto name = path.substr(slash + 1, path.find_last_of('.') - slash - 1);
      levelPack->assets[path] = Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + name);
    };
    add(description->EnvironmentPrefab);
    for (const auto& prefab : description->ObjectPrefabs) add(prefab);
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/English/Levels/Letters_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    // Each completion becomes one line, such as "successful 1" for a success with one mistake, so
    // a test can compare both the result and how often it was reported.
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    state = std::dynamic_pointer_cast<VelmoraPaintObjectWithPencilActivityState>(
        context->ActivityStateFactory().CreateState(description));
    // The controller is fetched only after the state change, because the state makes it in Start.
    context->StateMachine().ChangeState(state);
    controller = state->PaintController();
  }

  // The added half rounds to the nearest frame: 0.35 s gives 21.5, cut to 21 frames. Without it, a
  // product that lands just below a whole number would lose a frame.
  void Seconds(float seconds) { d.device.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  ItemPtr Picture(const std::string& name) {
    for (const auto& item : controller->Items())
      if (item->Hierarchy()->GetSceneObject()->Name() == name) return item;
    return nullptr;
  }
  // Takes the pencil where it stands and drops it at the point (the
  // pencil's replayed input, world positions).
  void DragTo(const PencilPtr& pencil, Vec to) {
    // The start is read before the press, since the drag moves the pencil. The middle event is
    // placed halfway, and the drop is judged where the last event puts the pencil.
    const Vec from = pencil->Hierarchy()->GetTransform()->Position();
    pencil->OnHandlePointerDown(from);
    pencil->OnHandleBeginDrag((from + to) * 0.5f);
    pencil->OnHandleEndDrag(to);
  }
  void DragTo(const PencilPtr& pencil, const ItemPtr& item) { DragTo(pencil, item->GetBounds().Center()); }
  // Triggers are gathered hero by hero, so with several heroes the last line is the last hero's
  // latest trigger and not necessarily the newest of all. The list is empty until a hero has been
  // triggered, so back() needs an answer to have been given first.
  Lines HeroTriggers() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      if (auto animator = hero->Hierarchy()->Animator)
        for (const auto& entry : animator->History())
          if (entry.rfind("SetTrigger", 0) == 0) lines.push_back(entry);
    return lines;
  }
  // The voice phrases played since the mark, in order.
  std::size_t Mark() const { return Eng::AudioLog::Entries().size(); }
  // The audio log is shared and keeps growing, so a mark is simply its length at some moment.
  // Effects such as the disappearance sound are left out by asking for "_English" in the clip
  // name.
  std::string VoicesSince(std::size_t mark) const {
    std::string names;
    const auto& entries = Eng::AudioLog::Entries();
    for (std::size_t i = mark; i < entries.size(); ++i)
      if (entries[i].kind == "play" && entries[i].clip.find("_English") != std::string::npos)
        names += (names.empty() ? "" : " ") + entries[i].clip;
    return names;
  }

  // Declared first, so it is built before and destroyed after the members below, which are loaded
  // and run on it.
  Halcyra::Velmora::Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraPaintObjectWithPencilActivity> description;
  std::shared_ptr<Halcyra::Velmora::Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraPaintObjectWithPencilActivityState> state;
  std::shared_ptr<VelmoraPaintObjectWithPencilController> controller;
  Lines reports;
  int readyToComplete = 0;
};

TEST(PaintWithPencilTest, SetUpMakesThePencilsAndPicturesOfTheDrawnTemplateWithTheFirstPencilSelected) {
  PaintFixture f;
  ASSERT_TRUE(f.controller);
  ASSERT_EQ(f.controller->Pencils().size(), 3u);
  ASSERT_EQ(f.controller->Items().size(), 3u);
  EXPECT_EQ(f.controller->SelectedPencil(), f.controller->Pencils()[0]);
  EXPECT_TRUE(f.controller->Pencils()[0]->IsSelected());
  // The expected order follows the template actually drawn, so the test holds for either draw.
  // Only Ball is no target, because the activity's letter is "a".
  const Lines order = f.state->ChosenTemplate() == 0 ? Lines{"Apple", "Ball", "Ant"} : Lines{"Ball", "Ant", "Apple"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& item = f.controller->Items()[i];
    EXPECT_EQ(item->Hierarchy()->GetSceneObject()->Name(), order[i]);
    EXPECT_EQ(item->IsTarget(), order[i] != "Ball") << order[i];
    EXPECT_TRUE(item->IsWhite());
  }
  EXPECT_EQ(f.controller->Hierarchy()->Common->Rindle->SignText->Text(), "<sprite=36 tint=1>") << "a is sprite 36";
  EXPECT_FALSE(f.controller->Tutorial()) << "the first hint comes with the first return or painting";
  f.Seconds(0.35f);
  EXPECT_NEAR(f.controller->Pencils()[0]->Hierarchy()->GetTransform()->LocalScale().x, 1.1f, 1e-4f);
  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  // The environment comes first, then the templates in the order of the description.
  EXPECT_EQ(keys, (Lines{"PaintWithPencilEnvironment", "PaintWithPencil_a_Objects_1", "PaintWithPencil_a_Objects_2"}));
}

TEST(PaintWithPencilTest, TakingAPencilFadesTheOthersAndARightPictureSaysItsWordThenHintsAfterSixSeconds) {
  PaintFixture f;
  const auto& pencils = f.controller->Pencils();
  auto apple = f.Picture("Apple");
  // The second pencil, taken: it is selected, the others fade.
  const auto mark = f.Mark();
  f.DragTo(pencils[1], apple);
  EXPECT_EQ(f.controller->SelectedPencil(), pencils[1]);
  EXPECT_TRUE(f.controller->IsPencilBusy());
  EXPECT_TRUE(pencils[1]->IsPainting());
  EXPECT_FALSE(pencils[0]->IsSelected());
  EXPECT_FALSE(pencils[0]->IsSubscribed()) << "faded";
  EXPECT_FALSE(apple->IsWhite());
  // 123 frames, just past the 120 of the scribble, so the picture is painted while the pencil is
  // still flying back.
  f.Seconds(2.05f);
  ASSERT_TRUE(apple->IsPainted());
  EXPECT_EQ(f.HeroTriggers().back(), "SetTrigger RightAnswer_Short");
  ASSERT_TRUE(f.controller->Tutorial()) << "a hint due in 6 s";
  // Kept for the comparison below: the return must replace this hint with a new one, not leave it
  // running.
  const auto firstHint = f.controller->Tutorial();
  // 1.5 s later the pencil is back: every pencil shown, a new 6 s hint.
  f.Seconds(1.5f);
  // 3.55 s have passed since the drop, just over the 2 s scribble and 1.5 s flight. The letter is
  // spoken before the word.
  EXPECT_EQ(f.VoicesSince(mark), "VM_Letter_a_English VM_Word_Apple_English");
  EXPECT_FALSE(f.controller->IsPencilBusy());
  for (const auto& pencil : pencils) EXPECT_TRUE(pencil->IsSubscribed());
  ASSERT_TRUE(f.controller->Tutorial());
  EXPECT_NE(f.controller->Tutorial(), firstHint);
  EXPECT_FALSE(f.controller->TutorialTarget()->IsPainted());
  EXPECT_TRUE(f.controller->SelectedPencil()->IsSelected()) << "the selection stays";
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_TRUE(f.reports.empty());
}

TEST(PaintWithPencilTest, AWrongPictureVanishesCountsAMistakeAndTheLastRightOneCompletesSixSecondsLater) {
  PaintFixture f;
  const auto& pencil = f.controller->Pencils()[0];
  auto mark = f.Mark();
  f.DragTo(pencil, f.Picture("Ball"));
  f.Seconds(2.05f);
  ASSERT_TRUE(f.Picture("Ball")->IsPainted());
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.HeroTriggers().back(), "SetTrigger WrongAnswer_1");
  ASSERT_TRUE(f.controller->Tutorial()) << "a hint due in 3 s";
  // The ball shrinks away in 0.8 s.
  f.Seconds(0.85f);
  // 2.9 s after the drop, past the 2 s of painting and the 0.8 s of shrinking.
  EXPECT_NEAR(f.Picture("Ball")->Hierarchy()->Animator->GetTransform()->LocalScale().x, 0.0f, 1e-4f);
  f.Seconds(0.7f);
  ASSERT_FALSE(f.controller->IsPencilBusy());
  const std::string phrases = f.VoicesSince(mark);
  // The closing phrase is drawn at random from the wrong answers, so either one is accepted.
  EXPECT_TRUE(phrases == "VM_Word_Ball_English VM_Wrong_1_English" || phrases == "VM_Word_Ball_English VM_Wrong_2_English")
      << phrases;

  // Apple is right but not the last right picture, so nothing may complete yet; 3.6 s lets the
  // pencil paint and come back before the next drag.
  f.DragTo(pencil, f.Picture("Apple"));
  f.Seconds(3.6f);
  mark = f.Mark();
  f.DragTo(pencil, f.Picture("Ant"));
  f.Seconds(2.05f);
  ASSERT_TRUE(f.controller->IsAllCompleted());
  // Readiness is signalled at the moment of painting, ahead of the completion itself, which is
  // checked further down.
  EXPECT_EQ(f.readyToComplete, 1);
  const auto trigger = f.HeroTriggers().back();
  EXPECT_TRUE(trigger == "SetTrigger RightAnswer_1" || trigger == "SetTrigger RightAnswer_2") << trigger;
  // 2.05 + 5.9 = 7.95 s after the drop, just short of the 2 s of painting plus the 6 s delay. The
  // 0.2 s step below crosses that 8 s mark.
  f.Seconds(5.9f);
  const std::string last = f.VoicesSince(mark);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // number of the praise phrase is left open because it is drawn.
  EXPECT_EQ(last.rfind("VM_Letter_a_English VM_Word_Ant_English VM_Right_", 0), 0u) << last;
  EXPECT_TRUE(f.reports.empty());
  f.Seconds(0.2f);
  // A mistake does not spoil the success, it is only counted: the one here is the ball.
  EXPECT_EQ(f.reports, (Lines{"successful 1"}));
}

TEST(PaintWithPencilTest, APencilDroppedOnNothingFliesBackAndOneDroppedOnTwoPicturesPaintsTheEarlier) {
  PaintFixture f;
  const auto& pencil = f.controller->Pencils()[0];
  // Dropped above the pictures, over 7 units from its start at (-1.2,
  // -3.6): it flies back in 0.5 s.
  f.DragTo(pencil, Vec(-2, 3.5f, 0));
  EXPECT_FALSE(pencil->IsPainting());
  f.Seconds(0.55f);
  EXPECT_FALSE(f.controller->IsPencilBusy());
  EXPECT_TRUE(f.controller->Tutorial()) << "a 6 s hint";
  for (const auto& item : f.controller->Items()) EXPECT_TRUE(item->IsWhite());

  // The second picture moved onto the first: the first in template order.
  const auto& items = f.controller->Items();
  // Both areas now coincide and both pictures are white, so only the order of the controller's
  // list can decide between them.
  items[1]->Transform()->SetPosition(items[0]->Transform()->Position());
  f.DragTo(pencil, items[0]);
  EXPECT_FALSE(items[0]->IsWhite());
  EXPECT_TRUE(items[1]->IsWhite());
}

TEST(PaintWithPencilTest, ATapSendsTheSelectedPencilUnlessAPencilIsBusy) {
  PaintFixture f;
  const auto& pencils = f.controller->Pencils();
  auto apple = f.Picture("Apple");
  auto ant = f.Picture("Ant");
  // The tap is given the zero point on purpose: the picture that receives the tap is painted,
  // whatever position comes with it.
  apple->OnHandlePointerClick(Vec());
  EXPECT_TRUE(pencils[0]->IsPainting()) << "the selected pencil goes";
  EXPECT_FALSE(pencils[1]->IsSubscribed()) << "the others fade";
  EXPECT_FALSE(apple->IsWhite());
  // Busy: another tap does nothing.
  ant->OnHandlePointerClick(Vec());
  EXPECT_TRUE(ant->IsWhite());
  f.Seconds(3.6f);
  ASSERT_FALSE(f.controller->IsPencilBusy());
  // A pencil held: a tap does nothing either.
  pencils[2]->OnHandlePointerDown(pencils[2]->Hierarchy()->GetTransform()->Position());
  // Pressing the third pencil has already made it the selected one and marked the controller busy,
  // which is why this tap is refused.
  ant->OnHandlePointerClick(Vec());
  EXPECT_TRUE(ant->IsWhite());
  // No frames are stepped here, so the release must clear the busy state at once and without a
  // flight.
  pencils[2]->OnHandlePointerUp(Vec(), false);
  EXPECT_FALSE(f.controller->IsPencilBusy()) << "a tap on the pencil lets it go";
  // The same tap that was refused twice is now taken, and it sends the third pencil because
  // letting go does not change the selection.
  ant->OnHandlePointerClick(Vec());
  EXPECT_TRUE(pencils[2]->IsPainting()) << "the pencil selected last";
}

TEST(PaintWithPencilTest, FromTheSecondMistakeOnTheHintPointsOnlyAtRightPictures) {
  PaintFixture f;
  std::set<std::string> pointed;
  // With three pictures equally likely, 30 draws miss a given one with a chance of (2/3)^30, about
  // 5 in a million. No frames are needed, since the target is set as soon as the hint is started.
  for (int i = 0; i < 30; ++i) {
    f.controller->StartTutorial(0.0f);
    pointed.insert(f.controller->TutorialTarget()->Hierarchy()->GetSceneObject()->Name());
  }
  EXPECT_EQ(pointed, (std::set<std::string>{"Apple", "Ant", "Ball"})) << "any unpainted picture at first";
  // Mistakes are added directly, without painting the ball. It therefore stays white and could
  // still be chosen, so only the mistake count can keep it out of the later hints.
  f.controller->AddMistake();
  // One mistake is still within the limit, so nothing is asked of this hint's target.
  f.controller->StartTutorial(0.0f);
  f.controller->AddMistake();
  for (int i = 0; i < 30; ++i) {
    f.controller->StartTutorial(0.0f);
    EXPECT_TRUE(f.controller->TutorialTarget()->IsTarget());
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
