/*
 * Exercises the activity state factory, the level context, the start and end of an activity state,
 * the controller's reporting, speech and roles, and the keyed shuffle, using a test activity kind.
 * A fixture builds a device, a course context, an in-memory level pack and a level context, then
 * starts states through the context's state machine. The tests drive the controller directly and
 * read the results from its traces, the heroes' animator histories and the fixture's report lines.
 * The online test runs two fixtures side by side, each inside its own device scope, with a queue
 * held by the test carrying messages between them.
 */
#include <gtest/gtest.h>

#include <deque>

#include "velmora/core/activities/velmora_shuffle.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Testing::MemoryPack;
using Testing::TestActivityController;
using Testing::TestActivityDescription;
using Testing::TestActivityState;

// These paths are both the keys in the level pack and the references written into the description
// below, so the two uses must stay equal.
constexpr const char* EnvironmentPath = "Assets/Tests/Velmora/Environment.prefab";
constexpr const char* ObjectPath = "Assets/Tests/Velmora/Object.prefab";

// A course context on the content pack, a level pack holding the test
// kind's two templates, and a level context over them.
struct LevelFixture {
  explicit LevelFixture(const std::string& name = "device", std::int32_t seed = 0) : d(name, seed) {
    provider = d.LoadContext(0);
    levelPack = std::make_shared<MemoryPack>();
    // Two heroes, each with an animator on its own object and a hierarchy pointing at it, so tests
    // can tell whether all heroes are found and not just the first.
    levelPack->assets[EnvironmentPath] = Eng::Content::ParseTemplate(R"({"template": {"name": "Environment", "children": [
        {"name": "Hero1", "components": [{"type": "Engine.Animator"},
          {"type": "Halcyra.Velmora.VelmoraHeroHierarchy", "fields": {"Animator": {"ref": "Hero1", "type": "Engine.Animator"}}}]},
        {"name": "Hero2", "components": [{"type": "Engine.Animator"},
          {"type": "Halcyra.Velmora.VelmoraHeroHierarchy", "fields": {"Animator": {"ref": "Hero2", "type": "Engine.Animator"}}}]}]}})",
                                                                     "environment");
    levelPack->assets[ObjectPath] =
        Eng::Content::ParseTemplate(R"({"template": {"name": "Object", "children": [{"name": "Item"}]}})", "object");
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/Math/Levels/Counting_1");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    // MaxMistakes is 2 here, which the completion test relies on: 2 mistakes still succeed and 3
    // fail.
    description = Testing::ParseAsset(std::string(R"({"dataAsset": {"type": "Tests.Velmora.TestActivityDescription", "fields": {
        "Id": "test", "MaxMistakes": 2, "Environment": ")") + EnvironmentPath + R"(", "ObjectTemplate": ")" + ObjectPath +
                                      R"(", "IntroConversation": [
          {"_path": "Assets/Velmora/Voice/English/VM_Number_1_English.wav"},
          {"_path": "Assets/Velmora/Voice/English/VM_Number_2_English.wav"}]}}})")
                      .As<TestActivityDescription>();
    // Each completion becomes one line such as "no section level activity ok 0". A question mark
    // in place of "level" or "activity" means the signal carried a different object than the
    // fixture's own. The handler captures this fixture, so the fixture has to stay where it was
    // built.
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle& section, const LevelHandle& lvl, const ActivityHandle& activity,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(section ? "section" : "no section") + (lvl == level ? " level" : " ?") +
                            (activity == description ? " activity " : " ? ") + (result->Successful ? "ok " : "failed ") +
                            std::to_string(result->Mistakes));
        });
  }

  // Creates a state for the fixture's description and makes it current. The sync root callback has
  // to be set before the state change, because the start itself calls it; a callback set
  // afterwards would miss the root.
  std::shared_ptr<TestActivityState> StartState(const INetworkStateBase::SyncRootCreated& onRoot = nullptr) {
    auto state = std::dynamic_pointer_cast<TestActivityState>(context->ActivityStateFactory().CreateState(description));
    if (onRoot) state->SetNetworkOnSyncRootCreated(onRoot);
    context->StateMachine().ChangeState(state);
    return state;
  }

  // Declared first so that the device is built before the contexts and handles that live on it and
  // destroyed after them.
  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  std::shared_ptr<MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  Eng::Handle<TestActivityDescription> description;
  std::vector<std::string> reports;
};

// The factory is asked for a known kind twice, then for two kinds without a state. The known kind
// gives a fresh state per call; the others end in an ArgumentException, not a null state.
TEST(VelmoraActivityStateFactoryTest, StatesByExactDescriptionType) {
  LevelFixture f;
  // The derived state class is not a state of its own: a second class for
  // the test kind would have been a DuplicateKeyException when the level
  // context made its factory, and the state made is exactly the test kind's.
  EXPECT_GE(f.context->ActivityStateFactory().Count(), 1u);
  auto first = f.context->ActivityStateFactory().CreateState(f.description);
  auto second = f.context->ActivityStateFactory().CreateState(f.description);
  ASSERT_TRUE(std::dynamic_pointer_cast<TestActivityState>(first));
  // The cast above would also accept a derived class. Applying typeid to a reference gives the
  // object's dynamic type, so the next check pins the exact class.
  const auto& firstState = *first;
  EXPECT_EQ(std::type_index(typeid(firstState)), std::type_index(typeid(TestActivityState)));
  EXPECT_NE(first, second) << "two independent states";

  auto video = Eng::Resources::Load<VelmoraVideoActivity>("Velmora/Math/Activities/Counting_Intro_video");
  // Written as try and catch because the message is checked too, including the class name in it.
  // FAIL is reached only when nothing was thrown.
  try {
    f.context->ActivityStateFactory().CreateState(video);
    FAIL() << "a video activity has no state";
  } catch (const System::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Unknown velmora activity type VelmoraVideoActivity");
  }
  // A second kind without a state, this time one that belongs to the tests; only the exception
  // type matters.
  auto orphan = Testing::ParseAsset(R"({"dataAsset": {"type": "Tests.Velmora.OrphanActivityDescription"}})")
                    .As<VelmoraActivityDescription>();
  EXPECT_THROW(f.context->ActivityStateFactory().CreateState(orphan), System::ArgumentException);
}

// Covers the lookup order of the two packs, the accuracy coefficient that outlives a single
// activity, and what goes away with the level context.
TEST(LevelVelmoraStateContextTest, AssetsComeFromTheCommonPackFirst) {
  LevelFixture f;
  EXPECT_FLOAT_EQ(f.context->CurrentAccuracyCoefficient(), 1.0f);
  EXPECT_FALSE(f.context->SectionDescription()) << "no section context online";
  // A template in both packs comes from the common pack.
  f.levelPack->assets["Assets/Velmora/Common/VelmoraCamera.prefab"] =
      Eng::Content::ParseTemplate(R"({"template": {"name": "LevelCamera"}})", "camera");
  EXPECT_EQ(f.context->LoadAsset<Eng::SceneObject>("Assets/Velmora/Common/VelmoraCamera.prefab")->Name(), "VelmoraCamera");
  EXPECT_EQ(f.context->LoadAsset<Eng::SceneObject>(ObjectPath)->Name(), "Object");
  EXPECT_FALSE(f.context->LoadAsset<Eng::SceneObject>("Assets/Nowhere.prefab"));

  // Set to something other than the starting 1.0, so that a reset during the change of state would
  // show.
  f.context->SetCurrentAccuracyCoefficient(1.21f);
  auto state = f.StartState();
  f.context->StateMachine().ChangeState(f.context->ActivityStateFactory().CreateState(f.description));
  EXPECT_TRUE(state->IsDisposed()) << "changing the state disposes the previous one";
  EXPECT_FLOAT_EQ(f.context->CurrentAccuracyCoefficient(), 1.21f) << "kept from one activity to the next";
  // Ownership runs one way: the level context takes its pack with it, while the course provider
  // stays usable for another level.
  f.context->Dispose();
  EXPECT_TRUE(f.levelPack->IsDisposed()) << "the level pack goes with the level context";
  EXPECT_FALSE(f.provider->IsDisposed());
}

// Follows one offline activity from its start signal through answers to its disposal.
TEST(VelmoraActivityStateTest, StartRunsTheSetUpInOrder) {
  LevelFixture f;
  std::vector<std::string> order;
  f.provider->Signals()->ActivityStarted.Subscribe([&](const ActivityHandle& a) {
    order.push_back(a == f.description ? "ActivityStarted" : "?");
  });
  // The callback writes into the same list as the ActivityStarted handler, so their relative order
  // is recorded: the signal comes first, then the sync root. Nobody sets the online flag here,
  // hence online=0.
  auto state = f.StartState([&](INetworkSyncHost& host) {
    order.push_back(std::string("SyncRootCreated online=") + (host.IsOnline() ? "1" : "0"));
  });
  ASSERT_TRUE(state->controller);
  order.insert(order.end(), state->controller->trace.begin(), state->controller->trace.end());
  EXPECT_EQ(order, (std::vector<std::string>{"ActivityStarted", "SyncRootCreated online=0", "OnInit online=0 slave=0"}));
  EXPECT_EQ(state->HeroControllers().size(), 2u) << "every hero of the environment";
  EXPECT_EQ(state->controller->ActivityDescription(), f.description);
  EXPECT_EQ(state->controller->VelmoraDescription(), f.provider->Description());
  // The decision is built from the first entry of the layout, so the expected text is derived from
  // the layout and does not depend on the random order.
  EXPECT_EQ(state->controller->decided, (std::vector<std::string>{"target " + std::to_string(state->controller->layout.front())}))
      << "offline the device decides";

  // Heroes react to answers; mistakes count.
  auto& controller = *state->controller;
  // Uses the second hero, which shows that an answer reaches more than the first one.
  auto animator = state->HeroControllers()[1]->Hierarchy()->Animator;
  controller.Answer(false);
  controller.Answer(true);
  controller.PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
  ASSERT_EQ(animator->History().size(), 3u);
  EXPECT_EQ(animator->History()[0], "SetTrigger WrongAnswer_1");
  // The right answer's trigger is drawn from two variants, so either is accepted; the short
  // variant after it is asked for by name and is therefore exact.
  EXPECT_TRUE(animator->History()[1] == "SetTrigger RightAnswer_1" || animator->History()[1] == "SetTrigger RightAnswer_2");
  EXPECT_EQ(animator->History()[2], "SetTrigger RightAnswer_Short");
  EXPECT_EQ(controller.Mistakes(), 1);
  controller.ResetContinuousMistakes();
  EXPECT_EQ(controller.ContinuousMistakes(), 0);
  EXPECT_EQ(controller.Mistakes(), 1) << "only the continuous count is reset";

  // Disposing the state disposes the environment and the controller.
  auto environment = state->HeroControllers()[0]->Hierarchy()->GetSceneObject();
  f.context->StateMachine().Stop();
  EXPECT_TRUE(controller.IsDisposed());
  // The controller is already disposed when Stop returns, but the environment's handle is checked
  // only after a frame has been stepped.
  f.d.device.StepFrame();
  EXPECT_FALSE(environment);
}

// Completion is reported at 0, 2 and 3 mistakes. The limit of 2 is inclusive, so the first two
// reports are ok and only the third is failed; the count keeps growing between reports.
TEST(VelmoraActivityControllerTest, CompletionReportsAgainstMaxMistakes) {
  LevelFixture f;
  auto state = f.StartState();
  auto& controller = *state->controller;
  f.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.reports, (std::vector<std::string>{"no section level activity ok 0"})) << "the pass button completes";
  controller.AddMistake();
  controller.AddMistake();
  controller.InvokeCompleted();
  controller.AddMistake();
  controller.InvokeCompleted();
  EXPECT_EQ(f.reports, (std::vector<std::string>{"no section level activity ok 0", "no section level activity ok 2",
                                                 "no section level activity failed 3"}))
      << "no guard: every call reports";

  int ready = 0;
  f.context->Signals()->ActivityReadyToComplete.Subscribe([&] { ++ready; });
  // Being ready is a signal of its own. The count of 3 reports checked at the end also shows that
  // it adds no completion report.
  controller.InvokeReadyToComplete();
  EXPECT_EQ(ready, 1);

  controller.Dispose();
  f.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.reports.size(), 3u) << "a disposed controller does not hear the pass button";
}

// Plays the two intro phrases, cuts them off with a number phrase, then disposes the controller
// while that phrase is still held.
TEST(VelmoraActivityControllerTest, PhrasesThroughTheConversationPlayer) {
  LevelFixture f;
  auto state = f.StartState();
  auto& controller = *state->controller;
  auto intro = controller.PlayIntroConversation();
  ASSERT_TRUE(intro->AudioSource());
  EXPECT_EQ(intro->AudioSource()->Clip()->Name(), "VM_Number_1_English");
  // The same audio source is watched throughout, so the second phrase shows up as a change of its
  // clip. The wait is bounded, and a phrase that never comes fails the test instead of hanging it.
  EXPECT_TRUE(f.d.device.RunUntil([&] { return intro->AudioSource()->Clip()->Name() == "VM_Number_2_English"; }, 120))
      << "the intro phrases play one after another";
  auto number = controller.PlayNumberConversation(3);
  EXPECT_TRUE(intro->IsDisposed()) << "one conversation at a time";
  EXPECT_EQ(number->AudioSource()->Clip()->Name(), "VM_Number_3_English");
  EXPECT_THROW(controller.PlayNumberConversation(5), System::IndexOutOfRangeException) << "the list holds 0 to 4";
  controller.Dispose();
  EXPECT_TRUE(number->IsDisposed()) << "the controller owns its playbacks";
}

// The slave flag counts only online: a device that is offline with the flag set is still "offline
// or master", though not a master. Of the four combinations only online and slave may not decide.
TEST(VelmoraActivityControllerTest, RolesOnlineAndOffline) {
  struct Case {
    bool online, slave, master, offlineOrMaster;
  };
  for (const Case& c : {Case{false, false, false, true}, Case{false, true, false, true}, Case{true, true, false, false},
                        Case{true, false, true, true}}) {
    // No description is needed, as only the role flags are set and read.
    TestActivityController controller(nullptr);
    controller.SetIsOnline(c.online);
    controller.SetIsSlave(c.slave);
    EXPECT_EQ(controller.IsMaster(), c.master) << c.online << c.slave;
    EXPECT_EQ(controller.IsOfflineOrMaster(), c.offlineOrMaster) << c.online << c.slave;
  }
}

// Two devices play one activity as a live lesson does: both seeded alike,
// the hooks filled when the sync root is created, the watcher's input
// replaced by what the playing device sends.
TEST(VelmoraActivityControllerTest, TwoDevicesBuildTheSameActivityAndOnlyThePlayerDecides) {
  // The fixtures start from different seeds, so equal layouts later can come only from the common
  // seed set before each state starts.
  LevelFixture player("player", 7);
  LevelFixture watcher("watcher", 99);
  // Stands in for the connection: messages wait here until the test hands them over, and the log
  // collects the hook calls of both devices in the order they happen.
  struct Wire {
    std::deque<std::pair<std::int32_t, INetworkSyncHost::Packet>> messages;
    std::vector<std::string> log;
  } wire;
  INetworkSyncHost::EndMessageCallback watcherReceiver;
  // Makes the sync root callback for one device. The role and the name are captured by value
  // because the hooks run after these scopes have ended; the fixture, the wire and the receiver
  // are the test's own locals and are captured by reference.
  auto fill = [&](LevelFixture& f, bool slave) {
    return [&f, slave, &wire, &watcherReceiver](INetworkSyncHost& host) {
      // The role is set as soon as the sync root exists, and the controller's OnInit trace already
      // shows it.
      host.SetIsOnline(true);
      host.SetIsSlave(slave);
      const std::string who = f.d.device.Name();
      host.SetNetworkBeforeReset([&wire, who] { wire.log.push_back(who + " before reset"); });
      host.SetNetworkAfterReset([&wire, who] { wire.log.push_back(who + " after reset"); });
      host.SetNetworkAddToSync([&wire, who](std::any item) {
        // The item arrives as std::any and must hold exactly a scene object handle, otherwise
        // any_cast throws; an empty handle is logged as "none".
        wire.log.push_back(who + " sync " + (std::any_cast<Eng::Handle<Eng::SceneObject>>(item) ? "root" : "none"));
      });
      host.SetNetworkAddToEndMessage([&wire](std::int32_t key, INetworkSyncHost::Packet packet) {
        wire.messages.emplace_back(key, std::move(packet));
      });
      // Only the watcher's receiver is kept, since messages flow one way in this test; a callback
      // from the player is dropped.
      host.SetNetworkSetCallbackToEndMessage([slave, &watcherReceiver](INetworkSyncHost::EndMessageCallback callback) {
        if (slave) watcherReceiver = std::move(callback);
      });
    };
  };
  // The lesson seeds every device with the master's seed before the state.
  std::shared_ptr<TestActivityState> playing;
  {
    // Seeding and starting happen inside the device's scope, so they act on that device's
    // generator. Seeding must come directly before the start: an extra draw in between on one
    // device would make the layouts differ.
    Eng::Device::Scope scope(player.d.device);
    Eng::Random::InitState(1234);
    playing = player.StartState(fill(player, false));
  }
  std::shared_ptr<TestActivityState> watching;
  {
    Eng::Device::Scope scope(watcher.d.device);
    Eng::Random::InitState(1234);
    watching = watcher.StartState(fill(watcher, true));
  }
  EXPECT_EQ(playing->controller->layout, watching->controller->layout) << "seeded alike, built alike";
  EXPECT_EQ(playing->controller->trace.back(), "OnInit online=1 slave=0");
  EXPECT_EQ(watching->controller->trace.back(), "OnInit online=1 slave=1");
  EXPECT_EQ(playing->controller->decided.size(), 1u);
  EXPECT_TRUE(watching->controller->decided.empty()) << "a watcher decides nothing";
  // The player is started completely before the watcher, so the log is two blocks. Within each,
  // the root is added between the two reset hooks.
  EXPECT_EQ(wire.log, (std::vector<std::string>{"player before reset", "player sync root", "player after reset",
                                                "watcher before reset", "watcher sync root", "watcher after reset"}));

  // The playing device's end message reaches the watcher's receiver.
  std::vector<std::int32_t> received;
  {
    Eng::Device::Scope scope(watcher.d.device);
    // The first call returns the hook that was filled in above and the second pair of parentheses
    // invokes it. This has to precede the delivery below, which calls the receiver without
    // checking it.
    watching->controller->NetworkSetCallbackToEndMessage()(
        [&received](std::int32_t key, const INetworkSyncHost::Packet&) { received.push_back(key); });
  }
  {
    Eng::Device::Scope scope(player.d.device);
    // Sending only queues the message with key 5 and no packet; the watcher sees nothing until the
    // loop below delivers it.
    playing->controller->NetworkAddToEndMessage()(5, nullptr);
  }
  ASSERT_EQ(wire.messages.size(), 1u);
  {
    Eng::Device::Scope scope(watcher.d.device);
    for (auto& [key, packet] : wire.messages) watcherReceiver(key, packet);
  }
  EXPECT_EQ(received, (std::vector<std::int32_t>{5}));

  // Answers on both devices animate and report alike.
  auto lastTrigger = [](const std::shared_ptr<TestActivityState>& state) {
    return state->HeroControllers()[0]->Hierarchy()->Animator->History().back();
  };
  std::vector<std::string> picks[2];
  // Both devices answer equally often, which keeps their generators in step. Several rounds are
  // needed because there are just two variants: independent even picks would agree in one round
  // half the time, but in all six only once in 64.
  for (int round = 0; round < 6; ++round) {
    {
      Eng::Device::Scope scope(player.d.device);
      playing->controller->Answer(true);
      picks[0].push_back(lastTrigger(playing));
    }
    {
      Eng::Device::Scope scope(watcher.d.device);
      watching->controller->Answer(true);
      picks[1].push_back(lastTrigger(watching));
    }
  }
  EXPECT_EQ(picks[0], picks[1]) << "the heroes' right-answer variant comes from the shared generator";
  {
    Eng::Device::Scope scope(player.d.device);
    // Each device counts its own single mistake, within the limit of 2, and completes on its own,
    // so the two report lists must match line for line.
    playing->controller->Answer(false);
    playing->controller->InvokeCompleted();
  }
  {
    Eng::Device::Scope scope(watcher.d.device);
    watching->controller->Answer(false);
    watching->controller->InvokeCompleted();
  }
  EXPECT_EQ(player.reports, watcher.reports);
}

TEST(VelmoraShuffleTest, EntriesGoInTheOrderOfTheirKeysDrawnInListOrderEqualKeysKeepingTheirOrder) {
  // Keys 0.5, 0.1, 0.5, 0 for a, b, c, d: d, b, then a before c.
  std::deque<float> keys{0.5f, 0.1f, 0.5f, 0.0f};
  // Each call takes the next key, so the result also depends on the order of the calls. Drawn from
  // the back of the list instead, a, b, c, d would get 0, 0.5, 0.1, 0.5 and come out as a, c, b,
  // d.
  const auto order = ShuffledByKeys(std::vector<std::string>{"a", "b", "c", "d"}, [&keys] {
    const float key = keys.front();
    keys.pop_front();
    return key;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"d", "b", "a", "c"}));
  EXPECT_TRUE(keys.empty()) << "one key per entry";
  // The engine's generator's keys: the same order from the same seed.
  Testing::VelmoraDevice d("device", 4);
  Eng::Random::InitState(4);
  const auto drawn = ShuffledByKeys(std::vector<int>{1, 2, 3, 4, 5});
  // Seeding again rewinds the generator, so these five values are the very keys the shuffle above
  // drew.
  Eng::Random::InitState(4);
  std::vector<float> replayed;
  for (int i = 0; i < 5; ++i) replayed.push_back(Eng::Random::Value());
  std::size_t next = 0;
  // Feeds the recorded keys through the overload that takes a key source; the same result shows
  // that the other overload draws one generator value per entry, in list order. There are five
  // keys for five entries, so the index stays in range.
  EXPECT_EQ(drawn, ShuffledByKeys(std::vector<int>{1, 2, 3, 4, 5}, [&] { return replayed[next++]; }));
}

}  // namespace
}  // namespace Halcyra::Velmora
