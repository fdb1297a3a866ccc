/*
 * Tests the transform hierarchy: composing world values, re-parenting, sibling order, path lookup,
 * the changed flag and turning. The last three tests aim at the kept world matrix and lossy scale.
 * They read the values before a change so that something is kept, make the change, then compare
 * with expected numbers or with a product rebuilt from local values, so a missed invalidation
 * shows up as a stale result.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The scope is declared after the device, so it is destroyed before the device it was built from.
class TransformTest : public ::testing::Test {
 protected:
  Device device;
  Device::Scope scope{device};

  Handle<Transform> Make(const std::string& name, Transform* parent = nullptr) {
    auto t = SceneObject::Create(name)->GetTransform();
    // Parents with worldPositionStays false, so a new child keeps its default local values
    // whatever the parent's placement.
    if (parent) t->SetParent(parent, false);
    return t;
  }
  std::vector<std::string> Names(const Transform& t) {
    std::vector<std::string> out;
    for (auto& c : t.GetChildren()) out.push_back(c->Name());
    return out;
  }
};

TEST_F(TransformTest, WorldValuesComposeTheAncestorsTranslationRotationAndScale) {
  auto parent = Make("P");
  parent->SetLocalPosition({1, 2, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 2});
  auto child = Make("C", parent.Get());
  child->SetLocalPosition({1, 0, 0});
  child->SetLocalScale({3, 1, 1});

  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by (1, 2, 0). The
  // lossy scale below is (3, 1, 1) times 2.
  ExpectNear(child->Position(), {1, 4, 0});
  ExpectNear(child->EulerAngles(), {0, 0, 90});
  ExpectNear(child->LossyScale(), {6, 2, 2});
  ExpectNear(child->Right(), {0, 1, 0});
  ExpectNear(parent->InverseTransformPoint({1, 4, 0}), {1, 0, 0});
  ExpectNear(parent->TransformVector({1, 0, 0}), {0, 2, 0});
  ExpectNear(parent->TransformDirection({1, 0, 0}), {0, 1, 0});
  ExpectNear(child->LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), {1, 4, 0});
  ExpectNear(child->WorldToLocalMatrix().MultiplyPoint3x4({1, 4, 0}), {0, 0, 0});

  child->SetPosition({-1, 2, 5});
  // (-1, 2, 5) less the parent's (1, 2, 0) is (-2, 0, 5); turned back by 90 degrees that is (0, 2,
  // 5), and halved (0, 1, 2.5).
  ExpectNear(child->LocalPosition(), {0, 1, 2.5f});
  child->SetRotation(Quaternion::Identity());
  // Cancelling the parent's 90 degrees takes -90, which reads back as 270 because Euler angles are
  // given in [0, 360).
  ExpectNear(child->LocalEulerAngles(), {0, 0, 270});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldValuesOrTheLocalOnesOnRequest) {
  auto parent = Make("P");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale({2, 2, 2});
  auto a = Make("A");
  a->SetLocalPosition({4, 0, 0});
  a->SetParent(parent.Get());  // world stays
  ExpectNear(a->Position(), {4, 0, 0});
  // (4 - 10) / 2 = -3, and a world scale of 1 under a scale of 2 needs 0.5.
  ExpectNear(a->LocalPosition(), {-3, 0, 0});
  ExpectNear(a->LocalScale(), {0.5f, 0.5f, 0.5f});
  ExpectNear(a->LossyScale(), {1, 1, 1});

  auto b = Make("B");
  b->SetLocalPosition({4, 0, 0});
  b->SetParent(parent.Get(), false);  // local stays
  // 10 + 2 * 4 = 18 in the world, which becomes the local position once B is a root again, since
  // that call keeps world values by default.
  ExpectNear(b->Position(), {18, 0, 0});
  ExpectNear(b->LocalPosition(), {4, 0, 0});
  b->SetParent(nullptr);
  ExpectNear(b->LocalPosition(), {18, 0, 0});
  EXPECT_EQ(b->Parent(), nullptr);
}

TEST_F(TransformTest, ChildrenKeepSiblingOrderAndReparentedObjectsGoLast) {
  auto root = Make("Root");
  auto a = Make("A", root.Get());
  auto b = Make("B", root.Get());
  auto c = Make("C", root.Get());
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"A", "B", "C"}));
  c->SetAsFirstSibling();
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"C", "A", "B"}));
  // 99 is beyond the end and is clamped to the last place, index 2 of three children.
  a->SetSiblingIndex(99);
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(a->GetSiblingIndex(), 2);
  // Leaving and coming back puts B behind A, though it stood before A until then.
  b->SetParent(nullptr);
  b->SetParent(root.Get());
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(root->GetChild(1), a);
  EXPECT_THROW(root->GetChild(3), System::ArgumentOutOfRangeException);
  EXPECT_THROW(root->GetChild(-1), System::ArgumentOutOfRangeException);

  // Roots are ordered too.
  auto other = Make("Other");
  // B is back under Root, so the scene's roots are Root at 0 and Other at 1.
  EXPECT_EQ(other->GetSiblingIndex(), 1);
  other->SetAsFirstSibling();
  auto roots = SceneManager::GetActiveScene().GetRootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->Name(), "Other");
}

TEST_F(TransformTest, FindLooksAmongChildrenByNameOrRelativePathInactiveIncluded) {
  auto root = Make("Root");
  auto panel = Make("Panel", root.Get());
  auto button = Make("Button", panel.Get());
  // Find on a transform must still reach the inactive button, while the scene-wide lookup at the
  // end must not.
  button->Owner()->SetActive(false);
  EXPECT_EQ(root->Find("Panel"), panel);
  EXPECT_EQ(root->Find("Panel/Button"), button);
  EXPECT_EQ(root->Find("Button"), nullptr) << "only direct children by plain name";
  EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(root->Find(""), nullptr);
  EXPECT_EQ(button->Root(), root);
  EXPECT_TRUE(button->IsChildOf(root.Get()));
  EXPECT_FALSE(root->IsChildOf(button.Get()));
  // Scene-wide find sees active objects only.
  EXPECT_TRUE(SceneObject::Find("Root/Panel"));
  EXPECT_FALSE(SceneObject::Find("Root/Panel/Button"));
  EXPECT_FALSE(SceneObject::Find("Button"));
}

TEST_F(TransformTest, ParentingUnderADescendantFails) {
  auto a = Make("A");
  auto b = Make("B", a.Get());
  EXPECT_THROW(a->SetParent(b.Get()), System::InvalidOperationException);
  // A transform counts as its own descendant here, in line with IsChildOf being true for itself.
  EXPECT_THROW(a->SetParent(a.Get()), System::InvalidOperationException);
  EXPECT_EQ(b->Parent(), a);
}

TEST_F(TransformTest, TheChangedFlagCoversDescendantsAndIsClearedOnlyByTheReader) {
  auto a = Make("A");
  auto b = Make("B", a.Get());
  EXPECT_TRUE(b->HasChanged());
  a->SetHasChanged(false);
  b->SetHasChanged(false);
  a->SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(a->HasChanged());
  EXPECT_TRUE(b->HasChanged());
  // Cleared again so that the check after Position() shows that a read does not raise the flag.
  b->SetHasChanged(false);
  b->Position();
  EXPECT_FALSE(b->HasChanged());
}

TEST_F(TransformTest, RotateAboutOwnOrWorldAxesAndLookAt) {
  auto t = Make("T");
  t->SetLocalEulerAngles({0, 90, 0});
  t->Rotate({90, 0, 0}, Space::Self);
  // Turning about its own x axis tips the forward axis from +z to -y, and the earlier turn about y
  // leaves -y where it is.
  ExpectNear(t->Forward(), {0, -1, 0});
  t->SetRotation(Quaternion::Euler(0, 90, 0));
  t->Rotate({90, 0, 0}, Space::World);
  // Forward already lies along world x and is not moved by a turn about that axis; up goes from +y
  // to +z.
  ExpectNear(t->Forward(), {1, 0, 0});
  ExpectNear(t->Up(), {0, 0, 1});

  t->SetRotation(Quaternion::Identity());
  t->SetPosition({0, 0, 0});
  t->LookAt(Vector3(0, 0, -5));
  ExpectNear(t->Forward(), {0, 0, -1});
  // Forward is now -z, so 2 along the own z axis ends at z = -2. The world-space step that follows
  // ignores the rotation.
  t->Translate({0, 0, 2});
  ExpectNear(t->Position(), {0, 0, -2});
  t->Translate({1, 0, 0}, Space::World);
  ExpectNear(t->Position(), {1, 0, -2});
}

// The world matrix as it is defined: the parent's world matrix times the
// transform's own TRS, the root's first ((root * a) * b), worked out afresh
// from the local values.
Matrix4x4 WorldFromLocals(const Transform& t) {
  const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  return t.ParentPtr() ? WorldFromLocals(*t.ParentPtr()) * local : local;
}

// Reads the translation column of the matrix instead of calling Position(), which composes local
// values and would not notice a stale kept matrix.
void ExpectTranslation(const Transform& t, Vector3 expected) {
  const Matrix4x4 m = t.LocalToWorldMatrix();
  EXPECT_NEAR(m.m03, expected.x, 1e-5f) << t.Name();
  EXPECT_NEAR(m.m13, expected.y, 1e-5f) << t.Name();
  EXPECT_NEAR(m.m23, expected.z, 1e-5f) << t.Name();
}

TEST_F(TransformTest, AKeptWorldMatrixFollowsEveryChangeAboveIt) {
  // G (1, 0, 0) > M (0, 2, 0) > C (0, 0, 3), each read before every change.
  auto g = Make("G");
  auto m = Make("M", g.Get());
  auto c = Make("C", m.Get());
  g->SetLocalPosition({1, 0, 0});
  m->SetLocalPosition({0, 2, 0});
  c->SetLocalPosition({0, 0, 3});
  ExpectTranslation(*c, {1, 2, 3});
  EXPECT_NEAR(c->LossyScale().x, 1.0f, 1e-6f);

  // The grandparent moves.
  g->SetLocalPosition({5, 0, 0});
  ExpectTranslation(*c, {5, 2, 3});
  // The parent turns a quarter about z: its (0, 0, 3) stays, its x and y turn.
  c->SetLocalPosition({1, 0, 0});
  ExpectTranslation(*c, {6, 2, 0});
  m->SetLocalEulerAngles({0, 0, 90});
  // M turns C's (1, 0, 0) to (0, 1, 0) and adds its own (0, 2, 0); G adds (5, 0, 0).
  ExpectTranslation(*c, {5, 3, 0});
  // The grandparent's scale doubles every length below it.
  g->SetLocalScale({2, 2, 2});
  // Only what lies below G is doubled: (0, 3, 0) becomes (0, 6, 0), while G's own (5, 0, 0) stays.
  ExpectTranslation(*c, {5, 6, 0});
  EXPECT_NEAR(c->LossyScale().x, 2.0f, 1e-6f);
  EXPECT_NEAR(m->LossyScale().y, 2.0f, 1e-6f);
  // The child's own scale on top.
  c->SetLocalScale({3, 1, 1});
  EXPECT_NEAR(c->LossyScale().x, 6.0f, 1e-5f);
  EXPECT_NEAR(c->LossyScale().y, 2.0f, 1e-5f);
  // A transform's own scale does not move its own origin.
  ExpectTranslation(*c, {5, 6, 0});

  // Re-parented keeping its local values: under G alone, (1, 0, 0) twice.
  c->SetParent(g.Get(), false);
  // G doubles C's (1, 0, 0) to (2, 0, 0) and adds (5, 0, 0).
  ExpectTranslation(*c, {7, 0, 0});
  // Re-parented keeping its world values: the same place as a root.
  c->SetParent(nullptr, true);
  ExpectTranslation(*c, {7, 0, 0});
  // As a root C has no parent to scale it, so its local x scale must have become 3 * 2 = 6.
  EXPECT_NEAR(c->LossyScale().x, 6.0f, 1e-5f);
  // Back under M keeping the local values it has as a root, (7, 0, 0): M
  // turns it to (0, 7, 0) and adds its (0, 2, 0); G doubles that and adds
  // its (5, 0, 0).
  c->SetParent(m.Get(), false);
  ExpectTranslation(*c, {5, 18, 0});
}

TEST_F(TransformTest, AKeptWorldMatrixIsTheProductWorkedOutAfreshBitForBit) {
  // Angles, scales and places whose products round differently when grouped
  // otherwise; every step changes one thing, then every matrix and lossy
  // scale is compared exactly with the products of the local values.
  auto a = Make("A");
  auto b = Make("B", a.Get());
  auto c = Make("C", b.Get());
  auto d = Make("D", c.Get());
  auto e = Make("E", a.Get());
  const std::vector<Handle<Transform>> all{a, b, c, d, e};
  // The steps build on one another, so their order matters: later ones work on the hierarchy and
  // values left by earlier ones.
  const std::vector<std::pair<std::string, std::function<void()>>> steps{
      {"placed", [&] {
         a->SetLocalPosition({0.1f, 0.7f, -0.3f});
         b->SetLocalEulerAngles({0, 0, 33.3f});
         b->SetLocalScale({1.7f, 0.3f, 1});
         c->SetLocalPosition({-2.2f, 0.35f, 0});
         c->SetLocalEulerAngles({10, 0, -71.1f});
         d->SetLocalScale({0.9f, 1.1f, 1.3f});
         e->SetLocalEulerAngles({0, 0, 12.5f});
       }},
      {"root turned", [&] { a->SetLocalEulerAngles({0, 0, 17.9f}); }},
      {"middle scaled", [&] { c->SetLocalScale({1.01f, 0.99f, 1}); }},
      {"leaf moved", [&] { d->SetLocalPosition({0.123f, -4.56f, 0.5f}); }},
      {"world position set", [&] { d->SetPosition({3.3f, -1.1f, 0}); }},
      {"re-parented, world kept", [&] { c->SetParent(e.Get(), true); }},
      {"re-parented, local kept", [&] { d->SetParent(b.Get(), false); }},
      {"sibling order changed", [&] { e->SetAsFirstSibling(); }},
      {"a root again", [&] { b->SetParent(nullptr, true); }},
      {"rotated about a point", [&] { c->RotateAround({1, 1, 0}, {0, 0, 1}, 21.0f); }},
  };
  for (const auto& [name, step] : steps) {
    // Fills the kept values of all five transforms before the step, so that one the step fails to
    // drop is caught afterwards.
    for (const auto& t : all) {
      (void)t->LocalToWorldMatrix();
      (void)t->LossyScale();
    }
    step();
    for (const auto& t : all) {
      EXPECT_TRUE(t->LocalToWorldMatrix().Equals(WorldFromLocals(*t))) << name << ": " << t->Name();
      // A root returns its local scale without any product, so there is no diagonal to compare
      // with.
      if (!t->ParentPtr()) continue;
      // Multiplies in the same order as LossyScale, which an exact comparison depends on.
      const Matrix4x4 diagonal = Matrix4x4::Rotate(Quaternion::Inverse(t->Rotation())) * WorldFromLocals(*t);
      EXPECT_TRUE(t->LossyScale().Equals(Vector3(diagonal.m00, diagonal.m11, diagonal.m22))) << name << ": " << t->Name();
    }
  }
}

TEST_F(TransformTest, AKeptWorldMatrixOutlivesTheParentItWasWorkedOutUnder) {
  // C is read under G > M, moves up to G keeping its local values, and M is
  // destroyed: C is G's (1, 0, 0) plus its own (0, 1, 0).
  auto g = Make("G");
  auto m = Make("M", g.Get());
  auto c = Make("C", m.Get());
  g->SetLocalPosition({1, 0, 0});
  m->SetLocalPosition({0, 0, 9});
  c->SetLocalPosition({0, 1, 0});
  ExpectTranslation(*c, {1, 1, 9});
  c->SetParent(g.Get(), false);
  Object::Destroy(m->Owner());
  // The handle to M is checked only after a frame has been stepped following the Destroy call.
  device.StepFrame();
  EXPECT_FALSE(m);
  ExpectTranslation(*c, {1, 1, 0});
  // With M gone, a change to G must still reach C through its new parent link.
  g->SetLocalPosition({0, 0, 0});
  ExpectTranslation(*c, {0, 1, 0});

  // A destroyed child leaves its parent and siblings as they were.
  auto s = Make("S", g.Get());
  s->SetLocalPosition({0, 0, 4});
  ExpectTranslation(*s, {0, 0, 4});
  Object::Destroy(c->Owner());
  device.StepFrame();
  EXPECT_FALSE(c);
  ExpectTranslation(*s, {0, 0, 4});
  // Moving G after C's destruction shows that the walk over its remaining children still reaches
  // S.
  g->SetLocalPosition({2, 0, 0});
  ExpectTranslation(*s, {2, 0, 4});

  // The world stamp moves with every change that reaches a transform.
  const auto before = s->WorldStamp();
  g->SetLocalEulerAngles({0, 0, 45});
  // Only a difference is checked, as one change may raise the stamp by more than one without harm
  // to its users.
  EXPECT_NE(s->WorldStamp(), before);
  const auto kept = s->WorldStamp();
  (void)s->LocalToWorldMatrix();
  EXPECT_EQ(s->WorldStamp(), kept) << "reading changes nothing";
}

}  // namespace
}  // namespace Eng
