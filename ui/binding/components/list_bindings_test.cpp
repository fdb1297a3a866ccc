// The list, toggle-group and dropdown bindings on a real template
// (content/Tests/Binding/Lists.json, element templates Row, OtherRow,
// ButtonRow and NoContext beside it).
#include "ui/binding/components/list_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "ui/binding/components/components_test_support.h"
#include "ui/binding/components/value_bindings.h"

namespace UIBinding::Testing {
namespace {

using Components::ListBinding;
using Eng::Handle;
using Eng::SceneObject;
using Lines = std::vector<std::string>;
using ItemPtr = std::shared_ptr<Sources::SelectableItem>;

// The model is made before the screen opens because Open takes it, and one frame runs before each
// test body. GoogleTest builds a new fixture per test, so items added in one test don't reach
// another.
class ListBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = std::make_shared<ScreenModel>();
    screen = scene.Open("Tests/Binding/Lists", model);
    Frames(1);
  }
  void Frames(int count) { scene.device.StepFrames(count); }
  template <class T>
  Handle<T> At(const std::string& path) {
    return ComponentsScene::At<T>(screen, path);
  }
  // The labels of the children under an object, in sibling order.
  Lines Children(const std::string& path) {
    // An object with no label below it gives its own name instead, so an unlabelled child still
    // takes its slot and the result has one entry per direct child.
    Lines out;
    auto object = ComponentsScene::ObjectAt(screen, path);
    for (auto* child : object->TransformPtr()->ChildrenRaw()) {
      auto label = child->Owner()->GetComponentInChildren<Eng::UIRichTextLabel>();
      out.push_back(label ? label->Text() : child->Owner()->Name());
    }
    return out;
  }
  // The transform's position is used directly as the tap's coordinates, so a target must already
  // be laid out. The three frames let the tap be handled before the caller checks its effect.
  void TapOn(const Eng::Transform& transform) {
    const Eng::Vector3 p = transform.Position();
    Eng::SimulatedInput::Tap(p.x, p.y);
    Frames(3);
  }

  ComponentsScene scene;
  std::shared_ptr<ScreenModel> model;
  Handle<SceneObject> screen;
};

TEST_F(ListBindingsTest, ElementsFollowAppendRemoveMoveAndReplace) {
  EXPECT_EQ(Children("List"), Lines{}) << "the template's placeholder is destroyed on awake";
  auto list = At<ListBinding>("List");
  Lines created;
  (void)list->OnItemCreated.Subscribe([&](ListBinding&, const std::any& item, const Handle<Eng::Component>& e) {
    created.push_back(e ? e->Owner()->Name() : "none");
    (void)item;
  });
  auto a = Item("a"), b = Item("b"), c = Item("c");
  model->Items->AddRange({a, b, c});
  EXPECT_EQ(Children("List"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(created.size(), 3u);
  auto second = list->Elements()[1];

  model->Items->RemoveAt(1);
  // The element list shrinks at once, while the object is looked for only after a frame; hence
  // Elements is checked before the step and Children after it.
  EXPECT_EQ(list->Elements().size(), 2u);
  Frames(1);
  EXPECT_EQ(Children("List"), (Lines{"a", "c"})) << "the removed element is gone after the frame";

  // After the removal the order is a, c. Adding b gives a, c, b, and moving index 0 to 2 takes a
  // to the end: c, b, a.
  model->Items->Add(b);
  model->Items->Move(0, 2);
  EXPECT_EQ(Children("List"), (Lines{"c", "b", "a"}));

  // Replacing an item by another view model reuses its element.
  auto kept = list->Elements()[1];
  model->Items->SetAt(1, Item("d"));
  EXPECT_EQ(list->Elements()[1], kept);
  EXPECT_EQ(Children("List"), (Lines{"c", "d", "a"}));

  // A whole new list re-creates every element.
  created.clear();
  // The list goes through empty first, and created was cleared, so the count of 2 below covers x
  // and y alone. The frame lets the old objects go before the children are read.
  model->Items->SetValue(std::vector<ItemPtr>{});
  model->Items->SetValue(std::vector<ItemPtr>{Item("x"), Item("y")});
  Frames(1);
  EXPECT_EQ(Children("List"), (Lines{"x", "y"}));
  EXPECT_EQ(created.size(), 2u);
}

TEST_F(ListBindingsTest, AnInsertedItemIsShownAtItsPlace) {
  model->Items->AddRange({Item("a"), Item("c")});
  // b is created last but belongs between a and c, so this fails if elements merely follow the
  // order of creation.
  model->Items->Insert(1, Item("b"));
  Frames(1);
  EXPECT_EQ(Children("List"), (Lines{"a", "b", "c"}));
}

TEST_F(ListBindingsTest, ItemsThatAreComponentsAreTheirOwnElements) {
  auto object = SceneObject::Create("Widget");
  // Switched off first, so that the ActiveSelf check proves that adding the item turned the object
  // on.
  object->SetActive(false);
  auto image = object->AddComponent<Eng::Image>();
  model->Widgets->Add(image);
  EXPECT_TRUE(object->ActiveSelf());
  // Compared by address: the element is the very component that was added, not a clone of a
  // template.
  EXPECT_EQ(At<ListBinding>("Widgets")->Elements().front().Get(), image.Get());
  model->Widgets->RemoveAt(0);
  Frames(1);
  EXPECT_FALSE(object) << "removing the item destroys its object";
}

TEST_F(ListBindingsTest, TheTypeSelectorTakesTheFirstSettingThatFits) {
  model->Items->Add(Item("a"));
  EXPECT_EQ(Children("Typed"), (Lines{"other a"})) << "the base type is listed first";
  EXPECT_EQ(Children("ByName"), (Lines{"a"})) << "an unknown type name matches nothing";
}

TEST_F(ListBindingsTest, ATemplateWithoutAContextGivesNoElement) {
  auto bare = At<ListBinding>("Bare");
  std::vector<bool> created;
  (void)bare->OnItemCreated.Subscribe(
      [&](ListBinding&, const std::any&, const Handle<Eng::Component>& e) { created.push_back(bool(e)); });
  model->Items->Add(Item("a"));
  // The event still fires when no element could be made, with an empty handle, and the element
  // list keeps an empty slot, so its positions still match those of the items.
  EXPECT_EQ(created, (std::vector<bool>{false}));
  ASSERT_EQ(bare->Elements().size(), 1u);
  EXPECT_FALSE(bare->Elements()[0]);
  auto clone = ComponentsScene::ObjectAt(screen, "Bare")->TransformPtr()->ChildrenRaw();
  ASSERT_EQ(clone.size(), 1u);
  EXPECT_FALSE(clone[0]->Owner()->ActiveSelf()) << "the clone stays inactive";
}

TEST_F(ListBindingsTest, ButtonCallbacksReportTheClickedItem) {
  model->Items->AddRange({Item("a"), Item("b")});
  // A callback added after the elements exist catches up on them.
  auto buttons = ComponentsScene::ObjectAt(screen, "Buttons");
  auto callback = At<Components::ListBindingButtonCallback>("Buttons");
  std::vector<std::string> clicked;
  (void)callback->OnClick().AddListener([&](Handle<Eng::Button>, std::any item) {
    // The item arrives as a std::any holding a System::ObjectPtr. any_cast needs that exact type
    // and throws std::bad_any_cast otherwise, so the step to SelectableItem comes second.
    clicked.push_back(std::any_cast<System::ObjectPtr>(item).As<Sources::SelectableItem>()->Name->Value().value());
  });
  auto late = buttons->AddComponent<Components::ListBindingToggleCallback>();
  (void)late;
  auto& elements = At<ListBinding>("Buttons")->Elements();
  ASSERT_EQ(elements.size(), 2u);
  elements[1]->Owner()->GetComponent<Eng::Button>()->OnPointerClick(std::make_shared<Eng::PointerEventData>());
  EXPECT_EQ(clicked, (std::vector<std::string>{"b"}));
}

TEST_F(ListBindingsTest, AToggleGroupMirrorsTheSelectedFlags) {
  // Flags hold for b and d at once, though the group leaves one toggle on. b wins by coming first;
  // d keeps its flag while its toggle stays off.
  auto items = std::vector<ItemPtr>{Item("a"), Item("b", true), Item("c"), Item("d", true)};
  model->Items->SetValue(items);
  // The layout places the rows (the stand-in hears of no new children).
  Eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*At<Eng::RectTransform>("Group"));
  auto group = At<Eng::ToggleGroup>("Group");
  auto& elements = At<ListBinding>("Group")->Elements();
  ASSERT_EQ(elements.size(), 4u);
  std::vector<Handle<Eng::Toggle>> toggles;
  for (auto& e : elements) toggles.push_back(e->Owner()->GetComponent<Eng::Toggle>());
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[1]->IsOn()) << "the first flag that holds";
  EXPECT_FALSE(toggles[3]->IsOn()) << "later flags are not applied";
  EXPECT_TRUE(items[3]->IsSelected->Value()) << "nor written back";
  EXPECT_EQ(group->Toggles().size(), 4u);

  // A tap on the third toggle writes its flag; the group switches the second off.
  TapOn(*toggles[2]->Owner()->TransformPtr());
  EXPECT_TRUE(toggles[2]->IsOn());
  EXPECT_TRUE(items[2]->IsSelected->Value());
  EXPECT_FALSE(items[1]->IsSelected->Value());
  // A flag set by the view model turns its toggle on.
  items[0]->IsSelected->SetValue(true);
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_FALSE(toggles[2]->IsOn());
}

TEST_F(ListBindingsTest, ADropdownListsTheItemsAndPicksWriteTheFlags) {
  auto items = std::vector<ItemPtr>{Item("red"), Item("green", true), Item("blue")};
  model->Items->SetValue(items);
  auto dropdown = At<Eng::RichTextDropdown>("Dropdown");
  ASSERT_EQ(dropdown->Options().size(), 3u);
  EXPECT_EQ(dropdown->Options()[2].text, "blue");
  EXPECT_EQ(dropdown->Value(), 1) << "the first item whose flag holds";
  items[1]->IsSelected->SetValue(false);

  // A pick takes two taps: one opens the list, one hits the option. The ASSERT returns from the
  // lambda only, not from the test, so the checks after a failed pick still run.
  auto pick = [&](int index) {
    TapOn(*dropdown->Owner()->TransformPtr());
    ASSERT_TRUE(dropdown->List());
    // Toggles are counted in the open list, so index n is option n only while each option has one
    // toggle and no other toggle comes before it.
    TapOn(*dropdown->List()->GetComponentsInChildren<Eng::Toggle>()[static_cast<std::size_t>(index)]->Owner()
               ->TransformPtr());
  };
  // The first pick sets blue's flag; the second must set red's and clear blue's, which a single
  // pick could not show.
  pick(2);
  pick(0);
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_TRUE(items[0]->IsSelected->Value());
  EXPECT_FALSE(items[2]->IsSelected->Value()) << "the earlier pick is cleared";

  // A flag turned on by the view model chooses its option.
  items[2]->IsSelected->SetValue(true);
  EXPECT_EQ(dropdown->Value(), 2);
}

TEST_F(ListBindingsTest, AnEnumerationDropdownListsTheNamesAndWritesThePick) {
  auto dropdown = At<Eng::RichTextDropdown>("Modes");
  ASSERT_EQ(dropdown->Options().size(), 3u);
  EXPECT_EQ(dropdown->Options()[0].text, "Circle");
  EXPECT_EQ(dropdown->Options()[2].text, "Star");
  // The names come in the order Circle, Square, Star, so Star selects index 2, and the tap on
  // toggle 1 further down writes Square.
  model->Mode->SetValue(Shape::Star);
  EXPECT_EQ(dropdown->Value(), 2);
  TapOn(*dropdown->Owner()->TransformPtr());
  TapOn(*dropdown->List()->GetComponentsInChildren<Eng::Toggle>()[1]->Owner()->TransformPtr());
  EXPECT_EQ(model->Mode->Value(), Shape::Square);
}

TEST_F(ListBindingsTest, TheDesignTimeTypeFunctionsNameTheValueTypes) {
  using namespace Base::BindingUtil;
  EXPECT_EQ(GetGenericPropertyType(*model->Items), &System::TypeOf<Sources::SelectableItem>());
  EXPECT_EQ(GetGenericPropertyType(*model->Count), &System::TypeOf<int>());
  EXPECT_EQ(GetGenericBindingType(System::TypeOf<Components::EngineEventIntBinding>()), &System::TypeOf<int>());
  EXPECT_TRUE(IsDynamicType({}));
  model->Items->Add(Item("a"));
  auto element = At<ListBinding>("List")->Elements()[0];
  // The element is held as a plain component, so a dynamic_cast is needed to reach its context
  // interface.
  auto context = Base::BindingContextRef::FromPointer(dynamic_cast<Base::IBindingContext*>(element.Get()));
  EXPECT_FALSE(IsDynamicType(context)) << "it has its source";
  EXPECT_EQ(FindTypeOfDynamicBinding(context), &System::TypeOf<Sources::SelectableItem>());
}

}  // namespace
}  // namespace UIBinding::Testing
