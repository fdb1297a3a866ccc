// core/log_util.h names the engine as "Engine::" and so must come before any
// declaration of Quarn::Engine.
#include "core/log_util.h"
#include "engine/util/scene_loader.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"

namespace Quarn::Engine {

namespace {
struct LoadingScenes {
  SceneLoader::CallbackLists lists;
};
}  // namespace

SceneLoader::CallbackLists& SceneLoader::CallbacksLoadingScenes() {
  return Eng::Device::Current().Slot<LoadingScenes>().lists;
}

void SceneLoader::LoadScene(const std::string& scenePath, Callback callback,
                            Eng::LoadSceneMode mode, bool async) {
  auto& lists = CallbacksLoadingScenes();
  // Clearing must come before the reference below is taken: clear() destroys the lists, so a
  // reference taken earlier would dangle.
  if (mode == Eng::LoadSceneMode::Single) lists.clear();
  auto& list = lists[scenePath];
  if (callback) list.push_back(std::move(callback));
  // The size includes the callback just added: the first makes it 1 and goes on to start the load,
  // a second makes it 2 and returns.
  if (list.size() > 1) return;  // a load of this path is under way
  if (async) {
    Eng::SceneManager::LoadSceneAsync(scenePath, mode);
  } else {
    Eng::SceneManager::LoadScene(scenePath, mode);
  }
}

void SceneLoader::UnloadScene(Eng::Scene scene, Callback callback) {
  auto operation = Eng::SceneManager::UnloadSceneAsync(scene);
  if (!operation || !callback) return;
  // The lambda keeps its own copy of the scene handle, since completion may come after this call
  // has returned.
  operation->OnCompleted([callback = std::move(callback), scene](Eng::AsyncOperation&) {
    callback(scene);
  });
}

void SceneLoader::UnloadScene(const std::string& sceneName, Callback callback) {
  Eng::Scene scene = Eng::SceneManager::GetSceneByName(sceneName);
  if (!scene.IsLoaded()) return;
  UnloadScene(scene, std::move(callback));
}

void SceneLoader::OnAwake() {
  _sceneLoaded = Eng::SceneManager::SceneLoaded().Subscribe(
      [this](Eng::Scene scene, Eng::LoadSceneMode) { OnSceneLoaded(scene); });
}

void SceneLoader::OnDestroy() {
  // The subscribed lambda holds a raw this, so it must be cut off before the loader goes away.
  if (_sceneLoaded) _sceneLoaded->Dispose();
}

void SceneLoader::OnSceneLoaded(Eng::Scene scene) {
  const std::string path = scene.Path();
  if (path.empty()) return;
  auto& lists = CallbacksLoadingScenes();
  auto it = lists.find(path);
  if (it == lists.end()) return;
  std::vector<Callback> callbacks;
  // With the callbacks in a local vector, one of them may call LoadScene for this same path: the
  // new callback lands in the emptied list, brings it to 1 and starts a fresh load without
  // disturbing the loop.
  callbacks.swap(it->second);  // the path keeps its (now empty) list
  for (auto& callback : callbacks) {
    if (!callback) continue;
    try {
      callback(scene);
    } catch (const std::exception& e) {
      Eng::Device::Current().Log().WriteException(e, this, LogUtil::ToFullStackTrace(e, 50));
    }
  }
}

}  // namespace Quarn::Engine
