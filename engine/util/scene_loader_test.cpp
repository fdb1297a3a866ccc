/*
 * Checks how scene requests are shared, dropped, called back and unloaded, against a real device
 * stepped frame by frame. The fixture registers three small scenes whose builders count their runs
 * in builds, while the callbacks made by Note append "label:scene" to calls. Comparing the two
 * tells how many loads took place apart from who was told about them. Asynchronous requests show
 * their effect only after the device is stepped, so each test issues requests, steps frames and
 * then looks at the records.
 */
#include "engine/util/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {
namespace {

using Eng::LoadSceneMode;
using Eng::Scene;
using Eng::SceneManager;
using Lines = std::vector<std::string>;

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The builder counts by scene name and the scene is registered under a path too, because
  // LoadScene is given "Scenes/Strip" while UnloadScene by name is given "Strip".
  SceneLoaderTest() {
    RegisterEngineIntegrationTypes();
    for (const char* name : {"Strip", "Other", "Menu"}) {
      SceneManager::RegisterScene(
          name,
          [this, n = std::string(name)](Scene) {
            ++builds[n];
            Eng::SceneObject::Create(n + " Root");
          },
          std::string("Scenes/") + name);
    }
  }
  Eng::Device device{Eng::Testing::FixedStepOptions("loader")};
  // Members are initialised in declaration order: the device exists first, this scope makes it
  // current, and only then does the loader member below ask for its instance.
  Eng::Device::Scope scope{device};
  std::map<std::string, int> builds;
  Lines calls;
  SceneLoader::Callback Note(const std::string& label) {
    return [this, label](Scene scene) { calls.push_back(label + ":" + scene.Name()); };
  }
  SceneLoader& loader = *SceneLoader::Instance();
};

TEST_F(SceneLoaderTest, RequestsForOnePathShareOneLoad) {
  EXPECT_EQ(loader.Name(), "[Singleton] SceneLoader");
  loader.LoadScene("Scenes/Strip", Note("A"), LoadSceneMode::Additive, true);
  loader.LoadScene("Scenes/Strip", Note("B"), LoadSceneMode::Additive, true);
  EXPECT_EQ(SceneLoader::CallbacksLoadingScenes()["Scenes/Strip"].size(), 2u);
  device.StepFrames(3);
  EXPECT_EQ(builds["Strip"], 1);
  EXPECT_EQ(calls, (Lines{"A:Strip", "B:Strip"}));
  EXPECT_TRUE(SceneLoader::CallbacksLoadingScenes()["Scenes/Strip"].empty());

  // Once loaded, a new request starts a new load.
  loader.LoadScene("Scenes/Strip", Note("C"), LoadSceneMode::Additive, false);
  device.StepFrame();
  EXPECT_EQ(builds["Strip"], 2);
  EXPECT_EQ(calls.back(), "C:Strip");
}

TEST_F(SceneLoaderTest, ASingleModeRequestDropsEveryPendingCallback) {
  loader.LoadScene("Scenes/Strip", Note("strip"), LoadSceneMode::Additive, true);
  loader.LoadScene("Scenes/Other", Note("other"), LoadSceneMode::Additive, true);
  loader.LoadScene("Scenes/Menu", Note("menu"), LoadSceneMode::Single, true);
  // The size counts paths, not callbacks: Strip and Other are cleared and Menu is then added.
  // Should either earlier load still finish, OnSceneLoaded finds no list for it and calls nothing.
  EXPECT_EQ(SceneLoader::CallbacksLoadingScenes().size(), 1u);
  device.StepFrames(3);
  EXPECT_EQ(calls, (Lines{"menu:Menu"}));
}

TEST_F(SceneLoaderTest, ARequestWithoutCallbackLeavesTheListEmpty) {
  loader.LoadScene("Scenes/Strip", nullptr, LoadSceneMode::Additive, true);
  loader.LoadScene("Scenes/Strip", Note("A"), LoadSceneMode::Additive, true);
  device.StepFrames(3);
  EXPECT_EQ(builds["Strip"], 2);  // the second request started another load
  EXPECT_EQ(calls, (Lines{"A:Strip"}));  // run by the first load to complete
}

TEST_F(SceneLoaderTest, ScenesLoadedWithoutARequestCallNothing) {
  // Indexing creates an empty list for Other, so the map is not empty when Strip loads, yet it has
  // no entry for Strip.
  SceneLoader::CallbacksLoadingScenes()["Scenes/Other"];
  SceneManager::LoadScene("Scenes/Strip", LoadSceneMode::Additive);
  auto empty = SceneManager::CreateScene("Scratch");  // no path
  device.StepFrames(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(empty.IsLoaded());
}

TEST_F(SceneLoaderTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  loader.LoadScene("Scenes/Strip", [](Scene) { throw System::InvalidOperationException("bad"); },
                   LoadSceneMode::Additive, true);
  loader.LoadScene("Scenes/Strip", Note("after"), LoadSceneMode::Additive, true);
  device.StepFrames(2);
  EXPECT_EQ(calls, (Lines{"after:Strip"}));
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Exception),
            (Lines{"System.InvalidOperationException: bad"}));
  EXPECT_TRUE(SceneLoader::CallbacksLoadingScenes()["Scenes/Strip"].empty());
  // The failed run left an empty list, so this callback brings it to 1 and a second build follows.
  loader.LoadScene("Scenes/Strip", Note("again"), LoadSceneMode::Additive, true);
  device.StepFrames(2);
  EXPECT_EQ(builds["Strip"], 2);
  EXPECT_EQ(calls.back(), "again:Strip");
}

TEST_F(SceneLoaderTest, UnloadingCallsBackOnceTheUnloadCompleted) {
  loader.LoadScene("Scenes/Strip", nullptr, LoadSceneMode::Additive, false);
  device.StepFrame();
  bool never = false;
  // No loaded scene has this name, so the call returns before any unload starts and the callback
  // is dropped.
  loader.UnloadScene(std::string("Nowhere"), [&](Scene) { never = true; });
  loader.UnloadScene(std::string("Strip"), Note("unloaded"));
  EXPECT_TRUE(calls.empty());
  device.StepFrames(2);
  EXPECT_EQ(calls, (Lines{"unloaded:Strip"}));
  EXPECT_FALSE(SceneManager::GetSceneByName("Strip").IsLoaded());
  EXPECT_FALSE(never);
}

}  // namespace
}  // namespace Quarn::Engine
