// The place-animal-to-UFO activity on one device, offline: the set-up and
// the drawn template, taps and drops on and off a UFO, a wrong animal, the
// right animals and the end.
//
// The content's object templates: UFOs at (-4, 2), (0, 2.5) and (4, 2), each
// zone a 2.4 x 1.6 box around the UFO (the first: x in [-5.2, -2.8], y in
// [1.2, 2.8]), each seat 0.2 below the UFO; three animals at y -3 and x -4, 0
// and 4, drawn at order 10: two go with the target "pets", one does not.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_time.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_controller.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {
namespace {

using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;
using AnimalPtr = VelmoraPlaceAnimalToUfoController::AnimalPtr;

constexpr const char* kFolder = "Velmora/English/Activities/PlaceAnimalToUfo/";
// Tolerance for positions and scales, which are reached by stepping frames and so are not compared
// exactly.
constexpr float kEps = 1e-4f;

// Brings the activity up the way a level does: its assets go into an in-memory pack, a level
// context is built on that pack, and the state made from the description is entered. The handlers
// capture this, so a fixture must stay where it was constructed. The seed fixes every draw, the
// template first.
struct PlaceAnimalFixture {
  explicit PlaceAnimalFixture(std::int32_t seed = 0) : d("device", seed) {
    provider = d.LoadContext(1);
    description = Eng::Resources::Load<VelmoraPlaceAnimalToUfoActivity>(std::string(kFolder) + "PlaceAnimal_pets");
    levelPack = std::make_shared<Testing::MemoryPack>();
    std::vector<SceneObjectReferencePtr> references{description->EnvironmentPrefab};
    references.insert(references.end(), description->ObjectPrefabs.begin(), description->ObjectPrefabs.end());
    for (const auto& reference : references) {
      const std::string& path = reference->Path();
      const auto slash = path.find_last_of('/');
      // Takes the bare file name, which is the asset's name in the resources folder: in
      // "Dir/Name.ext" the slash is at 3 and the dot at 8, so 8 - 3 - 1 = 4 characters from index
      // 4 give "Name". The pack itself stays keyed by the full path.
      const auto name = path.substr(slash + 1, path.find_last_of('.') - slash - 1);
      levelPack->assets[path] = Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + name);
    }
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/English/Levels/Letters_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    // Each completion becomes one line, such as "successful 0" for a success without mistakes, so
    // comparing the whole list also catches a second completion.
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    state = std::dynamic_pointer_cast<VelmoraPlaceStickerActivityState>(
        context->ActivityStateFactory().CreateState(description));
    // What a live lesson's state does with every partner activity.
    state->SetNetworkOnSyncRootCreated([this](INetworkSyncHost&) { ++syncRootCalls; });
    // Entered only once all three handlers are in place, so that whatever the start raises is
    // counted.
    context->StateMachine().ChangeState(state);
    controller = state->PlaceAnimalController();
  }

  // The right (or wrong) animal number which, from zero, in the controller's order. The count
  // drops only on animals of the wanted kind, because && skips the decrement for the others: with
  // right, wrong, right, Animal(true, 1) gives the third. Null when there are too few.
  AnimalPtr Animal(bool target, std::size_t which = 0) {
    for (const auto& animal : controller->Animals())
      if (animal->IsTarget() == target && which-- == 0) return animal;
    return nullptr;
  }
  // As replayed input moves it: pressed where it stands, moved, released.
  void DropAt(const AnimalPtr& animal, Vec point) {
    const Vec at = animal->Position();
    animal->OnHandlePointerDown(at);
    animal->OnHandleDrag(point);
    // The flag tells a drag from a tap; the tap case below releases with false.
    animal->OnHandlePointerUp(point, true);
  }
  // One-shots still sounding, not all ever started: after a wrong animal vanishes the count is 1,
  // the take sound having run out by then.
  int Sounds() { return controller->Hierarchy()->CommonHierarchy->AudioSource->OneShotCount(); }
  // The last trigger of the last hero that has one, which with several heroes need not be the
  // latest in time. Entries of other kinds are skipped; empty when no hero was triggered.
  std::string LastHeroTrigger() {
    std::string last;
    for (const auto& hero : state->HeroControllers())
      if (auto animator = hero->Hierarchy()->Animator)
        for (const auto& entry : animator->History())
          if (entry.rfind("SetTrigger", 0) == 0) last = entry;
    return last;
  }
  // The newest history entry of whatever kind, unlike the hero version, so anything recorded after
  // the trigger would show here instead. Empty for a null animator or one without history.
  static std::string LastTrigger(const Eng::Handle<Eng::Animator>& animator) {
    return animator && !animator->History().empty() ? animator->History().back() : std::string();
  }
  // The tests reckon 60 frames to a second; a wait of 0.5 s is stepped as 31 frames, one more than
  // the 30 it takes.
  void Frames(int count) { d.device.StepFrames(count); }

  // Declared first, so it is constructed before everything loaded through it and destroyed after
  // it.
  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraPlaceAnimalToUfoActivity> description;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<VelmoraPlaceStickerActivityState> state;
  std::shared_ptr<VelmoraPlaceAnimalToUfoController> controller;
  Lines reports;
  int readyToComplete = 0;
  int syncRootCalls = 0;
};

TEST(PlaceAnimalToUfoTest, SetUpDrawsATemplateShowsTheSignAndWaitsWithAHint) {
  std::set<std::string> drawn;
  for (std::int32_t seed = 0; seed < 8; ++seed) {
    PlaceAnimalFixture f(seed);
    ASSERT_EQ(f.controller->Animals().size(), 3u);
    ASSERT_EQ(f.controller->Ufos().size(), 3u);
    drawn.insert(f.controller->Hierarchy()->GetSceneObject()->Name());
    int right = 0;
    for (const auto& animal : f.controller->Animals()) {
      right += animal->IsTarget() ? 1 : 0;
      EXPECT_EQ(animal->IsTarget(), animal->Hierarchy()->Target == "pets");
      EXPECT_EQ(animal->StartSortingOrder(), 10);
    }
    EXPECT_EQ(right, 2);
    const auto& common = f.controller->Hierarchy()->CommonHierarchy;
    EXPECT_EQ(common->HeroWithSign->SignText->Text(), VelmoraActivityHelper::ConvertToSpriteSequence("pets"));
    // Without this, the comparison above would also pass if the conversion gave nothing for any
    // word.
    EXPECT_FALSE(common->HeroWithSign->SignText->Text().empty());
    EXPECT_TRUE(f.controller->Tutorial()) << "a hint waits for 6 s";
    EXPECT_FALSE(f.controller->IsAllCompleted());
    EXPECT_FALSE(f.controller->IsAllTargetAttached());
  }
  EXPECT_EQ(drawn.size(), 2u) << "either template is drawn";
  PlaceAnimalFixture f;
  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  // Comparing whole lists checks the order too: the environment comes first, then the templates as
  // the description lists them.
  EXPECT_EQ(keys, (Lines{"PlaceAnimalEnvironment", "PlaceAnimal_pets_Objects_1", "PlaceAnimal_pets_Objects_2"}));
}

TEST(PlaceAnimalToUfoTest, NothingIsHandedToTheSyncHostAndTheHintsPicksAreTheEnginesDraws) {
  // The engine's generator gives, in order: the template (of two), a key
  // per animal not completed, then a key per free UFO; the hint shows the
  // smallest of each.
  auto smallest = [](Eng::XoshiroRandom& random, std::size_t count) {
    // Draws exactly count values, so the mirror stays in step with the engine's generator. The
    // strict comparison keeps the earlier index on a tie: 0.7, 0.2, 0.2 gives 1. The starting key
    // must lie above any draw.
    std::size_t best = 0;
    float key = 2.0f;
    for (std::size_t i = 0; i < count; ++i) {
      const float k = random.Value();
      if (k < key) key = k, best = i;
    }
    return best;
  };
  std::set<std::size_t> animals, ufos;
  for (std::int32_t seed = 0; seed < 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlaceAnimalFixture f(seed);
    EXPECT_EQ(f.syncRootCalls, 0) << "the state never hands its controller to the sync host";
    EXPECT_FALSE(f.controller->IsOnline());
    EXPECT_FALSE(f.controller->IsSlave());
    // A second generator with the fixture's seed repeats the set-up's draws. It agrees only while
    // the set-up draws in this order and number; one extra draw there shifts every later pick.
    Eng::XoshiroRandom mirror(seed);
    const auto chosen = mirror.Range(0, 2);
    EXPECT_EQ(f.controller->Hierarchy()->GetSceneObject()->Name(),
              std::string("PlaceAnimal_pets_Objects_") + std::to_string(chosen + 1));
    // Three keys each, since at the start no animal is completed and every UFO is free.
    const auto animal = smallest(mirror, 3);
    const auto ufo = smallest(mirror, 3);
    EXPECT_EQ(f.controller->TutorialAnimal(), f.controller->Animals()[animal]);
    EXPECT_EQ(f.controller->TutorialUfo(), f.controller->Ufos()[ufo]);
    animals.insert(animal);
    ufos.insert(ufo);
  }
  // A pick that ignored the draws would stay the same for all eight seeds.
  EXPECT_GT(animals.size(), 1u);
  EXPECT_GT(ufos.size(), 1u);
}

TEST(PlaceAnimalToUfoTest, ATapOrADropOffEveryFreeUfoSendsTheAnimalBackInHalfASecond) {
  struct Case {
    const char* what;
    bool drag;
    Vec drop;
    bool attached;
    bool hintAgain;
  };
  // The edge cases lie 0.05 to either side of the first zone's border: its right edge is at x
  // -2.8, so -2.75 misses and -2.85 hits; its top is at y 2.8, so 2.85 misses; its bottom is at
  // 1.2, so 1.25 hits.
  const Case cases[] = {
      {"a tap", false, Vec(), false, false},
      {"a drop on nothing", true, Vec(0, -0.5f, 0), false, true},
      {"just right of the first UFO's zone", true, Vec(-2.75f, 2.0f, 0), false, true},
      {"just above it", true, Vec(-4.0f, 2.85f, 0), false, true},
      {"just inside its right edge", true, Vec(-2.85f, 2.0f, 0), true, false},
      {"just inside its lower edge", true, Vec(-4.0f, 1.25f, 0), true, false},
  };
  for (const auto& c : cases) {
    PlaceAnimalFixture f;
    auto animal = f.Animal(true);
    const Vec start = animal->StartPosition();
    animal->OnHandlePointerDown(start);
    EXPECT_FALSE(f.controller->Tutorial()) << c.what << ": the hint goes on a take";
    EXPECT_EQ(f.Sounds(), 1) << c.what << ": the take sound";
    EXPECT_EQ(animal->SortingOrder(), 510) << c.what << ": drawn at start + 500";
    if (c.drag) animal->OnHandleDrag(c.drop);
    animal->OnHandlePointerUp(c.drag ? c.drop : start, c.drag);
    // Read before any frame passes: the release itself decides between UFO and home and restarts
    // the hint after a missed drop. The half second that follows is only the flight.
    EXPECT_EQ(animal->AttachedToUfo(), c.attached) << c.what;
    EXPECT_EQ(static_cast<bool>(f.controller->Tutorial()), c.hintAgain) << c.what;
    f.Frames(31);
    if (c.attached) {
      EXPECT_NEAR(animal->Position().x, -4.0f, kEps) << c.what << ": on the first UFO's seat in 0.5 s";
      EXPECT_NEAR(animal->Position().y, 1.8f, kEps) << c.what;
      EXPECT_TRUE(f.controller->Ufos()[0]->IsBusy()) << c.what;
    } else {
      EXPECT_NEAR(animal->Position().x, start.x, kEps) << c.what << ": home in 0.5 s";
      EXPECT_NEAR(animal->Position().y, start.y, kEps) << c.what;
      EXPECT_EQ(animal->SortingOrder(), 10) << c.what << ": back at its order";
      EXPECT_FALSE(f.controller->Ufos()[0]->IsBusy()) << c.what;
    }
    EXPECT_EQ(f.controller->Mistakes(), 0) << c.what;
  }
}

TEST(PlaceAnimalToUfoTest, AWrongAnimalInAUfoShrinksAwayCountsAMistakeAndLeavesTheUfoFree) {
  PlaceAnimalFixture f;
  auto wrong = f.Animal(false);
  f.DropAt(wrong, Vec(0, 2.5f, 0));
  ASSERT_TRUE(wrong->AttachedToUfo());
  // 25 frames are about 0.42 s, just past the shrink to 0.9. The next steps bring the total to 29
  // (0.48 s) and 31 (0.52 s), either side of the 0.5 s arrival, which is when the mistake is
  // counted.
  f.Frames(25);
  EXPECT_NEAR(wrong->Transform()->LocalScale().x, 0.9f, kEps) << "0.9 after 0.4 s";
  f.Frames(4);
  EXPECT_FALSE(wrong->IsCompleted()) << "still on its way at 29 frames";
  EXPECT_EQ(f.controller->Mistakes(), 0);
  f.Frames(2);
  EXPECT_TRUE(wrong->IsCompleted());
  EXPECT_FALSE(wrong->IsSeated());
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_FALSE(f.controller->Ufos()[1]->IsBusy()) << "the UFO stays free";
  // Only the prefix is compared, so any of the wrong-answer animations will do.
  EXPECT_EQ(f.LastHeroTrigger().rfind("SetTrigger WrongAnswer_", 0), 0u) << f.LastHeroTrigger();
  EXPECT_FALSE(f.controller->LastAnswerPhrase().empty()) << "a wrong-answer phrase";
  EXPECT_EQ(f.Sounds(), 1) << "the vanishing sound (the take's 0.3 s are over)";
  ASSERT_TRUE(f.controller->Tutorial()) << "a hint after 3 s";
  EXPECT_NE(f.controller->TutorialAnimal(), wrong) << "a completed animal is not shown";
  f.Frames(31);
  EXPECT_NEAR(wrong->Transform()->LocalScale().x, 0.0f, kEps) << "gone in 0.5 s";
}

TEST(PlaceAnimalToUfoTest, RightAnimalsAreSeatedAndTheLastOneEndsTheActivitySixSecondsLater) {
  PlaceAnimalFixture f;
  auto first = f.Animal(true, 0);
  auto second = f.Animal(true, 1);
  auto wrong = f.Animal(false);
  const auto& ufos = f.controller->Ufos();
  f.DropAt(first, Vec(-4.0f, 2.0f, 0));
  f.Frames(31);
  ASSERT_TRUE(first->IsSeated());
  EXPECT_TRUE(ufos[0]->IsBusy());
  EXPECT_EQ(first->Transform()->Parent().Get(), ufos[0]->Hierarchy()->ItemAnchor.Get()) << "seated under the seat";
  EXPECT_NEAR(first->Position().y, 1.8f, kEps) << "keeping its world position";
  EXPECT_FALSE(ufos[0]->Hierarchy()->Circle->Enabled());
  EXPECT_EQ(PlaceAnimalFixture::LastTrigger(ufos[0]->Hierarchy()->Animator), "SetTrigger Busy");
  EXPECT_EQ(PlaceAnimalFixture::LastTrigger(first->Hierarchy()->Animator), "SetTrigger Action");
  EXPECT_FALSE(first->Hierarchy()->Sticker->Enabled());
  EXPECT_NEAR(first->Transform()->LocalScale().x, 0.9f, kEps);
  // Completed 3 s after the seat (a frame of slack for the timer's start).
  f.Frames(178);
  EXPECT_FALSE(first->IsCompleted());
  f.Frames(4);
  EXPECT_TRUE(first->IsCompleted());
  EXPECT_EQ(f.LastHeroTrigger(), "SetTrigger RightAnswer_Short");
  EXPECT_TRUE(f.controller->Tutorial());
  EXPECT_FALSE(f.controller->IsSolved());

  // The last right animal: the wrong one is hidden at once, no mistake.
  f.DropAt(second, Vec(4.0f, 2.0f, 0));
  // Attached counts from the release, so the wrong animal is already hidden while the last right
  // one is still flying to its seat.
  EXPECT_TRUE(f.controller->IsAllTargetAttached());
  EXPECT_TRUE(wrong->IsHidden());
  EXPECT_FALSE(first->IsHidden());
  // Half speed separates the two clocks: the flight doubles to 60 frames, while the wait keeps its
  // 180. A scaled wait would need 360 and the activity would not be solved yet.
  Eng::Time::SetTimeScale(0.5f);
  f.Frames(60 + 180 + 3);  // 0.5 s at half speed, then the 3 s unscaled
  EXPECT_TRUE(f.controller->IsSolved());
  EXPECT_EQ(f.readyToComplete, 1);
  EXPECT_EQ(f.controller->Mistakes(), 0);
  // Every UFO leaves, the one without an animal included.
  for (const auto& ufo : ufos) EXPECT_EQ(PlaceAnimalFixture::LastTrigger(ufo->Hierarchy()->Animator), "SetTrigger Fly");
  EXPECT_EQ(f.LastHeroTrigger().rfind("SetTrigger RightAnswer_", 0), 0u) << f.LastHeroTrigger();
  EXPECT_FALSE(f.controller->Tutorial());
  EXPECT_TRUE(f.reports.empty());
  // Up to 3 frames of the previous step may already count, so at most 359 of the 360 have passed
  // here; six more are enough. On scaled time the end would need 720.
  f.Frames(356);
  EXPECT_TRUE(f.reports.empty()) << "not before 6 s, whatever the time scale";
  f.Frames(6);
  // The time scale is global, so it is put back for the tests that follow. The checks since it was
  // changed are EXPECTs, which do not leave the test early, so this line is reached even when one
  // fails.
  Eng::Time::SetTimeScale(1.0f);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
