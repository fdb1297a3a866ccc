/*
 * Checks scene loading, unloading and look-ups by requesting a change, stepping the device's
 * frames by hand and comparing the state and trace afterwards. The fixture registers two small
 * scenes made by code and subscribes to the scene events. Tracer components and those event
 * handlers write to one trace, so the tests can check the order of hooks and events.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_types.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

using Testing::CurrentTrace;
using Testing::Tracer;
using Lines = std::vector<std::string>;

class SceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EngineTests::RegisterEngineTestTypes(); }
  // Must stay above scope: members are built in order of declaration and destroyed in reverse, so
  // the device outlives the scope that refers to it.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  // Also empties the trace; tests drop the result to discard lines from their preparation.
  Lines Take() { return CurrentTrace().Take(); }

  // Registration order matters: Menu comes first and is expected at build index 0. Only Game has a
  // path, so it can be loaded as "Game" or as "Scenes/Game".
  void SetUp() override {
    SceneManager::RegisterScene("Menu", [](Scene) { SceneObject::Create("Menu Root")->AddComponent<Tracer>(); });
    SceneManager::RegisterScene("Game", [](Scene) { SceneObject::Create("Game Root")->AddComponent<Tracer>(); },
                                "Scenes/Game");
    SceneManager::SceneLoaded().Subscribe([](Scene scene, LoadSceneMode mode) {
      CurrentTrace().Add("loaded " + scene.Name() +
                         (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
    SceneManager::SceneUnloaded().Subscribe(
        [](Scene scene) { CurrentTrace().Add("unloaded " + scene.Name()); });
  }
};

TEST_F(SceneTest, ASingleLoadReplacesTheScenesAtTheNextFrameBegin) {
  auto old = SceneObject::Create("Old");
  old->AddComponent<Tracer>();
  // Lets Old go through its first frame, then drops those lines so that the trace begins with the
  // load.
  device.StepFrame();
  Take();
  SceneManager::LoadScene("Menu");
  EXPECT_TRUE(old) << "nothing happens inside the call";
  device.StepFrame();
  auto lines = Take();
  // Only the first seven lines are compared; what the frame traces after Start does not matter
  // here.
  Lines head(lines.begin(), lines.begin() + 7);
  EXPECT_EQ(head, (Lines{"Old.OnDisable", "Old.OnDestroy", "unloaded Untitled", "Menu Root.Awake",
                         "Menu Root.OnEnable", "loaded Menu single", "Menu Root.Start"}))
      << "scene-loaded comes after awake and enable, before start";
  // The handle itself was never reset; it turns false because its object was destroyed.
  EXPECT_FALSE(old);
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 0);
  EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 1);
}

TEST_F(SceneTest, AdditiveLoadsKeepTheActiveSceneAndUnloadingIsAsynchronous) {
  SceneManager::LoadScene("Menu");
  device.StepFrame();
  auto op = SceneManager::LoadSceneAsync("Scenes/Game", LoadSceneMode::Additive);
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->IsDone());
  device.StepFrame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
  EXPECT_EQ(SceneManager::GetSceneAt(1).Path(), "Scenes/Game");
  EXPECT_TRUE(SceneObject::Find("Game Root"));
  // One Tracer from each scene. Menu was loaded first, so its root is at index 0.
  EXPECT_EQ(FindObjectsOfType<Tracer>().size(), 2u) << "scenes in load order";
  EXPECT_EQ(FindObjectsOfType<Tracer>()[0]->Name(), "Menu Root");

  bool completed = false;
  auto unload = SceneManager::UnloadSceneAsync("Game");
  ASSERT_TRUE(unload);
  // Added before the frame step, so the handler is run by the completion and not at once.
  unload->OnCompleted([&](AsyncOperation&) { completed = true; });
  EXPECT_TRUE(SceneObject::Find("Game Root"));
  device.StepFrame();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(SceneObject::Find("Game Root"));
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  // Game is still registered, but with no loaded scene of that name the call returns an empty
  // pointer.
  EXPECT_FALSE(SceneManager::UnloadSceneAsync("Game")) << "not loaded";
}

TEST_F(SceneTest, AsyncLoadsTakeTheConfiguredNumberOfFramesAndCanBeAwaited) {
  // With 3 load frames the operation is still open after frames 1 and 2 and is done in frame 3,
  // where the waiting routine also resumes.
  SceneManager::SetLoadFrames(3);
  auto host = SceneObject::Create("Host");
  auto tracer = host->AddComponent<Tracer>();
  // The single load would otherwise destroy Host together with the routine running on its tracer,
  // and the awaited line would never be written.
  Object::DontDestroyOnLoad(host.Get());
  auto op = SceneManager::LoadSceneAsync("Menu");
  struct Waiter {
    // The pointer is taken by value, so the coroutine holds its own copy and keeps the operation
    // alive while suspended.
    static Routine Run(std::shared_ptr<AsyncOperation> operation) {
      co_await *operation;
      CurrentTrace().Add("awaited at " + std::to_string(Device::Current().Clock().FrameCount()));
    }
  };
  tracer->StartRoutine(Waiter::Run(op));
  device.StepFrames(2);
  EXPECT_FALSE(op->IsDone());
  device.StepFrame();
  EXPECT_TRUE(op->IsDone());
  // Searches for the line instead of comparing the whole trace, which also holds hook and scene
  // event lines.
  auto lines = Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "awaited at 3"), lines.end());
  EXPECT_TRUE(host) << "it survives the single load";
  EXPECT_EQ(host->GetScene().Name(), "DontDestroyOnLoad");
}

TEST_F(SceneTest, OnlyRootsSurviveSceneLoads) {
  auto root = SceneObject::Create("Root");
  auto child = SceneObject::Create("Child");
  child->GetTransform()->SetParent(root->GetTransform());
  // Asking for the child keeps the whole tree: the root is moved and the child stays below it,
  // which is why both handles hold after the load.
  Object::DontDestroyOnLoad(child.Get());
  EXPECT_EQ(device.Log().Messages(LogType::Warning),
            (Lines{"Survive-scene-loads works on root objects only: 'Child' is not a root, so its "
                   "root 'Root' is kept instead."}));
  SceneManager::LoadScene("Menu");
  device.StepFrame();
  EXPECT_TRUE(root && child);
  EXPECT_EQ(SceneManager::SceneCount(), 1) << "the survivor scene is not counted";
}

TEST_F(SceneTest, ContentScenesResolveReferencesAcrossRoots) {
  SceneManager::LoadScene("Tests/Engine/Level");
  device.StepFrame();
  Scene level = SceneManager::GetActiveScene();
  EXPECT_EQ(level.Name(), "Level");
  EXPECT_EQ(level.Path(), "Tests/Engine/Level");
  auto roots = level.GetRootObjects();
  ASSERT_EQ(roots.size(), 2u);
  auto helper = roots[0]->GetComponent<EngineTests::Helper>();
  auto mover = roots[1]->GetComponent<EngineTests::Mover>();
  // The two roots refer to each other, so one reference points to a root that comes later in the
  // content. It can only be resolved once both objects exist.
  EXPECT_EQ(helper->_partner, mover);
  EXPECT_EQ(mover->_child, roots[0]);
  // One frame step covers the load and the first Start.
  EXPECT_TRUE(mover->HasStarted());
  // A second load builds fresh objects from the same content.
  SceneManager::LoadScene("Tests/Engine/Level");
  device.StepFrame();
  // The handle belongs to the object of the first load and does not pass over to its successor,
  // while the path look-up below finds the new objects.
  EXPECT_FALSE(mover);
  EXPECT_TRUE(SceneObject::Find("Player/Shadow"));
}

// A failed load must leave the present scene alone, so the content has to be checked before old
// objects are destroyed.
TEST_F(SceneTest, ABrokenOrMissingSceneChangesNothing) {
  SceneManager::LoadScene("Menu");
  device.StepFrame();
  Take();
  SceneManager::LoadScene("Tests/Engine/Broken");
  device.StepFrame();
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
  EXPECT_TRUE(SceneObject::Find("Menu Root"));
  // The error is logged and does not leave StepFrame as an exception; its text names the content
  // file, the object and the faulty entry.
  EXPECT_EQ(device.Log().Messages(LogType::Exception),
            (Lines{"Engine.ContentError: content/Tests/Engine/Broken.json: Board: components[0].type: "
                   "unknown type 'EngineTests.Missing'"}));
  // An unknown name is refused inside the call: the pointer is empty and the error is logged
  // without a frame step.
  EXPECT_FALSE(SceneManager::LoadSceneAsync("Nowhere"));
  EXPECT_EQ(device.Log().Messages(LogType::Error),
            (Lines{"Scene 'Nowhere' cannot be loaded: there is no such scene."}));
}

}  // namespace
}  // namespace Eng
