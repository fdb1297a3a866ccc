/*
 * Warms data assets at most once and places an object, or a cube wearing a material, just in front
 * of the main camera. The material path keeps its cube's renderer in a slot of the current device:
 * the first call makes the cube, later calls move it and swap its material, and EndPrecache
 * destroys it.
 */
#include "engine/assets/precacher.h"

#include "engine/engine_util.h"
#include "engine/geometry/mesh_helper.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/device/device.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/scene/transform.h"

namespace Quarn {

Eng::Routine PrecachableDataAsset::Precache() {
  // The flag is set before the routine has run a single step, so a second call made while the
  // warm-up is still going also gets an empty routine.
  if (_isPrecached) return Eng::Routine();
  _isPrecached = true;
  return _precache();
}

Eng::Routine PrecachableDataAsset::_precache() { co_return; }

void Precacher::PrecacheThisFrame(Eng::SceneObject* instance) {
  if (!Eng::IsAlive(instance)) return;
  auto* camera = Eng::Camera::Main();
  if (!camera) return;
  instance->TransformPtr()->SetPosition(camera->ViewportToWorldPoint(Eng::Vector3(0.5f, 0.5f, 0.01f)));
}

namespace {

// The warm-up cube's renderer (one per device).
struct PrecacherState {
  Eng::Handle<Eng::MeshRenderer> meshRenderer;
};

PrecacherState& State() { return Eng::Device::Current().Slot<PrecacherState>(); }

void CreateCube() {
  auto& state = State();
  if (state.meshRenderer) return;
  auto cube = Eng::SceneObject::Create();
  Eng::Handle<Eng::MeshFilter> filter;
  Engine::EngineUtil::AddMeshFilterAndMesh(*cube, filter, state.meshRenderer);
  filter->SetSharedMesh(Engine::MeshUtil::CreateCube(1));
  cube->SetActive(true);
}

}  // namespace

void Precacher::PrecacheThisFrame(const Eng::Handle<Eng::Material>& material) {
  auto* camera = Eng::Camera::Main();
  // Tested before CreateCube, so that a call without a camera leaves no stray cube behind.
  if (!camera) return;
  CreateCube();
  auto& renderer = State().meshRenderer;
  renderer->Owner()->TransformPtr()->SetPosition(camera->ViewportToWorldPoint(Eng::Vector3(0.5f, 0.5f, 0.01f)));
  renderer->SetSharedMaterial(material);
}

void Precacher::EndPrecache() {
  auto& renderer = State().meshRenderer;
  if (renderer) Engine::EngineUtil::DestroyWithSceneObject(renderer);
}

Eng::Handle<Eng::MeshRenderer> Precacher::WarmUpRenderer() { return State().meshRenderer; }

}  // namespace Quarn
