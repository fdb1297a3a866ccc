#pragma once
// View models and a UI scene shared by the binding components' tests. The
// screens under test are templates in content/Tests/Binding/, whose root
// is a DynamicBindingContextBehaviour: a test instantiates one under the
// scene's canvas and hands it a view model.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_test_scene.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_element_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace UIBinding::Testing {

using Text = std::optional<std::string>;

enum class Shape { Circle = 0, Square = 1, Star = 2 };

// Every kind of value a screen shows.
class ScreenModel : public Base::BindingSource {
  SYSTEM_CLASS(ScreenModel, "Tests.Components.ScreenModel", Base::BindingSource)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "Count", &ScreenModel::Count);
    Base::PropertyField(t, "Visible", &ScreenModel::Visible);
    Base::PropertyField(t, "Title", &ScreenModel::Title);
    Base::PropertyField(t, "Score", &ScreenModel::Score);
    Base::PropertyField(t, "Tint", &ScreenModel::Tint);
    Base::PropertyField(t, "Icon", &ScreenModel::Icon);
    Base::PropertyField(t, "IconName", &ScreenModel::IconName);
    Base::PropertyField(t, "Size", &ScreenModel::Size);
    Base::PropertyField(t, "Position", &ScreenModel::Position);
    Base::PropertyField(t, "Angle", &ScreenModel::Angle);
    Base::PropertyField(t, "Ratio", &ScreenModel::Ratio);
    Base::PropertyField(t, "Mode", &ScreenModel::Mode);
    Base::PropertyField(t, "Items", &ScreenModel::Items);
    Base::PropertyField(t, "Selected", &ScreenModel::Selected);
    Base::PropertyField(t, "Hovered", &ScreenModel::Hovered);
    Base::PropertyField(t, "Hot", &ScreenModel::Hot);
    Base::PropertyField(t, "Offset", &ScreenModel::Offset);
    Base::PropertyField(t, "Widgets", &ScreenModel::Widgets);
  }

  template <class T>
  static PropertyPtr<T> Make(T value = T{}) {
    return std::make_shared<Property<T>>(std::move(value));
  }

  PropertyPtr<int> Count = Make<int>();
  PropertyPtr<bool> Visible = Make<bool>(true);
  PropertyPtr<Text> Title = Make<Text>();
  PropertyPtr<float> Score = Make<float>();
  PropertyPtr<Eng::Color> Tint = Make<Eng::Color>();
  PropertyPtr<Eng::Handle<Eng::Sprite>> Icon = Make<Eng::Handle<Eng::Sprite>>();
  PropertyPtr<Text> IconName = Make<Text>();
  PropertyPtr<Eng::Vector2> Size = Make<Eng::Vector2>();
  PropertyPtr<Eng::Vector3> Position = Make<Eng::Vector3>();
  PropertyPtr<float> Angle = Make<float>();
  PropertyPtr<PropertyPtr<float>> Ratio = Make<PropertyPtr<float>>();
  PropertyPtr<Shape> Mode = Make<Shape>();
  ListPropertyPtr<std::shared_ptr<Sources::SelectableItem>> Items =
      std::make_shared<ListProperty<std::shared_ptr<Sources::SelectableItem>>>();
  PropertyPtr<std::shared_ptr<Sources::SelectableItem>> Selected =
      Make<std::shared_ptr<Sources::SelectableItem>>();
  PropertyPtr<bool> Hovered = Make<bool>();
  PropertyPtr<bool> Hot = Make<bool>();
  PropertyPtr<Eng::Vector2> Offset = Make<Eng::Vector2>();
  ListPropertyPtr<Eng::Handle<Eng::Image>> Widgets =
      std::make_shared<ListProperty<Eng::Handle<Eng::Image>>>();
};

void RegisterComponentTestTypes();

inline std::shared_ptr<Sources::SelectableItem> Item(const std::string& name, bool selected = false) {
  auto item = std::make_shared<Sources::SelectableItem>();
  item->Name->SetValue(name);
  item->IsSelected->SetValue(selected);
  return item;
}

// A device with the event system and an overlay canvas; screens are opened
// under the canvas at its origin (so a screen point is a point of the
// screen's own rect).
struct ComponentsScene {
  ComponentsScene() : device(Eng::Testing::FixedStepOptions()), scope(device) {
    RegisterComponentTestTypes();
    ui.emplace();
  }

  // Instantiates the template at the content path under the canvas and, with
  // a model, makes it the screen's source. A template whose root is inactive
  // gets its model before it is activated (as list elements do), so its
  // bindings wake with their source.
  Eng::Handle<Eng::SceneObject> Open(const std::string& path,
                                     const std::shared_ptr<Base::BindingSource>& model = nullptr) {
    auto templateRoot = Eng::Content::LoadTemplate(path);
    auto screen = Eng::Instantiate(*templateRoot, ui->canvasObject->TransformPtr(), false);
    if (model) SetModel(screen, model);
    screen->SetActive(true);
    return screen;
  }
  static void SetModel(const Eng::Handle<Eng::SceneObject>& screen,
                       const std::shared_ptr<Base::BindingSource>& model) {
    screen->GetComponent<Base::DynamicBindingContextBehaviour>()->SetSource(Base::BindingSourceRef(model));
  }
  // The component of type T on the object at the path below the screen.
  template <class T>
  static Eng::Handle<T> At(const Eng::Handle<Eng::SceneObject>& screen, const std::string& path) {
    auto transform = screen->TransformPtr()->Find(path);
    if (!transform) return nullptr;
    return transform->Owner()->template GetComponent<T>();
  }
  static Eng::Handle<Eng::SceneObject> ObjectAt(const Eng::Handle<Eng::SceneObject>& screen,
                                               const std::string& path) {
    auto transform = screen->TransformPtr()->Find(path);
    return transform ? Eng::Handle<Eng::SceneObject>(transform->Owner()) : nullptr;
  }

  Eng::Device device;
  Eng::Device::Scope scope;
  std::optional<Eng::Testing::UiScene> ui;
};

}  // namespace UIBinding::Testing
