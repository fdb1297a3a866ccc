/*
 * Answers questions about scenes and carries out requests to load and unload them. A Scene is just
 * a number that is looked up in the current World on each call, so it can outlast the scene it
 * names. Load and unload calls only queue a request in a state kept per device; a FrameBegin hook,
 * added when that state is first used, carries out those that are due. A load finds its source,
 * prepares it, unloads the old scenes in Single mode, builds the new one, then raises the events
 * and completes the operation.
 */
#include "platform/engine/scene/scene.h"

#include <algorithm>

#include "platform/engine/scene/scene_content.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

// --- Scene -----------------------------------------------------------------

Scene Scene::FromData(const SceneData* data) { return data ? Scene(data->handle) : Scene(); }

namespace {
// Handle 0 stands for no scene and is answered without asking for a World. A number the world does
// not find also gives null, and the getters below turn that into an empty or default value.
const SceneData* DataOf(int handle) {
  if (handle == 0) return nullptr;
  return World::Current().FindScene(handle);
}
}  // namespace

bool Scene::IsValid() const { return DataOf(_handle) != nullptr; }
bool Scene::IsLoaded() const {
  auto* d = DataOf(_handle);
  // Being found is not enough: the world can hold a scene whose loaded flag is off.
  return d && d->loaded;
}
std::string Scene::Name() const {
  auto* d = DataOf(_handle);
  return d ? d->name : std::string();
}
std::string Scene::Path() const {
  auto* d = DataOf(_handle);
  return d ? d->path : std::string();
}
int Scene::BuildIndex() const {
  auto* d = DataOf(_handle);
  // -1 means either an unknown scene or one made by CreateScene, which has no build index.
  return d ? d->buildIndex : -1;
}
int Scene::RootCount() const {
  auto* d = DataOf(_handle);
  return d ? static_cast<int>(d->roots.size()) : 0;
}
std::vector<Handle<SceneObject>> Scene::GetRootObjects() const {
  // The result is a copy, so the caller may move or create roots while going through it.
  std::vector<Handle<SceneObject>> out;
  if (auto* d = DataOf(_handle))
    for (SceneObject* root : d->roots) out.emplace_back(root);
  return out;
}

// --- AsyncOperation --------------------------------------------------------

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
  if (!handler) return;
  // A handler added too late is called at once, inside this call, so no caller misses the
  // completion.
  if (_done) {
    handler(*this);
    return;
  }
  Completed.Subscribe(std::move(handler));
}

void AsyncOperation::Complete() {
  if (_done) return;
  // Both flags and the progress are set before the handlers run, so a handler that calls
  // OnCompleted again gets its call at once, and a second Complete does nothing.
  _done = true;
  *_doneFlag = true;
  _progress = 1;
  Completed.RaiseOnce(*this);
}

AsyncOperation::operator Wait() const {
  // The closure copies _doneFlag and does not capture the operation, so testing the wait never
  // touches the operation itself.
  return WaitDone{[flag = _doneFlag] { return *flag; }};
}

// --- SceneManager ----------------------------------------------------------

namespace {

// The build index is not stored: it is the position in the registered list plus the number of
// content scenes.
struct RegisteredScene {
  std::string name;
  std::string path;
  SceneManager::SceneBuilder builder;
};

// A load uses nameOrPath, or buildIndex when that is empty, and mode. An unload uses sceneHandle,
// a number and not a pointer, because the scene may be gone by the due frame.
struct SceneRequest {
  bool unload = false;
  std::string nameOrPath;
  int buildIndex = -1;
  int sceneHandle = 0;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> operation;
  std::int64_t dueFrame = 0;
};

struct SceneManagerState {
  std::vector<RegisteredScene> registered;
  std::vector<SceneRequest> requests;
  int loadFrames = 1;
  bool hooked = false;
  System::Event<Scene, LoadSceneMode> sceneLoaded;
  System::Event<Scene> sceneUnloaded;
  System::Event<Scene, Scene> activeSceneChanged;
};

// Declared ahead because State installs a hook that calls it, while it calls State itself.
void CarryOutRequests(Device& device);

SceneManagerState& State() {
  Device& device = Device::Current();
  auto& state = device.Slot<SceneManagerState>();
  // Runs once per device, on the first use of any function that needs the state; from then on the
  // hook looks at the queue at each FrameBegin.
  if (!state.hooked) {
    state.hooked = true;
    World::Of(device);  // the world's hooks come first
    device.AddPhaseHook(FramePhase::FrameBegin, [](Device& d) { CarryOutRequests(d); },
                        Device::kEngineLast);
  }
  return state;
}

// By index, content scenes come first: with 3 of them, 0 to 2 are content and 4 is the second
// registered scene. By name or path the order is reversed, so a registered scene hides a content
// scene of the same name. Gives nullopt when nothing matches.
std::optional<detail::ContentScene> Resolve(Device& device, const std::string& nameOrPath,
                                            int buildIndex) {
  auto& state = State();
  const int contentCount = detail::ContentSceneCount(device);
  if (nameOrPath.empty()) {
    if (buildIndex < 0) return std::nullopt;
    if (buildIndex < contentCount) return detail::FindContentScene(device, {}, buildIndex);
    // Not negative here, since smaller indexes have already returned, so the cast cannot wrap.
    auto index = static_cast<std::size_t>(buildIndex - contentCount);
    if (index >= state.registered.size()) return std::nullopt;
    auto& r = state.registered[index];
    return detail::ContentScene{r.name, r.path, buildIndex, r.builder, {}};
  }
  for (std::size_t i = 0; i < state.registered.size(); ++i) {
    auto& r = state.registered[i];
    if (r.name == nameOrPath || (!r.path.empty() && r.path == nameOrPath))
      return detail::ContentScene{r.name, r.path, contentCount + static_cast<int>(i), r.builder, {}};
  }
  return detail::FindContentScene(device, nameOrPath, -1);
}

std::string Describe(const std::string& nameOrPath, int buildIndex) {
  return nameOrPath.empty() ? "with build index " + std::to_string(buildIndex)
                            : "'" + nameOrPath + "'";
}

// The source is looked up now and not when the request was made, so scenes registered or replaced
// in between count. The operation completes on the failure paths too, letting a waiting routine go
// on; being done therefore does not tell that the scene was loaded.
void CarryOutLoad(Device& device, SceneRequest& request) {
  auto& state = State();
  auto& world = World::Of(device);
  auto source = Resolve(device, request.nameOrPath, request.buildIndex);
  if (!source) {
    device.Log().Write(LogType::Error, "Scene " + Describe(request.nameOrPath, request.buildIndex) +
                                           " cannot be loaded: there is no such scene.");
    if (request.operation) request.operation->Complete();
    return;
  }
  // The content is read and checked before anything changes: a bad scene
  // file leaves the loaded scenes as they are.
  if (source->prepare && !Guard(device.Log(), [&] { source->prepare(); })) {
    if (request.operation) request.operation->Complete();
    return;
  }
  if (request.mode == LoadSceneMode::Single) {
    for (SceneData* old : world.LoadedScenes()) {
      // Taken before the unload, so that the event can name the scene without reading old again.
      Scene oldScene = Scene::FromData(old);
      world.UnloadScene(old);
      state.sceneUnloaded.Raise(oldScene);
    }
  }
  // Read after the unloads: when a Single load has left no loaded scene, listeners get an empty
  // Scene as the previous one.
  Scene previousActive = Scene::FromData(world.LoadedScenes().empty() ? nullptr : world.ActiveScene());
  SceneData* data = world.NewScene(source->name, source->path, source->buildIndex);
  Scene scene = Scene::FromData(data);
  // The scene becomes active before it is built, so the builder already sees it as the active one.
  // An additive load leaves the active scene alone and relies on the creation scene set next.
  if (request.mode == LoadSceneMode::Single) world.SetActiveScene(data);
  world.SetCreationScene(data);
  // The result of Guard is not used: after a failed build the creation scene is still reset, and
  // the scene stays and is announced with whatever was built.
  if (source->build) Guard(device.Log(), [&] { source->build(scene); });
  world.SetCreationScene(nullptr);
  if (request.mode == LoadSceneMode::Single) state.activeSceneChanged.Raise(previousActive, scene);
  state.sceneLoaded.Raise(scene, request.mode);
  if (request.operation) request.operation->Complete();
}

void CarryOutUnload(Device& device, SceneRequest& request) {
  auto& state = State();
  auto& world = World::Of(device);
  SceneData* data = world.FindScene(request.sceneHandle);
  // If the scene went away between the request and now, no event is raised, but the operation
  // still completes.
  if (data && data->loaded) {
    Scene scene = Scene::FromData(data);
    world.UnloadScene(data);
    state.sceneUnloaded.Raise(scene);
  }
  if (request.operation) request.operation->Complete();
}

void CarryOutRequests(Device& device) {
  auto& state = State();
  const auto frame = device.Clock().FrameCount();
  // Requests made while carrying out wait for their own due frame.
  std::vector<SceneRequest> due;
  std::vector<SceneRequest> later;
  // Requests keep their order within both lists. The queue is replaced before anything runs, so a
  // handler that queues another load adds to the new queue and does not disturb the loop below.
  for (auto& r : state.requests) (r.dueFrame <= frame ? due : later).push_back(std::move(r));
  state.requests = std::move(later);
  for (auto& request : due) {
    // Each request has its own Guard, so one that throws does not keep the rest from running.
    Guard(device.Log(), [&] {
      if (request.unload)
        CarryOutUnload(device, request);
      else
        CarryOutLoad(device, request);
    });
  }
}

// With checkFirst an unknown scene is logged during the call and gives null. Without it the
// request is queued regardless, and the error is logged when it falls due.
std::shared_ptr<AsyncOperation> QueueLoad(const std::string& nameOrPath, int buildIndex,
                                          LoadSceneMode mode, int frames, bool checkFirst) {
  Device& device = Device::Current();
  auto& state = State();
  if (checkFirst && !Resolve(device, nameOrPath, buildIndex)) {
    device.Log().Write(LogType::Error, "Scene " + Describe(nameOrPath, buildIndex) +
                                           " cannot be loaded: there is no such scene.");
    return nullptr;
  }
  SceneRequest request;
  request.nameOrPath = nameOrPath;
  request.buildIndex = buildIndex;
  request.mode = mode;
  request.operation = std::make_shared<AsyncOperation>();
  // At least one frame ahead, so a load never happens inside the calling frame. Called in frame 5
  // with frames 3, it is due in frame 8.
  request.dueFrame = device.Clock().FrameCount() + std::max(1, frames);
  // Copied before the move below, which leaves the request's own pointer empty.
  auto op = request.operation;
  state.requests.push_back(std::move(request));
  return op;
}

}  // namespace

Scene SceneManager::GetActiveScene() {
  auto& world = World::Current();
  return Scene::FromData(world.ActiveScene());
}

bool SceneManager::SetActiveScene(Scene scene) {
  auto& world = World::Current();
  SceneData* data = world.FindScene(scene.GetHandle());
  // Unknown, unloaded and survivor scenes are refused with false and leave the active scene as it
  // was.
  if (!data || !data->loaded || data->survivor) return false;
  Scene previous = Scene::FromData(world.ActiveScene());
  world.SetActiveScene(data);
  // Choosing the scene that is already active succeeds without raising the event.
  if (!(previous == scene)) State().activeSceneChanged.Raise(previous, scene);
  return true;
}

int SceneManager::SceneCount() { return static_cast<int>(World::Current().LoadedScenes().size()); }

Scene SceneManager::GetSceneAt(int index) {
  // The index counts loaded scenes and is unrelated to the build index.
  auto scenes = World::Current().LoadedScenes();
  if (index < 0 || index >= static_cast<int>(scenes.size()))
    throw System::ArgumentException("The scene index is out of range.", "index");
  return Scene::FromData(scenes[static_cast<std::size_t>(index)]);
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  for (SceneData* s : World::Current().LoadedScenes())
    if (s->name == name) return Scene::FromData(s);
  return {};
}

Scene SceneManager::GetSceneByPath(const std::string& path) {
  for (SceneData* s : World::Current().LoadedScenes())
    if (s->path == path) return Scene::FromData(s);
  return {};
}

// Unlike a load, this makes the scene during the call, raises no event and leaves the active scene
// unchanged here. Names must be unique among the loaded scenes.
Scene SceneManager::CreateScene(const std::string& name) {
  for (SceneData* s : World::Current().LoadedScenes())
    if (s->name == name)
      throw System::ArgumentException("A scene named '" + name + "' is already loaded.", "name");
  return Scene::FromData(World::Current().NewScene(name, "", -1));
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder,
                                 const std::string& path) {
  auto& state = State();
  for (auto& r : state.registered)
    if (r.name == name) {
      // Registering a name again replaces the entry in place, so its build index and those of the
      // later entries stay the same.
      r.builder = std::move(builder);
      r.path = path;
      return;
    }
  state.registered.push_back({name, path, std::move(builder)});
}

bool SceneManager::CanLoad(const std::string& nameOrPath) {
  // An empty string falls through to build index -1 and so gives false.
  return Resolve(Device::Current(), nameOrPath, -1).has_value();
}

void SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
  // The operation is dropped, so the caller learns of an unknown scene only from the log, at the
  // start of the next frame.
  QueueLoad(nameOrPath, -1, mode, 1, false);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  QueueLoad({}, buildIndex, mode, 1, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath,
                                                             LoadSceneMode mode) {
  // The frame count is read now; a later SetLoadFrames does not move requests already queued.
  return QueueLoad(nameOrPath, -1, mode, State().loadFrames, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return QueueLoad({}, buildIndex, mode, State().loadFrames, true);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto& world = World::Current();
  SceneData* data = world.FindScene(scene.GetHandle());
  if (!data || !data->loaded || data->survivor) return nullptr;
  auto& state = State();
  SceneRequest request;
  request.unload = true;
  request.sceneHandle = data->handle;
  request.operation = std::make_shared<AsyncOperation>();
  // An unload is due in the next frame, whatever SetLoadFrames was given.
  request.dueFrame = Device::Current().Clock().FrameCount() + 1;
  auto op = request.operation;
  state.requests.push_back(std::move(request));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& nameOrPath) {
  Scene scene = GetSceneByName(nameOrPath);
  // A name wins over a path. If neither matches, the empty scene makes the other overload return
  // null.
  if (!scene.IsValid()) scene = GetSceneByPath(nameOrPath);
  return UnloadSceneAsync(scene);
}

void SceneManager::SetLoadFrames(int frames) { State().loadFrames = std::max(1, frames); }
int SceneManager::LoadFrames() { return State().loadFrames; }

void SceneManager::MoveSceneObjectToScene(SceneObject* object, Scene scene) {
  if (!object || !object->IsAlive()) throw System::ArgumentNullException("object");
  // Uses the world of the object's own device, which need not be the current one.
  auto& world = World::Of(object->OwnerDevice());
  SceneData* data = world.FindScene(scene.GetHandle());
  if (!data || !data->loaded)
    throw System::ArgumentException("The scene is not loaded.", "scene");
  world.MoveRootToScene(object, data);
}

// The events belong to the current device's state, so a handler subscribed on one device hears
// nothing from another.
System::Event<Scene, LoadSceneMode>& SceneManager::SceneLoaded() { return State().sceneLoaded; }
System::Event<Scene>& SceneManager::SceneUnloaded() { return State().sceneUnloaded; }
System::Event<Scene, Scene>& SceneManager::ActiveSceneChanged() {
  return State().activeSceneChanged;
}

// --- look-ups --------------------------------------------------------------

void ForEachSceneObject(bool includeInactive, const std::function<bool(SceneObject*)>& f) {
  World::Current().ForEachObject(includeInactive, f);
}

std::vector<Handle<SceneObject>> FindAllSceneObjects(bool includeInactive) {
  std::vector<Handle<SceneObject>> out;
  ForEachSceneObject(includeInactive, [&](SceneObject* o) {
    out.emplace_back(o);
    // True keeps the walk going, so the list takes in every object visited.
    return true;
  });
  return out;
}

}  // namespace Eng
