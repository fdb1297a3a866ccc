// The bodies' physics step: velocities, gravity and drag per body type, and
// the contacts of the stand-in (pushed out, no bounce, a moved body pushes
// without being pushed back). Fixed steps of 0.02 s, one per frame.
#include <gtest/gtest.h>

#include "platform/engine/physics/effectors_2d.h"
#include "platform/engine/physics/layer_collisions_2d.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

class Rigidbody2DStepTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};

  Handle<Rigidbody2D> Circle(const char* name, Vector2 at, float radius = 0.5f) {
    auto o = SceneObject::Create(name);
    o->GetTransform()->SetPosition({at.x, at.y, 3});
    o->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return o->AddComponent<Rigidbody2D>();
  }
  Handle<BoxCollider2D> Wall(Vector2 at, Vector2 size) {
    auto o = SceneObject::Create("Wall");
    o->GetTransform()->SetPosition({at.x, at.y, 0});
    auto box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    return box;
  }
  static float X(const Handle<Rigidbody2D>& b) { return b->Position().x; }
};

TEST_F(Rigidbody2DStepTest, EachBodyTypeMovesByItsOwnRule) {
  Physics2D::SetGravity({0, -10});
  struct Case {
    const char* name;
    RigidbodyType2D type;
    bool simulated;
    float gravityScale, drag;
    Vector2 velocity;
    Vector2 after10;  // position after ten steps (0.2 s) from the origin
  };
  // Dynamic: v += g * scale * dt, v /= 1 + drag * dt, x += v * dt.
  const Case cases[] = {
      {"dynamic, no gravity", RigidbodyType2D::Dynamic, true, 0, 0, {5, 0}, {1, 0}},
      {"dynamic, falling", RigidbodyType2D::Dynamic, true, 1, 0, {0, 0}, {0, -0.22f}},
      {"kinematic ignores gravity", RigidbodyType2D::Kinematic, true, 1, 0, {0, 2}, {0, 0.4f}},
      {"static never moves", RigidbodyType2D::Static, true, 1, 0, {3, 3}, {0, 0}},
      {"not simulated", RigidbodyType2D::Dynamic, false, 1, 0, {3, 3}, {0, 0}},
  };
  std::vector<Handle<Rigidbody2D>> bodies;
  for (const auto& c : cases) {
    auto o = SceneObject::Create(c.name);  // no collider: nothing to touch
    auto b = o->AddComponent<Rigidbody2D>();
    b->SetBodyType(c.type);
    b->SetSimulated(c.simulated);
    b->SetGravityScale(c.gravityScale);
    b->SetLinearDrag(c.drag);
    b->SetVelocity(c.velocity);
    bodies.push_back(b);
  }
  device.StepFrames(10);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_NEAR(bodies[i]->Position().x, cases[i].after10.x, 1e-4f) << cases[i].name;
    EXPECT_NEAR(bodies[i]->Position().y, cases[i].after10.y, 1e-4f) << cases[i].name;
  }

  // Drag: each step divides the velocity by 1 + drag * dt.
  auto dragged = SceneObject::Create("Dragged")->AddComponent<Rigidbody2D>();
  dragged->SetGravityScale(0);
  dragged->SetLinearDrag(5);
  dragged->SetVelocity({11, 0});
  device.StepFrame();
  EXPECT_FLOAT_EQ(dragged->Velocity().x, 10.0f);
  EXPECT_FLOAT_EQ(dragged->Position().x, 0.2f);
}

TEST_F(Rigidbody2DStepTest, ARelativeForceTurnsWithTheBodyAndActsForOneStep) {
  auto body = SceneObject::Create("Pushed")->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetMass(2);
  body->GetTransform()->SetRotation(Quaternion::Euler(0, 0, 90));
  body->AddRelativeForce({-1, 0});
  body->AddRelativeForce({-1, 0});
  EXPECT_NEAR(body->PendingForce().y, -2.0f, 1e-6f) << "turned a quarter: along -y";
  device.StepFrame();
  // One step of 0.02 s: v = force / mass x dt, then cleared.
  EXPECT_NEAR(body->Velocity().y, -0.02f, 1e-6f);
  EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
  EXPECT_TRUE(body->PendingForce() == Vector2());
  device.StepFrame();
  EXPECT_NEAR(body->Velocity().y, -0.02f, 1e-6f) << "no force in the next step";
  // A kinematic body ignores forces.
  body->SetIsKinematic(true);
  body->AddRelativeForce({0, 10});
  device.StepFrame();
  EXPECT_NEAR(body->Velocity().y, -0.02f, 1e-6f);
}

TEST_F(Rigidbody2DStepTest, ImpulsesActAtOnceTorquesTurnTheBodyAndAngularDragSlowsIt) {
  struct Case {
    const char* name;
    float torque;
    ForceMode2D mode;
    float angularDrag;
    float angularVelocity;  // degrees a second after one 0.02 s step
    float angle;            // degrees after it
  };
  // Mass 2: an impulse of 1 is 0.5 rad/s = 28.6478901 deg/s; a force of 10
  // over 0.02 s is 0.1 rad/s = 5.72957802 deg/s; the drag divides by
  // 1 + drag x dt before the turn.
  const Case cases[] = {
      {"torque impulse", 1.0f, ForceMode2D::Impulse, 0.0f, 28.6478901f, 0.572957802f},
      {"torque impulse with drag 1", 1.0f, ForceMode2D::Impulse, 1.0f, 28.0861668f, 0.561723336f},
      {"torque force", 10.0f, ForceMode2D::Force, 0.0f, 5.72957802f, 0.11459156f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto body = SceneObject::Create(c.name)->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetMass(2);
    body->SetAngularDrag(c.angularDrag);
    body->AddTorque(c.torque, c.mode);
    device.StepFrame();
    EXPECT_NEAR(body->AngularVelocity(), c.angularVelocity, 1e-4f);
    EXPECT_NEAR(body->Rotation(), c.angle, 1e-5f);
  }
  // A linear impulse changes the velocity before any step; a kinematic body
  // takes none.
  auto pushed = SceneObject::Create("Pushed")->AddComponent<Rigidbody2D>();
  pushed->SetMass(2);
  pushed->AddForce({4, -2}, ForceMode2D::Impulse);
  EXPECT_TRUE(pushed->Velocity() == Vector2(2, -1));
  auto kinematic = SceneObject::Create("Kinematic")->AddComponent<Rigidbody2D>();
  kinematic->SetIsKinematic(true);
  kinematic->AddForce({4, 0}, ForceMode2D::Impulse);
  kinematic->AddTorque(1, ForceMode2D::Impulse);
  EXPECT_TRUE(kinematic->Velocity() == Vector2());
  EXPECT_EQ(kinematic->AngularVelocity(), 0.0f);
}

TEST_F(Rigidbody2DStepTest, ABodysContactsAreWhatItsCollidersOverlapOrTouchAfterTheLastStep) {
  Physics2D::SetGravity({0, 0});
  auto a = Circle("A", {0, 0});
  auto b = Circle("B", {0.8f, 0});
  auto far = Circle("Far", {5, 0});
  Wall({-0.7f, 0}, {0.6f, 1});  // its face at x = -0.4: into A by 0.1
  EXPECT_EQ(a->ContactCount(), 0) << "before any step";
  device.StepFrame();
  EXPECT_EQ(a->ContactCount(), 2) << "B and the wall";
  EXPECT_EQ(b->ContactCount(), 1);
  EXPECT_EQ(far->ContactCount(), 0);
  // Pushed apart, they still touch.
  device.StepFrame();
  EXPECT_EQ(a->ContactCount(), 2);
  EXPECT_EQ(b->ContactCount(), 1);
  // B taken away: A touches the wall only.
  b->GetTransform()->SetPosition({3, 0, 3});
  device.StepFrame();
  EXPECT_EQ(a->ContactCount(), 1);
  EXPECT_EQ(b->ContactCount(), 0);
}

TEST_F(Rigidbody2DStepTest, ADynamicBodyStopsAtAWallWithoutBouncing) {
  auto ball = Circle("Ball", {0, 0});
  ball->SetVelocity({10, 1});
  Wall({3, 0}, {1, 10});  // its face at x = 2.5
  device.StepFrames(20);
  EXPECT_NEAR(X(ball), 2.0f, 1e-5f) << "the circle rests on the face";
  EXPECT_FLOAT_EQ(ball->Velocity().x, 0.0f) << "the velocity into the wall is removed";
  EXPECT_FLOAT_EQ(ball->Velocity().y, 1.0f) << "the velocity along it is kept";
  EXPECT_FLOAT_EQ(ball->GetTransform()->Position().z, 3.0f);
}

TEST_F(Rigidbody2DStepTest, FastBodiesAndLongMovesDoNotPassThroughWhatTheyMeet) {
  // 3 units a step against a wall 0.2 wide, and a move of 3 across a bead.
  auto ball = Circle("Ball", {0, 0});
  ball->SetVelocity({150, 0});
  Wall({2, 0}, {0.2f, 4});
  auto pusher = Circle("Pusher", {0, 5});
  auto bead = Circle("Bead", {1.5f, 5});
  pusher->MovePosition({3, 5});
  device.StepFrame();
  EXPECT_NEAR(X(ball), 1.4f, 1e-4f) << "stopped on the wall's face";
  EXPECT_FLOAT_EQ(ball->Velocity().x, 0.0f);
  EXPECT_NEAR(X(pusher), 3.0f, 1e-5f);
  EXPECT_NEAR(X(bead), 4.0f, 1e-4f) << "pushed ahead, not jumped over";
}

TEST_F(Rigidbody2DStepTest, TwoDynamicBodiesShareTheirPushAndMomentum) {
  auto a = Circle("A", {0, 0});
  auto b = Circle("B", {1.5f, 0});
  b->SetMass(3);
  a->SetVelocity({10, 0});  // 0.2 a step: overlapping after three steps
  device.StepFrames(3);
  // Overlap 0.1 split by inverse mass (3 : 1); the approach removed with
  // momentum kept (10 = 4 x 2.5).
  EXPECT_NEAR(X(a), 0.6f - 0.075f, 1e-5f);
  EXPECT_NEAR(X(b), 1.5f + 0.025f, 1e-5f);
  EXPECT_NEAR(a->Velocity().x, 2.5f, 1e-5f);
  EXPECT_NEAR(b->Velocity().x, 2.5f, 1e-5f);
}

TEST_F(Rigidbody2DStepTest, AMovedBodyPushesTheRowInItsWayAndIsNotPushedBack) {
  // Five beads side by side (touching is no contact); the first is moved 0.3
  // into the second.
  std::vector<Handle<Rigidbody2D>> beads;
  for (int i = 0; i < 5; ++i) beads.push_back(Circle("Bead", {static_cast<float>(i), 0}));
  device.StepFrame();
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(X(beads[i]), static_cast<float>(i)) << i;

  beads[0]->MovePosition({0.3f, 0});
  device.StepFrame();
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(X(beads[i]), i + 0.3f, 1e-5f) << i;
  for (auto& b : beads) EXPECT_FLOAT_EQ(b->Velocity().x, 0.0f) << "positions only";

  // A kinematic body moves by its velocity and pushes as well.
  beads[4]->SetIsKinematic(true);
  beads[4]->SetVelocity({-5, 0});  // 0.1 a step, into bead 3
  device.StepFrame();
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(X(beads[i]), i + 0.2f, 1e-5f) << i << ": bead 0 is not moved this step, so it gives way";
}

TEST_F(Rigidbody2DStepTest, TriggersNonSimulatedBodiesAndDisabledCollidersDoNotCollide) {
  auto ball = Circle("Ball", {0, 0});
  ball->SetVelocity({10, 0});
  Wall({1, 0}, {0.5f, 4})->SetIsTrigger(true);
  auto ghost = Circle("Ghost", {2, 0});
  ghost->SetSimulated(false);
  auto off = Wall({3, 0}, {0.5f, 4});
  off->SetEnabled(false);
  device.StepFrames(20);
  EXPECT_NEAR(X(ball), 4.0f, 1e-4f);
  EXPECT_FLOAT_EQ(X(ghost), 2.0f);
}

TEST_F(Rigidbody2DStepTest, LayersSetToPassThroughEachOtherDoSoAndTheOthersStillCollide) {
  LayerCollisions2D::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(LayerCollisions2D::GetIgnoreLayerCollision(9, 8)) << "both ways";
  EXPECT_FALSE(LayerCollisions2D::GetIgnoreLayerCollision(8, 0));
  // A wall on layer 8 from x 1.5 to 2.5; balls of radius 0.5 at 5 a second.
  Wall({2, 0}, {1, 4})->Owner()->SetLayer(8);
  auto passing = Circle("Passing", {0, 0});
  passing->Owner()->SetLayer(9);
  auto held = Circle("Held", {0, 10});
  Wall({2, 10}, {1, 4})->Owner()->SetLayer(8);
  for (auto& ball : {passing, held}) ball->SetVelocity({5, 0});
  device.StepFrames(50);
  EXPECT_NEAR(X(passing), 5.0f, 1e-4f) << "1 s at 5 a second, through the wall";
  EXPECT_EQ(passing->ContactCount(), 0);
  EXPECT_NEAR(X(held), 1.0f, 1e-4f) << "stopped against the wall's face at 1.5";
  // Set back, the pair collides again.
  LayerCollisions2D::IgnoreLayerCollision(9, 8, false);
  EXPECT_FALSE(LayerCollisions2D::GetIgnoreLayerCollision(8, 9));
  EXPECT_THROW(LayerCollisions2D::IgnoreLayerCollision(32, 0), System::ArgumentException);
}

TEST_F(Rigidbody2DStepTest, AConstantForcePullsItsBodyOntoABeltThatCarriesItAlongX) {
  // The belt's top at y 0.5; a ball of radius 0.5 resting on it, pulled down
  // by its own force (the world has no gravity).
  auto belt = Wall({0, 0}, {40, 1});
  auto effector = belt->Owner()->AddComponent<SurfaceEffector2D>();
  effector->SetSpeed(-2);
  auto ball = Circle("Ball", {0, 1});
  ball->Owner()->AddComponent<ConstantForce2D>()->SetForce({0, -10});
  auto free = Circle("Free", {0, 5});
  free->Owner()->AddComponent<ConstantForce2D>()->SetForce({3, 0});
  // Step 1: the force (v.y = -10 x 0.02) pushes the ball into the belt,
  // which pushes it back and takes the approach: it touches the belt from
  // then on. Steps 2 to 51 carry it at 2 a second: 1 s, 2 units.
  device.StepFrame();
  EXPECT_NEAR(X(ball), 0.0f, 1e-6f) << "no contact before the first step";
  EXPECT_EQ(ball->ContactCount(), 1);
  device.StepFrames(50);
  EXPECT_NEAR(X(ball), -2.0f, 1e-4f);
  EXPECT_NEAR(ball->Position().y, 1.0f, 1e-3f) << "held on the belt";
  EXPECT_NEAR(ball->Velocity().x, -2.0f, 1e-6f);
  // Free: v.x += 3 x 0.02 a step, 51 steps: 3.06 a second; it travelled
  // 0.06 x 0.02 x (1 + 2 + ... + 51) = 1.5912.
  EXPECT_NEAR(free->Velocity().x, 3.06f, 1e-4f);
  EXPECT_NEAR(X(free), 1.5912f, 1e-3f);
  // A disabled belt no longer carries; the ball keeps its last velocity.
  effector->SetEnabled(false);
  device.StepFrame();
  EXPECT_NEAR(X(ball), -2.04f, 1e-4f);
  ball->SetVelocity({0, 0});
  device.StepFrames(5);
  EXPECT_NEAR(X(ball), -2.04f, 1e-4f) << "nothing carries it";
}

}  // namespace
}  // namespace Eng
