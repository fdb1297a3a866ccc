#include "platform/engine/physics/rigidbody_2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/effectors_2d.h"
#include "platform/engine/physics/layer_collisions_2d.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Eng {

namespace {

// The device's bodies (by instance id, so in creation order), the world's
// gravity, and the hook that steps them once per fixed step after the
// fixed updates.
struct PhysicsWorld2D {
  bool hooked = false;
  Vector2 gravity;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Handle<Rigidbody2D>> moved;  // pending moves, in the order asked
  // What each body's colliders overlapped in the last step.
  std::map<const Rigidbody2D*, std::vector<const Collider2D*>> contacts;
  // Per layer, the layers its colliders pass through (bit per layer).
  std::uint32_t ignored[32] = {};
};

PhysicsWorld2D& World2D() {
  Device& device = Device::Current();
  auto& world = device.Slot<PhysicsWorld2D>();
  if (!world.hooked) {
    world.hooked = true;
    for (const auto& [a, b] : Content::IgnoredLayerCollisions()) {
      world.ignored[a] |= 1u << b;
      world.ignored[b] |= 1u << a;
    }
    device.AddPhaseHook(
        FramePhase::FixedSteps,
        [](Device& d) { Physics2D::Simulate(static_cast<float>(d.Clock().FixedDeltaTime())); },
        Device::kEngineLast);
  }
  return world;
}

constexpr int kContactPasses = 20;
constexpr int kMaxSubSteps = 64;
// Overlaps up to this depth count as touching (float noise between bodies
// placed side by side).
constexpr float kContactSlop = 1e-5f;

bool TakesPart(const Rigidbody2D* body) {
  return body->IsAlive() && body->Simulated() && body->Owner()->ActiveInHierarchy();
}

// One collider in the contact pass: its world shape (circle, or box) and
// its body (none: static). The shape is worked out again only when its
// transform's world values may have changed since (its world stamp).
struct Participant {
  Collider2D* collider = nullptr;
  Rigidbody2D* body = nullptr;
  const Transform* transform = nullptr;
  std::uint64_t stamp = 0;
  bool shaped = false;
  int layer = 0;
  bool circle = false;
  Vector2 min, max;  // box
  Vector2 center;    // circle
  float radius = 0.0f;
};

void Refresh(Participant& p) {
  if (p.shaped && p.transform->WorldStamp() == p.stamp) return;
  p.shaped = true;
  p.stamp = p.transform->WorldStamp();
  const auto shape = p.collider->GetWorldShape();
  p.circle = shape.circle;
  if (shape.circle) {
    p.center = shape.center;
    p.radius = shape.radius;
    return;
  }
  const Bounds b = detail::ShapeBounds(shape, p.transform->Position());
  p.min = Vector2(b.Min().x, b.Min().y);
  p.max = Vector2(b.Max().x, b.Max().y);
}

// Whether a and b are so far apart on x or y that no overlap (widened by
// `reach` on each side) can be found between them: their boxes are apart by
// more than that and more than any rounding of the exact tests could close.
bool Apart(const Participant& a, const Participant& b, float reach) {
  // (A circle's box is taken with its radius's size: a negative radius
  // still overlaps a box around its centre.)
  auto low = [](const Participant& p, int axis) {
    return p.circle ? (axis ? p.center.y : p.center.x) - std::fabs(p.radius) : (axis ? p.min.y : p.min.x);
  };
  auto high = [](const Participant& p, int axis) {
    return p.circle ? (axis ? p.center.y : p.center.x) + std::fabs(p.radius) : (axis ? p.max.y : p.max.x);
  };
  for (int axis = 0; axis < 2; ++axis) {
    const float aLow = low(a, axis), aHigh = high(a, axis), bLow = low(b, axis), bHigh = high(b, axis);
    const float size = std::fabs(aLow) + std::fabs(aHigh) + std::fabs(bLow) + std::fabs(bHigh);
    const float margin = 2.0f * reach + 1e-4f + size * 1e-5f;
    if (bLow - aHigh > margin || aLow - bHigh > margin) return true;
  }
  return false;
}

// The overlap of a and b: depth and the normal pointing from a to b.
bool Overlap(const Participant& a, const Participant& b, Vector2& normal, float& depth) {
  if (a.circle && b.circle) {
    const Vector2 d = b.center - a.center;
    const float distance = d.Magnitude();
    depth = a.radius + b.radius - distance;
    if (depth <= 0.0f) return false;
    normal = distance > 0.0f ? d / distance : Vector2(1.0f, 0.0f);
    return true;
  }
  if (!a.circle && !b.circle) {
    const float dx = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float dy = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    if (dx <= 0.0f || dy <= 0.0f) return false;
    const Vector2 ca = (a.min + a.max) * 0.5f;
    const Vector2 cb = (b.min + b.max) * 0.5f;
    if (dx <= dy) {
      depth = dx;
      normal = Vector2(cb.x >= ca.x ? 1.0f : -1.0f, 0.0f);
    } else {
      depth = dy;
      normal = Vector2(0.0f, cb.y >= ca.y ? 1.0f : -1.0f);
    }
    return true;
  }
  // A circle and a box: measured from the circle, then turned to a -> b.
  const Participant& circle = a.circle ? a : b;
  const Participant& box = a.circle ? b : a;
  const Vector2 c = circle.center;
  const Vector2 q(std::clamp(c.x, box.min.x, box.max.x), std::clamp(c.y, box.min.y, box.max.y));
  Vector2 towardBox;
  if (q.x == c.x && q.y == c.y) {
    // The centre inside the box: out through the nearest face.
    const float left = c.x - box.min.x, right = box.max.x - c.x;
    const float down = c.y - box.min.y, up = box.max.y - c.y;
    const float nearest = std::min(std::min(left, right), std::min(down, up));
    if (nearest == left) towardBox = Vector2(1.0f, 0.0f);
    else if (nearest == right) towardBox = Vector2(-1.0f, 0.0f);
    else if (nearest == down) towardBox = Vector2(0.0f, 1.0f);
    else towardBox = Vector2(0.0f, -1.0f);
    depth = circle.radius + nearest;
  } else {
    const Vector2 d = q - c;
    const float distance = d.Magnitude();
    depth = circle.radius - distance;
    if (depth <= 0.0f) return false;
    towardBox = d / distance;
  }
  normal = a.circle ? towardBox : -towardBox;
  return true;
}

void Shift(Rigidbody2D* body, Vector2 by) {
  auto* t = body->Owner()->TransformPtr();
  const Vector3 p = t->Position();
  t->SetPosition(Vector3(p.x + by.x, p.y + by.y, p.z));
}

void NoteContact(PhysicsWorld2D& world, const Rigidbody2D* body, const Collider2D* other) {
  if (!body) return;
  auto& list = world.contacts[body];
  if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
}

// Colliders closer than this count as touching.
constexpr float kTouching = 1e-4f;

// Whether a and b overlap or touch.
bool Touching(Participant a, Participant b) {
  for (Participant* p : {&a, &b}) {
    p->radius += kTouching;
    p->min = p->min - Vector2(kTouching, kTouching);
    p->max = p->max + Vector2(kTouching, kTouching);
  }
  Vector2 n;
  float depth = 0.0f;
  return Overlap(a, b, n, depth);
}

bool Ignored(const PhysicsWorld2D& world, const Participant& a, const Participant& b) {
  return (world.ignored[a.layer] >> b.layer & 1u) != 0;
}

// What each body's colliders overlap or touch once the step is done.
void NoteContacts(PhysicsWorld2D& world, std::vector<Participant>& parts) {
  world.contacts.clear();
  for (auto& p : parts) Refresh(p);
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      const Participant& a = parts[i];
      const Participant& b = parts[j];
      if (a.body == b.body || Ignored(world, a, b) || Apart(a, b, kTouching) || !Touching(a, b)) continue;
      NoteContact(world, a.body, b.collider);
      NoteContact(world, b.body, a.collider);
    }
}

template <class Weight>
void Resolve(const PhysicsWorld2D& world, std::vector<Participant>& parts, const Weight& weight,
             std::vector<const Rigidbody2D*>& frozen) {
  for (int pass = 0; pass < kContactPasses; ++pass) {
    bool resolved = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        Participant& a = parts[i];
        Participant& b = parts[j];
        if (a.body == b.body || Ignored(world, a, b)) continue;
        const float wa = weight(a.body), wb = weight(b.body);
        if (wa + wb <= 0.0f) continue;
        Refresh(a);
        Refresh(b);
        if (Apart(a, b, 0.0f)) continue;
        Vector2 n;
        float depth = 0.0f;
        if (!Overlap(a, b, n, depth) || depth <= kContactSlop) continue;
        resolved = true;
        const float share = 1.0f / (wa + wb);
        if (wa > 0.0f) Shift(a.body, n * (-depth * wa * share));
        if (wb > 0.0f) Shift(b.body, n * (depth * wb * share));
        const Vector2 va = a.body ? a.body->Velocity() : Vector2();
        const Vector2 vb = b.body ? b.body->Velocity() : Vector2();
        const float approach = Vector2::Dot(vb - va, n);
        if (approach < 0.0f) {
          const float impulse = -approach * share;
          if (wa > 0.0f) a.body->SetVelocity(va - n * (impulse * wa));
          if (wb > 0.0f) b.body->SetVelocity(vb + n * (impulse * wb));
        }
        if (wa == 0.0f) frozen.push_back(b.body);
        if (wb == 0.0f) frozen.push_back(a.body);
      }
    }
    if (!resolved) break;
  }
}

// The speed of the surface effector whose colliders the body touched at the
// end of the last step (the first one in its contact order), if any.
// Only colliders still taking part are looked at (a contact may have gone
// since).
std::optional<float> BeltUnder(const PhysicsWorld2D& world, const Rigidbody2D* body,
                               const std::vector<Collider2D*>& active) {
  const auto found = world.contacts.find(body);
  if (found == world.contacts.end()) return std::nullopt;
  for (const Collider2D* contact : found->second) {
    const auto it = std::find(active.begin(), active.end(), contact);
    if (it == active.end()) continue;
    const Collider2D* collider = *it;
    auto effector = collider->GetComponent<SurfaceEffector2D>();
    if (effector && effector->IsActiveAndEnabled()) return effector->Speed();
  }
  return std::nullopt;
}

}  // namespace

// --- the body -----------------------------------------------------------------------

void Rigidbody2D::Awake() {
  auto& list = World2D().bodies;
  auto it = std::lower_bound(list.begin(), list.end(), this, [](Rigidbody2D* a, Rigidbody2D* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
  if (it == list.end() || *it != this) list.insert(it, this);
}

void Rigidbody2D::OnDestroy() {
  auto* world = Device::Current().FindSlot<PhysicsWorld2D>();
  if (!world) return;
  auto& list = world->bodies;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  world->contacts.erase(this);
}

int Rigidbody2D::ContactCount() const {
  auto* world = Device::Current().FindSlot<PhysicsWorld2D>();
  if (!world) return 0;
  const auto found = world->contacts.find(this);
  return found == world->contacts.end() ? 0 : static_cast<int>(found->second.size());
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (mode == ForceMode2D::Force) {
    _pendingForce = _pendingForce + force;
    return;
  }
  if (_bodyType == RigidbodyType2D::Dynamic && _mass > 0.0f) _velocity = _velocity + force / _mass;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (mode == ForceMode2D::Force) {
    _pendingTorque += torque;
    return;
  }
  if (_bodyType == RigidbodyType2D::Dynamic && _mass > 0.0f)
    _angularVelocity += torque / _mass * 57.2957802f;
}

Vector2 Rigidbody2D::Position() const {
  const Vector3 p = GetTransform()->Position();
  return {p.x, p.y};
}

float Rigidbody2D::Rotation() const { return GetTransform()->Rotation().EulerAngles().z; }

void Rigidbody2D::MovePosition(Vector2 position) {
  _pendingPosition = position;
  Queue();
}

void Rigidbody2D::AddRelativeForce(Vector2 force) {
  const double angle = static_cast<double>(Rotation()) * 3.14159265358979323846 / 180.0;
  const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  _pendingForce = _pendingForce + Vector2(force.x * c - force.y * s, force.x * s + force.y * c);
}

void Rigidbody2D::MoveRotation(float angle) {
  _pendingRotation = angle;
  Queue();
}

void Rigidbody2D::MoveRotation(Quaternion rotation) { MoveRotation(rotation.EulerAngles().z); }

void Rigidbody2D::Queue() {
  auto& moved = World2D().moved;
  for (auto& body : moved)
    if (body.Get() == this) return;
  moved.emplace_back(this);
}

bool Rigidbody2D::ApplyPendingMoves() {
  if (!_pendingPosition && !_pendingRotation) return false;
  auto transform = GetTransform();
  if (_pendingPosition) {
    const Vector3 p = transform->Position();
    transform->SetPosition(Vector3(_pendingPosition->x, _pendingPosition->y, p.z));
  }
  if (_pendingRotation) transform->SetRotation(Quaternion::Euler(0.0f, 0.0f, *_pendingRotation));
  _pendingPosition.reset();
  _pendingRotation.reset();
  return true;
}

// --- the step -----------------------------------------------------------------------

Vector2 Physics2D::Gravity() { return World2D().gravity; }
void Physics2D::SetGravity(Vector2 gravity) { World2D().gravity = gravity; }

void LayerCollisions2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
    throw System::ArgumentException("A layer is 0 to 31.");
  auto& world = World2D();
  if (ignore) {
    world.ignored[layer1] |= 1u << layer2;
    world.ignored[layer2] |= 1u << layer1;
  } else {
    world.ignored[layer1] &= ~(1u << layer2);
    world.ignored[layer2] &= ~(1u << layer1);
  }
}

bool LayerCollisions2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (World2D().ignored[layer1] >> layer2 & 1u) != 0;
}

void Physics2D::Simulate(float dt) {
  auto& world = World2D();

  // Moves asked since the last step; a body moved this way is not pushed
  // back by its contacts.
  struct Move {
    Rigidbody2D* body;
    Vector2 from, to;
  };
  std::vector<Move> moves;
  auto moved = std::move(world.moved);
  world.moved.clear();
  for (auto& handle : moved) {
    Rigidbody2D* body = handle.Get();
    if (!body || !TakesPart(body)) continue;
    const Vector2 from = body->Position();
    if (body->ApplyPendingMoves()) moves.push_back({body, from, body->Position()});
  }
  auto wasMoved = [&moves](const Rigidbody2D* body) {
    return std::any_of(moves.begin(), moves.end(), [body](const Move& m) { return m.body == body; });
  };

  // Velocities (gravity and drag once per step), and the bodies they move.
  const std::vector<Collider2D*> active = world.contacts.empty() ? std::vector<Collider2D*>() : ActiveColliders();
  std::vector<Rigidbody2D*> moving;
  const auto bodies = world.bodies;
  for (Rigidbody2D* body : bodies) {
    if (!TakesPart(body) || wasMoved(body)) continue;
    if (body->BodyType() == RigidbodyType2D::Static) continue;
    if (body->BodyType() == RigidbodyType2D::Dynamic) {
      Vector2 v = body->Velocity();
      if (body->Mass() > 0.0f) {
        Vector2 force = body->PendingForce();
        if (auto constant = body->GetComponent<ConstantForce2D>(); constant && constant->IsActiveAndEnabled())
          force = force + constant->Force();
        v = v + force * (dt / body->Mass());
      }
      v = v + world.gravity * (body->GravityScale() * dt);
      v = v / (1.0f + body->LinearDrag() * dt);
      if (const auto belt = BeltUnder(world, body, active)) v.x = *belt;
      body->SetVelocity(v);
      float w = body->AngularVelocity();
      if (body->Mass() > 0.0f) w += body->PendingTorque() * (dt / body->Mass()) * 57.2957802f;
      w = w / (1.0f + body->AngularDrag() * dt);
      body->SetAngularVelocity(w);
      if (w != 0.0f) {
        auto* t = body->Owner()->TransformPtr();
        t->SetRotation(Quaternion::Euler(0.0f, 0.0f, body->Rotation() + w * dt));
      }
    }
    moving.push_back(body);
  }

  for (Rigidbody2D* body : bodies)
    if (body->IsAlive()) body->ClearPendingForce();

  // The colliders of simulated bodies, and the static ones.
  std::vector<Participant> parts;
  for (Collider2D* collider : ActiveColliders()) {
    if (collider->IsTrigger()) continue;
    auto bodyHandle = collider->GetComponentInParent<Rigidbody2D>();
    Rigidbody2D* body = bodyHandle.Get();
    if (body && !TakesPart(body)) continue;
    Participant p;
    p.collider = collider;
    p.body = body;
    p.transform = collider->Owner()->TransformPtr();
    const int layer = collider->Owner()->Layer();
    p.layer = layer >= 0 && layer < 32 ? layer : 0;
    Refresh(p);
    parts.push_back(p);
  }
  // A body that does not give way: static, kinematic, moved this step, or
  // pushed in this sub-step by one that does not give way (so a pushed row
  // moves as one).
  std::vector<const Rigidbody2D*> frozen;
  for (auto& m : moves) frozen.push_back(m.body);
  auto weight = [&frozen](const Rigidbody2D* body) {
    if (!body || body->BodyType() != RigidbodyType2D::Dynamic) return 0.0f;
    if (std::find(frozen.begin(), frozen.end(), body) != frozen.end()) return 0.0f;
    return body->Mass() > 0.0f ? 1.0f / body->Mass() : 0.0f;
  };
  bool anyDynamic = false;
  for (auto& p : parts) anyDynamic = anyDynamic || weight(p.body) > 0.0f;

  // A body travels in sub-steps of at most a quarter of its smallest
  // collider width, so it cannot pass through what it meets.
  auto limit = [&parts](const Rigidbody2D* body) {
    float extent = 0.0f;
    for (auto& p : parts) {
      if (p.body != body) continue;
      const float e = p.circle ? p.radius : std::min(p.max.x - p.min.x, p.max.y - p.min.y) * 0.5f;
      if (e > 0.0f && (extent == 0.0f || e < extent)) extent = e;
    }
    return extent * 0.5f;
  };
  int subSteps = 1;
  if (anyDynamic) {
    auto need = [&subSteps](float travel, float most) {
      if (most > 0.0f && travel > most)
        subSteps = std::max(subSteps, static_cast<int>(std::min(std::ceil(travel / most), 1e6f)));
    };
    for (auto& m : moves) need((m.to - m.from).Magnitude(), limit(m.body));
    for (Rigidbody2D* body : moving) need(body->Velocity().Magnitude() * dt, limit(body));
    subSteps = std::min(subSteps, kMaxSubSteps);
  }

  const float stepTime = dt / static_cast<float>(subSteps);
  for (int step = 1; step <= subSteps; ++step) {
    for (Rigidbody2D* body : moving) {
      const Vector2 v = body->Velocity();
      if (v.x != 0.0f || v.y != 0.0f) Shift(body, v * stepTime);
    }
    if (subSteps > 1) {
      const float t = static_cast<float>(step) / static_cast<float>(subSteps);
      for (auto& m : moves) Shift(m.body, m.from + (m.to - m.from) * t - m.body->Position());
    }
    if (!anyDynamic) continue;
    // Pushed bodies give no way within one sub-step only.
    frozen.resize(moves.size());
    Resolve(world, parts, weight, frozen);
  }
  if (bodies.empty())
    world.contacts.clear();
  else
    NoteContacts(world, parts);
}

}  // namespace Eng
