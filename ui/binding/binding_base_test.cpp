/*
 * Drives a recording binding through its cycle and compares the trace of OnBind, Update and
 * OnUnbind lines with the exact expected order. Take hands over the lines gathered so far, so each
 * comparison covers what happened since the previous Take. Most setups place a settable context on
 * a root, hang an inactive child with the binding below it, and activate the child last.
 * Subscriber counts on the property and the context are checked beside the trace, because a leaked
 * or doubled subscription may not show in the lines alone.
 */
#include "ui/binding/binding_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "ui/binding/binding_test_support.h"

namespace UIBinding {
namespace {

using Eng::Handle;
using Eng::SceneObject;
using Eng::Testing::CurrentTrace;
using Base::BindingContextRef;
using Base::BindingSourceRef;
using Base::DynamicBindingContextBehaviour;
using Base::PropertyID;
using Testing::CounterViewModel;
using Testing::RecordingBinding;
using Lines = std::vector<std::string>;

// Sets a counter to the frame number in every update.
class Ticker : public Eng::Behaviour {
 public:
  // Must be assigned before the first frame, since Update dereferences it unchecked.
  std::shared_ptr<CounterViewModel> vm;
  int frame = 0;

 protected:
  void Update() override {
    ++frame;
    // Traced before the value is set, so the binding's line can only follow it.
    CurrentTrace().Add("tick " + std::to_string(frame));
    vm->Count->SetValue(frame);
  }
};

class BindingBaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::RegisterBindingTestTypes(); }

  // A binding of "Count" on a new child of `parent` (a root when none),
  // configured while inactive, then activated unless asked otherwise.
  Handle<RecordingBinding> MakeBinding(SceneObject* parent, const std::string& label,
                                       BindingMode mode = BindingMode::Default,
                                       bool activate = true,
                                       const char* property = "Count") {
    auto object = SceneObject::Create(label);
    // Keeps OnEnable from running until label, id, mode and parent are in place; the context
    // search needs the parent.
    object->SetActive(false);
    if (parent) object->GetTransform()->SetParent(parent->GetTransform().Get(), false);
    auto binding = object->AddComponent<RecordingBinding>();
    binding->label = label;
    binding->SetPropertyID(PropertyID(std::string(property)));
    binding->SetMode(mode);
    // Subscribed before activation, so the raise during the first attach is counted too.
    binding->Initialized.Subscribe([this](Base::BindingBase&) { ++initialized; });
    binding->Binded.Subscribe([this](Base::BindingBase&) { ++binded; });
    if (activate) object->SetActive(true);
    return binding;
  }
  // A root with a settable context holding `vm`.
  Handle<DynamicBindingContextBehaviour> MakeContext(const std::shared_ptr<CounterViewModel>& vm) {
    auto context = SceneObject::Create("View")->AddComponent<DynamicBindingContextBehaviour>();
    if (vm) context->SetSource(BindingSourceRef(vm));
    return context;
  }
  Lines Take() { return CurrentTrace().Take(); }

  // Declared before the scope that refers to it, so it outlives the scope.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  int initialized = 0;
  int binded = 0;
};

TEST_F(BindingBaseTest, TheModeDecidesWhetherValuesArePushed) {
  struct Case {
    BindingMode mode;
    bool pushes;
  };
  const std::vector<Case> cases = {{BindingMode::Default, true},  {BindingMode::FromSource, true},
                                   {BindingMode::TwoWay, true},   {BindingMode::All, true},
                                   {BindingMode::ToSource, false}, {BindingMode::OneTime, false}};
  for (auto& c : cases) {
    auto vm = std::make_shared<CounterViewModel>(5);
    auto context = MakeContext(vm);
    auto binding = MakeBinding(context->Owner(), "b", c.mode);
    vm->Count->SetValue(6);
    // The same value a second time brings no further notification, so "b Update 6" is expected
    // once.
    vm->Count->SetValue(6);
    // OnBind comes in each mode; the mode only decides about the pushes.
    Lines expected = {"b OnBind"};
    if (c.pushes) expected = {"b OnBind", "b Update 5", "b Update 6"};
    EXPECT_EQ(Take(), expected) << static_cast<int>(c.mode);
    EXPECT_EQ(binding->IsToSource(), HasMode(binding->SelectedMode(), BindingMode::ToSource));
  }
}

TEST_F(BindingBaseTest, DisableThenEnableUnbindsBindsAndPushesTheCurrentValueOnce) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto binding = MakeBinding(MakeContext(vm)->Owner(), "b");
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 1"}));
  // Detach disposes the subscription but keeps the property recorded, so the change to 2 goes
  // unheard and is read from the property when the binding attaches again.
  binding->SetEnabled(false);
  vm->Count->SetValue(2);
  EXPECT_EQ(Take(), (Lines{"b OnUnbind"})) << "no notifications while detached";
  EXPECT_EQ(vm->Count->OnValueChanged.Count(), 0u);
  binding->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 2"}));
  EXPECT_EQ(vm->Count->OnValueChanged.Count(), 1u) << "one subscription, not two";
  // The second attach skips the lookup, yet Initialized and Binded are raised again, giving two of
  // each.
  EXPECT_EQ(initialized, 2);
  EXPECT_EQ(binded, 2);
}

TEST_F(BindingBaseTest, ASettableContextsSourceChangeReinitialisesAfterADisableAndEnable) {
  auto first = std::make_shared<CounterViewModel>(1);
  auto second = std::make_shared<CounterViewModel>(9);
  auto context = MakeContext(first);
  auto binding = MakeBinding(context->Owner(), "b");
  // Disabling drops the context subscription and enabling must restore it. The context itself has
  // not changed, so Attach does this rather than the context switch.
  binding->SetEnabled(false);
  binding->SetEnabled(true);
  Take();
  context->SetSource(BindingSourceRef(second));
  EXPECT_EQ(Take(), (Lines{"b OnUnbind", "b OnBind", "b Update 9"}));
  // The first model is no longer subscribed to, so only the second one's 10 reaches the trace.
  first->Count->SetValue(2);
  second->Count->SetValue(10);
  EXPECT_EQ(Take(), (Lines{"b Update 10"}));
  EXPECT_EQ(binding->GetBoundProperty(), second->Count);
  EXPECT_EQ(context->SourceChanged().Count(), 1u) << "one subscription to the context";
}

TEST_F(BindingBaseTest, ASourceChangeWhileDisabledIsNotFollowed) {
  auto first = std::make_shared<CounterViewModel>(1);
  auto second = std::make_shared<CounterViewModel>(9);
  auto context = MakeContext(first);
  auto binding = MakeBinding(context->Owner(), "b");
  binding->SetEnabled(false);
  context->SetSource(BindingSourceRef(second));
  binding->SetEnabled(true);
  // The trace spans the whole test: the first attach, the detach, and the second attach. The last
  // push is 1, not 9, because enabling does not repeat the lookup.
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 1", "b OnUnbind", "b OnBind", "b Update 1"}));
  EXPECT_EQ(binding->GetBoundProperty(), first->Count) << "it keeps the earlier property";
  // Only the first model's change appears, which confirms where the subscription went.
  second->Count->SetValue(10);
  first->Count->SetValue(3);
  EXPECT_EQ(Take(), (Lines{"b Update 3"}));
}

TEST_F(BindingBaseTest, ABindingAttachedWhenDisabledAttachesOnStartAndStaysWhileInactive) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto context = MakeContext(vm);
  auto binding = MakeBinding(context->Owner(), "b", BindingMode::Default, false);
  // Set while the object is inactive, because OnEnable reads it to decide whether to attach.
  binding->attachedWhenDisabled = true;
  binding->Owner()->SetActive(true);
  EXPECT_EQ(Take(), Lines{}) << "not on enable";
  // Start runs in the first stepped frame and does the attaching that OnEnable left out.
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 1"}));
  binding->Owner()->SetActive(false);
  vm->Count->SetValue(2);
  EXPECT_EQ(Take(), (Lines{"b Update 2"})) << "still subscribed while inactive";
  // The binding is initialised, and staying attached while disabled is enough for OnSourceChanged
  // to re-initialise it although its object is inactive.
  context->SetSource(BindingSourceRef(std::make_shared<CounterViewModel>(7)));
  EXPECT_EQ(Take(), (Lines{"b OnUnbind", "b OnBind", "b Update 7"}))
      << "source changes are followed while inactive";
  Eng::Object::Destroy(binding->Owner());
  device.StepFrame();
  // Detaching is left to OnDestroy here, so the single OnUnbind appears only now and not at the
  // earlier SetActive(false).
  EXPECT_EQ(Take(), (Lines{"b OnUnbind"}));
  EXPECT_EQ(vm->Count->OnValueChanged.Count(), 0u);
}

TEST_F(BindingBaseTest, SettingTheContextOfAnActiveBindingReinitialisesAtOnce) {
  // Without a parent the search finds no context, so nothing is bound.
  auto binding = MakeBinding(nullptr, "b");
  EXPECT_EQ(Take(), Lines{}) << "no context: no bind, no update";
  EXPECT_EQ(initialized, 1) << "Initialized is raised all the same";
  EXPECT_EQ(binded, 0);
  EXPECT_FALSE(binding->Context());

  auto screen = SceneObject::Create("Screen")->AddComponent<Testing::ScreenContext>();
  screen->Count->SetValue(4);
  binding->SetContext(BindingContextRef(screen.Get()));
  // No OnUnbind comes first, because Unbind returns early while there is no property.
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 4"}));
  EXPECT_EQ(binding->TargetComponent().Get(), screen.Get());
  EXPECT_EQ(initialized, 2);
  EXPECT_EQ(binded, 1);

  binding->SetEnabled(false);
  Take();
  auto informer = SceneObject::Create("Informer")->AddComponent<Testing::InformerContext>();
  // Only stores the id. The lookup has already been done, so enabling below still binds the
  // screen's property and pushes its 4 rather than looking for "Lives".
  binding->SetPropertyID(PropertyID(std::string("Lives")));
  binding->SetContext(BindingContextRef(informer.Get()));
  EXPECT_EQ(Take(), Lines{}) << "a disabled binding only switches";
  binding->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 4"}))
      << "the lookup made before is kept until a re-initialisation";
}

TEST_F(BindingBaseTest, ANameThatMatchesNoPropertyOrAPropertyOfAnotherTypeLeavesItUnbound) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto context = MakeContext(vm);
  auto missing = MakeBinding(context->Owner(), "missing", BindingMode::Default, true, "Nothing");
  // "Label" exists in the model, but its type is not the one this binding accepts, so the property
  // is refused and the result equals that of a missing name.
  auto text = MakeBinding(context->Owner(), "text", BindingMode::Default, true, "Label");
  EXPECT_EQ(Take(), Lines{});
  EXPECT_TRUE(missing->IsInitialized());
  EXPECT_FALSE(text->GetBoundProperty());
  // Initialized counts both bindings, since it closes each pass whether or not a property was
  // found.
  EXPECT_EQ(initialized, 2);
  EXPECT_EQ(binded, 0);
}

TEST_F(BindingBaseTest, TheNearestContextUpTheHierarchyIsUsed) {
  auto vm = std::make_shared<CounterViewModel>(3);
  auto root = SceneObject::Create("Root");
  auto screen = root->AddComponent<Testing::ScreenContext>();
  screen->Count->SetValue(1);
  auto middle = SceneObject::Create("Middle");
  middle->GetTransform()->SetParent(root->GetTransform().Get());
  // Bound before the middle object has a context, so the search goes on to the root. It keeps that
  // result when the nearer context is added afterwards.
  auto far = MakeBinding(middle.Get(), "far");
  EXPECT_EQ(far->TargetComponent().Get(), screen.Get());
  auto nearContext = middle->AddComponent<DynamicBindingContextBehaviour>();
  nearContext->SetSource(BindingSourceRef(vm));
  auto near = MakeBinding(middle.Get(), "near");
  EXPECT_EQ(near->TargetComponent().Get(), nearContext.Get());
  EXPECT_EQ(Take(), (Lines{"far OnBind", "far Update 1", "near OnBind", "near Update 3"}));
}

TEST_F(BindingBaseTest, AnElementSourcesDataChangeReinitialisesTheBindingsBelowIt) {
  auto element = SceneObject::Create("Row")->AddComponent<Base::ListElementSourceBehaviour>();
  // Left inactive so that the element source can be set before Attach, which is where its data
  // changes are subscribed to.
  auto binding = MakeBinding(element->Owner(), "b", BindingMode::Default, false);
  binding->SetElementSource(element);
  binding->Owner()->SetActive(true);
  EXPECT_EQ(Take(), Lines{}) << "no data yet: unbound";
  EXPECT_EQ(binding->TargetComponent().Get(), element.Get());

  auto row = std::make_shared<Testing::RowViewModel>();
  row->Count->SetValue(5);
  element->Init(row);
  // The first data finds the binding without a property, so no OnUnbind is traced; the second data
  // replaces a bound one and therefore starts with it.
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 5"}));
  auto next = std::make_shared<Testing::RowViewModel>();
  next->Count->SetValue(6);
  element->Init(next);
  EXPECT_EQ(Take(), (Lines{"b OnUnbind", "b OnBind", "b Update 6"}));
  binding->SetEnabled(false);
  element->Init(row);
  EXPECT_EQ(Take(), (Lines{"b OnUnbind"})) << "detached: the element source is not followed";
  // Detach disposes the element-source subscription as well, so none is left on the event.
  EXPECT_EQ(element->OnDataChanged.Count(), 0u);
}

TEST_F(BindingBaseTest, ACloneBindsToItsOwnContextOnceItsSourceIsSet) {
  auto templateRoot = SceneObject::Create("RowTemplate");
  templateRoot->SetActive(false);
  auto templateContext = templateRoot->AddComponent<DynamicBindingContextBehaviour>();
  auto templateBinding = MakeBinding(templateRoot.Get(), "b");
  // Only stores the handle. The inactive root keeps the binding from attaching, so the template
  // never subscribes to its own context, as the last check confirms.
  templateBinding->SetTargetComponent(templateContext);

  auto clone = Eng::Instantiate(*templateRoot);
  auto cloneContext = clone->GetComponent<DynamicBindingContextBehaviour>();
  auto cloneBinding = clone->GetComponentInChildren<RecordingBinding>(true);
  ASSERT_TRUE(cloneBinding);
  EXPECT_EQ(cloneBinding->TargetComponent().Get(), cloneContext.Get());
  EXPECT_TRUE(cloneBinding->Context().Is(cloneContext.Get()))
      << "resolved by the after-loading callback";
  EXPECT_EQ(cloneContext->SourceChanged().Count(), 1u) << "already followed";

  auto vm = std::make_shared<CounterViewModel>(4);
  // The clone hears this change but ignores it, because its lookup has not been done yet.
  // Activation then finds the model, so the value 4 is pushed once, not twice.
  cloneContext->SetSource(BindingSourceRef(vm));
  cloneBinding->label = "clone";
  clone->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"clone OnBind", "clone Update 4"}));
  EXPECT_EQ(templateContext->SourceChanged().Count(), 0u);
}

TEST_F(BindingBaseTest, ValuesSetByAnUpdateReachTheBindingInTheSameFrame) {
  auto vm = std::make_shared<CounterViewModel>(0);
  auto binding = MakeBinding(MakeContext(vm)->Owner(), "b");
  auto ticker = SceneObject::Create("Ticker")->AddComponent<Ticker>();
  ticker->vm = vm;
  // Drops the lines of the first attach, which would otherwise precede "tick 1".
  Take();
  device.StepFrames(3);
  // Each update directly follows its tick, which shows that SetValue notifies within the call
  // instead of waiting for a later phase of the frame.
  EXPECT_EQ(Take(), (Lines{"tick 1", "b Update 1", "tick 2", "b Update 2", "tick 3", "b Update 3"}));
}

TEST_F(BindingBaseTest, BindingsAndSubscribersHearAChangeInTheOrderTheySubscribed) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto context = MakeContext(vm);
  auto first = MakeBinding(context->Owner(), "first");
  vm->Count->OnValueChanged.Subscribe([](Base::Property&) { CurrentTrace().Add("code"); });
  auto second = MakeBinding(context->Owner(), "second");
  Take();
  vm->Count->SetValue(2);
  EXPECT_EQ(Take(), (Lines{"first Update 2", "code", "second Update 2"}));
  // Disabling disposes the subscription and enabling makes a new one, which joins the end of the
  // order, behind the other two.
  first->SetEnabled(false);
  first->SetEnabled(true);
  Take();
  vm->Count->SetValue(3);
  EXPECT_EQ(Take(), (Lines{"code", "second Update 3", "first Update 3"}))
      << "a re-attached binding subscribes again at the end";
}

// Writes ten times the shown value back through the typed setter.
class EchoingBinding : public RecordingBinding {
 protected:
  void OnUpdateValue() override {
    RecordingBinding::OnUpdateValue();
    // The write happens inside the push, so the property has to refuse the nested one or the value
    // would grow without end.
    auto property = GetBoundProperty();
    property->SetValue(property->Value() * 10);
  }
};

TEST_F(BindingBaseTest, AWriteBackFromInsideTheNotificationIsDropped) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto context = MakeContext(vm);
  auto object = SceneObject::Create("echo");
  object->SetActive(false);
  object->GetTransform()->SetParent(context->Owner()->GetTransform().Get());
  auto binding = object->AddComponent<EchoingBinding>();
  binding->label = "echo";
  binding->SetPropertyID(PropertyID(std::string("Count")));
  object->SetActive(true);
  // The push on attach is a direct call, not a notification, so writing 1 x 10 succeeds. That
  // write notifies, the binding shows 10, and its attempt to write 100 is dropped.
  EXPECT_EQ(Take(), (Lines{"echo OnBind", "echo Update 1", "echo Update 10"}))
      << "the push on attach writes 10; its notification's write-back is dropped";
  EXPECT_EQ(vm->Count->Value(), 10);
  // This push comes from a notification, so the write-back of 20 is dropped and the value stays 2.
  vm->Count->SetValue(2);
  EXPECT_EQ(Take(), (Lines{"echo Update 2"}));
  EXPECT_EQ(vm->Count->Value(), 2);
}

TEST_F(BindingBaseTest, ADestroyedBindingLeavesNoSubscriptionBehind) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto context = MakeContext(vm);
  auto binding = MakeBinding(context->Owner(), "b");
  // Destroying the object must detach the binding from both the property and the context, which
  // the two counts check separately.
  Eng::Object::Destroy(binding->Owner());
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"b OnBind", "b Update 1", "b OnUnbind"}));
  EXPECT_EQ(vm->Count->OnValueChanged.Count(), 0u);
  EXPECT_EQ(context->SourceChanged().Count(), 0u);
  // Neither the old property nor the old context may reach the destroyed binding any more, so the
  // trace stays empty.
  vm->Count->SetValue(2);
  context->SetSource(nullptr);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(BindingBaseTest, FindAndSetPropertyNeitherSubscribeNorUnsubscribe) {
  auto vm = std::make_shared<CounterViewModel>(1);
  auto binding = MakeBinding(MakeContext(vm)->Owner(), "b");
  Take();
  EXPECT_TRUE(binding->SetProperty(PropertyID(std::string("Label"))));
  EXPECT_FALSE(binding->GetBoundProperty()) << "refused by the int binding";
  // The lookup cleared the bound property but left the subscription to Count in place.
  EXPECT_EQ(vm->Count->OnValueChanged.Count(), 1u);
  EXPECT_TRUE(binding->SetProperty(vm->Label));
  EXPECT_EQ(binding->GetPropertyID(), vm->Label->ID());
  EXPECT_EQ(binding->BindingBase::GetBoundProperty(), vm->Label) << "stored without the test";
  // SetProperty stored the label's id as well, so this lookup finds the label again, refuses it by
  // type and clears the stored property.
  EXPECT_EQ(binding->FindProperty(), nullptr);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(BindingBaseTest, BindingUtilLookupsAndContextsForChildren) {
  auto vm = std::make_shared<CounterViewModel>(2);
  auto context = MakeContext(vm);
  auto root = SceneObject::Create("Root");
  // Despite its label, this binding sits on a child of the root and so does receive the context;
  // the one on the root itself is added further down.
  auto onRoot = MakeBinding(root.Get(), "root");
  auto child = MakeBinding(root.Get(), "child");
  auto hidden = MakeBinding(root.Get(), "hidden", BindingMode::Default, false);
  auto own = root->AddComponent<RecordingBinding>();
  Take();
  Base::BindingUtil::SetContextToChildren(BindingContextRef(context.Get()), root.Get());
  EXPECT_TRUE(child->Context().Is(context.Get()));
  EXPECT_TRUE(onRoot->Context().Is(context.Get()));
  EXPECT_FALSE(hidden->Context()) << "inactive objects are left out";
  EXPECT_FALSE(own->Context().Is(context.Get())) << "the root's own bindings are left out";
  EXPECT_EQ(Base::BindingUtil::GetPropertyForBinding(BindingContextRef(context.Get()), *child),
            vm->Count);
  // An empty context gives null here instead of an exception.
  EXPECT_EQ(Base::BindingUtil::GetPropertyForBinding(BindingContextRef(), *child), nullptr);
  // The overload taking a source needs no context and finds the same property by the child's id.
  EXPECT_EQ(Base::BindingUtil::GetPropertyForBinding(vm.get(), *child), vm->Count);
}

}  // namespace
}  // namespace UIBinding
