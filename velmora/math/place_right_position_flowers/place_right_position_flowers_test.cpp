// The place-to-the-right-position activity with flowers on one device,
// offline: every place a flower set up with its hidden number picture, a
// leaf filled when an item arrives, and the finish: every flower opening,
// then the numbers spoken smallest first while their pictures jump, in
// place of the items' "Final".
//
// The content's PlaceToRightPositionWithFlowers_3 (MaxMistakes 1) has the
// sets {4, 1, 3}, {2, 5, 1} and {3, 2, 5} on the base kind's layout: five
// items numbered 1 to 5, five start positions at y = -3, five flowers of
// 2 x 2 at y = 2 (x = -6, -3, 0, 3, 6) anchored at their centres, each with
// a number picture at local (0, 0.2, 0) and scale (0.8, 0.8, 1), pictures
// VM_FlowerNumber_0 .. VM_FlowerNumber_5. Everything runs at 60 frames a
// second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/place_right_position/testing/place_right_position_test_support.h"
#include "velmora/math/place_right_position_flowers/velmora_place_to_right_position_with_flower_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower {
namespace {

using Lines = std::vector<std::string>;
using Controller = VelmoraPlaceToRightPositionWithFlowerController;
using ItemPtr = Controller::ItemPtr;
using PlacePtr = Controller::PlacePtr;
using FlowerPtr = Controller::FlowerPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/PlaceToRightPositionWithFlowers/";
constexpr int kFps = 60;
const Vec kPictureScale(0.8f, 0.8f, 1.0f);
const Vec kPicturePosition(0.0f, 0.2f, 0.0f);

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

struct FlowerFixture {
  // With `sets`, the description's sets are replaced before the start.
  // With `upTo`, the pictures and spoken numbers past it are cut off the
  // content before the start.
  explicit FlowerFixture(std::int32_t seed, std::vector<std::vector<std::int32_t>> sets = {},
                         std::optional<std::size_t> upTo = std::nullopt)
      : d("device", seed),
        run(d.LoadContext(0), kFolder, "PlaceToRightPositionWithFlowers_3", "Velmora/Math/Levels/Counting_2") {
    if (upTo) {
      run.description->Numbers.resize(*upTo + 1);
      const auto& objectTemplate = run.levelPack->assets.at(run.description->ObjectPrefab->Path());
      for (const auto& place :
           objectTemplate.As<Eng::SceneObject>()->GetComponent<PlaceToRightPosition::VelmoraPlaceToRightPositionHierarchy>()->Places)
        place->GetSceneObject()->GetComponent<VelmoraPlaceToRightPositionWithFlowerFlowerHierarchy>()->Sprites.resize(*upTo + 1);
    }
    if (!sets.empty()) {
      run.description->Sets.clear();
      for (auto& targets : sets) {
        PlaceToRightPosition::VelmoraPlaceToRightPositionActivity::Set set;
        set.Targets = std::move(targets);
        run.description->Sets.push_back(set);
      }
    }
    state = run.Start(seed);
    controller = state->FlowerController();
  }

  const std::vector<ItemPtr>& Items() { return controller->Items(); }
  PlacePtr PlaceOf(std::int32_t target) { return PlaceToRightPosition::TestSupport::PlaceOf(controller, target); }
  FlowerPtr FlowerOf(std::int32_t target) { return controller->FlowerOf(*PlaceOf(target)); }
  PlacePtr WrongPlaceFor(const ItemPtr& item) {
    return PlaceToRightPosition::TestSupport::WrongPlaceFor(controller, item);
  }
  void Drag(const ItemPtr& item, Vec to) { PlaceToRightPosition::TestSupport::Drag(item, to); }
  // Every item straight onto its anchor (no glide), the last one ending
  // the activity; returns once the finish has started.
  void PlaceAll() {
    for (const auto& item : Items()) {
      Drag(item, PlaceOf(item->Target())->AnchorTransform()->Position());
      Step(2);
    }
    ASSERT_TRUE(controller->IsFinished());
  }
  Lines FlowerAnimations(const FlowerPtr& flower) { return run.Animations(flower->Hierarchy()->Animator); }
  Eng::Transform* Picture(const FlowerPtr& flower) {
    return flower->Hierarchy()->SpriteRenderer->GetTransform().Get();
  }
  std::string Conversation() {
    const auto playback = run.provider->ConversationPlayer()->CurrentConversation();
    if (!playback || playback->IsDisposed() || !playback->AudioSource() || !playback->AudioSource()->Clip())
      return "";
    return playback->AudioSource()->Clip()->Name();
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  Testing::MathActivityRun<VelmoraPlaceToRightPositionWithFlowersActivity, VelmoraPlaceToRightPositionWithFlowersActivityState>
      run;
  std::shared_ptr<VelmoraPlaceToRightPositionWithFlowersActivityState> state;
  std::shared_ptr<Controller> controller;
};

TEST(PlaceToRightPositionWithFlowersTest, EveryPlaceIsAFlowerHidingItsNumberInThePlacesShuffledOrder) {
  const std::vector<std::vector<std::int32_t>> sets{{4, 1, 3}, {2, 5, 1}, {3, 2, 5}};
  std::set<std::int32_t> drawn;
  for (std::int32_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    FlowerFixture f(seed);
    ASSERT_TRUE(f.controller);
    // The base kind's draws and no more: the set, a key per start
    // position, a phase per item, a key per place, a phase per place.
    Eng::Random::InitState(seed);
    const auto set = Eng::Random::Range(0, 3);
    const auto positions = Testing::KeyOrder(5);
    std::vector<float> itemPhases;
    for (int i = 0; i < 3; ++i) itemPhases.push_back(Eng::Random::Range(0.0f, 5.0f));
    const auto places = Testing::KeyOrder(5);
    drawn.insert(set);
    ASSERT_EQ(f.controller->ChosenSet(), set);
    const auto& targets = sets[static_cast<std::size_t>(set)];
    const auto& hierarchy = f.controller->Hierarchy();
    ASSERT_EQ(f.controller->Flowers().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(f.Items()[i]->Parent(), hierarchy->Positions[positions[i]].Get());
      EXPECT_EQ(f.Items()[i]->Phases(), (std::vector<float>{itemPhases[i]}));
      const auto& [place, flower] = f.controller->Flowers()[i];
      EXPECT_EQ(place, f.controller->Places()[i]) << "flowers in the places' set-up order";
      EXPECT_EQ(place->Hierarchy(), hierarchy->Places[places[i]]);
      EXPECT_EQ(flower->Target(), targets[i]);
      EXPECT_EQ(flower->Hierarchy()->GetSceneObject(), place->Hierarchy()->GetSceneObject());
      const auto& renderer = flower->Hierarchy()->SpriteRenderer;
      EXPECT_EQ(renderer->Sprite(), "VM_FlowerNumber_" + std::to_string(targets[i])) << "the picture of its number";
      EXPECT_FALSE(renderer->Enabled()) << "hidden until the flower opens";
      EXPECT_EQ(f.Picture(flower)->LocalScale(), Vec());
      EXPECT_EQ(flower->SavedScale(), kPictureScale);
      EXPECT_EQ(place->Hierarchy()->Text->Text(), "<sprite=" + std::to_string(targets[i]) + " tint=1>");
      EXPECT_EQ(place->Hierarchy()->Text->Alpha(), 1.0f);
      EXPECT_FALSE(flower->IsLeafFilled());
      EXPECT_FALSE(flower->IsOpen());
    }
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST(PlaceToRightPositionWithFlowersTest, TheCatalogueIsTheBaseKindsAndTheBaseKindsHintComesAfterSixSeconds) {
  FlowerFixture f(1);
  Lines keys;
  for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"PlaceToRightPositionWithFlowersEnvironment", "PlaceToRightPositionWithFlowers_3_Object"}))
      << "the spoken numbers are not listed";
  f.Step(6 * kFps - 6);
  EXPECT_FALSE(f.controller->Tutorial());
  f.Step(12);
  ASSERT_TRUE(f.controller->Tutorial());
  EXPECT_TRUE(f.controller->HintItem());
  EXPECT_TRUE(f.controller->HintPlace());
}

TEST(PlaceToRightPositionWithFlowersTest, ALeafFillsWhenTheItemHasArrivedAfterTheCorrectSoundAndNeverOnAWrongDrop) {
  FlowerFixture f(2);
  const auto& items = f.Items();
  // A wrong drop: no leaf anywhere.
  f.Drag(items[0], f.WrongPlaceFor(items[0])->AnchorTransform()->Position());
  EXPECT_EQ(f.controller->Mistakes(), 1);
  f.Step(Frames(6.0f));
  for (const auto& [place, flower] : f.controller->Flowers()) EXPECT_TRUE(f.FlowerAnimations(flower).empty());
  // A right drop 1 unit below the anchor: there after 1/3 s.
  const auto item = items[1];
  const auto flower = f.FlowerOf(item->Target());
  f.Drag(item, f.PlaceOf(item->Target())->AnchorTransform()->Position() + Vec(0.0f, -1.0f, 0.0f));
  EXPECT_TRUE(f.PlaceOf(item->Target())->IsCompleted());
  f.Step(kFps / 3 - 3);
  EXPECT_FALSE(flower->IsLeafFilled()) << "not while the item glides";
  f.Step(6);
  ASSERT_TRUE(item->IsCompleted());
  EXPECT_TRUE(flower->IsLeafFilled());
  EXPECT_EQ(f.FlowerAnimations(flower), (Lines{"SetBool Fill_leaf True"}));
  EXPECT_TRUE(flower->Hierarchy()->Animator->GetBool("Fill_leaf"));
  EXPECT_EQ(f.controller->Sounds().back(), "VM_PlaceToRightPosition_Correct") << "the correct sound came first";
  for (const auto& [place, other] : f.controller->Flowers()) {
    if (other != flower) {
      EXPECT_FALSE(other->IsLeafFilled());
    }
  }
  EXPECT_FALSE(flower->IsOpen()) << "a flower opens only at the finish";
  EXPECT_FALSE(flower->Hierarchy()->SpriteRenderer->Enabled());
}

TEST(PlaceToRightPositionWithFlowersTest, AtTheFinishEveryFlowerOpensAndTheItemsPlayNoFinal) {
  FlowerFixture f(3);
  f.PlaceAll();
  EXPECT_EQ(f.run.readyToComplete, 1);
  const Lines heroes = f.run.HeroAnimations();
  ASSERT_EQ(heroes.size(), 1u);
  EXPECT_TRUE(heroes[0] == "SetTrigger RightAnswer_1" || heroes[0] == "SetTrigger RightAnswer_2") << heroes[0];
  // The last item's arrival starts the finish before its place's own
  // callback (the correct sound, then the leaf): that flower opens first
  // and fills its leaf after.
  const auto last = f.FlowerOf(f.Items().back()->Target());
  for (const auto& [place, flower] : f.controller->Flowers()) {
    EXPECT_TRUE(flower->IsOpen());
    EXPECT_TRUE(flower->IsLeafFilled());
    EXPECT_TRUE(flower->Hierarchy()->SpriteRenderer->Enabled());
    EXPECT_EQ(f.FlowerAnimations(flower),
              flower == last ? (Lines{"SetTrigger OpenFlower", "SetBool Fill_leaf True"})
                             : (Lines{"SetBool Fill_leaf True", "SetTrigger OpenFlower"}));
  }
  // 0.2 s in: the labels faded (0.1 s), the pictures past their size (the
  // out-back overshoot of a 0.3 s scale).
  f.Step(Frames(0.2f));
  for (const auto& [place, flower] : f.controller->Flowers()) {
    EXPECT_EQ(place->Hierarchy()->Text->Alpha(), 0.0f);
    EXPECT_GT(f.Picture(flower)->LocalScale().x, kPictureScale.x);
  }
  f.Step(Frames(0.2f));
  for (const auto& [place, flower] : f.controller->Flowers())
    EXPECT_EQ(f.Picture(flower)->LocalScale(), kPictureScale) << "the kept scale after 0.3 s";
  f.Step(Frames(8.0f));
  for (const auto& item : f.Items()) {
    const auto lines = f.run.Animations(item->Hierarchy()->Animators[0]);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SetTrigger Final"), 0) << "no \"Final\" in this variant";
  }
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(PlaceToRightPositionWithFlowersTest, TheNumbersAreSpokenSmallestFirstWhileTheirPicturesJump) {
  struct Case {
    std::vector<std::int32_t> targets;  // dealt to the places in this order
    std::vector<std::int32_t> spoken;   // worked out: ascending
  };
  const Case cases[] = {{{4, 1, 3}, {1, 3, 4}}, {{2, 5, 1}, {1, 2, 5}}, {{3, 2, 5}, {2, 3, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targets[0]);
    FlowerFixture f(1, {c.targets});
    f.PlaceAll();
    EXPECT_TRUE(f.controller->SpokenNumbers().empty());
    // Number k comes 2 + 0.9 k s after the finish started (2 frames ago);
    // its picture is 1 unit right 0.2 s later and back 0.4 s later.
    int at = 2;
    for (std::size_t k = 0; k < c.spoken.size(); ++k) {
      const int due = Frames(2.0f + 0.9f * static_cast<float>(k));
      f.Step(due - at - 3);
      EXPECT_EQ(f.controller->SpokenNumbers().size(), k) << "number " << k << " not yet";
      f.Step(6);
      ASSERT_EQ(f.controller->SpokenNumbers().size(), k + 1);
      EXPECT_EQ(f.controller->SpokenNumbers()[k], c.spoken[k]);
      EXPECT_EQ(f.Conversation(), "VM_Number_" + std::to_string(c.spoken[k]) + "_English");
      const auto flower = f.FlowerOf(c.spoken[k]);
      EXPECT_TRUE(flower->Hierarchy()->JumpAudioSource->IsPlaying()) << "the jump sound";
      // Frame by frame through the jump: 1 unit right at its top, then
      // back where it was.
      float top = 0.0f;
      for (int frame = 0; frame < Frames(0.4f) + 3; ++frame) {
        f.Step(1);
        top = std::max(top, f.Picture(flower)->LocalPosition().x);
        if (frame == Frames(0.2f) - 6) {
          EXPECT_GT(f.Picture(flower)->LocalPosition().x, 0.5f) << "on its way right";
        }
      }
      // Sampled on the frames: the top falls between two of them.
      EXPECT_NEAR(top, kPicturePosition.x + 1.0f, 1e-3f);
      EXPECT_EQ(f.Picture(flower)->LocalPosition(), kPicturePosition);
      at = due + 3 + Frames(0.4f) + 3;
    }
    f.Step(Frames(3.0f));
    EXPECT_EQ(f.controller->SpokenNumbers(), c.spoken) << "each number once";
  }
}

TEST(PlaceToRightPositionWithFlowersTest, FiveFlowersCountForSixAndAHalfSecondsAndTheCompletionComesAtSix) {
  // 2 + 5 x 0.9 = 6.5 s of counting; the completion is sent 6 s after the
  // finish starts, while the last picture still jumps.
  FlowerFixture f(1, {{5, 3, 1, 4, 2}});
  f.PlaceAll();
  f.Step(Frames(5.6f) - 2 - 3);
  EXPECT_EQ(f.controller->SpokenNumbers(), (std::vector<std::int32_t>{1, 2, 3, 4}));
  f.Step(6);
  EXPECT_EQ(f.controller->SpokenNumbers(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(f.run.reports.empty());
  f.Step(Frames(0.4f) - 6);
  EXPECT_TRUE(f.run.reports.empty()) << "not before 6 s";
  f.Step(6);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
  f.Step(Frames(2.0f));
  EXPECT_EQ(f.run.reports.size(), 1u);
}

TEST(PlaceToRightPositionWithFlowersTest, TheFirstSpokenNumberCutsOffTheRightAnswerPhraseStillPlaying) {
  // A right-answer phrase longer than 2 s (the intro phrase, 2.5 s).
  FlowerFixture f(2);
  const auto& common = f.run.provider->Description()->Common;
  common->RightAnswers = {f.run.description->IntroConversation[0]};
  f.PlaceAll();
  EXPECT_EQ(f.Conversation(), "VM_PlaceToRightPositionWithFlowers_Intro_English");
  const auto phrase = f.run.provider->ConversationPlayer()->CurrentConversation();
  f.Step(Frames(2.0f) - 2 - 3);
  EXPECT_FALSE(phrase->IsDisposed()) << "still speaking";
  f.Step(6);
  EXPECT_TRUE(phrase->IsDisposed()) << "stopped by the first number";
  EXPECT_EQ(f.Conversation(), "VM_Number_" + std::to_string(f.controller->SpokenNumbers()[0]) + "_English");
}

TEST(PlaceToRightPositionWithFlowersTest, ANumberWithoutItsPictureOrItsClipIsLoggedAndTheFlowerStillCounts) {
  // Content that holds pictures and spoken numbers of 0 to 3 only: nothing
  // is read past the lists.
  FlowerFixture f(1, {{5, 1, 3}}, 3);
  const auto five = f.FlowerOf(5);
  EXPECT_EQ(five->Hierarchy()->SpriteRenderer->Sprite(), "") << "the template's own (none)";
  EXPECT_EQ(f.FlowerOf(3)->Hierarchy()->SpriteRenderer->Sprite(), "VM_FlowerNumber_3");
  f.PlaceAll();
  f.Step(Frames(2.0f + 0.9f * 2.0f) + 3);
  EXPECT_EQ(f.controller->SpokenNumbers(), (std::vector<std::int32_t>{1, 3, 5}));
  EXPECT_TRUE(five->Hierarchy()->JumpAudioSource->IsPlaying()) << "5 jumps, unspoken";
  EXPECT_EQ(f.Conversation(), "") << "nothing spoken for 5 (3, spoken at 2.9 s for 0.6 s, is over)";
  int lines = 0;
  for (const auto& entry : f.d.device.Log().Entries())
    if (entry.message.find("No spoken number 5.") != std::string::npos ||
        entry.message.find("The flower has no picture of 5.") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 2) << "each logged once";
  f.Step(Frames(3.0f));
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(PlaceToRightPositionWithFlowersTest, DisposingTheStateStopsTheCountingAndThePendingCompletion) {
  FlowerFixture f(4);
  f.PlaceAll();
  f.Step(Frames(1.0f));
  f.state->Dispose();
  f.Step(Frames(8.0f));
  EXPECT_TRUE(f.controller->SpokenNumbers().empty());
  EXPECT_TRUE(f.run.reports.empty());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower
