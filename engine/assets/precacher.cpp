#include "engine/assets/precacher.h"

#include "engine/engine_util.h"
#include "engine/geometry/mesh_helper.h"
#include "platform/engine/camera.h"
#include "platform/engine/device.h"
#include "platform/engine/mesh.h"
#include "platform/engine/transform.h"

namespace Quarn {

::Engine::Routine PrecachableDataAsset::Precache() {
  if (_isPrecached) return ::Engine::Routine();
  _isPrecached = true;
  return _precache();
}

::Engine::Routine PrecachableDataAsset::_precache() { co_return; }

void Precacher::PrecacheThisFrame(::Engine::SceneObject* instance) {
  if (!::Engine::IsAlive(instance)) return;
  auto* camera = ::Engine::Camera::Main();
  if (!camera) return;
  instance->TransformPtr()->SetPosition(camera->ViewportToWorldPoint(::Engine::Vector3(0.5f, 0.5f, 0.01f)));
}

namespace {

// The warm-up cube's renderer (one per device).
struct PrecacherState {
  ::Engine::Handle<::Engine::MeshRenderer> meshRenderer;
};

PrecacherState& State() { return ::Engine::Device::Current().Slot<PrecacherState>(); }

void CreateCube() {
  auto& state = State();
  if (state.meshRenderer) return;
  auto cube = ::Engine::SceneObject::Create();
  ::Engine::Handle<::Engine::MeshFilter> filter;
  Engine::EngineUtil::AddMeshFilterAndMesh(*cube, filter, state.meshRenderer);
  filter->SetSharedMesh(Engine::MeshUtil::CreateCube(1));
  cube->SetActive(true);
}

}  // namespace

void Precacher::PrecacheThisFrame(const ::Engine::Handle<::Engine::Material>& material) {
  auto* camera = ::Engine::Camera::Main();
  if (!camera) return;
  CreateCube();
  auto& renderer = State().meshRenderer;
  renderer->Owner()->TransformPtr()->SetPosition(camera->ViewportToWorldPoint(::Engine::Vector3(0.5f, 0.5f, 0.01f)));
  renderer->SetSharedMaterial(material);
}

void Precacher::EndPrecache() {
  auto& renderer = State().meshRenderer;
  if (renderer) Engine::EngineUtil::DestroyWithSceneObject(renderer);
}

::Engine::Handle<::Engine::MeshRenderer> Precacher::WarmUpRenderer() { return State().meshRenderer; }

}  // namespace Quarn
