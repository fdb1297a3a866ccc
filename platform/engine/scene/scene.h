#pragma once
// Scenes, the scene manager, asynchronous operations and the scene-wide
// look-ups. Include this header for the whole object model.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/event.h"

namespace Eng {

struct SceneData;

// A loaded (or once loaded) scene of the current device; a plain value.
class Scene {
 public:
  Scene() = default;
  static Scene FromData(const SceneData* data);

  bool IsValid() const;
  bool IsLoaded() const;
  std::string Name() const;
  std::string Path() const;
  int BuildIndex() const;
  int RootCount() const;
  // Root objects in root order (the order of their sibling indices).
  std::vector<Handle<SceneObject>> GetRootObjects() const;
  int GetHandle() const noexcept { return _handle; }
  bool operator==(const Scene&) const = default;

 private:
  explicit Scene(int handle) : _handle(handle) {}
  int _handle = 0;
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

// An operation that completes over frames (scene loads and unloads, resource
// requests). Awaitable in routines: co_await *operation.
class AsyncOperation {
 public:
  bool IsDone() const noexcept { return _done; }
  // 0 to 1; 1 once done.
  float Progress() const noexcept { return _done ? 1.0f : _progress; }
  // Runs the handler when the operation completes; at once when it already has.
  void OnCompleted(std::function<void(AsyncOperation&)> handler);
  System::Event<AsyncOperation&> Completed;

  operator Wait() const;

  // For the code that carries the operation out.
  void SetProgress(float progress) { _progress = progress; }
  void Complete();

 private:
  bool _done = false;
  float _progress = 0;
  std::shared_ptr<bool> _doneFlag = std::make_shared<bool>(false);
};

class SceneManager {
 public:
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  // Loaded scenes, the survivor scene not counted.
  static int SceneCount();
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(const std::string& name);
  static Scene GetSceneByPath(const std::string& path);
  // An empty scene, loaded additively at once.
  static Scene CreateScene(const std::string& name);

  // A scene made by code: the builder fills it (objects it creates go to
  // the scene being loaded). Registered scenes take build indices in
  // registration order after the content's scene list.
  using SceneBuilder = std::function<void(Scene)>;
  static void RegisterScene(const std::string& name, SceneBuilder builder,
                            const std::string& path = {});
  // True when a scene of that name or path can be loaded.
  static bool CanLoad(const std::string& nameOrPath);

  // Carried out at the next frame begin. A single-mode load destroys every
  // object that does not survive scene loads and unloads their scenes; the
  // new scene becomes the active one. Scene-loaded is raised after the new
  // objects' Awake and OnEnable, before their Start.
  static void LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Done after LoadFrames() frame begins (default 1); none when the scene
  // cannot be found (an error is logged).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(
      const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Carried out at the next frame begin; none when the scene is not loaded.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& nameOrPath);
  static void SetLoadFrames(int frames);
  static int LoadFrames();

  // Moves a root object to another loaded scene.
  static void MoveSceneObjectToScene(SceneObject* object, Scene scene);

  static System::Event<Scene, LoadSceneMode>& SceneLoaded();
  static System::Event<Scene>& SceneUnloaded();
  static System::Event<Scene, Scene>& ActiveSceneChanged();
};

// --- scene-wide look-ups (loaded scenes in load order, survivor scene
// included; roots in root order; pre-order) --------------------------------

// The first component of T on an object active in the hierarchy (or any,
// with includeInactive). Template objects are never found.
template <class T>
Handle<T> FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<Handle<T>> FindObjectsOfType(bool includeInactive = false);
// Every loaded scene object (active ones only unless includeInactive).
std::vector<Handle<SceneObject>> FindAllSceneObjects(bool includeInactive = false);
void ForEachSceneObject(bool includeInactive, const std::function<bool(SceneObject*)>& f);

template <class T>
Handle<T> FindObjectOfType(bool includeInactive) {
  Handle<T> found;
  ForEachSceneObject(includeInactive, [&](SceneObject* o) {
    found = o->GetComponent<T>();
    return !found;
  });
  return found;
}

template <class T>
std::vector<Handle<T>> FindObjectsOfType(bool includeInactive) {
  std::vector<Handle<T>> out;
  ForEachSceneObject(includeInactive, [&](SceneObject* o) {
    for (auto& c : o->Components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.emplace_back(t);
    return true;
  });
  return out;
}

}  // namespace Eng
