// The effect life cycle through the plain template effect: taking copies
// (pooled and fresh), placing and starting them, soft stops, returns to the
// pool, contexts and end handlers across reuse, the emitting fields, pool
// clearing, look-up, warm-up and the unsupported operations.
#include "engine/effects/visual_effect.h"

#include <gtest/gtest.h>

#include "engine/effects/effect_kinds.h"
#include "engine/effects/effect_test_support.h"
#include "engine/tasks/task_helper.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine::Effects {
namespace {

using Eng::Handle;
using Eng::Quaternion;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Vimo::TaskState;

constexpr const char* kPooledSpark = R"({"name": "Spark",
  "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90]},
  "components": [{"type": "Quarn.Engine.Effects.TemplateEffect", "fields": {"_isPooled": true}}]})";
constexpr const char* kFreshSpark = R"({"name": "Fresh",
  "components": [{"type": "Quarn.Engine.Effects.TemplateEffect"}]})";

class VisualEffectTest : public Testing::EffectFixture {
 protected:
  Handle<TemplateEffect> Named(const std::string& name) {
    return Template<TemplateEffect>(R"({"name": ")" + name +
                                    R"(", "components": [{"type": "Quarn.Engine.Effects.TemplateEffect", "fields": {"_isPooled": true}}]})");
  }
  EndLog ends;
};

TEST_F(VisualEffectTest, APooledCopyIsPlacedStartedStoppedSoftlyAndReturnedToItsPool) {
  auto spark = Template<TemplateEffect>(kPooledSpark);
  auto context = std::make_shared<int>(7);
  auto copy = EmitOne(*spark, Vector3(10, 0, 0), Quaternion::Euler(0, 0, 90), context);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), spark.Get());
  EXPECT_EQ(copy->Template().Get(), spark.Get());
  EXPECT_EQ(copy->State(), TaskState::Active);
  EXPECT_TRUE(copy->IsPlaying());
  EXPECT_TRUE(copy->Owner()->ActiveSelf());
  EXPECT_EQ(copy->Context(), Vimo::TaskContext(context));
  // Under the "Effects" container, at the template's world position plus
  // the offset, turned by the rotation times the template's rotation.
  auto* transform = copy->Owner()->TransformPtr();
  EXPECT_EQ(transform->Parent().Get(), VisualEffect::ContainerTransform().Get());
  EXPECT_EQ(VisualEffect::ContainerTransform()->Owner()->Name(), "Effects");
  EXPECT_TRUE(transform->Position() == Vector3(11, 2, 3));
  EXPECT_TRUE(transform->Rotation() == Quaternion::Euler(0, 0, 180));
  ASSERT_EQ(Vimo::TaskHost::Main().Tasks().size(), 1u);

  // A plain template effect runs until stopped.
  Frames(8);
  EXPECT_EQ(copy->State(), TaskState::Active);

  // The soft stop ends it at once, not cancelled.
  ends.Watch(*copy, "spark");
  copy->AskStop();
  EXPECT_FALSE(copy->IsPlaying());
  EXPECT_EQ(copy->State(), TaskState::None);
  EXPECT_EQ(ends.lines, (Lines{"spark ended"}));

  // The next walk hands it back: inactive, under the static pool's holder.
  Frames();
  EXPECT_TRUE(Vimo::TaskHost::Main().Tasks().empty());
  EXPECT_TRUE(copy);
  EXPECT_FALSE(copy->Owner()->ActiveSelf());
  EXPECT_EQ(transform->Parent().Get(), Quarn::Pooling::StaticPool::PoolObjectTransform().Get());

  // The next emission reuses it; with no context it keeps the earlier one,
  // and the handler added for the first emission hears nothing of it.
  auto again = EmitOne(*spark, Vector3(0, 1, 0));
  EXPECT_EQ(again.Get(), copy.Get());
  EXPECT_TRUE(again->Owner()->ActiveSelf());
  EXPECT_TRUE(transform->Position() == Vector3(1, 3, 3));
  EXPECT_EQ(again->Context(), Vimo::TaskContext(context));
  again->Stop(true);
  EXPECT_EQ(ends.lines, (Lines{"spark ended"}));
}

TEST_F(VisualEffectTest, AFreshCopyIsMadeForEachEmissionAndDestroyedWhenTheHostDropsIt) {
  auto fresh = Template<TemplateEffect>(kFreshSpark);
  auto first = EmitOne(*fresh);
  auto second = EmitOne(*fresh);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(first->Template().Get(), fresh.Get());
  EXPECT_EQ(first->Owner()->TransformPtr()->Parent().Get(),
            VisualEffect::ContainerTransform().Get());
  EXPECT_EQ(first->OwningPool(), nullptr);
  first->AskStop();
  Frames();  // dropped by the host, destroyed at the end of the frame
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(second->State(), TaskState::Active);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(VisualEffectTest, APooledCopyIsCreatedAndTakenInactive) {
  auto spark = Template<TemplateEffect>(kPooledSpark);
  auto pool = Quarn::Pooling::StaticPool::GetComponentPool(*spark);
  auto created = pool->Get();
  EXPECT_FALSE(created->Owner()->ActiveSelf());
  EXPECT_FALSE(created->DestroyOnReturn);
  EXPECT_EQ(created->State(), TaskState::None);
  created->Dispose();
  auto taken = pool->Get();
  EXPECT_EQ(taken.Get(), created.Get());
  EXPECT_FALSE(taken->Owner()->ActiveSelf());
}

TEST_F(VisualEffectTest, ACopyDestroyedWhileActiveIsCancelled) {
  auto spark = Template<TemplateEffect>(kPooledSpark);
  auto copy = EmitOne(*spark);
  ends.Watch(*copy, "spark");
  Eng::Object::Destroy(copy->Owner());
  Frames();
  EXPECT_EQ(ends.lines, (Lines{"spark cancelled"}));
  EXPECT_FALSE(copy);
  Frames();
  EXPECT_TRUE(Vimo::TaskHost::Main().Tasks().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(VisualEffectTest, EffectsFieldEmitsEachTemplateOnceInOrderAndSkipsMissingOnes) {
  EffectsField field;
  System::DescribedField<std::vector<Handle<VisualEffect>>>(field, "_effects") =
      {Named("A"), Handle<VisualEffect>(), Named("B"), Named("C")};
  Lines started;
  field.Emit(Vector3(), std::nullopt, {}, [&started](const Vimo::TaskRef& task) {
    started.push_back(task.As<VisualEffect>()->Owner()->Name());
  });
  EXPECT_EQ(started, (Lines{"A", "B", "C"}));
  EXPECT_EQ(Vimo::TaskHost::Main().Tasks().size(), 3u);

  EffectField none;
  none.Emit(Vector3());  // no template: nothing
  EffectField one;
  one.SetEffect(Named("D"));
  one.Emit(Vector3(0, 0, 5), std::nullopt, {}, [&started](const Vimo::TaskRef& task) {
    started.push_back(task.As<VisualEffect>()->Owner()->Name());
  });
  EXPECT_EQ(started.back(), "D");
  EXPECT_EQ(Vimo::TaskHost::Main().Tasks().size(), 4u);
}

TEST_F(VisualEffectTest, ClearingPoolsDestroysIdleCopiesOnlyOfTheChosenTemplates) {
  auto a = Named("A");
  auto b = Named("B");
  auto idleA = EmitOne(*a);
  auto busyA = EmitOne(*a);
  auto idleB = EmitOne(*b);
  idleA->AskStop();
  idleB->AskStop();
  Frames();  // both back in their pools

  EffectField field;
  field.SetEffect(a);
  field.ClearPools();
  Frames();
  EXPECT_FALSE(idleA);
  EXPECT_TRUE(idleB);
  EXPECT_TRUE(busyA);
  EXPECT_EQ(busyA->State(), TaskState::Active);

  // A copy in use goes back into the (now empty) pool later.
  busyA->AskStop();
  Frames();
  EXPECT_EQ(EmitOne(*a).Get(), busyA.Get());

  VisualEffect::ClearAllPooledEffects();
  Frames();
  EXPECT_FALSE(idleB);
  EXPECT_TRUE(busyA);
}

TEST_F(VisualEffectTest, FindLooksAtEveryEffectInTheMainHostsList) {
  auto a = Named("A");
  auto b = Named("B");
  auto first = EmitOne(*a);
  auto second = EmitOne(*b);
  auto byName = [](const std::string& name) {
    return [name](VisualEffect& e) { return e.Owner()->Name() == name; };
  };
  EXPECT_EQ(VisualEffect::Find(byName("B")).Get(), second.Get());
  EXPECT_FALSE(VisualEffect::Find(byName("C")));
  // A stopped effect the host has not dropped yet is found too.
  second->AskStop();
  EXPECT_EQ(VisualEffect::Find(byName("B")).Get(), second.Get());
  Frames();
  EXPECT_FALSE(VisualEffect::Find(byName("B")));
  EXPECT_EQ(VisualEffect::Find(byName("A")).Get(), first.Get());
}

TEST_F(VisualEffectTest, WarmUpPutsAPooledCopyBeforeTheCameraForOneFrameOnce) {
  auto cameraObject = Eng::SceneObject::Create("Camera");
  cameraObject->SetTag(Eng::Camera::kMainCameraTag);
  cameraObject->TransformPtr()->SetPosition(Vector3(0, 0, -10));
  cameraObject->AddComponent<Eng::Camera>();
  auto runner = Eng::SceneObject::Create("Runner")->AddComponent<Eng::Testing::Tracer>();

  auto spark = Template<TemplateEffect>(kPooledSpark);
  Eng::Routine routine = spark->Precache();
  ASSERT_TRUE(routine.IsValid());
  EXPECT_FALSE(spark->Precache().IsValid());
  runner->StartRoutine(std::move(routine));
  auto pool = Quarn::Pooling::StaticPool::GetComponentPool(*spark);
  EXPECT_EQ(pool->Count(), 0);  // the copy is out
  Frames();
  EXPECT_EQ(pool->Count(), 1);  // back after one frame
  auto copy = pool->Get();
  EXPECT_TRUE(copy->Owner()->TransformPtr()->Position() == Vector3(0, 0, -9.99f));
  EXPECT_FALSE(copy->Owner()->ActiveSelf());
}

// A kind without an emitter of its own.
class Bare : public VisualEffect {
 public:
  void Emit(Vector3, std::optional<Quaternion>, const Vimo::TaskContext&,
            const EffectTaskCallback&) override {}
};

TEST_F(VisualEffectTest, CopyingCloningAndTheBaseEmitterAreNotSupported) {
  auto spark = Template<TemplateEffect>(kPooledSpark);
  EXPECT_EQ(&spark->Emitter(), static_cast<IEffectEmitter*>(spark.Get()));
  EXPECT_THROW(spark->CopyTo(*spark), System::NotImplementedException);
  EXPECT_THROW(spark->Clone(), System::NotImplementedException);
  EXPECT_THROW(spark->New(), System::NotImplementedException);
  auto bare = Eng::SceneObject::Create("Bare")->AddComponent<Bare>();
  EXPECT_THROW(bare->Emitter(), System::NotImplementedException);
}

}  // namespace
}  // namespace Quarn::Engine::Effects
