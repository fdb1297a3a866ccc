#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/scene/scene.h"

namespace Eng {

namespace {
// The bodies with pending moves, applied once per fixed step after the
// fixed updates.
struct PendingMoves {
  bool hooked = false;
  std::vector<Handle<Rigidbody2D>> bodies;
};

PendingMoves& Moves() {
  Device& device = Device::Current();
  auto& moves = device.Slot<PendingMoves>();
  if (!moves.hooked) {
    moves.hooked = true;
    device.AddPhaseHook(
        FramePhase::FixedSteps,
        [](Device& d) {
          auto& pending = d.Slot<PendingMoves>();
          auto bodies = std::move(pending.bodies);
          pending.bodies.clear();
          for (auto& body : bodies)
            if (body) body->ApplyPendingMoves();
        },
        Device::kEngineLast);
  }
  return moves;
}
}  // namespace

Vector2 Rigidbody2D::Position() const {
  const Vector3 p = GetTransform()->Position();
  return {p.x, p.y};
}

float Rigidbody2D::Rotation() const { return GetTransform()->Rotation().EulerAngles().z; }

void Rigidbody2D::MovePosition(Vector2 position) {
  _pendingPosition = position;
  Queue();
}

void Rigidbody2D::MoveRotation(float angle) {
  _pendingRotation = angle;
  Queue();
}

void Rigidbody2D::MoveRotation(Quaternion rotation) { MoveRotation(rotation.EulerAngles().z); }

void Rigidbody2D::Queue() {
  auto& moves = Moves();
  for (auto& body : moves.bodies)
    if (body.Get() == this) return;
  moves.bodies.emplace_back(this);
}

void Rigidbody2D::ApplyPendingMoves() {
  auto transform = GetTransform();
  if (_pendingPosition) {
    const Vector3 p = transform->Position();
    transform->SetPosition(Vector3(_pendingPosition->x, _pendingPosition->y, p.z));
  }
  if (_pendingRotation) transform->SetRotation(Quaternion::Euler(0.0f, 0.0f, *_pendingRotation));
  _pendingPosition.reset();
  _pendingRotation.reset();
}

}  // namespace Eng
