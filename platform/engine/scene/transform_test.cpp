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

class TransformTest : public ::testing::Test {
 protected:
  Device device;
  Device::Scope scope{device};

  Handle<Transform> Make(const std::string& name, Transform* parent = nullptr) {
    auto t = SceneObject::Create(name)->GetTransform();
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
  ExpectNear(child->LocalPosition(), {0, 1, 2.5f});
  child->SetRotation(Quaternion::Identity());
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
  ExpectNear(a->LocalPosition(), {-3, 0, 0});
  ExpectNear(a->LocalScale(), {0.5f, 0.5f, 0.5f});
  ExpectNear(a->LossyScale(), {1, 1, 1});

  auto b = Make("B");
  b->SetLocalPosition({4, 0, 0});
  b->SetParent(parent.Get(), false);  // local stays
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
  a->SetSiblingIndex(99);
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(a->GetSiblingIndex(), 2);
  b->SetParent(nullptr);
  b->SetParent(root.Get());
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(root->GetChild(1), a);
  EXPECT_THROW(root->GetChild(3), System::ArgumentOutOfRangeException);
  EXPECT_THROW(root->GetChild(-1), System::ArgumentOutOfRangeException);

  // Roots are ordered too.
  auto other = Make("Other");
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
  b->SetHasChanged(false);
  b->Position();
  EXPECT_FALSE(b->HasChanged());
}

TEST_F(TransformTest, RotateAboutOwnOrWorldAxesAndLookAt) {
  auto t = Make("T");
  t->SetLocalEulerAngles({0, 90, 0});
  t->Rotate({90, 0, 0}, Space::Self);
  ExpectNear(t->Forward(), {0, -1, 0});
  t->SetRotation(Quaternion::Euler(0, 90, 0));
  t->Rotate({90, 0, 0}, Space::World);
  ExpectNear(t->Forward(), {1, 0, 0});
  ExpectNear(t->Up(), {0, 0, 1});

  t->SetRotation(Quaternion::Identity());
  t->SetPosition({0, 0, 0});
  t->LookAt(Vector3(0, 0, -5));
  ExpectNear(t->Forward(), {0, 0, -1});
  t->Translate({0, 0, 2});
  ExpectNear(t->Position(), {0, 0, -2});
  t->Translate({1, 0, 0}, Space::World);
  ExpectNear(t->Position(), {1, 0, -2});
}

}  // namespace
}  // namespace Eng
