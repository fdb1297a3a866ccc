// EngineUtil over the engine's components: UI clones, render bounds,
// animators, materials and scroll views.
#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "engine/engine_util.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"

namespace Quarn::Engine {
namespace {

using Eng::Bounds;
using Eng::Device;
using Eng::Handle;
using Eng::Material;
using Eng::RectTransform;
using Eng::SceneObject;
using Eng::SpriteRenderer;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;

void ExpectExact(Vector3 actual, Vector3 expected) {
  EXPECT_TRUE(actual.Equals(expected)) << actual.x << ", " << actual.y << ", " << actual.z;
}
void ExpectExact(Vector2 actual, Vector2 expected) {
  EXPECT_TRUE(actual.Equals(expected)) << actual.x << ", " << actual.y;
}

class EngineUtilComponentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};

  Handle<RectTransform> NewRect(const std::string& name, Vector2 size, RectTransform* parent = nullptr) {
    auto rect = SceneObject::Create(name)->AddComponent<RectTransform>();
    if (parent) rect->SetParent(parent, false);
    rect->SetSizeDelta(size);
    return rect;
  }
  // A camera at (0, 0, -10) looking along +z (orthographic size 5: the view
  // is x in +-8.9, y in +-5).
  void NewCamera() {
    auto camera = SceneObject::Create("Camera");
    camera->GetTransform()->SetPosition({0, 0, -10});
    camera->AddComponent<Eng::Camera>();
  }
  // A sprite of the size at the world position, under the parent.
  Handle<SpriteRenderer> NewSprite(const std::string& name, Vector3 position, Vector2 size,
                                   SceneObject* parent = nullptr) {
    auto object = SceneObject::Create(name);
    if (parent) object->GetTransform()->SetParent(parent->TransformPtr());
    object->GetTransform()->SetPosition(position);
    auto sprite = object->AddComponent<SpriteRenderer>();
    sprite->SetSize(size);
    return sprite;
  }
};

// --- CloneUI -------------------------------------------------------------

TEST_F(EngineUtilComponentsTest, CloneUIKeepsTheTemplatesLayoutInTheNewParent) {
  auto source = NewRect("Label", {120, 40});
  source->SetAnchorMin({0, 1});
  source->SetAnchorMax({0, 1});
  source->SetPivot({0, 1});
  source->SetAnchoredPosition({15, -25});
  source->SetLocalScale({2, 2, 1});
  source->SetLocalRotation(Eng::Quaternion::Euler(0, 0, 30));
  auto parent = NewRect("Panel", {300, 200});

  auto clone = EngineUtil::CloneUI(*source->Owner(), parent.Get());
  auto rect = clone->GetComponent<RectTransform>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->ParentPtr(), parent.Get());
  // The anchored position is the template's, measured in the new parent:
  // -pivot * size + size * anchor + anchored = (-150 + 0 + 15, -100 + 200 - 25).
  ExpectExact(rect->AnchoredPosition(), {15, -25});
  ExpectExact(rect->LocalPosition(), {-135, 75, 0});
  ExpectExact(rect->SizeDelta(), {120, 40});
  ExpectExact(rect->Pivot(), {0, 1});
  ExpectExact(rect->LocalScale(), {2, 2, 1});
  EXPECT_TRUE(rect->LocalRotation() == source->LocalRotation());  // as instantiated

  // A template with a plain transform: the cast error, and nothing cloned.
  auto plain = SceneObject::Create("Plain");
  EXPECT_THROW(EngineUtil::CloneUI(*plain, parent.Get()), System::InvalidCastException);
  EXPECT_EQ(parent->ChildCount(), 1);
}

// --- render bounds ---------------------------------------------------------

TEST_F(EngineUtilComponentsTest, CalculateRenderBoundsStartsAtTheObjectAndTellsWhetherAllCounted) {
  NewCamera();
  auto root = SceneObject::Create("Root");
  root->GetTransform()->SetPosition({1, 1, 0});
  NewSprite("A", {2, 0, 0}, {1, 1}, root.Get());            // x 1.5..2.5, y -0.5..0.5
  auto b = NewSprite("B", {-3, 1, 0}, {2, 2}, root.Get());  // x -4..-2, y 0..2
  auto hidden = NewSprite("Hidden", {0, 40, 0}, {1, 1}, root.Get());
  hidden->Owner()->SetActive(false);  // inactive descendants are not met

  Bounds bounds(Vector3(50, 50, 50), Vector3(1, 1, 1));
  EXPECT_TRUE(EngineUtil::CalculateRenderBounds(*root, bounds));
  ExpectExact(bounds.Min(), {-4, -0.5f, 0});
  ExpectExact(bounds.Max(), {2.5f, 2, 0});

  // One renderer that does not count (disabled): false, the rest still grow it.
  b->SetEnabled(false);
  EXPECT_FALSE(EngineUtil::CalculateRenderBounds(*root, bounds));
  ExpectExact(bounds.Min(), {1, -0.5f, 0});
  ExpectExact(bounds.Max(), {2.5f, 1, 0});
  b->SetEnabled(true);

  // An own renderer out of view: false, and the bounds start as passed.
  auto own = root->AddComponent<SpriteRenderer>();
  root->GetTransform()->SetPosition({1, 30, 0});  // the children go along
  bounds = Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
  EXPECT_FALSE(EngineUtil::CalculateRenderBounds(*root, bounds));
  ExpectExact(bounds.Min(), {0, 0, 0});
  ExpectExact(bounds.Max(), {0, 0, 0});  // every child is out of view too
  root->GetTransform()->SetPosition({1, 1, 0});
  // In view: the own renderer's bounds first.
  EXPECT_TRUE(EngineUtil::CalculateRenderBounds(*root, bounds));
  ExpectExact(bounds.Min(), {-4, -0.5f, 0});
  ExpectExact(bounds.Max(), {2.5f, 2, 0});
  EXPECT_TRUE(own->IsVisible());
}

TEST_F(EngineUtilComponentsTest, AddCalculateAndCombineRenderBoundsOverLists) {
  NewCamera();
  auto root = SceneObject::Create("Root");
  auto own = root->AddComponent<SpriteRenderer>();  // x -0.5..0.5 at the origin
  auto a = NewSprite("A", {2, 0, 0}, {1, 1}, root.Get());
  auto far = NewSprite("Far", {30, 0, 0}, {1, 1}, root.Get());  // out of view

  // Grows what it is given; only counting renderers.
  Bounds bounds(Vector3(0, -3, 0), Vector3(0, 0, 0));
  EngineUtil::AddToRenderBounds(*root, bounds);
  ExpectExact(bounds.Min(), {-0.5f, -3, 0});
  ExpectExact(bounds.Max(), {2.5f, 0.5f, 0});

  std::vector<Handle<SpriteRenderer>> list{a, far, own};
  bounds = Bounds(Vector3(0, 4, 0), Vector3(0, 0, 0));
  EngineUtil::CalculateRenderBounds(list, bounds);
  ExpectExact(bounds.Min(), {-0.5f, -0.5f, 0});
  ExpectExact(bounds.Max(), {2.5f, 4, 0});

  // Combining ignores visibility; an empty list gives all-zero bounds.
  Bounds combined = EngineUtil::CombineRenderBounds(list);
  ExpectExact(combined.Min(), {-0.5f, -0.5f, 0});
  ExpectExact(combined.Max(), {30.5f, 0.5f, 0});
  Bounds empty = EngineUtil::CombineRenderBounds(std::vector<Handle<SpriteRenderer>>{});
  ExpectExact(empty.Center(), {0, 0, 0});
  ExpectExact(empty.Extents(), {0, 0, 0});
}

// --- animators ---------------------------------------------------------------

constexpr const char* kController = R"({"dataAsset": {"type": "Engine.AnimatorController", "fields": {
  "_parameters": [
    {"name": "Go", "type": "Trigger"},
    {"name": "Flag", "type": "Bool"},
    {"name": "Panic", "type": "Trigger"},
    {"name": "Count", "type": "Int", "defaultInt": 2}
  ],
  "_layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "clip": "IdleClip", "length": 2, "loop": true,
     "transitions": [{"destinationState": "Run", "conditions": [{"mode": "If", "parameter": "Go"}]},
                     {"destinationState": "Run", "conditions": [{"mode": "If", "parameter": "Panic"}]}]},
    {"name": "Run", "length": 0.5},
    {"name": "Rest", "clip": "IdleClip", "length": 3}
  ]}]
}}})";

class EngineUtilAnimatorTest : public EngineUtilComponentsTest {
 protected:
  Handle<Eng::Animator> NewAnimator() {
    auto controller = Eng::Content::ParseDataAsset(kController, "content/Tests/Rig.json")
                          .As<Eng::AnimatorController>();
    auto animator = SceneObject::Create("Rig")->AddComponent<Eng::Animator>();
    animator->SetRuntimeAnimatorController(controller);
    return animator;
  }
  static std::string State(const Eng::Animator& a) {
    return a.GetCurrentAnimatorStateInfo(0).Name();
  }
};

TEST_F(EngineUtilAnimatorTest, GetAnimationClipMatchesTheNameExactly) {
  auto animator = NewAnimator();
  auto idle = EngineUtil::GetAnimationClip(*animator, "IdleClip");
  ASSERT_TRUE(idle);
  EXPECT_FLOAT_EQ(idle->length, 2.0f);  // the first state that plays it
  auto run = EngineUtil::GetAnimationClip(*animator, "Run");
  ASSERT_TRUE(run);
  EXPECT_FLOAT_EQ(run->length, 0.5f);
  EXPECT_FALSE(EngineUtil::GetAnimationClip(*animator, "idleclip"));
  EXPECT_FALSE(EngineUtil::GetAnimationClip(*animator, "Idle"));  // the state, not its clip

  auto bare = SceneObject::Create("Bare")->AddComponent<Eng::Animator>();
  EXPECT_FALSE(EngineUtil::GetAnimationClip(*bare, "IdleClip"));
}

TEST_F(EngineUtilAnimatorTest, ResetAllAnimatorTriggersResetsEveryTriggerInOrder) {
  auto animator = NewAnimator();
  device.StepFrame();  // enters Idle
  animator->SetTrigger("Panic");
  animator->SetTrigger("Go");
  animator->SetBool("Flag", true);
  animator->ClearHistory();
  EngineUtil::ResetAllAnimatorTriggers(*animator);
  EXPECT_EQ(animator->History(), (Lines{"ResetTrigger Go", "ResetTrigger Panic"}));
  device.StepFrames(3);
  EXPECT_EQ(State(*animator), "Idle");  // no trigger left to fire a transition
  EXPECT_TRUE(animator->GetBool("Flag"));
}

TEST_F(EngineUtilAnimatorTest, ResetAllParametersRestoresDefaultsAndKeepsTheFlag) {
  auto animator = NewAnimator();
  animator->SetKeepAnimatorControllerStateOnDisable(true);
  device.StepFrame();
  animator->SetTrigger("Go");
  device.StepFrame();
  ASSERT_EQ(State(*animator), "Run");
  animator->SetBool("Flag", true);
  animator->SetInteger("Count", 7);

  EngineUtil::ResetAllParameters(*animator);
  EXPECT_TRUE(animator->KeepAnimatorControllerStateOnDisable());
  EXPECT_TRUE(animator->Owner()->ActiveSelf());
  EXPECT_FALSE(animator->GetBool("Flag"));
  EXPECT_EQ(animator->GetInteger("Count"), 2);
  device.StepFrame();
  EXPECT_EQ(State(*animator), "Idle");  // the default state again
}

// --- materials ---------------------------------------------------------------

TEST_F(EngineUtilComponentsTest, ReplaceMaterialInTheSharedMaterials) {
  auto renderer = NewSprite("S", {0, 0, 0}, {1, 1});
  auto a = Material::Create("A");
  auto b = Material::Create("B");
  auto c = Material::Create("C");
  renderer->SetSharedMaterials({a, b, a});
  EngineUtil::ReplaceMaterial(*renderer, a, c);
  EXPECT_EQ(renderer->SharedMaterials(), (std::vector<Handle<Material>>{c, b, c}));
  EngineUtil::ReplaceMaterial(*renderer, a, b);  // nothing holds a any more
  EXPECT_EQ(renderer->SharedMaterials(), (std::vector<Handle<Material>>{c, b, c}));
}

TEST_F(EngineUtilComponentsTest, ReplaceMaterialByCallbackStoresACopiedArray) {
  auto renderer = NewSprite("S", {0, 0, 0}, {1, 1});
  auto a = Material::Create("A");
  a->SetFloat("_Width", 3);
  auto b = Material::Create("B");
  b->SetFloat("_Width", 4);
  auto c = Material::Create("C");
  renderer->SetSharedMaterials({a, b, Material::Create("A")});

  // Accepting nothing stores nothing: the renderer keeps its own copies.
  int calls = 0;
  EngineUtil::ReplaceMaterial(*renderer, [&](const Handle<Material>&) { return ++calls, false; }, c);
  EXPECT_EQ(calls, 3);
  const auto own = renderer->GetMaterials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], a);  // the renderer's own copies of the shared ones

  Lines seen;
  EngineUtil::ReplaceMaterial(
      *renderer,
      [&](const Handle<Material>& m) {
        seen.push_back(m->Name());
        return m->Name() == "A";
      },
      c);
  EXPECT_EQ(seen, (Lines{"A", "B", "A"}));
  const auto after = renderer->GetMaterials();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], c);
  EXPECT_EQ(after[2], c);
  // The slot that was not accepted is a new copy of the one before.
  EXPECT_NE(after[1], own[1]);
  EXPECT_EQ(after[1]->Name(), "B");
  EXPECT_FLOAT_EQ(after[1]->GetFloat("_Width"), 4.0f);
  // The shared materials are untouched.
  EXPECT_EQ(a->Name(), "A");
  EXPECT_FLOAT_EQ(b->GetFloat("_Width"), 4.0f);
}

// --- scrolling ---------------------------------------------------------------

TEST_F(EngineUtilComponentsTest, ScrollToTopBottomAndToAWorldPosition) {
  // A 100 x 200 view at (10, 20) scaled 2, its 500 tall content hanging from
  // its top, and an item in the content at content y -250.
  auto view = NewRect("Scroll View", {100, 200});
  view->SetPosition({10, 20, 0});
  view->SetLocalScale({2, 2, 1});
  auto content = NewRect("Content", {0, 500}, view.Get());
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0.5f, 1});
  auto item = SceneObject::Create("Item");
  item->GetTransform()->SetParent(content.Get(), false);
  item->GetTransform()->SetLocalPosition({0, -250, 0});
  auto scroll = view->Owner()->AddComponent<Eng::ScrollRect>();
  scroll->SetContent(content);

  EngineUtil::ScrollToBottom(*scroll);
  ExpectExact(content->AnchoredPosition(), {0, 300});
  ExpectExact(scroll->NormalizedPosition(), {0, 0});
  EngineUtil::ScrollToTop(*scroll);
  ExpectExact(content->AnchoredPosition(), {0, 0});
  ExpectExact(scroll->NormalizedPosition(), {0, 1});
  // The content no wider than the view: x 0 places its left at the view's.
  content->SetAnchoredPosition({7, 0});
  EngineUtil::ScrollToTop(*scroll);
  ExpectExact(content->AnchoredPosition(), {0, 0});
  content->SetAnchoredPosition({7, 0});

  // The item's world position (24, -280): view y -150 under the content's
  // y 100, so the content moves up by 250 and the item reaches the top.
  ExpectExact(item->GetTransform()->Position(), {24, -280, 0});
  EngineUtil::ScrollToPositionY(*scroll, item->GetTransform()->Position());
  ExpectExact(content->AnchoredPosition(), {7, 250});
  ExpectExact(view->InverseTransformPoint(item->GetTransform()->Position()), {7, 100, 0});

  // No clamping: a point below the content's end scrolls past it.
  EngineUtil::ScrollToTop(*scroll);
  EngineUtil::ScrollToPositionY(*scroll, view->TransformPoint({0, -700, 0}));
  ExpectExact(content->AnchoredPosition(), {0, 800});
}

}  // namespace
}  // namespace Quarn::Engine
