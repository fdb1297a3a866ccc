#pragma once
// View models, contexts and bindings shared by the binding framework's tests.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_base.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_element_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace UIBinding::Testing {

using Text = std::optional<std::string>;

// A plain object without an equality of its own.
struct Named {
  SYSTEM_CLASS(Named, "Tests.Binding.Named", System::Object)

 public:
  explicit Named(std::string n = {}) : name(std::move(n)) {}
  virtual ~Named() = default;
  std::string name;
  std::string ToString() const { return "Named " + name; }
};
using NamedPtr = std::shared_ptr<Named>;

// A plain object equal to any other with the same number.
struct Valued {
  SYSTEM_CLASS(Valued, "Tests.Binding.Valued", System::Object)

 public:
  explicit Valued(int v = 0) : value(v) {}
  int value;
  bool Equals(const Valued& other) const { return value == other.value; }
};

// The name of a shared element in its untyped form ("-" for none).
std::string NameOf(const std::any& element);

// A view model with two unnamed properties, an empty property field, a
// plain field and two plain property members.
class PlainViewModel : public Base::BindingSource {
  SYSTEM_CLASS(PlainViewModel, "Tests.Binding.PlainViewModel", Base::BindingSource)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "Name", &PlainViewModel::Name);
    Base::PropertyField(t, "IsSelected", &PlainViewModel::IsSelected);
    Base::PropertyField(t, "Missing", &PlainViewModel::Missing);
    t.Field("plainNumber", &PlainViewModel::plainNumber)
        .Property("Score", &PlainViewModel::Score)
        .Property("Tags", &PlainViewModel::Tags);
  }

  PropertyPtr<Text> Name = std::make_shared<Property<Text>>();
  PropertyPtr<bool> IsSelected = std::make_shared<Property<bool>>();
  PropertyPtr<int> Missing;
  int plainNumber = 0;
  int score = 12;
  int Score() const { return score; }
  std::vector<int> Tags() const { return {1, 2}; }
};

// Declares its own property under the base's name "Name".
class DerivedViewModel : public PlainViewModel {
  SYSTEM_CLASS(DerivedViewModel, "Tests.Binding.DerivedViewModel", PlainViewModel)

 public:
  static void Describe(auto& t) { Base::PropertyField(t, "Title", &DerivedViewModel::Title); }

  PropertyPtr<Text> Title = [] {
    auto p = std::make_shared<Property<Text>>();
    p->SetName(std::string("Name"));
    return p;
  }();
};

// A screen component that is its own source.
class ScreenContext : public Base::BindingSourceBehaviour {
  SYSTEM_CLASS(ScreenContext, "Tests.Binding.ScreenContext", Base::BindingSourceBehaviour)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "m_visible", &ScreenContext::m_visible);
    Base::PropertyField(t, "Count", &ScreenContext::Count);
  }

  PropertyPtr<bool> m_visible = std::make_shared<Property<bool>>();
  PropertyPtr<int> Count = std::make_shared<Property<int>>();
};

// A component source with one dynamic property "Score".
class DynamicScreen : public Base::BindingSourceBehaviourOf<PlainViewModel> {
  SYSTEM_CLASS(DynamicScreen, "Tests.Binding.DynamicScreen", Base::BindingSourceBehaviour)

 public:
  static void Describe(auto& t) { Base::PropertyField(t, "Count", &DynamicScreen::Count); }

  PropertyPtr<int> Count = std::make_shared<Property<int>>();
  DynamicScreen() {
    auto score = std::make_shared<Property<int>>();
    score->SetName(std::string("Score"));
    _dynamicProperties.push_back(score);
  }
  const std::vector<Base::PropertyPtr>& Dynamic() const { return _dynamicProperties; }
};

// A context that is no view model: serves its own properties through a
// handler.
class InformerContext : public Eng::Behaviour, public virtual Base::IBindingContext {
  SYSTEM_CLASS(InformerContext, "Tests.Binding.InformerContext", Eng::Behaviour,
               Base::IBindingContext)

 public:
  static void Describe(auto& t) { Base::PropertyField(t, "Lives", &InformerContext::Lives); }

  PropertyPtr<int> Lives = std::make_shared<Property<int>>(3);
  SourceChangedEvent changed;
  bool IsSourceSettable() const override { return false; }
  Base::BindingSourceRef Source() override {
    if (!_handler)
      _handler = std::make_shared<Base::BindingSourceHandler>(Base::BindingContextRef(this));
    return Base::BindingSourceRef(_handler);
  }
  void SetSource(Base::BindingSourceRef) override {}
  SourceChangedEvent& SourceChanged() override { return changed; }

 private:
  std::shared_ptr<Base::BindingSourceHandler> _handler;
};

// A view model with an int property "Count" (for bindings).
class CounterViewModel : public Base::BindingSource {
  SYSTEM_CLASS(CounterViewModel, "Tests.Binding.CounterViewModel", Base::BindingSource)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "Count", &CounterViewModel::Count);
    Base::PropertyField(t, "Label", &CounterViewModel::Label);
  }

  explicit CounterViewModel(int start = 0) : Count(std::make_shared<Property<int>>(start)) {}
  PropertyPtr<int> Count;
  PropertyPtr<Text> Label = std::make_shared<Property<Text>>();
};

// A list element view model that reports its selection hook.
class RowViewModel : public Base::ListElementBindingSource {
  SYSTEM_CLASS(RowViewModel, "Tests.Binding.RowViewModel", Base::ListElementBindingSource)

 public:
  static void Describe(auto& t) { Base::PropertyField(t, "Count", &RowViewModel::Count); }
  const PropertyPtr<bool>& SelectedProperty() const { return _isSelected; }
  const PropertyPtr<bool>& HoveredProperty() const { return _isHovered; }

  PropertyPtr<int> Count = std::make_shared<Property<int>>();
  std::vector<std::string>* trace = nullptr;

 protected:
  void OnSetSelection() override {
    if (trace) trace->push_back("OnSetSelection " + std::string(IsSelected() ? "true" : "false"));
  }
};

// An int binding that records its cycle in the device's trace:
// "<label> OnBind", "<label> OnUnbind", "<label> Update <value>".
class RecordingBinding : public Base::BindingBaseOf<int> {
  SYSTEM_CLASS(RecordingBinding, "Tests.Binding.RecordingBinding", Base::BindingBase)

 public:
  std::string label = "binding";
  bool attachedWhenDisabled = false;
  bool AttachedWhenDisabled() const override { return attachedWhenDisabled; }

 protected:
  void OnBind() override { Add("OnBind"); }
  void OnUnbind() override { Add("OnUnbind"); }
  void OnUpdateValue() override {
    auto property = GetBoundProperty();
    Add("Update " + std::to_string(property ? property->Value() : -1));
  }

 private:
  void Add(const std::string& line) { Eng::Testing::CurrentTrace().Add(label + " " + line); }
};

void RegisterBindingTestTypes();

}  // namespace UIBinding::Testing
