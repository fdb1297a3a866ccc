// The choose-letter activity on one device, offline: the layout drawn from
// the engine's generator, dropping a tile on and off the zone, tapping a
// wrong tile, the right tile and the completion, the hint.
//
// The content's object template: the zone a 2 x 2 collider at (0, 0.2) (x in
// [-1, 1], y in [-0.8, 1.2]), three pedestals at (-3, -3.2), (0, -3.2) and
// (3, -3.2), the object at (0, 2.8); the description's target is "b" and its
// set "adpbd", FinishDelay 8 s. The one-shot sounds are 0.3 s (take), 0.4 s
// (either drop) and 0.8 s (the pedestals); a source counts those sounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_time.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/english/choose_letter/velmora_choose_letter_controller.h"

namespace Halcyra::Velmora::English::Activities::ChooseLetter {
namespace {

using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;
using TilePtr = VelmoraChooseLetterController::TilePtr;

// Ends with a slash because asset names are appended to it as they are.
constexpr const char* kFolder = "Velmora/English/Activities/ChooseLetter/";
constexpr float kEps = 1e-4f;

// Runs the activity through the same steps as a level: provider, level context, activity state,
// controller. The signal callbacks capture this, so a fixture has to stay where it was built and
// must not be copied.
struct ChooseLetterFixture {
  // lettersSet: replaces the description's set for this device's run.
  explicit ChooseLetterFixture(std::int32_t seed = 0, const std::string& lettersSet = "") : d("device", seed) {
    provider = d.LoadContext(1);
    description = Eng::Resources::Load<VelmoraChooseLetterActivity>(std::string(kFolder) + "ChooseLetter_b");
    if (!lettersSet.empty()) {
      // The new set is written into the loaded description itself, so the old one is kept for the
      // destructor to put back; otherwise a later fixture that loads the same asset could start
      // with the replaced letters.
      savedSet = description->LettersSet;
      description->LettersSet = lettersSet;
    }
    levelPack = std::make_shared<Testing::MemoryPack>();
    // The pack is keyed by the full path that the description refers to, while the asset is loaded
    // by its bare name from the test's folder. A path "X/Y/Name.ext" gives slash 3 and a dot at 8,
    // so the name is the 4 characters from index 4, "Name".
    for (const auto& reference : {description->EnvironmentPrefab, description->ObjectPrefab}) {
      const std::string& path = reference->Path();
      const auto slash = path.find_last_of('/');
      const auto name = path.substr(slash + 1, path.find_last_of('.') - slash - 1);
      levelPack->assets[path] = Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + name);
    }
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/English/Levels/Letters_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    // Both subscriptions come before the state is entered, so that nothing it raises is missed. A
    // result becomes one line, such as "successful 0" or "failed 3".
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    // The cast gives null for a state of another type, and the result is used right after, so the
    // description must be one for which the factory makes a choose-letter state.
    state = std::dynamic_pointer_cast<VelmoraChooseLetterActivityState>(
        context->ActivityStateFactory().CreateState(description));
    context->StateMachine().ChangeState(state);
    controller = state->ChooseLetterController();
  }
  ~ChooseLetterFixture() {
    if (!savedSet.empty()) description->LettersSet = savedSet;
  }

  // Relies on the controller listing the target's tile first, whatever pedestal it stands on.
  TilePtr Target() { return controller->Letters().front(); }
  // Counts from the first wrong tile: Wrong(1) is Letters()[2], the third tile.
  TilePtr Wrong(std::size_t which = 0) { return controller->Letters().at(1 + which); }
  // The tile as replayed input moves it: pressed at its centre, moved to the
  // point, released dragging.
  void DropAt(const TilePtr& tile, Vec point) {
    const Vec at = tile->TileTransform()->Position();
    tile->OnHandlePointerDown(at);
    tile->OnHandleDrag(point);
    tile->OnHandlePointerUp(point, true);
  }
  // There is no drag between press and release, and the release says it was not dragging; that is
  // what sets a tap apart from DropAt.
  void TapOn(const TilePtr& tile) {
    const Vec at = tile->TileTransform()->Position();
    tile->OnHandlePointerDown(at);
    tile->OnHandlePointerUp(at, false);
  }
  // Not a plain yes or no: when some tiles are locked and others free, both AllLocked(true) and
  // AllLocked(false) are false.
  bool AllLocked(bool locked) {
    const auto& tiles = controller->Letters();
    return std::all_of(tiles.begin(), tiles.end(), [locked](const TilePtr& t) { return t->IsLocked() == locked; });
  }
  // The number falls again as sounds end, so a check on it holds only for the frame at which it is
  // made.
  int Sounds() { return controller->Hierarchy()->CommonHierarchy->AudioSource->OneShotCount(); }
  // Goes through the heroes in order and keeps overwriting the result, so it is the last trigger
  // of the last hero that has one, not the latest in time across heroes. It is empty when no
  // trigger was set.
  std::string LastHeroTrigger() {
    std::string last;
    for (const auto& hero : state->HeroControllers())
      if (auto animator = hero->Hierarchy()->Animator)
        for (const auto& entry : animator->History())
          if (entry.rfind("SetTrigger", 0) == 0) last = entry;
    return last;
  }
  // The tests count 60 frames a second and usually add a frame or more to spare, for example 31
  // frames for a move of 0.5 s.
  void Frames(int count) { d.device.StepFrames(count); }

  // Declared first so that it is built first and destroyed last, after the controller, state and
  // context that run on it.
  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraChooseLetterActivity> description;
  std::string savedSet;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraChooseLetterActivityState> state;
  std::shared_ptr<VelmoraChooseLetterController> controller;
  Lines reports;
  int readyToComplete = 0;
};

TEST(ChooseLetterTest, TheTargetTakesAShuffledPlaceAndTheOthersTheFirstShuffledOtherLetters) {
  std::set<float> targetPlaces;
  for (std::int32_t seed = 0; seed < 8; ++seed) {
    // The set a, b, c, b for three places: both b are left out of the
    // others, so the tiles are b, then a and c in either order.
    ChooseLetterFixture f(seed, "abcb");
    const auto& tiles = f.controller->Letters();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->Letter(), "b");
    EXPECT_TRUE(tiles[0]->IsTarget());
    EXPECT_FALSE(tiles[1]->IsTarget() || tiles[2]->IsTarget());
    // Compared without order, because the shuffle may put a and c either way round.
    std::multiset<std::string> others{tiles[1]->Letter(), tiles[2]->Letter()};
    EXPECT_EQ(others, (std::multiset<std::string>{"a", "c"})) << "seed " << seed;
    std::set<float> places;
    for (const auto& tile : tiles) {
      places.insert(tile->StartPosition().x);
      EXPECT_NEAR(tile->StartPosition().y, -3.2f, kEps);
    }
    EXPECT_EQ(places, (std::set<float>{-3.0f, 0.0f, 3.0f})) << "one tile a place";
    // Gathered over the eight seeds and checked after the loop: a single seed cannot show that the
    // place varies. The seeds are fixed, so the outcome is the same on each run.
    targetPlaces.insert(tiles[0]->StartPosition().x);
  }
  EXPECT_GT(targetPlaces.size(), 1u) << "the target's place is drawn, not fixed";
}

TEST(ChooseLetterTest, ASetWithTooFewOtherLettersLeavesTheLastPlacesEmptyAndSaysSo) {
  // Three places, and only one letter besides the two b: the target and
  // that letter get tiles, the third place none (nothing read past the set).
  ChooseLetterFixture f(0, "bab");
  const auto& tiles = f.controller->Letters();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->Letter(), "b");
  EXPECT_EQ(tiles[1]->Letter(), "a");
  // The lines are counted, not just searched for, so logging the shortage twice fails too.
  int lines = 0;
  for (const auto& entry : f.d.device.Log().Entries())
    if (entry.message.find("offers 1 letters besides the target for 3 places") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(f.controller->Tutorial()) << "the activity still runs";
}

TEST(ChooseLetterTest, SetUpShowsTheLettersTheCatalogueAssetsAndAHint) {
  ChooseLetterFixture f;
  const auto& tiles = f.controller->Letters();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0]->Hierarchy()->Title->Text(), "<sprite=37 tint=1>") << "b is sprite 36 + 1";
  for (const auto& tile : tiles) {
    if (tile->IsTarget()) continue;
    // The tiles need not differ from each other: without b the set "adpbd" leaves a, d, p and d,
    // so two tiles may both show d. Only membership is checked.
    EXPECT_NE(tile->Letter(), "b");
    EXPECT_TRUE(tile->Letter() == "a" || tile->Letter() == "d" || tile->Letter() == "p") << tile->Letter();
  }
  EXPECT_TRUE(f.AllLocked(false));
  EXPECT_TRUE(f.controller->Tutorial()) << "a hint waits for 6 s";
  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"ChooseLetterEnvironment", "ChooseLetter_b_Object"}));
  EXPECT_NEAR(f.description->FinishDelay, 8.0f, kEps);
}

TEST(ChooseLetterTest, ATileDroppedOffTheZoneFliesBackAndOnTheZoneItLands) {
  struct Case {
    const char* what;
    Vec drop;
    bool onZone;
  };
  // Each drop lies 0.05 from an edge: 1.05 and 0.95 on either side of x = 1, 1.25 above the top at
  // 1.2, and -0.75 above the bottom at -0.8.
  const Case cases[] = {
      {"just right of the zone", Vec(1.05f, 0.2f, 0), false},
      {"just inside its right edge", Vec(0.95f, 0.2f, 0), true},
      {"just above the zone", Vec(0, 1.25f, 0), false},
      {"just inside its lower edge", Vec(0, -0.75f, 0), true},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, so that sounds, mistakes and locks start afresh.
    ChooseLetterFixture f;
    auto wrong = f.Wrong();
    const Vec start = wrong->StartPosition();
    wrong->OnHandlePointerDown(start);
    EXPECT_TRUE(f.AllLocked(true)) << c.what << ": a tile taken locks every tile";
    EXPECT_FALSE(f.controller->Tutorial()) << c.what << ": the hint goes";
    EXPECT_EQ(f.Sounds(), 1) << c.what << ": the take sound";
    wrong->OnHandleDrag(c.drop);
    wrong->OnHandlePointerUp(c.drop, true);
    if (!c.onZone) {
      EXPECT_TRUE(f.AllLocked(false)) << c.what << ": unlocked at once";
      EXPECT_EQ(f.Sounds(), 1) << c.what << ": no drop sound";
      f.Frames(31);
      EXPECT_NEAR(wrong->TileTransform()->Position().x, start.x, kEps) << c.what << ": home in 0.5 s";
      EXPECT_NEAR(wrong->TileTransform()->Position().y, start.y, kEps) << c.what;
      EXPECT_EQ(f.controller->Mistakes(), 0) << c.what;
    } else {
      // No frame has passed since the press, so the take sound is still counted beside the drop
      // sound.
      EXPECT_EQ(f.Sounds(), 2) << c.what << ": the wrong letter's sound";
      EXPECT_TRUE(f.AllLocked(true)) << c.what;
      // 0.35 s is 21 frames, so at 23 the tile has arrived, but the 30 frames until it attaches
      // are not over.
      f.Frames(23);
      EXPECT_NEAR(wrong->TileTransform()->Position().x, 0.0f, kEps) << c.what << ": on the zone's point in 0.35 s";
      EXPECT_NEAR(wrong->TileTransform()->Position().y, 0.2f, kEps) << c.what;
      EXPECT_EQ(f.controller->Mistakes(), 0) << c.what << ": not yet attached";
      // Makes 32 frames since the drop, just past the 30 of the attach.
      f.Frames(9);
      EXPECT_EQ(f.controller->Mistakes(), 1) << c.what << ": attached after 0.5 s";
    }
  }
}

TEST(ChooseLetterTest, ATappedWrongTileLandsInOneSecondFallsAwayAndTheHintThenShowsTheRightOne) {
  ChooseLetterFixture f;
  auto wrong = f.Wrong(1);
  // Copied before the tap as the object's resting place, with which the shake is compared later.
  const Vec object = f.controller->Hierarchy()->ObjectAnimator->GetTransform()->Position();
  f.TapOn(wrong);
  EXPECT_EQ(f.Sounds(), 1) << "the take sound only: a tap lands silently";
  // 43 frames are just over 0.7 s: the tile has reached the zone's point but has not attached yet.
  f.Frames(43);
  EXPECT_NEAR(wrong->TileTransform()->Position().y, 0.2f, kEps) << "on the zone after 0.7 s";
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_TRUE(f.AllLocked(true));
  // Makes 61 frames since the tap, one past the full second. The take sound of 0.3 s has ended by
  // then, so a count of 0 below shows that no other sound began.
  f.Frames(18);
  EXPECT_EQ(f.controller->Mistakes(), 1) << "attached after 1 s";
  EXPECT_EQ(f.Sounds(), 0) << "no drop sound on the way";
  EXPECT_TRUE(wrong->IsMovedOut());
  EXPECT_TRUE(f.AllLocked(false));
  EXPECT_EQ(f.LastHeroTrigger(), "SetTrigger WrongAnswer_1");
  EXPECT_TRUE(f.controller->LastWrongAnswer() == "VM_Wrong_1_English" ||
              f.controller->LastWrongAnswer() == "VM_Wrong_2_English")
      << f.controller->LastWrongAnswer();
  EXPECT_EQ(f.controller->TutorialTile(), f.Target()) << "after a mistake the hint shows the right tile";
  f.Frames(20);
  const Vec shaken = f.controller->Hierarchy()->ObjectAnimator->GetTransform()->Position();
  EXPECT_NEAR(shaken.y, object.y, kEps) << "the object shakes sideways only";
  // Makes 80 frames since the landing, past the 60 of the shake. The sideways offset is checked
  // only now, when it must be back to nothing.
  f.Frames(60);
  EXPECT_NEAR(f.controller->Hierarchy()->ObjectAnimator->GetTransform()->Position().x, object.x, kEps)
      << "and stands still after 1 s";
  f.Frames(130);
  EXPECT_NEAR(wrong->TileTransform()->Position().y, 0.2f - 5.0f, kEps) << "the tile fell 5 units";
  // The hint after 6 s (from the landing) drags a ghost of the right tile.
  EXPECT_FALSE(Eng::SceneObject::Find(VelmoraChooseLetterController::GhostName));
  // The check above came 210 frames after the landing, short of the hint's 360. These 210 more
  // bring it to 420, so the ghost must exist by now.
  f.Frames(3 * 60 + 30);
  auto ghost = Eng::SceneObject::Find(VelmoraChooseLetterController::GhostName);
  ASSERT_TRUE(ghost);
  auto ghostTile = ghost->GetComponent<DraggableLetter::VelmoraDraggableLetterHierarchy>();
  ASSERT_TRUE(ghostTile);
  EXPECT_EQ(ghostTile->Title->Text(), "<sprite=37 tint=1>");
  EXPECT_TRUE(f.reports.empty());
}

TEST(ChooseLetterTest, TheHintsTileIsASharedDrawSoTheSeedGivesTheLaterPhraseAndFallAngle) {
  // The shared generator's sequence: a key per place (three), a key per
  // character of the set ("adpbd"), the first hint's tile (uniform over the
  // three tiles), then at the wrong tile's landing the phrase (of two) and
  // the tile's fall angle in [90, 160).
  for (std::int32_t seed : {1, 5, 9, 14}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ChooseLetterFixture f(seed);
    // A second generator with the device's seed, drawn from in the same order as the activity
    // draws. One draw added, dropped or moved in the activity shifts the values after it, and the
    // checks below then compare against the wrong ones.
    Eng::XoshiroRandom mirror(seed);
    // Eight values are passed over: three for the places and five for the characters of the set,
    // where the target's own b takes a key as well.
    for (int k = 0; k < 3 + 5; ++k) mirror.Value();
    const auto hint = mirror.Range(0, 3);
    ASSERT_EQ(f.controller->Letters().size(), 3u);
    EXPECT_EQ(f.controller->TutorialTile(), f.controller->Letters()[static_cast<std::size_t>(hint)]);
    auto wrong = f.Wrong(0);
    f.TapOn(wrong);
    f.Frames(61);
    ASSERT_TRUE(wrong->IsMovedOut());
    // Drawn before the angle because the landing draws them in that order; swapping the two lines
    // would put the mirror out of step.
    const auto phrase = mirror.Range(0, 2);
    EXPECT_EQ(f.controller->LastWrongAnswer(), phrase == 0 ? "VM_Wrong_1_English" : "VM_Wrong_2_English");
    const float angle = mirror.Range(90.0f, 160.0f);
    // The angle is drawn at the landing but shows only when the turn has ended, so the fall is
    // played out before it is read.
    f.Frames(3 * 60 + 10);
    EXPECT_NEAR(wrong->TileTransform()->LocalEulerAngles().z, angle, 1e-3f) << "the fall's turn ends there";
  }
}

TEST(ChooseLetterTest, TheRightTileSolvesItAndTheActivityCompletesFinishDelaySecondsLater) {
  ChooseLetterFixture f;
  auto target = f.Target();
  // Inside the zone but away from its point at (0, 0.2), so landing there is enough and the tile
  // need not be placed exactly.
  f.DropAt(target, Vec(0.3f, 0.0f, 0));
  EXPECT_EQ(f.Sounds(), 2) << "take, then the right letter's sound";
  // 32 frames are just past the 30 of the attach. By then the take (18 frames) and drop (24
  // frames) sounds are over, while the pedestals' sound of 48 frames has only just begun.
  f.Frames(32);
  EXPECT_TRUE(f.controller->IsSolved());
  EXPECT_EQ(f.Sounds(), 1) << "the pedestals' sound (the take and drop sounds are over)";
  EXPECT_EQ(f.readyToComplete, 1) << "ready at once";
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_TRUE(f.controller->Hierarchy()->CommonHierarchy->Fx->IsPlaying());
  EXPECT_EQ(f.controller->Hierarchy()->ObjectAnimator->History().back(), "SetTrigger Action");
  const auto hero = f.LastHeroTrigger();
  EXPECT_TRUE(hero == "SetTrigger RightAnswer_1" || hero == "SetTrigger RightAnswer_2") << hero;
  EXPECT_TRUE(f.AllLocked(true)) << "no tile can be taken any more";
  for (const auto& tile : f.controller->Letters()) EXPECT_TRUE(tile->IsHidden());
  // Unscaled: 8 s whatever the time scale (480 frames of 1/60 s).
  Eng::Time::SetTimeScale(0.5f);
  // About 472 frames after the solution, still short of 480; the next 20 pass it. Were the delay
  // scaled by 0.5 it would take 960 frames, and the report would be missing below.
  f.Frames(8 * 60 - 10);
  EXPECT_TRUE(f.reports.empty());
  f.Frames(20);
  // The time scale is set through a static call and not through the fixture, so it is put back
  // here. The checks in between are EXPECT, which lets the test reach this line even when one
  // fails.
  Eng::Time::SetTimeScale(1.0f);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
  // The tiles already count as hidden at the solution; their fade is checked at its end, through
  // the background's alpha.
  f.Frames(60);
  for (const auto& tile : f.controller->Letters())
    EXPECT_NEAR(tile->Hierarchy()->Background->Color().a, 0.0f, kEps) << "faded";
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::ChooseLetter
