// The sandbox activity on one device, offline: the spots set up from the
// shuffled places, buckets and dummies, the scoop's drags and taps, the
// digging's timings, the row of buckets with their counts, the dummies'
// mistakes, the hints, the animals let out, the completion and the locks.
//
// The content's FindBucketInSandbox_3 buries 3 buckets (MaxMistakes 1). Its
// first object template has five places, four buckets (Bucket0 with a
// butterfly, Bucket2 with a bee) and one dummy (Shovel), and two flowers at
// (-5, -2) and (5, -2) for the animals; its second has five places, three
// buckets and two dummies (Shovel, Ball). The scoop starts at (6, -3); each
// spot's tap and scoop area is the box of 1.4 x 1.2 around its place, each
// has two sand heaps and its bucket stands tilted by 20 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {
namespace {

using Lines = std::vector<std::string>;
using SpotPtr = VelmoraFindBucketInSandboxController::SpotPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/FindBucketInSandbox/";
// Waits in the tests are given in frames of a 60 fps clock, so 6 * kFps is six seconds and kFps /
// 2 + 1 is half a second and one frame.
constexpr int kFps = 60;
const Vec kScoopStart(6.0f, -3.0f, 0.0f);
const Vec kEmptySand(0.0f, -2.0f, 0.0f);
// A dig: 0.5 s to the spot and six waits of 0.335 s = 2.51 s; a bucket then
// jumps into the row in 0.5 s.
constexpr int kDigFrames = 153;   // 2.55 s, with a frame for the sequence to start
// The dig and the jump together take 2.51 + 0.5 = 3.01 s, or 180.6 frames; the rest is slack for
// tweens that start a frame late. Waits that must end after a landing use this count, those that
// must end before it use kDigFrames.
constexpr int kLandFrames = 184;  // 3.067 s

// One device with the activity already started: the constructor loads the context, builds the run
// and starts its state, so a test can act at once. Both the shuffles and the template follow from
// the seed, which makes a run repeatable.
struct SandboxFixture {
  explicit SandboxFixture(std::int32_t seed, std::int32_t maxMistakes = 1)
      : d("device", seed),
        seed(seed),
        run(d.LoadContext(0), kFolder, "FindBucketInSandbox_3", "Velmora/Math/Levels/Counting_2") {
    // The limit has to be in the description before Start, so that the activity runs with the
    // test's limit from its first frame.
    run.description->MaxMistakes = maxMistakes;
    state = run.Start(seed);
    controller = state->SandboxController();
    scoop = controller->Scoop();
  }

  const std::vector<SpotPtr>& Spots() { return controller->Spots(); }
  // The spots of one kind, in set-up order. Buckets take the first three spots, so Of(true)[0] is
  // Spots()[0] and Of(false)[0] is Spots()[3]. The list is a copy and keeps spots that are dug
  // later, so a test can fetch it once and hold it across steps.
  std::vector<SpotPtr> Of(bool target) {
    std::vector<SpotPtr> found;
    for (const auto& spot : Spots())
      if (spot->IsTarget() == target) found.push_back(spot);
    return found;
  }
  // A drag of the scoop through the replay entries (world points), as the
  // playing device's own input reaches them.
  void Drag(Vec to) {
    // A place's depth is 0.1 times its height, so a spot at height -2 has depth -0.2, while the
    // pointer's points lie in the plane z = 0. Without this the scoop would not end at the flat
    // point the tests expect.
    to.z = 0.0f;
    const Vec from = scoop->Position();
    scoop->OnHandlePointerDown(from);
    // Two moves, halfway and then the target: from (6, -3) to (0, -2) the first is (3, -2.5). The
    // release repeats the last move's point, so the scoop's position and the release's point
    // agree.
    scoop->OnHandleDrag(from + (to - from) * 0.5f);
    scoop->OnHandleDrag(to);
    scoop->OnHandleEndDrag(to);
  }
  // False both while the hint still waits and when there is no hint at all. Tests that need to
  // know the hint was removed check TutorialController() itself.
  bool HandShown() {
    const auto& hint = controller->TutorialController();
    return hint && hint->Hand() && hint->Hand()->ActiveSelf();
  }
  // The digs begun since the device started, one line each, read from the whole log. The text
  // before "Start process " is cut off, so a comparison depends just on the spot's name and the
  // order.
  Lines Processed() {
    Lines lines;
    for (const auto& line : d.device.Log().Messages())
      if (line.find("Start process ") != std::string::npos) lines.push_back(line.substr(line.find("Start process ")));
    return lines;
  }
  Lines Animations(const Eng::Handle<Eng::Animator>& animator) { return run.Animations(animator); }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  void Step(int frames) { d.device.StepFrames(frames); }

  // The device is declared first because the run's initialiser loads its context from it. Members
  // are destroyed in reverse order, so the scoop, controller, state and run are released before
  // the device they live on.
  Testing::VelmoraDevice d;
  std::int32_t seed;
  Testing::MathActivityRun<VelmoraFindBucketInSandboxActivity, VelmoraFindBucketInSandboxState> run;
  std::shared_ptr<VelmoraFindBucketInSandboxState> state;
  std::shared_ptr<VelmoraFindBucketInSandboxController> controller;
  std::shared_ptr<VelmoraFindBucketInSandboxScoopController> scoop;
};

// A fixture whose run drew the given object template, its scoop's hop done.
std::unique_ptr<SandboxFixture> WithTemplate(std::int32_t index, std::int32_t maxMistakes = 1) {
  // Seeds are tried from 0 upwards, so a given template comes from the same seed each time. A
  // fixture that drew the other template is destroyed before the next is built. If no seed below
  // 64 fits, the result is null, which the tests check before use.
  for (std::int32_t seed = 0; seed < 64; ++seed) {
    auto f = std::make_unique<SandboxFixture>(seed, maxMistakes);
    if (f->state->ChosenTemplate() == index) {
      // The scoop opens with a hop of about half a second; 32 frames carry it past the end, so a
      // drag starts from the scoop's resting place. These frames also count towards the first
      // hint's wait.
      f->Step(kFps / 2 + 2);
      return f;
    }
  }
  return nullptr;
}

using Testing::KeyOrder;

// Compares by component with a small tolerance, since tweened positions carry rounding errors. The
// checks do not stop the test, so one wrong point reports its wrong components together.
void ExpectNear(Vec actual, Vec expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Repeats the activity's random draws from the same seed and compares the resulting layout with
// the spots it set up. A change in the number or order of draws at set-up breaks this test.
TEST(SandboxTest, TheSpotsFollowTheShuffledPlacesBucketsAndDummies) {
  struct Case {
    std::int32_t templateIndex;
    std::vector<std::string> buckets;
    std::vector<std::string> dummies;
    std::size_t places;
  };
  const Case cases[] = {
      // Five places against 3 buckets: two dummy spots, both copies of the
      // one dummy; one bucket is left over.
      {0, {"Bucket0", "Bucket1", "Bucket2", "Bucket3"}, {"Shovel"}, 5},
      // Two dummies for two dummy spots: one spot each.
      {1, {"Bucket0", "Bucket1", "Bucket2"}, {"Shovel", "Ball"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateIndex);
    auto f = WithTemplate(c.templateIndex);
    ASSERT_TRUE(f);
    const auto& hierarchy = f->controller->Hierarchy();
    // The draws again, in the order the activity makes them: the template,
    // a key per place, per bucket, per dummy, then one per undug spot for
    // the first hint.
    Eng::Random::InitState(f->seed);
    // The calls from here on share one random stream, so their order matters: leaving one out
    // would shift those after it. A key is drawn for each bucket even if it stays unused, as for
    // the fourth bucket of the first template.
    EXPECT_EQ(Eng::Random::Range(0, 2), c.templateIndex);
    const auto places = KeyOrder(c.places);
    const auto buckets = KeyOrder(c.buckets.size());
    const auto dummies = KeyOrder(c.dummies.size());
    // Nothing is dug yet, so this draw covers all five spots and the first hint may point at a
    // dummy as well as at a bucket.
    const auto hint = KeyOrder(c.places);
    ASSERT_EQ(f->Spots().size(), c.places);
    for (std::size_t i = 0; i < c.places; ++i) {
      SCOPED_TRACE(i);
      const auto& spot = f->Spots()[i];
      const auto& place = hierarchy->PlacesInSandbox[places[i]];
      EXPECT_EQ(f->controller->PlaceIndexes()[i], static_cast<int>(places[i]));
      EXPECT_EQ(spot->IsTarget(), i < 3);
      // The dummies repeat when there are fewer of them than spots. With one dummy, spots 3 and 4
      // give 0 % 1 and 1 % 1, both entry 0, so Shovel comes twice; with two dummies they give
      // entries 0 and 1, one spot each.
      EXPECT_EQ(spot->Name(), i < 3 ? c.buckets[buckets[i]] : c.dummies[dummies[(i - 3) % c.dummies.size()]]);
      EXPECT_EQ(spot->Hierarchy()->GetTransform()->ParentPtr(), place.Get());
      EXPECT_EQ(spot->Hierarchy()->GetTransform()->LocalPosition(), Vec());
      EXPECT_FLOAT_EQ(place->Position().z, 0.1f * place->Position().y) << "depth follows height";
      EXPECT_TRUE(spot->Hierarchy()->GetSceneObject()->ActiveInHierarchy());
      EXPECT_TRUE(spot->IsClickable());
      EXPECT_FALSE(spot->IsCompleted());
      if (i >= 3) {
        EXPECT_EQ(std::count(hierarchy->Dummies.begin(), hierarchy->Dummies.end(), spot->Hierarchy()), 0)
            << "a copy, not the template's dummy";
      }
    }
    EXPECT_EQ(f->controller->HintSpot(), f->Spots()[hint[0]]);
    for (const auto& dummy : hierarchy->Dummies) EXPECT_FALSE(dummy->GetSceneObject()->ActiveSelf());
    // Only the first template gets here, for its fourth bucket in the shuffled order; the second
    // has exactly three buckets and the loop does not run.
    for (std::size_t i = 3; i < c.buckets.size(); ++i)
      EXPECT_FALSE(hierarchy->Buckets[buckets[i]]->GetSceneObject()->ActiveSelf()) << "the unused bucket";
    for (const auto& bucket : hierarchy->Buckets) {
      if (bucket->LinkedAnimal) {
        EXPECT_FALSE(bucket->LinkedAnimal->GetSceneObject()->ActiveSelf());
      }
    }
    EXPECT_FALSE(hierarchy->NumberPrefab->ActiveSelf());
    EXPECT_EQ(f->scoop->StartPosition(), kScoopStart);
    EXPECT_EQ(f->scoop->Position(), kScoopStart) << "the hop ends where it began";
  }
}

TEST(SandboxTest, TheCatalogueListsTheTemplatesAndTheFirstHintRunsFromTheScoopToASpotAfterSixSeconds) {
  // Built directly and not through WithTemplate, which would already have used up 32 frames of the
  // six seconds measured here.
  SandboxFixture f(3);
  Lines keys;
  for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"FindBucketInSandboxEnvironment", "FindBucketInSandbox_3_Objects_1",
                         "FindBucketInSandbox_3_Objects_2"}));
  ASSERT_TRUE(f.controller->TutorialController());
  // The checks stand on both sides of the six seconds: 350 frames are 5.83 s and the 20 that
  // follow make 370, or 6.17 s. The other hint checks in these tests bracket their moment in the
  // same way.
  f.Step(6 * kFps - 10);
  EXPECT_FALSE(f.HandShown());
  f.Step(20);
  ASSERT_TRUE(f.HandShown());
  // The hand starts at the scoop's hint point (0.5 below the scoop) and
  // reaches the spot's hint point (0.3 below the spot) in 1 s.
  const auto hand = f.controller->TutorialController()->Hand()->GetTransform();
  const Vec target = f.controller->HintSpot()->Position() + Vec(0.0f, -0.3f, 0.0f);
  bool reached = false;
  // The hand appeared somewhere within the last 20 frames, so its arrival has no exact frame. Each
  // frame is checked for up to 1.5 s, and one match is enough even if the hand moves on
  // afterwards.
  for (int frame = 0; frame < kFps + 30 && !reached; ++frame) {
    f.Step(1);
    const Vec p = hand->Position();
    reached = std::abs(p.x - target.x) < 1e-3f && std::abs(p.y - target.y) < 1e-3f;
  }
  EXPECT_TRUE(reached);
}

TEST(SandboxTest, ADigTakesTheScoopToTheSpotLowersTheSandThreeTimesAndDigsTheBucketUp) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto spot = f->Of(true)[0];
  const auto& sand = spot->Hierarchy()->Sands[0];
  // The click's point plays no part in choosing the spot: the event is given to the spot itself,
  // so a zero vector will do.
  spot->OnHandlePointerClick(Vec());
  EXPECT_TRUE(f->scoop->IsBusy());
  EXPECT_EQ(f->Processed(), (Lines{"Start process " + spot->Name()}));
  EXPECT_FALSE(f->controller->TutorialController()) << "a tap removes the hint";
  f->Step(kFps / 2 + 1);
  ExpectNear(f->scoop->Position(), spot->Position(), "at the spot after 0.5 s");
  EXPECT_EQ(f->Animations(f->scoop->Hierarchy()->Animator), (Lines{"SetBool Action True"}));
  EXPECT_TRUE(f->scoop->Hierarchy()->Ps->IsPlaying());
  // The heaps: 0.85 at 0.835 s, 0.7 at 1.505 s, 0.55 at 2.175 s.
  const struct {
    // Frames counted from the tap, in pairs just before and just after each lowering. The first
    // comes after 0.5 + 0.335 = 0.835 s, or 50.1 frames, between 49 and 52. The next two follow
    // two waits apart, at 90.3 and 130.5 frames, and each takes 0.15 off the height.
    int frame;
    float scale;
  } heaps[] = {{49, 1.0f}, {52, 0.85f}, {89, 0.85f}, {92, 0.7f}, {129, 0.7f}, {132, 0.55f}};
  // Holds the frames stepped since the tap, which turns the table's absolute frames into steps: 49
  // - 31 = 18 first, then 3, then 37. Any Step added in between has to be added here too.
  int now = kFps / 2 + 1;
  for (const auto& h : heaps) {
    f->Step(h.frame - now);
    now = h.frame;
    EXPECT_NEAR(sand->LocalScale().y, h.scale, 1e-5f) << h.frame;
  }
  // Frame 148 is 2.47 s, still inside the last wait; frame 153 is 2.55 s, just past the dig's end
  // at 2.51 s.
  f->Step(148 - now);
  EXPECT_FALSE(spot->IsCompleted());
  f->Step(kDigFrames - 148);
  EXPECT_TRUE(spot->IsCompleted());
  EXPECT_FALSE(spot->Hierarchy()->ClickableBehaviour->GetSceneObject()->ActiveSelf()) << "no more taps";
  EXPECT_EQ(f->Animations(f->scoop->Hierarchy()->Animator), (Lines{"SetBool Action True", "SetBool Action False"}));
  EXPECT_FALSE(f->scoop->Hierarchy()->Ps->IsPlaying());
  EXPECT_FALSE(f->scoop->IsBusy());
  EXPECT_EQ(f->controller->BucketSounds(), 0) << "the bucket is still in the air";
  f->Step(kLandFrames - kDigFrames);
  // The first of 3 buckets lands at x = (1 - 3) x 1.15 x 0.5 = -1.15.
  const auto& item = spot->Hierarchy()->Item;
  ExpectNear(item->Position(), Vec(-1.15f, -0.21f, 0.0f), "its row place");
  ExpectNear(spot->FinalPlacePosition(), Vec(-1.15f, -0.21f, 0.0f), "the final place");
  // The item has moved out of the spot's own object and now hangs beside it under the same place.
  // A dummy's item, in contrast, stays under its spot.
  EXPECT_EQ(item->ParentPtr(), spot->Hierarchy()->GetTransform()->ParentPtr()) << "it left its spot";
  EXPECT_NEAR(item->LocalEulerAngles().z, 0.0f, 1e-3f) << "upright";
  for (const auto& sprite : spot->Hierarchy()->SpriteRenderers) EXPECT_EQ(sprite->SortingLayerName(), "Objects");
  ExpectNear(f->scoop->Position(), kScoopStart, "the scoop home 0.5 s after the dig");
  EXPECT_EQ(f->controller->BucketSounds(), 1);
  EXPECT_EQ(f->controller->Phrases(), (Lines{"VM_Number_1_English"}));
  // The short cheer belongs to a bucket that leaves others to find; the last bucket brings one of
  // the two full cheers instead.
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  // Its count, in the spot's colour, 2 units above its row place, fading in
  // over 0.5 s.
  ASSERT_EQ(f->controller->Labels().size(), 1u);
  const auto& label = f->controller->Labels()[0];
  EXPECT_TRUE(label->ActiveSelf());
  ExpectNear(label->GetTransform()->Position(), Vec(-1.15f, 1.79f, 0.0f), "the label");
  const auto text = label->GetComponent<Eng::SceneRichTextLabel>();
  EXPECT_EQ(text->Text(), VelmoraActivityHelper::ConvertIntToSpriteSequence(1));
  // The label appeared with the landing, a few frames ago at most, so its fade has barely begun.
  // Half a second later it must be fully opaque.
  EXPECT_LT(text->Color().a, 0.5f);
  f->Step(kFps / 2 + 1);
  EXPECT_FLOAT_EQ(text->Color().a, 1.0f);
  EXPECT_FLOAT_EQ(text->Color().r, spot->Color().r);
  EXPECT_FLOAT_EQ(text->Color().b, spot->Color().b);
  // The hint 6 s after the landing.
  f->Step(6 * kFps - kFps / 2 - 11);
  // The two steps since frame 184 add up to 31 + 319 = 350 frames, a little under six seconds
  // after the landing; 20 more pass it.
  EXPECT_FALSE(f->HandShown());
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  EXPECT_NE(f->controller->HintSpot(), spot) << "the hint skips a dug spot";
}

// Plays the activity to its end with zero, one and two dummies dug first. Mistakes up to the limit
// of 1 still give a successful report, and one more makes it failed.
TEST(SandboxTest, TheBucketsLineUpInTheOrderFoundAndTheLastCompletesThreeSecondsLater) {
  struct Case {
    const char* name;
    int dummiesFirst;
    const char* report;
  };
  const Case cases[] = {
      {"no dummy", 0, "successful 0"},
      {"one dummy, as many as allowed", 1, "successful 1"},
      {"two dummies, one allowed", 2, "failed 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = WithTemplate(0);
    ASSERT_TRUE(f);
    for (int k = 0; k < c.dummiesFirst; ++k) {
      f->Of(false)[static_cast<std::size_t>(k)]->OnHandlePointerClick(Vec());
      // A dummy has no flight into the row, but the scoop needs half a second to get home after
      // the dig. The 31 frames beyond kDigFrames cover that, so the next drag starts from rest.
      f->Step(kLandFrames);
    }
    EXPECT_EQ(f->controller->Mistakes(), c.dummiesFirst);
    // The row is centred on x = 0 with 1.15 between neighbours. A bucket's place in it depends on
    // when it is found, not on where it was buried; here they are dug in spot order, so k serves
    // for both.
    const float xs[] = {-1.15f, 0.0f, 1.15f};
    const auto buckets = f->Of(true);
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      f->Drag(buckets[k]->Position());
      // The release starts the dig within the call itself, before any frame has passed.
      EXPECT_EQ(f->scoop->Current(), buckets[k]);
      f->Step(kLandFrames);
      ExpectNear(buckets[k]->Hierarchy()->Item->Position(), Vec(xs[k], -0.21f, 0.0f), "row place");
      EXPECT_EQ(f->controller->Labels()[k]->GetComponent<Eng::SceneRichTextLabel>()->Text(),
                VelmoraActivityHelper::ConvertIntToSpriteSequence(static_cast<int>(k) + 1));
      // The ready signal comes with the third landing, and the report only three seconds later;
      // the two are checked apart.
      EXPECT_EQ(f->run.readyToComplete, k == 2 ? 1 : 0);
    }
    const auto& phrases = f->controller->Phrases();
    // The phrases are counted from the end because wrong-answer phrases of the dummies come before
    // them. This check also keeps size() - 3 from wrapping below zero.
    ASSERT_GE(phrases.size(), 3u);
    EXPECT_EQ(phrases[phrases.size() - 3], "VM_Number_1_English");
    EXPECT_EQ(phrases[phrases.size() - 2], "VM_Number_2_English");
    const auto last = phrases.back();
    // The last count and the praise are one joined phrase, hence a single entry. Which of the two
    // praises is used is drawn at random, so both are accepted.
    EXPECT_TRUE(last == "VM_Number_3_English + VM_Right_1_English" || last == "VM_Number_3_English + VM_Right_2_English")
        << last;
    const auto hero = f->HeroAnimations().back();
    EXPECT_TRUE(hero == "SetTrigger RightAnswer_1" || hero == "SetTrigger RightAnswer_2") << hero;
    EXPECT_FALSE(f->controller->TutorialController()) << "no hint after the last bucket";
    for (const auto& spot : f->Spots()) EXPECT_FALSE(spot->IsClickable()) << "every spot locked";
    EXPECT_TRUE(f->scoop->IsLocked());
    EXPECT_FALSE(f->scoop->Hierarchy()->SimpleDraggableBehaviour->GetSceneObject()->ActiveSelf());
    // The completion comes 3 s after the last landing.
    f->Step(3 * kFps - 6);
    // 174 frames after the last check is still short of three seconds from the landing, by a few
    // frames; the next 10 go past it.
    EXPECT_TRUE(f->run.reports.empty());
    f->Step(10);
    EXPECT_EQ(f->run.reports, (Lines{c.report}));
  }
}

TEST(SandboxTest, ADummyFadesOutAtOnceAndIsAMistakeWithTheHintAfterThreeSeconds) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto dummy = f->Of(false)[0];
  dummy->OnHandlePointerClick(Vec());
  f->Step(kDigFrames);
  EXPECT_TRUE(dummy->IsCompleted());
  // A dummy is judged when the dig ends, while a bucket is judged only when it lands in the row
  // half a second later.
  EXPECT_EQ(f->controller->Mistakes(), 1) << "counted at once";
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger WrongAnswer_1");
  const auto phrase = f->controller->Phrases().back();
  EXPECT_TRUE(phrase == "VM_Wrong_1_English" || phrase == "VM_Wrong_2_English") << phrase;
  EXPECT_TRUE(f->controller->Labels().empty()) << "no count for a dummy";
  EXPECT_EQ(dummy->Hierarchy()->Item->ParentPtr(), dummy->Hierarchy()->GetTransform().Get()) << "it stays";
  const auto sprite = dummy->Hierarchy()->Item->GetSceneObject()->GetComponent<Eng::SpriteRenderer>();
  f->Step(kFps * 6 / 10 + 1);
  EXPECT_FLOAT_EQ(sprite->Color().a, 0.0f) << "faded in 0.6 s";
  // 37 + 132 = 169 frames after the mistake was seen, about 2.8 s; with 20 more it is past the
  // three seconds. The wait after a mistake is half the usual six.
  f->Step(3 * kFps - kFps * 6 / 10 - 12);
  EXPECT_FALSE(f->HandShown());
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  EXPECT_EQ(f->run.readyToComplete, 0);
}

TEST(SandboxTest, AReleaseOverNoUndugSpotSendsTheScoopHomeAndTheHintAfterSixSeconds) {
  struct Case {
    const char* name;
    bool overDugSpot;
  };
  for (const Case& c : {Case{"over empty sand", false}, Case{"over a dug spot", true}}) {
    SCOPED_TRACE(c.name);
    auto f = WithTemplate(1);
    ASSERT_TRUE(f);
    // A dummy is used as the dug spot, so the second case begins with one mistake already counted.
    // The count is read after that dig, and the release must leave it as it is.
    const auto dug = f->Of(false)[0];
    if (c.overDugSpot) {
      dug->OnHandlePointerClick(Vec());
      f->Step(kLandFrames + 5);
      ASSERT_TRUE(dug->IsCompleted());
    }
    const int mistakes = f->controller->Mistakes();
    int returns = 0;
    // Subscribed after the dig, so that only the release under test is counted. The event is
    // raised inside the release call, before any step.
    f->scoop->Return.Subscribe([&] { ++returns; });
    const Vec to = c.overDugSpot ? dug->Position() : kEmptySand;
    f->Drag(to);
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(f->scoop->IsBusy());
    ExpectNear(f->scoop->Position(), Vec(to.x, to.y, 0.0f), "where it was let go");
    f->Step(kFps / 2 + 1);
    ExpectNear(f->scoop->Position(), kScoopStart, "home in 0.5 s");
    EXPECT_EQ(f->controller->Mistakes(), mistakes);
    for (const auto& spot : f->Spots()) EXPECT_EQ(spot->IsCompleted(), c.overDugSpot && spot == dug);
    f->Step(6 * kFps - kFps / 2 - 11);
    // 350 frames after the release. In the second case the dummy's own three-second hint would
    // have come about 144 frames after the release, so the hidden hand also shows that the release
    // starts the wait anew.
    EXPECT_FALSE(f->HandShown());
    f->Step(20);
    EXPECT_TRUE(f->HandShown());
  }
}

TEST(SandboxTest, SpotsTappedQuicklyAreDugOneAfterAnotherEachOnce) {
  auto f = WithTemplate(0, 5);
  ASSERT_TRUE(f);
  // Two buckets with a dummy tapped between them, so the order of digging can be told from the
  // order of the spots: it must follow the taps, 0, 3, 1.
  const auto a = f->Spots()[0];
  const auto b = f->Spots()[3];
  const auto c = f->Spots()[1];
  for (const auto& spot : {a, b, c, a, b}) spot->OnHandlePointerClick(Vec());
  EXPECT_EQ(f->scoop->Current(), a);
  // The first spot is being dug and is not in the queue, which leaves the second and third. The
  // repeated taps on a and b add nothing.
  EXPECT_EQ(f->scoop->Queue().size(), 2u) << "a tap on a spot queued or being dug does nothing";
  f->Step(kDigFrames);
  EXPECT_TRUE(a->IsCompleted());
  EXPECT_EQ(f->scoop->Current(), b) << "straight on to the next";
  // Taps on a spot already dug and on the one now being dug; if either were queued, the log would
  // show more than three digs at the end.
  a->OnHandlePointerClick(Vec());
  b->OnHandlePointerClick(Vec());
  f->Step(kDigFrames);
  EXPECT_TRUE(b->IsCompleted());
  EXPECT_EQ(f->scoop->Current(), c);
  f->Step(kDigFrames);
  EXPECT_TRUE(c->IsCompleted());
  EXPECT_FALSE(f->scoop->IsBusy());
  EXPECT_EQ(f->Processed(), (Lines{"Start process " + a->Name(), "Start process " + b->Name(),
                                   "Start process " + c->Name()}));
  f->Step(kFps);
  ExpectNear(f->scoop->Position(), kScoopStart, "home after the last");
}

TEST(SandboxTest, APressOnTheScoopWhileItDigsStartsNoDrag) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto spot = f->Of(true)[0];
  spot->OnHandlePointerClick(Vec());
  // One second in, the scoop has reached the spot and is digging, with a good 1.5 s still to go.
  f->Step(kFps);
  std::vector<Vec> presses;
  f->scoop->PointerDown().Subscribe([&](Vec p) { presses.push_back(p); });
  // The local pointer, as on the playing device.
  const auto& area = f->scoop->Hierarchy()->SimpleDraggableBehaviour;
  // Builds a pointer event as the engine would deliver it. Such events carry screen positions, so
  // the world point goes through the camera first; the scoop's handlers turn it back.
  auto event = [&](Vec world) {
    auto e = std::make_shared<Eng::PointerEventData>();
    const auto screen = f->run.provider->Camera()->WorldToScreenPoint(world);
    e->SetPosition(Eng::Vector2(screen.x, screen.y));
    return e;
  };
  const Vec at = f->scoop->Position();
  // Kept in a variable because the scoop's handler works on this very event, and its drag
  // threshold is checked after the raise.
  auto press = event(at);
  area->PointerDown.Raise(press);
  EXPECT_EQ(presses.size(), 1u) << "the press is raised (and sent)";
  EXPECT_FALSE(press->UseDragThreshold());
  EXPECT_FALSE(f->scoop->IsDragging());
  std::vector<Vec> drags;
  f->scoop->Drag().Subscribe([&](Vec p) { drags.push_back(p); });
  // Raised on the draggable area itself and not through the replay entries, so it takes the route
  // of local input, where a busy scoop must neither move nor send anything on.
  area->Drag.Raise(event(at + Vec(-3.0f, 1.0f, 0.0f)));
  area->EndDrag.Raise(event(at + Vec(-3.0f, 1.0f, 0.0f)));
  EXPECT_TRUE(drags.empty()) << "no drag is sent";
  ExpectNear(f->scoop->Position(), at, "the scoop did not follow the finger");
  f->Step(kDigFrames);
  EXPECT_EQ(f->Processed().size(), 1u);
}

// The last bucket dug up still flies into the row for 0.5 s; a release of
// the scoop meanwhile brings no hint (the landing ends the activity), so
// whether a device's clock lands the bucket before or after the release,
// no hint keys are drawn in front of the final phrase.
TEST(SandboxTest, AReleaseWhileTheLastBucketStillFliesIntoTheRowBringsNoHint) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto buckets = f->Of(true);
  for (std::size_t k = 0; k < 2; ++k) {
    buckets[k]->OnHandlePointerClick(Vec());
    f->Step(kLandFrames);
  }
  buckets[2]->OnHandlePointerClick(Vec());
  // 155 frames, or 2.58 s, falls between the dig's end at 2.51 s and the landing at 3.01 s. The
  // three checks below confirm that moment before the drag.
  f->Step(kDigFrames + 2);
  ASSERT_TRUE(buckets[2]->IsCompleted()) << "dug up";
  ASSERT_EQ(f->run.readyToComplete, 0) << "still flying into the row";
  ASSERT_FALSE(f->scoop->IsBusy());
  f->Drag(kEmptySand);
  EXPECT_FALSE(f->controller->TutorialController()) << "no hint";
  f->Step(kLandFrames - kDigFrames);
  EXPECT_EQ(f->run.readyToComplete, 1);
  EXPECT_FALSE(f->controller->TutorialController());
}

TEST(SandboxTest, TheLastBucketLocksEverythingButTheDigUnderWayStillCounts) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto buckets = f->Of(true);
  const auto dummies = f->Of(false);
  for (std::size_t k = 0; k < 2; ++k) {
    buckets[k]->OnHandlePointerClick(Vec());
    f->Step(kLandFrames);
  }
  // The last bucket, then a dummy and the other dummy queued behind it.
  buckets[2]->OnHandlePointerClick(Vec());
  dummies[0]->OnHandlePointerClick(Vec());
  dummies[1]->OnHandlePointerClick(Vec());
  f->Step(kDigFrames);
  // The scoop goes on to the next spot as soon as the dig ends, without waiting for the bucket to
  // land. That is how a dig can be under way when the last landing locks everything.
  EXPECT_EQ(f->scoop->Current(), dummies[0]) << "on its way to the dummy";
  f->Step(kLandFrames - kDigFrames);
  EXPECT_EQ(f->run.readyToComplete, 1);
  // The landing drops what is waiting but leaves the current dig running, so dummies[0] is still
  // dug and dummies[1] is not.
  EXPECT_TRUE(f->scoop->Queue().empty()) << "the queue cleared";
  EXPECT_EQ(f->scoop->Current(), dummies[0]);
  // Nothing new can be queued now.
  dummies[1]->OnHandlePointerClick(Vec());
  f->Drag(dummies[1]->Position());
  EXPECT_TRUE(f->scoop->Queue().empty());
  f->Step(kDigFrames);
  EXPECT_TRUE(dummies[0]->IsCompleted());
  EXPECT_FALSE(dummies[1]->IsCompleted());
  EXPECT_EQ(f->controller->Mistakes(), 1) << "the dummy dug after the last bucket still counts";
  EXPECT_FALSE(f->controller->TutorialController()) << "and brings no hint";
  f->Step(3 * kFps);
  // The report is due three seconds after the landing, around frame 364 from the last bucket's
  // tap. The dummy's dig ends near frame 304, so its mistake is in the report, and one mistake is
  // still within the limit.
  EXPECT_EQ(f->run.reports, (Lines{"successful 1"}));
  // Three buckets and the first dummy; the second dummy's dig never began.
  EXPECT_EQ(f->Processed().size(), 4u);
}

TEST(SandboxTest, ABucketsAnimalFliesToTheNextFlower) {
  auto f = WithTemplate(0, 5);
  ASSERT_TRUE(f);
  std::vector<SpotPtr> withAnimal;
  // Two of the four buckets hold an animal and only one bucket stays unburied, so with this
  // content at least one animal is found. The skip covers content for which that no longer holds.
  for (const auto& spot : f->Of(true))
    if (spot->Hierarchy()->LinkedAnimal) withAnimal.push_back(spot);
  if (withAnimal.empty()) GTEST_SKIP() << "this run buried no bucket with an animal";
  // The first animal let out: sorting order 1, the first flower.
  const auto spot = withAnimal[0];
  spot->OnHandlePointerClick(Vec());
  // Just before the landing: the animal must stay hidden while its bucket is still in the air.
  f->Step(kLandFrames - 2);
  const auto& animal = spot->Hierarchy()->LinkedAnimal;
  EXPECT_FALSE(animal->GetSceneObject()->ActiveSelf());
  f->Step(3);
  ASSERT_TRUE(animal->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(f->controller->FreedAnimals(), 1);
  const auto body = animal->GetTransform();
  // The animal begins to grow as soon as it is let out, so the tolerance allows for a frame or so
  // of growth.
  EXPECT_NEAR(body->LocalScale().x, 0.3f, 0.02f) << "shrunk to 0.3 of its own";
  EXPECT_TRUE(animal->GetBool("Fly"));
  EXPECT_EQ(animal->GetSceneObject()->GetComponent<Eng::MeshRenderer>()->SortingOrder(), 1);
  f->Step(2 * kFps + 1);
  EXPECT_NEAR(body->LocalScale().x, 1.0f, 1e-4f) << "its own scale after 2 s";
  EXPECT_TRUE(animal->GetBool("Fly"));
  // 121 + 180 = 301 frames after it was seen, just over five seconds: the flight lasts longer than
  // the growth, and "Fly" goes off on arrival.
  f->Step(3 * kFps);
  ExpectNear(body->Position(), Vec(-5.0f, -2.0f, 0.0f), "the first flower after 5 s");
  EXPECT_FALSE(animal->GetBool("Fly"));
}

TEST(SandboxTest, AWatchingScoopTakingTheSentDragWhileItsOwnDigRunsLateLandsTheDigFirst) {
  auto f = WithTemplate(1, 5);
  ASSERT_TRUE(f);
  // Turning off local drags and clicks makes this device a watching one. The OnHandle entries
  // still work, as they carry the other device's input.
  f->scoop->SetIsDragDisabled(true);
  for (const auto& spot : f->Spots()) spot->SetIsClickDisabled(true);
  const auto first = f->Spots()[0];
  const auto second = f->Spots()[1];
  first->OnHandlePointerClick(Vec());
  f->Step(kDigFrames - 5);
  ASSERT_TRUE(f->scoop->IsBusy()) << "still digging on this device";
  // The playing device, free already (its dig was over), took the scoop and
  // let it go over the second spot; its last step lies only in the release.
  const Vec press = kScoopStart;
  // A press on a busy scoop is only remembered. The dig is not cut short until a drag follows,
  // since a press alone may lead to nothing.
  f->scoop->OnHandlePointerDown(press);
  EXPECT_FALSE(f->scoop->IsDragging());
  EXPECT_FALSE(first->IsCompleted());
  // The first drag proves that the other device's scoop was free. The running dig is therefore
  // finished on the spot, with its result, before the scoop is taken; the reverse order would
  // judge the two actions in a different order on each device.
  f->scoop->OnHandleDrag(press + (kEmptySand - press) * 0.5f);
  EXPECT_TRUE(first->IsCompleted()) << "the dig landed before the scoop is taken";
  EXPECT_FALSE(f->scoop->IsBusy());
  EXPECT_TRUE(f->scoop->IsDragging()) << "taken from the press's point";
  f->scoop->OnHandleEndDrag(second->Position());
  EXPECT_FALSE(f->scoop->IsDragging());
  EXPECT_TRUE(f->scoop->Queue().empty());
  EXPECT_EQ(f->scoop->Current(), second) << "judged by the release's point, dug at once";
  f->Step(kDigFrames + 5);
  EXPECT_TRUE(second->IsCompleted());
  // The scoop never raises begin-drag or pointer-up: their replays do
  // nothing, and the first is logged.
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f->d.device, {[&] { f->scoop->OnHandleBeginDrag(Vec()); },
                                                         [&] { f->scoop->OnHandlePointerUp(Vec(), true); }}),
            1);
  EXPECT_FALSE(f->scoop->IsDragging());
  EXPECT_TRUE(f->scoop->Queue().empty());
}

TEST(SandboxTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  // One mistake first, so the report shows that completing by the button still carries the
  // mistakes made so far.
  f->Of(false)[0]->OnHandlePointerClick(Vec());
  f->Step(kLandFrames);
  f->run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f->run.reports, (Lines{"successful 1"}));

  auto g = WithTemplate(1);
  ASSERT_TRUE(g);
  for (const auto& bucket : g->Of(true)) {
    bucket->OnHandlePointerClick(Vec());
    g->Step(kLandFrames);
  }
  ASSERT_EQ(g->run.readyToComplete, 1);
  // Disposed within the three seconds between the last landing and the report. The four seconds
  // that follow would be enough for a completion that was still pending to arrive.
  g->state->Dispose();
  g->Step(4 * kFps);
  EXPECT_TRUE(g->run.reports.empty()) << "no completion after disposal";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox
