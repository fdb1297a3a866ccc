// The pencil painting engine: the scribble's path (worked out from the
// edges' steps by hand), the stamps and the timing of a scribble, the
// pencil's taps, drags, drops and returns, and the picture's tint, speaker
// button and ending. Frames are 1/60 s; a move of the scribble is 0.1 s.
#include "velmora/engines/pencil_painting/pencil_painting.h"
#include "velmora/engines/pencil_painting/pencil_painting_test_support.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/transform.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/engines/velmora_engines_types.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {
namespace {

using Testing::PencilScene;
using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;

// Compares x and y only, so a wrong z goes unnoticed here. The size check is an ASSERT, which
// leaves just this helper: it keeps the loop from indexing past the shorter list, but the calling
// test carries on.
void ExpectPoints(const std::vector<Vec>& actual, const std::vector<Vec>& expected, const std::string& what,
                  float tolerance = 1e-3f) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << what << " point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << what << " point " << i;
  }
}

// Left/top points L (the left edge up, then the top edge to the right) and
// bottom/right points R (the bottom edge to the right, then the right edge
// up), interleaved L0 R0 L1 R1 ...
TEST(PencilPaintingPathTest, TheScribbleZigZagsBetweenTheLeftTopAndTheBottomRightEdges) {
  // path is listed in the order the pencil visits the points, and size is an extent, not the far
  // corner. Its length is 2 x (countX + countY + 1): 12, 10 and 6 for the three boxes.
  struct Case {
    const char* what;
    Vec min, size;
    std::vector<Vec> path;
  };
  // In the first box L runs (0, 0), (0, 0.4), (0, 0.8), (0.3333, 0.8), (0.6667, 0.8), (1, 0.8). R
  // starts one step in, at (0.3333, 0), and holds (1, 0) twice, because the bottom edge ends where
  // the right edge begins. Both lists end in the top right corner, so the last two points coincide
  // in every case.
  const Case cases[] = {
      // countX = ceil(2.5) = 3 (steps 1/3), countY = 2 (steps 0.4).
      {"1.0 x 0.8",
       {0, 0, 0},
       {1, 0.8f, 0},
       {{0, 0, 0}, {0.3333f, 0, 0}, {0, 0.4f, 0}, {0.6667f, 0, 0}, {0, 0.8f, 0}, {1, 0, 0}, {0.3333f, 0.8f, 0},
        {1, 0, 0}, {0.6667f, 0.8f, 0}, {1, 0.4f, 0}, {1, 0.8f, 0}, {1, 0.8f, 0}}},
      // A whole multiple of MinSize: two steps each way, no third.
      {"0.8 x 0.8",
       {0, 0, 0},
       {0.8f, 0.8f, 0},
       {{0, 0, 0}, {0.4f, 0, 0}, {0, 0.4f, 0}, {0.8f, 0, 0}, {0, 0.8f, 0}, {0.8f, 0, 0}, {0.4f, 0.8f, 0},
        {0.8f, 0.4f, 0}, {0.8f, 0.8f, 0}, {0.8f, 0.8f, 0}}},
      // Smaller than MinSize: one step each way (ceil(0.75)), away from the
      // origin.
      {"0.3 x 0.3 at (2, -1)",
       {2, -1, 0},
       {0.3f, 0.3f, 0},
       {{2, -1, 0}, {2.3f, -1, 0}, {2, -0.7f, 0}, {2.3f, -1, 0}, {2.3f, -0.7f, 0}, {2.3f, -0.7f, 0}}},
  };
  for (const auto& c : cases) {
    Eng::Bounds box;
    // SetMinMax wants two corners, hence min + size: the third box reaches from (2, -1) to (2.3,
    // -0.7).
    box.SetMinMax(c.min, c.min + c.size);
    ExpectPoints(ScribblePath(box, {0.4f, 0.4f}), c.path, c.what);
  }
}

class PencilPaintingTest : public ::testing::Test {
 protected:
  PencilPaintingTest() : d("device") { RegisterVelmoraEnginesTypes(); }
  // Adding 0.5 before the truncating cast rounds to the nearest whole frame: 0.12 s is 7.2 and
  // steps 7 frames, 1.03 s is 61.8 and steps 62. Expectations therefore keep a few frames clear of
  // the moment they test.
  void Seconds(float seconds) { d.device.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // Declared before scene, so the device exists when the scene is built and is destroyed after it.
  // Tests that build a scene of their own still step their time through this device.
  Halcyra::Velmora::Testing::VelmoraDevice d;
  PencilScene scene;
};

TEST_F(PencilPaintingTest, AScribbleStampsAtEveryPointOfThePathPaintsThePictureAndFliesBackInOneAndAHalfSeconds) {
  auto pencil = scene.MakePencil();
  auto item = scene.MakeItem(true);
  Lines events;
  pencil->PaintCompleted.Subscribe([&](PencilController&) { events.push_back("PaintCompleted"); });
  pencil->Returned.Subscribe([&] { events.push_back("Returned"); });
  item->Painted.Subscribe([&](ItemController&) { events.push_back("Painted"); });
  Eng::Bounds box = item->GetBounds();
  // Pins the box to the first case of the path test, so the stamps expected below can be that
  // case's points.
  ExpectPoints({box.Min(), box.Max()}, {{0, 0, 0}, {1, 0.8f, 0}}, "the area's bounds");

  pencil->BeginPaint(item);
  EXPECT_TRUE(pencil->IsPainting());
  EXPECT_FALSE(pencil->IsSubscribed()) << "the pointer is ignored while painting";
  EXPECT_FALSE(item->IsWhite());
  EXPECT_EQ(scene.pencilHierarchy->SortingGroup->SortingOrder(), 55) << "30 + 25";
  // Twelve moves of 0.1 s; the first brings the pencil from (3, -2) to the
  // corner and stamps only there. With Distance 0.5 no frame moves far
  // enough to stamp along the way, so the stamps are the path's points.
  Seconds(0.12f);
  // Seven frames have run: the first move ends at frame 6 and the second at 12. An ASSERT, because
  // the next line reads the first stamp.
  ASSERT_EQ(item->Masks().size(), 1u) << "the first move stamps at its end only";
  ExpectPoints({item->Masks()[0]->GetTransform()->Position()}, {{0, 0, 0}}, "the corner");
  // 7 + 62 = 69 frames, between the end of the eleventh move (66) and that of the twelfth (72).
  Seconds(1.03f);
  std::vector<Vec> masks;
  for (const auto& mask : item->Masks()) {
    masks.push_back(mask->GetTransform()->Position());
    EXPECT_EQ(mask->GetTransform()->Parent().Get(), item->Transform()) << "a stamp is the picture's";
  }
  ExpectPoints(masks,
               {{0, 0, 0}, {0.3333f, 0, 0}, {0, 0.4f, 0}, {0.6667f, 0, 0}, {0, 0.8f, 0}, {1, 0, 0}, {0.3333f, 0.8f, 0},
                {1, 0, 0}, {0.6667f, 0.8f, 0}, {1, 0.4f, 0}, {1, 0.8f, 0}},
               "eleven moves done");
  // The pencil already stands on the last point, since points eleven and twelve are equal, yet the
  // twelfth move still has to run its 0.1 s before anything is raised.
  EXPECT_TRUE(events.empty());
  Seconds(0.1f);
  // Frame 75, past the end at 72. The order matters: the picture is finished before the pencil
  // reports its own completion.
  EXPECT_EQ(events, (Lines{"Painted", "PaintCompleted"}));
  EXPECT_TRUE(item->IsPainted());
  EXPECT_TRUE(item->Masks().empty());
  EXPECT_FALSE(scene.Find("Picture/White")->ActiveSelf());
  EXPECT_FALSE(pencil->IsPainting());
  // The return lasts 1.5 s whatever the distance.
  Seconds(1.4f);
  // 75 + 84 = 159 frames, while a flight of 90 frames begun at about 72 lands at about 162. By
  // speed alone the 3.44 units from (1, 0.8) to (3, -2) would take 0.69 s, so this also shows that
  // the longer minimum wins.
  EXPECT_EQ(events.size(), 2u);
  Seconds(0.15f);
  EXPECT_EQ(events, (Lines{"Painted", "PaintCompleted", "Returned"}));
  const Vec back = scene.pencilHierarchy->GetTransform()->Position();
  EXPECT_NEAR(back.x, 3.0f, 1e-4f);
  EXPECT_NEAR(back.y, -2.0f, 1e-4f);
  EXPECT_TRUE(pencil->IsSubscribed());
  EXPECT_EQ(scene.pencilHierarchy->SortingGroup->SortingOrder(), 30);
}

TEST_F(PencilPaintingTest, WithASmallerSpacingTheScribbleAlsoStampsAlongItsMovesButNotOnTheWayToTheCorner) {
  // A tenth of the 0.5 spacing, fine enough for single frames of the zig-zag to cross it.
  scene.common->Distance = 0.05f;
  auto pencil = scene.MakePencil();
  auto item = scene.MakeItem(true);
  pencil->BeginPaint(item);
  Seconds(1.15f);
  // Needed before the loop: painting empties the stamp list, and the loop would then pass without
  // checking a single stamp.
  ASSERT_FALSE(item->IsPainted());
  // Eleven moves are done, so stamps at the ends alone would give 11; the surplus comes from
  // within the moves.
  EXPECT_GT(item->Masks().size(), 12u);
  for (const auto& mask : item->Masks()) {
    const Vec p = mask->GetTransform()->Position();
    EXPECT_TRUE(p.x > -1e-4f && p.x < 1.0001f && p.y > -1e-4f && p.y < 0.8001f)
        << "within the box, none on the way from (3, -2): " << p.x << ", " << p.y;
  }
}

// Replayed input of one pencil (world positions).
TEST_F(PencilPaintingTest, ATapSelectsAndLetsGoWhileADragMovesByThePointerAndDrops) {
  struct Case {
    const char* what;
    bool drag;
    Lines events;
  };
  const Case cases[] = {
      {"tap", false, {"Selected", "PointerDown", "Returned"}},
      {"drag", true, {"Selected", "PointerDown", "Dropped"}},
  };
  for (const auto& c : cases) {
    // Each case gets its own scene, so the pencil starts again from (3, -2) with its sorting order
    // at 30.
    PencilScene local;
    auto pencil = local.MakePencil();
    Lines events;
    pencil->Selected.Subscribe([&](PencilController&) { events.push_back("Selected"); });
    pencil->Dropped.Subscribe([&](PencilController&) { events.push_back("Dropped"); });
    pencil->Returned.Subscribe([&] { events.push_back("Returned"); });
    pencil->PointerDown().Subscribe([&](Vec) { events.push_back("PointerDown"); });
    // The press lands half a unit below the pencil's position on purpose: a pencil that jumped to
    // the pointer would end at y = 0 instead of 0.5. The pointer's z of -10 must not reach the
    // pencil either, which stays at z = 0.
    pencil->OnHandlePointerDown(Vec(3, -2.5f, -10));
    EXPECT_TRUE(pencil->IsMoveStarted()) << c.what;
    EXPECT_FALSE(pencil->IsFree()) << c.what;
    EXPECT_EQ(local.pencilHierarchy->SortingGroup->SortingOrder(), 80) << c.what << ": 30 + 50 while held";
    if (c.drag) {
      pencil->OnHandleBeginDrag(Vec(3.5f, -2, -10));
      pencil->OnHandleDrag(Vec(1, -1, -10));
      // The end lies beyond the last drag point (1, -1), so the final position also proves that
      // the end of the drag still moves the pencil before it counts as dropped.
      pencil->OnHandleEndDrag(Vec(0.5f, 0, -10));
      // Moved by (0.5, 0) - (3, -2.5) = (-2.5, 2.5) from (3, -2).
      const Vec p = local.pencilHierarchy->GetTransform()->Position();
      EXPECT_NEAR(p.x, 0.5f, 1e-5f) << c.what;
      EXPECT_NEAR(p.y, 0.5f, 1e-5f) << c.what;
      EXPECT_FLOAT_EQ(p.z, 0.0f) << c.what;
      // The release after a drag must add no Returned to the events: the drop has already ended
      // the hold.
      pencil->OnHandlePointerUp(Vec(0.5f, 0, -10), true);
    } else {
      pencil->OnHandlePointerUp(Vec(3, -2.5f, -10), false);
      EXPECT_EQ(local.pencilHierarchy->SortingGroup->SortingOrder(), 30) << c.what;
    }
    EXPECT_FALSE(pencil->IsMoveStarted()) << c.what;
    EXPECT_EQ(events, c.events) << c.what;
  }
}

TEST_F(PencilPaintingTest, AFreeReturnFliesAtFiveUnitsASecondForHalfASecondAtMost) {
  struct Case {
    float dropX;  // dropped this far to the left of the start
    float seconds;
  };
  // 2 units: 0.4 s; 4 units: 0.8 s, capped at 0.5 s.
  const Case cases[] = {{2.0f, 0.4f}, {4.0f, 0.5f}};
  for (const auto& c : cases) {
    PencilScene local;
    auto pencil = local.MakePencil();
    int returned = 0;
    pencil->Returned.Subscribe([&] { ++returned; });
    // Pressed exactly at the pencil's position, so the end of the drag shifts it by dropX and the
    // distance to fly is known.
    pencil->OnHandlePointerDown(Vec(3, -2, -10));
    pencil->OnHandleEndDrag(Vec(3 - c.dropX, -2, -10));
    pencil->Return(0.0f);
    EXPECT_FALSE(pencil->IsSubscribed());
    // The two steps bracket the landing by 0.05 s on either side: for 2 units, 0.35 s is too early
    // and 0.45 s is enough.
    Seconds(c.seconds - 0.05f);
    EXPECT_EQ(returned, 0) << c.dropX;
    Seconds(0.1f);
    EXPECT_EQ(returned, 1) << c.dropX;
    EXPECT_NEAR(local.pencilHierarchy->GetTransform()->Position().x, 3.0f, 1e-4f) << c.dropX;
    EXPECT_TRUE(pencil->IsSubscribed()) << c.dropX;
  }
}

TEST_F(PencilPaintingTest, SelectionEnlargesAndAnUnselectedPencilFadesOutAndStopsListeningUntilShown) {
  auto pencil = scene.MakePencil();
  const auto* sprite = scene.pencilHierarchy->SpriteRenderer.Get();
  pencil->SetSelected(true);
  Seconds(0.35f);
  EXPECT_NEAR(scene.pencilHierarchy->GetTransform()->LocalScale().x, 1.1f, 1e-4f);
  EXPECT_TRUE(pencil->IsSubscribed());
  pencil->SetSelected(false);
  // Checked before any frame runs: listening stops with the call itself, not when the fade ends.
  // Show likewise listens again at once, while the sprite is still transparent.
  EXPECT_FALSE(pencil->IsSubscribed()) << "faded pencils take no input";
  Seconds(0.45f);
  EXPECT_NEAR(sprite->Color().a, 0.0f, 1e-4f) << "0.1 s, then 0.3 s to transparent";
  EXPECT_NEAR(scene.pencilHierarchy->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
  pencil->Show();
  EXPECT_TRUE(pencil->IsSubscribed());
  Seconds(0.35f);
  EXPECT_NEAR(sprite->Color().a, 1.0f, 1e-4f);
  // The hint's ghost: a copy without the draggable behaviour, 20 above.
  auto copy = pencil->GetCopy();
  // A component marked for destruction may still be found on the copy, so either its absence or
  // the mark is accepted.
  EXPECT_FALSE(copy->GetComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>() &&
               !copy->GetComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>()->IsMarkedForDestroy());
  EXPECT_EQ(copy->GetComponent<Eng::SortingGroup>()->SortingOrder(), 50);
  PencilController::DoFade(copy, 0.6f);
  const auto color = copy->GetComponent<Eng::SpriteRenderer>()->Color();
  EXPECT_NEAR(color.a, 0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(color.r, 1.0f) << "the colour kept";
}

TEST_F(PencilPaintingTest, PaintingTintsClonesOfThePicturesMaterialsAndNeverTheSharedOnes) {
  auto item = scene.MakeItem(true);
  const auto& custom = scene.itemHierarchy->CustomMaterials;
  item->BeginPaint(Eng::Color(0.9f, 0.1f, 0.1f, 1));
  const auto materials = custom->Materials();
  ASSERT_EQ(materials.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(materials[i], scene.shared[i]);
    EXPECT_EQ(materials[i]->Name(), scene.shared[i]->Name() + "New");
    EXPECT_TRUE(materials[i]->MainColor() == Eng::Color(0.9f, 0.1f, 0.1f, 1));
    EXPECT_TRUE(scene.shared[i]->MainColor() == Eng::Color(1, 1, 1, 1)) << "the shared material is untouched";
    EXPECT_FALSE(custom->customMaterialOverrides[i].overrideDisabled);
    // Looked up by the shared material, the renderer must yield the clone: the override is in
    // force in the renderer and not merely stored in the list.
    EXPECT_EQ(custom->skeletonRenderer->FindMaterialOverride(scene.shared[i].Get()), materials[i]);
  }
  // Writing the sources back turns the overrides off again.
  custom->SetMaterials(scene.shared);
  // An override that replaces a material with itself stays in the list but is disabled, so the
  // renderer finds no replacement for it.
  EXPECT_TRUE(custom->customMaterialOverrides[0].overrideDisabled);
  EXPECT_FALSE(custom->skeletonRenderer->FindMaterialOverride(scene.shared[0].Get()));
}

TEST_F(PencilPaintingTest, TheSpeakerButtonComesAfterFourSecondsOnlyWhileThePictureIsWhite) {
  struct Case {
    const char* what;
    float paintAt;  // < 0: never painted
    bool shown;
  };
  const Case cases[] = {{"white all along", -1.0f, true}, {"painting from 2 s", 2.0f, false}};
  for (const auto& c : cases) {
    PencilScene local;
    auto item = local.MakeItem(true);
    auto speaker = local.Find("Picture/Speaker");
    EXPECT_FALSE(speaker->ActiveSelf()) << c.what << ": hidden at once";
    if (c.paintAt >= 0) {
      Seconds(c.paintAt);
      item->BeginPaint(Eng::Color(0, 1, 0, 1));
    }
    // Both cases end at 5 s in total (0 + 5 and 2 + 3), past the 4 s delay, so only the painting
    // can account for a button that stays hidden.
    Seconds(5.0f - std::max(0.0f, c.paintAt));
    EXPECT_EQ(speaker->ActiveSelf(), c.shown) << c.what;
  }
}

TEST_F(PencilPaintingTest, ARightPictureActsAndAWrongOneShrinksAwayInEightTenths) {
  for (bool target : {true, false}) {
    PencilScene local;
    auto item = local.MakeItem(target);
    int painted = 0;
    item->Painted.Subscribe([&](ItemController&) { ++painted; });
    item->BeginPaint(Eng::Color(0, 0, 1, 1));
    // Called directly, without a pencil or a scribble, and Painted is raised within the call, as
    // no frame has run before the count is checked.
    item->SetPainted();
    EXPECT_EQ(painted, 1);
    const auto& animator = local.itemHierarchy->Animator;
    const auto& history = animator->History();
    const bool acted = std::find(history.begin(), history.end(), "SetTrigger Action") != history.end();
    EXPECT_EQ(acted, target);
    Seconds(0.4f);
    if (!target) {
      EXPECT_GT(animator->GetTransform()->LocalScale().x, 0.0f) << "still shrinking";
    }
    // 0.4 + 0.45 = 0.85 s, just past the 0.8 s shrink. It is the animator's transform that scales
    // to 0; a right picture keeps its scale of 1.
    Seconds(0.45f);
    EXPECT_NEAR(animator->GetTransform()->LocalScale().x, target ? 1.0f : 0.0f, 1e-4f);
  }
}

TEST_F(PencilPaintingTest, APictureIsUnderAPencilWhenItsAreaHoldsThePencilsPositionAndATapSelectsItOnlyWhileWhite) {
  auto pencil = scene.MakePencil();
  auto item = scene.MakeItem(true);
  EXPECT_FALSE(item->IsOver(*pencil)) << "(3, -2) is outside";
  // The middle of the 1 x 0.8 area.
  scene.pencilHierarchy->GetTransform()->SetPosition({0.5f, 0.4f, 0});
  EXPECT_TRUE(item->IsOver(*pencil));
  int selected = 0;
  item->Selected.Subscribe([&](ItemController&) { ++selected; });
  item->OnHandlePointerClick(Vec());
  EXPECT_EQ(selected, 1);
  item->BeginPaint(Eng::Color(0, 0, 1, 1));
  // Calls the handler directly, so the refusal must come from the handler itself; the last check
  // covers the other half, that the picture has also stopped listening to its tap source.
  item->OnHandlePointerClick(Vec());
  EXPECT_EQ(selected, 1) << "not once painting";
  EXPECT_TRUE(scene.itemHierarchy->SimpleDraggableBehaviour->PointerUp.Empty()) << "its taps are no longer heard";
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
