#pragma once
// Loads and unloads scenes by path and calls back once a requested scene has
// loaded. Requests for one path share one load: their callbacks wait in the
// path's list and all run, in request order, when the engine reports that
// scene loaded. A single-mode request first drops every pending list.
//
// The lists are per device, shared by every loader. Beyond the model: a
// scene's list is taken and emptied before its callbacks run, and each
// callback is guarded (a failure is logged as an exception entry with the
// full trace and the others still run), so one failing callback can never
// leave a path looking "loading" for good.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component_singleton.h"
#include "platform/engine/scene/scene.h"

namespace Quarn::Engine {

class SceneLoader : public Quarn::ComponentSingleton<SceneLoader> {
  SYSTEM_CLASS(SceneLoader, "Quarn.Engine.SceneLoader", Eng::Behaviour)

 public:
  using Callback = std::function<void(Eng::Scene)>;
  using CallbackLists = std::unordered_map<std::string, std::vector<Callback>>;

  // The device's pending callbacks by scene path.
  static CallbackLists& CallbacksLoadingScenes();

  // Appends the callback (when given) to the path's list; starts the
  // engine's load (synchronous or asynchronous) unless a load of the path is
  // already under way.
  void LoadScene(const std::string& scenePath, Callback callback,
                 Eng::LoadSceneMode mode = Eng::LoadSceneMode::Single,
                 bool async = false);
  // Starts the asynchronous unload; the callback (when given) gets the
  // scene once it has completed.
  void UnloadScene(Eng::Scene scene, Callback callback);
  // The loaded scene of that name; nothing (and no callback) when none.
  void UnloadScene(const std::string& sceneName, Callback callback);

 protected:
  // Subscribes to the engine's scene-loaded notification.
  void OnAwake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(Eng::Scene scene);
  System::SubscriptionPtr _sceneLoaded;
};

}  // namespace Quarn::Engine
