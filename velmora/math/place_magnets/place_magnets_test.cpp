// The place-magnets activity on one device, offline: the board read from
// its cell pattern, the cells' numbers, the tray, taking and dropping a
// magnet (on a free target cell, on an ordinary or a covered cell, between
// cells, outside the board, a tap), the hints' delays and magnets, the
// finish and the completion, the pass button and disposal.
//
// The content's PlaceMagnets_3 covers 3 (MaxMistakes 2) on the pattern
// "x..x" / ".xX.": 2 rows of 4 cells over the board of 8 x 4 around (0, 1),
// so the cells are 2 x 2 with centres at x = -3, -1, 1, 3 and y = 2, 0,
// each with a drop area of 1.8 x 1.8; the target cells are 0, 3 and 5
// (row-major). Three tray slots at (-3, -3), (0, -3) and (3, -3); the
// magnets are drawn at order 10.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/place_magnets/velmora_place_magnets_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {
namespace {

using Lines = std::vector<std::string>;
using MagnetPtr = VelmoraPlaceMagnetsController::MagnetPtr;
using CellPtr = VelmoraPlaceMagnetsController::CellPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/PlaceMagnets/";
constexpr int kFps = 60;

TEST(PlaceMagnetsPatternTest, ThePatternGivesRowsOfCellsAndRefusesShortLines) {
  struct Case {
    std::string pattern;
    bool laidOut;
    int rows, columns;
    std::vector<bool> targets;
  };
  const Case cases[] = {
      {"x.x\n.x.", true, 2, 3, {true, false, true, false, true, false}},
      // Carriage returns are dropped first.
      {"x.x\r\n.x.", true, 2, 3, {true, false, true, false, true, false}},
      {"x.x\r\n.x.\r", true, 2, 3, {true, false, true, false, true, false}},
      // Only the lowercase x is a target; characters past the first line's
      // length are ignored.
      {"xX.\n..x..x", true, 2, 3, {true, false, false, false, false, true}},
      {"X", true, 1, 1, {false}},
      // A final line feed makes an empty last row, shorter than the first.
      {"x.x\n.x.\n", false, 0, 0, {}},
      {"ab\nc", false, 0, 0, {}},
      {"", false, 0, 0, {}},
      {"\nx", false, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string error;
    const auto layout = ReadCellPattern(c.pattern, &error);
    ASSERT_EQ(layout.has_value(), c.laidOut);
    if (!layout) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(layout->rows, c.rows);
    EXPECT_EQ(layout->columns, c.columns);
    EXPECT_EQ(layout->targets, c.targets);
  }
}

// The activity started offline, the engine's generator seeded just before.
struct MagnetsFixture {
  // With `slots`, the template keeps its first tray slots only (on this
  // device's copy of the content).
  explicit MagnetsFixture(std::int32_t seed = 1, std::int32_t maxMistakes = 2, std::string pattern = {},
                          std::size_t slots = 3)
      : d("device", seed), seed(seed), run(d.LoadContext(0), kFolder, "PlaceMagnets_3", "Velmora/Math/Levels/Counting_2") {
    run.description->MaxMistakes = maxMistakes;
    if (!pattern.empty()) run.description->CellPattern = pattern;
    auto objectTemplate = Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + "PlaceMagnets_3_Object");
    objectTemplate->GetComponent<VelmoraPlaceMagnetsHierarchy>()->StartMagnetPositions.resize(slots);
    run.levelPack->assets[run.description->ObjectPrefab->Path()] = objectTemplate;
    state = run.Start(seed);
    controller = state->MagnetsController();
    camera = run.provider->Camera();
  }

  Vec Screen(Vec world) const {
    Vec s = camera->WorldToScreenPoint(world);
    return Vec(s.x, s.y, 0.0f);
  }
  const std::vector<CellPtr>& Cells() { return controller->Cells(); }
  MagnetPtr Tray(std::size_t i) { return controller->NotAssignedMagnets()[i]; }
  // A press on the magnet at `grab` from its centre, a drag to `to` (the
  // pointer's world point) and the release, through the replay entries with
  // screen points, as the playing device's own input reaches them.
  void Drag(const MagnetPtr& magnet, Vec to, Vec grab = Vec()) {
    const Vec from = magnet->Position() + grab;
    magnet->OnHandlePointerDown(Screen(from));
    magnet->OnHandleDrag(Screen(from + (to - from) * 0.5f));
    magnet->OnHandleDrag(Screen(to));
    magnet->OnHandlePointerUp(Screen(to), true);
  }
  Vec CellAt(std::size_t i) { return Cells()[i]->Position(); }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  bool HandShown() {
    const auto& hint = controller->Tutorial();
    return hint && hint->Hand() && hint->Hand()->ActiveSelf();
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  std::int32_t seed;
  Testing::MathActivityRun<VelmoraPlaceMagnetsActivity, VelmoraPlaceMagnetsActivityState> run;
  std::shared_ptr<VelmoraPlaceMagnetsActivityState> state;
  std::shared_ptr<VelmoraPlaceMagnetsController> controller;
  Eng::Handle<Eng::Camera> camera;
};

TEST(PlaceMagnetsTest, TheBoardIsLaidOutFromThePatternAndTheOrdinaryCellsDrawOtherNumbersInRowMajorOrder) {
  for (std::int32_t seed : {1, 2, 3, 9}) {
    SCOPED_TRACE(seed);
    MagnetsFixture f(seed);
    Lines keys;
    for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
    EXPECT_EQ(keys, (Lines{"PlaceMagnetsEnvironment", "PlaceMagnets_3_Object"}));
    ASSERT_EQ(f.Cells().size(), 8u);
    EXPECT_EQ(f.controller->Rows(), 2);
    EXPECT_EQ(f.controller->Columns(), 4);
    // The draws again: one of 0..9 without 3 per ordinary cell, row-major.
    Eng::Random::InitState(seed);
    const std::vector<int> others{0, 1, 2, 4, 5, 6, 7, 8, 9};
    const std::set<std::size_t> targets{0, 3, 5};
    const float xs[] = {-3.0f, -1.0f, 1.0f, 3.0f};
    const float ys[] = {2.0f, 0.0f};
    for (std::size_t i = 0; i < 8; ++i) {
      const auto& cell = f.Cells()[i];
      const bool target = targets.count(i) > 0;
      EXPECT_EQ(cell->IsTarget(), target) << i;
      const int number = target ? 3 : others[static_cast<std::size_t>(Eng::Random::Range(0, 9))];
      EXPECT_EQ(cell->Number(), number) << i;
      EXPECT_EQ(cell->Position(), Vec(xs[i % 4], ys[i / 4], 0.0f)) << i;
      EXPECT_EQ(cell->Hierarchy()->Label->Text(), VelmoraActivityHelper::ConvertIntToSpriteSequence(number));
      EXPECT_FALSE(cell->Hierarchy()->Animator->GetSceneObject()->ActiveSelf()) << "no paint yet";
      EXPECT_FALSE(cell->HasAssignedMagnet());
    }
    EXPECT_FALSE(f.controller->Hierarchy()->CellPrefab->ActiveSelf());
    EXPECT_FALSE(f.controller->Hierarchy()->MagnetPrefab->ActiveSelf());
    // One magnet per tray slot, in slot order, coloured by its slot.
    ASSERT_EQ(f.controller->NotAssignedMagnets().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& magnet = f.Tray(i);
      EXPECT_EQ(magnet->Index(), static_cast<int>(i));
      EXPECT_EQ(magnet->Position(), Vec(-3.0f + 3.0f * static_cast<float>(i), -3.0f, 0.0f));
      EXPECT_EQ(magnet->Hierarchy()->Animator->GetInteger("Color"), static_cast<int>(i));
      EXPECT_EQ(magnet->SortingOrder(), 10);
      EXPECT_TRUE(magnet->Hierarchy()->GetSceneObject()->ActiveSelf());
    }
  }
  // No ordinary cell ever shows the target number; numbers may repeat.
  bool repeated = false;
  for (std::int32_t seed = 10; seed < 30; ++seed) {
    MagnetsFixture f(seed);
    std::set<int> seen;
    int ordinary = 0;
    for (const auto& cell : f.Cells())
      if (!cell->IsTarget()) {
        EXPECT_NE(cell->Number(), 3) << seed;
        seen.insert(cell->Number());
        ++ordinary;
      }
    repeated = repeated || static_cast<int>(seen.size()) < ordinary;
  }
  EXPECT_TRUE(repeated);
}

TEST(PlaceMagnetsTest, AMagnetOnAFreeTargetCellSnapsPaintsTheCellAndIsReplacedInItsSlot) {
  MagnetsFixture f;
  const auto magnet = f.Tray(1);
  f.Step(7 * kFps);
  ASSERT_TRUE(f.HandShown()) << "the first hint after 6 s";
  const Vec from = magnet->Position();
  magnet->OnHandlePointerDown(f.Screen(from));
  EXPECT_TRUE(magnet->IsHeld());
  EXPECT_EQ(magnet->SortingOrder(), 10 + 30) << "lifted while held";
  EXPECT_FALSE(f.controller->Tutorial()) << "taking a magnet removes the hint";
  EXPECT_EQ(magnet->Sounds(), (Lines{"VM_PlaceMagnets_Take"}));
  magnet->OnHandleDrag(f.Screen(from + Vec(1.0f, 2.0f, 0.0f)));
  EXPECT_NEAR(magnet->Position().x, from.x + 1.0f, 1e-3f);
  EXPECT_NEAR(magnet->Position().y, from.y + 2.0f, 1e-3f);
  const Vec target = f.CellAt(3);
  magnet->OnHandleDrag(f.Screen(target));
  magnet->OnHandlePointerUp(f.Screen(target), true);
  EXPECT_FALSE(magnet->IsHeld());
  EXPECT_FALSE(magnet->HasHandlers()) << "dropped once";
  ASSERT_EQ(f.Cells()[3]->Magnet(), magnet);
  EXPECT_EQ(magnet->SortingOrder(), 10);
  EXPECT_EQ(magnet->Sounds(), (Lines{"VM_PlaceMagnets_Take", "VM_PlaceMagnets_OnDesk"}));
  EXPECT_EQ(f.run.Animations(magnet->Hierarchy()->Animator).back(), "SetTrigger DeskPlace");
  const auto& paint = f.Cells()[3]->Hierarchy()->Animator;
  EXPECT_TRUE(paint->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(paint->GetInteger("Color"), 1) << "the cell takes the magnet's colour";
  EXPECT_EQ(f.HeroAnimations(), (Lines{"SetTrigger RightAnswer_Short"}));
  EXPECT_EQ(f.controller->Mistakes(), 0);
  EXPECT_EQ(f.controller->LastPhrase(), "") << "no phrase for a right step that is not the last";
  // A new magnet in the same slot, at its end of the tray list.
  ASSERT_EQ(f.controller->NotAssignedMagnets().size(), 3u);
  const auto fresh = f.Tray(2);
  EXPECT_NE(fresh, magnet);
  EXPECT_EQ(fresh->Index(), 1);
  EXPECT_EQ(fresh->Position(), Vec(0.0f, -3.0f, 0.0f));
  EXPECT_EQ(f.controller->Magnets().size(), 4u);
  // The move onto the cell takes 0.15 s; the label fades out in 0.3 s; the
  // cell is painted 1 s after the drop.
  f.Step(10);
  EXPECT_EQ(magnet->Position(), target);
  f.Step(10);
  EXPECT_FLOAT_EQ(f.Cells()[3]->Hierarchy()->Label->Color().a, 0.0f);
  f.Step(kFps - 25);
  EXPECT_FALSE(f.Cells()[3]->IsPainted());
  f.Step(10);
  EXPECT_TRUE(f.Cells()[3]->IsPainted());
  // The hint after a right drop waits 6 s (65 frames have run since).
  f.Step(6 * kFps - 65 - 10);
  EXPECT_FALSE(f.HandShown());
  f.Step(20);
  EXPECT_TRUE(f.HandShown());
}

TEST(PlaceMagnetsTest, EveryDropNoFreeTargetCellTakesFallsCountsAMistakeAndIsReplaced) {
  struct Case {
    const char* where;
    bool coverFirst;  // cell 0 covered before
    Vec to;           // the pointer's world point at the release
    Vec grab;         // where on the magnet it was pressed
  };
  const Case cases[] = {
      {"an ordinary cell", false, Vec(-1.0f, 2.0f, 0.0f), Vec()},
      {"the capital X", false, Vec(1.0f, 0.0f, 0.0f), Vec()},
      {"a covered target cell", true, Vec(-3.0f, 2.0f, 0.0f), Vec()},
      {"the gap between two cells", false, Vec(-2.0f, 2.0f, 0.0f), Vec()},
      {"outside the board", false, Vec(6.0f, 2.0f, 0.0f), Vec()},
      // The pivot would be on target cell 0; the pointer is in the gap.
      {"the pointer between cells", false, Vec(-2.0f, 2.0f, 0.0f), Vec(0.5f, 0.0f, 0.0f)},
      {"a tap in the tray", false, Vec(-3.0f, -3.0f, 0.0f), Vec()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    MagnetsFixture f;
    if (c.coverFirst) {
      f.Drag(f.Tray(0), f.CellAt(0));
      f.Step(5);
    }
    const auto magnet = f.Tray(0);
    const std::int32_t slot = magnet->Index();
    const std::size_t made = f.controller->Magnets().size();
    const Vec start = magnet->Position() + (c.to - (magnet->Position() + c.grab));
    f.Drag(magnet, c.to, c.grab);
    EXPECT_EQ(f.controller->Mistakes(), 1);
    EXPECT_TRUE(f.Cells()[0]->Magnet() != magnet);
    EXPECT_FALSE(magnet->HasHandlers());
    EXPECT_EQ(f.run.Animations(magnet->Hierarchy()->Animator).back(), "SetTrigger Fall");
    EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger WrongAnswer_1");
    EXPECT_TRUE(f.controller->LastPhrase() == "VM_Wrong_1_English" || f.controller->LastPhrase() == "VM_Wrong_2_English")
        << f.controller->LastPhrase();
    // The replacement in the same slot.
    EXPECT_EQ(f.controller->Magnets().size(), made + 1);
    EXPECT_EQ(f.controller->Magnets().back()->Index(), slot);
    EXPECT_EQ(f.controller->NotAssignedMagnets().size(), 3u);
    // Five hops to the right along y = -4: 4 + 3.8 + 3.6 + 3.4 + 3.2 = 18
    // units in 0.4 + 0.38 + 0.36 + 0.34 + 0.32 = 1.8 s, a fault sound each.
    f.Step(kFps * 18 / 10 + 3);
    EXPECT_NEAR(magnet->Position().x, start.x + 18.0f, 1e-3f);
    EXPECT_NEAR(magnet->Position().y, -4.0f, 1e-4f);
    const auto& sounds = magnet->Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "VM_PlaceMagnets_Fault"), 5);
  }
}

TEST(PlaceMagnetsTest, AFallingMagnetHopsOnTheFloorLineWithTheGivenPowers) {
  MagnetsFixture f;
  const auto magnet = f.Tray(2);
  const Vec start = magnet->Position();  // (3, -3)
  f.Drag(magnet, Vec(8.0f, 2.0f, 0.0f));
  // The pointer moved the magnet to (8, 2); the hops start from x = 8.
  // After the first hop (0.4 s) it stands at (12, -4); after the second
  // (0.78 s) at (15.8, -4).
  f.Step(24);
  EXPECT_NEAR(magnet->Position().x, 12.0f, 0.05f);
  EXPECT_NEAR(magnet->Position().y, -4.0f, 0.05f);
  f.Step(23);
  EXPECT_NEAR(magnet->Position().x, 15.8f, 0.05f);
  f.Step(kFps + 10);
  EXPECT_NEAR(magnet->Position().x, 26.0f, 1e-3f);
  EXPECT_NE(magnet->Position(), start);
}

TEST(PlaceMagnetsTest, TheHintWaitsThreeSecondsAfterAMistakeAndShowsAMagnetThatWasInTheTray) {
  for (std::int32_t seed : {1, 2, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    MagnetsFixture f(seed);
    const auto first = f.Tray(0);
    const std::set<VelmoraPlaceMagnetsMagnetController*> before{f.Tray(1).get(), f.Tray(2).get()};
    f.Drag(first, Vec(-1.0f, 2.0f, 0.0f));
    // Built before the replacement was made: one of the two left.
    ASSERT_TRUE(f.controller->HintMagnet());
    EXPECT_TRUE(before.count(f.controller->HintMagnet().get())) << "not the replacement";
    ASSERT_TRUE(f.controller->HintCell());
    EXPECT_FALSE(f.controller->HintCell()->HasAssignedMagnet());
    f.Step(3 * kFps - 5);
    EXPECT_FALSE(f.HandShown());
    f.Step(10);
    EXPECT_TRUE(f.HandShown());
    // The showing lasts 3 s; the next starts 5 s after it ends.
    f.Step(3 * kFps);
    EXPECT_FALSE(f.HandShown());
    f.Step(5 * kFps - 15);
    EXPECT_FALSE(f.HandShown());
    f.Step(20);
    EXPECT_TRUE(f.HandShown());
    const auto& ghost = f.controller->Tutorial()->UnderlineObject();
    ASSERT_TRUE(ghost) << "the hand carries the magnet's ghost";
    auto copy = ghost->GetComponent<VelmoraPlaceMagnetsMagnetHierarchy>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->MeshRenderer->SortingOrder(), 10 + 30);
    EXPECT_EQ(copy->Index, f.controller->HintMagnet()->Index());
    EXPECT_EQ(copy->Animator->GetInteger("Color"), copy->Index);
    EXPECT_FALSE(copy->GetSceneObject()->GetComponent<Eng::Collider2D>()->Enabled()) << "the ghost cannot be dragged";
  }
  // Any free cell may be the hint's, ordinary ones too.
  std::set<bool> targets;
  for (std::int32_t seed = 0; seed < 24; ++seed) {
    MagnetsFixture f(seed);
    ASSERT_TRUE(f.controller->HintCell());
    targets.insert(f.controller->HintCell()->IsTarget());
  }
  EXPECT_EQ(targets.size(), 2u);
}

TEST(PlaceMagnetsTest, WithASingleTraySlotAFallenMagnetLeavesNoHintUntilTheNextRightDrop) {
  {
    MagnetsFixture f(1, 2, {}, 1);
    ASSERT_EQ(f.controller->NotAssignedMagnets().size(), 1u);
    EXPECT_TRUE(f.controller->HintMagnet()) << "the first hint shows the one magnet";
    f.Drag(f.Tray(0), Vec(-1.0f, 2.0f, 0.0f));
    EXPECT_EQ(f.controller->Mistakes(), 1);
    EXPECT_FALSE(f.controller->Tutorial()) << "the tray was empty when the hint was built";
    ASSERT_EQ(f.controller->NotAssignedMagnets().size(), 1u) << "the replacement";
    f.Step(10 * kFps);
    EXPECT_FALSE(f.HandShown());
    f.Drag(f.Tray(0), f.CellAt(0));
    ASSERT_TRUE(f.controller->Tutorial());
    EXPECT_EQ(f.controller->HintMagnet(), f.Tray(0));
  }
}

TEST(PlaceMagnetsTest, TheLastTargetCoveredCheersAtOnceFlashesASecondLaterAndCompletesFourSecondsAfterThat) {
  MagnetsFixture f;
  f.Drag(f.Tray(0), f.CellAt(0));
  f.Step(5);
  f.Drag(f.Tray(0), f.CellAt(3));
  f.Step(2 * kFps);
  const std::size_t made = f.controller->Magnets().size();
  EXPECT_EQ(made, 5u);
  f.Drag(f.Tray(0), f.CellAt(5));
  EXPECT_TRUE(f.controller->IsAllAssigned());
  EXPECT_EQ(f.controller->Magnets().size(), made) << "no new magnet";
  EXPECT_EQ(f.controller->NotAssignedMagnets().size(), 2u);
  EXPECT_FALSE(f.controller->Tutorial()) << "no hint";
  EXPECT_TRUE(f.controller->Hierarchy()->FinalAudioSource->IsPlaying());
  EXPECT_EQ(f.run.readyToComplete, 1);
  const auto heroes = f.HeroAnimations();
  EXPECT_TRUE(heroes.back() == "SetTrigger RightAnswer_1" || heroes.back() == "SetTrigger RightAnswer_2");
  EXPECT_TRUE(f.controller->LastPhrase() == "VM_Right_1_English" || f.controller->LastPhrase() == "VM_Right_2_English");
  f.Step(kFps - 5);
  EXPECT_FALSE(f.controller->IsFinished());
  EXPECT_FALSE(f.Cells()[5]->Hierarchy()->Animator->GetBool("Flash"));
  f.Step(10);
  ASSERT_TRUE(f.controller->IsFinished());
  for (std::size_t i : {0u, 3u, 5u}) {
    EXPECT_TRUE(f.Cells()[i]->Hierarchy()->Animator->GetBool("Flash")) << i;
    EXPECT_EQ(f.run.Animations(f.Cells()[i]->Magnet()->Hierarchy()->Animator).back(), "SetTrigger Finish");
  }
  for (const auto& magnet : f.controller->NotAssignedMagnets()) {
    EXPECT_EQ(f.run.Animations(magnet->Hierarchy()->Animator).back(), "SetTrigger Finish");
    EXPECT_FALSE(magnet->HasHandlers()) << "the tray's magnets cannot be taken any more";
  }
  f.Step(4 * kFps - 10);
  EXPECT_TRUE(f.run.reports.empty());
  f.Step(10);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
  f.Step(6 * kFps);
  EXPECT_EQ(f.run.reports.size(), 1u);
}

TEST(PlaceMagnetsTest, TwoCellsCoveredWithinASecondFinishTheBoardOnce) {
  MagnetsFixture f;
  f.Drag(f.Tray(0), f.CellAt(0));
  f.Step(2 * kFps);
  f.Drag(f.Tray(0), f.CellAt(3));
  f.Step(kFps / 2);
  // The last cell covered while cell 3's paint still runs: cell 3's paint
  // end already finds the board complete.
  f.Drag(f.Tray(0), f.CellAt(5));
  f.Step(kFps / 2 + 5);
  EXPECT_TRUE(f.controller->IsFinished());
  f.Step(kFps);
  f.Step(4 * kFps);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"})) << "one finish, one completion";
  f.Step(2 * kFps);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(PlaceMagnetsTest, TheResultSucceedsUpToMaxMistakes) {
  struct Case {
    int mistakes;
    const char* report;
  };
  for (const Case& c : {Case{0, "successful 0"}, Case{2, "successful 2"}, Case{3, "failed 3"}}) {
    SCOPED_TRACE(c.mistakes);
    MagnetsFixture f(1, 2);
    for (int k = 0; k < c.mistakes; ++k) f.Drag(f.Tray(0), Vec(-1.0f, 2.0f, 0.0f));
    for (std::size_t i : {0u, 3u, 5u}) {
      f.Drag(f.Tray(0), f.CellAt(i));
      f.Step(5);
    }
    f.Step(6 * kFps);
    EXPECT_EQ(f.run.reports, (Lines{c.report}));
  }
}

TEST(PlaceMagnetsTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  MagnetsFixture f;
  f.Drag(f.Tray(0), Vec(-1.0f, 2.0f, 0.0f));
  f.run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.run.reports, (Lines{"successful 1"}));
  MagnetsFixture g;
  for (std::size_t i : {0u, 3u, 5u}) {
    g.Drag(g.Tray(0), g.CellAt(i));
    g.Step(5);
  }
  g.Step(kFps + 5);
  ASSERT_TRUE(g.controller->IsFinished());
  g.state->Dispose();
  g.Step(5 * kFps);
  EXPECT_TRUE(g.run.reports.empty());
}

TEST(PlaceMagnetsTest, ABoardThatCannotBeLaidOutShowsNoCellsAndThePassButtonStillCompletes) {
  MagnetsFixture f(1, 2, "x..x\n.xX.\n");
  EXPECT_TRUE(f.Cells().empty());
  const auto errors = f.d.device.Log().Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Line 3 of the cell pattern has 0 cells, fewer than the first line's 4."), std::string::npos)
      << errors[0];
  EXPECT_FALSE(f.controller->Tutorial()) << "nothing to show";
  f.Step(10 * kFps);
  f.run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(PlaceMagnetsTest, AWatchedMagnetIgnoresTheLocalPointerAndTheUnusedEntriesFail) {
  MagnetsFixture f;
  const auto magnet = f.Tray(0);
  magnet->SetIsDragDisabled(true);
  auto e = std::make_shared<Eng::PointerEventData>();
  magnet->Hierarchy()->SimpleDraggableBehaviour->PointerDown.Raise(e);
  EXPECT_FALSE(magnet->IsHeld());
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f.d.device, {[&] { magnet->OnHandleBeginDrag(Vec()); },
                                                        [&] { magnet->OnHandleEndDrag(Vec()); }}),
            1)
      << "replays of entries the magnet never raises do nothing; the first is logged";
  EXPECT_FALSE(magnet->IsHeld());
  magnet->SetIsDragDisabled(false);
  magnet->Hierarchy()->SimpleDraggableBehaviour->PointerDown.Raise(e);
  EXPECT_TRUE(magnet->IsHeld());
  EXPECT_FALSE(e->UseDragThreshold()) << "the magnet follows from the first pixel";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets
