/*
 * Checks the order of selection events, the handover of data to a component, hover, sorting,
 * destruction and the properties that sources offer to bindings. Rows made by the fixture write
 * their events as text into one shared trace, and a test compares that trace with the exact
 * sequence it expects. Taking the trace also empties it, so each expectation covers only what
 * happened since the previous one. Component tests create scene objects under the fixture's
 * device.
 */
#include "ui/binding/list_element_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/binding/binding_test_support.h"
#include "ui/binding/setting_source.h"
// After the core headers.
#include "engine/storage/storage_service.h"

namespace UIBinding {
namespace {

using Base::ListElementSourceBehaviour;
using Base::PropertyID;
using Testing::RowViewModel;
using Lines = std::vector<std::string>;

class ListElementSourceTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the types are registered before a fixture or
  // row exists.
  static void SetUpTestSuite() { Testing::RegisterBindingTestTypes(); }

  std::shared_ptr<RowViewModel> NewRow() {
    auto row = std::make_shared<RowViewModel>();
    // The row's own hook writes here as well: the "OnSetSelection" lines come from the row, not
    // from the subscriptions below.
    row->trace = &trace;
    // The line reads the value while the event is being raised, so "bound selection true" also
    // shows that the new value was stored before bindings were told. The cast holds because the
    // property subscribed to is a Property<bool>.
    row->SelectedProperty()->OnValueChanged.Subscribe([this](Base::Property& p) {
      trace.push_back("bound selection " +
                      std::string(static_cast<Property<bool>&>(p).Value() ? "true" : "false"));
    });
    row->OnClick.Subscribe([this](Base::ListElementBindingSource&) { trace.push_back("OnClick"); });
    row->OnSecondClick.Subscribe(
        [this](Base::ListElementBindingSource&) { trace.push_back("OnSecondClick"); });
    row->OnSelectionChanged.Subscribe(
        [this](Base::ListElementBindingSource&) { trace.push_back("OnSelectionChanged"); });
    return row;
  }
  // Returns the lines gathered so far and leaves the trace empty for the next step.
  Lines Take() { return std::exchange(trace, {}); }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  // Declared after the device it refers to: members are built in this order and destroyed in
  // reverse, so the scope ends first.
  Eng::Device::Scope scope{device};
  Lines trace;
};

TEST_F(ListElementSourceTest, SelectionNotifiesBindingsThenTheHookThenTheEvent) {
  auto row = NewRow();
  EXPECT_FALSE(row->IsSelected());
  EXPECT_FALSE(row->IsHovered());
  EXPECT_EQ(row->Sort(), 0);
  EXPECT_FALSE(row->SceneObject);

  row->SetIsSelected(false);
  EXPECT_EQ(Take(), Lines{}) << "deselecting an unselected element raises nothing";
  row->Click();
  EXPECT_EQ(Take(), (Lines{"bound selection true", "OnSetSelection true", "OnSelectionChanged",
                           "OnClick"}));
  // SetIsSelected returns early on the equal value, so neither the binding, the hook nor
  // OnSelectionChanged runs again.
  row->Click();
  EXPECT_EQ(Take(), (Lines{"OnClick"})) << "already selected: only the click";
  row->SecondClick();
  EXPECT_EQ(Take(), (Lines{"OnSecondClick"}));
  EXPECT_TRUE(row->IsSelected());
  row->SetIsSelected(false);
  EXPECT_EQ(Take(), (Lines{"bound selection false", "OnSetSelection false", "OnSelectionChanged"}));
}

TEST_F(ListElementSourceTest, TheSelectionAndHoverPropertiesAreBoundUnderTheirFieldNames) {
  auto row = NewRow();
  EXPECT_EQ(row->GetProperty(PropertyID(std::string("_isSelected"))), row->SelectedProperty());
  EXPECT_EQ(row->GetProperty(PropertyID(std::string("_isHovered"))), row->HoveredProperty());
  EXPECT_EQ(row->GetProperty(PropertyID(std::string("Count"))), row->Count);
  // Count from the row class plus _isSelected and _isHovered from its base make three.
  EXPECT_EQ(row->GetProperties().size(), 3u);
  EXPECT_EQ(row->GetProperties().front(), row->Count) << "the derived class's fields first";
}

TEST_F(ListElementSourceTest, InitHandsTheDataToTheComponentAndRaisesDataChanged) {
  auto object = Eng::SceneObject::Create("Row");
  auto element = object->AddComponent<ListElementSourceBehaviour>();
  EXPECT_TRUE(element->GetProperties().empty()) << "neither data nor default data";
  EXPECT_EQ(element->GetProperty(PropertyID(std::string("_isSelected"))), nullptr);
  // With no data yet, both handlers must return quietly instead of dereferencing null.
  element->ButtonClickHandler();
  element->SecondButtonClickHandler();

  auto fallback = NewRow();
  element->defaultData = fallback;
  EXPECT_EQ(element->GetProperty(PropertyID(std::string("Count"))), fallback->Count);

  int dataChanged = 0;
  // Subscribed before Init, because Init raises the event itself.
  element->OnDataChanged.Subscribe([&] { ++dataChanged; });
  auto row = NewRow();
  element->Init(row);
  EXPECT_EQ(dataChanged, 1);
  EXPECT_EQ(row->SceneObject.Get(), object.Get());
  EXPECT_EQ(element->GetProperty(PropertyID(std::string("Count"))), row->Count);
  // The null check comes before the assignment, so the failed call leaves the row in place; the
  // clicks below depend on that.
  EXPECT_THROW(element->Init(nullptr), System::ArgumentNullException);

  element->ButtonClickHandler();
  element->SecondButtonClickHandler();
  EXPECT_EQ(Take(), (Lines{"bound selection true", "OnSetSelection true", "OnSelectionChanged",
                           "OnClick", "OnSecondClick"}));
  EXPECT_FALSE(fallback->IsSelected()) << "clicks go to the data only";
}

TEST_F(ListElementSourceTest, HoverFollowsThePointerAndIsClearedByEnableAndDisable) {
  auto element =
      Eng::SceneObject::Create("Row")->AddComponent<ListElementSourceBehaviour>();
  auto row = NewRow();
  auto fallback = NewRow();
  element->Init(row);
  // Assigned next to real data, to show that hover is written to both view models.
  element->defaultData = fallback;
  // Null event data is enough, since the handlers ignore their argument.
  element->OnPointerEnter(nullptr);
  EXPECT_TRUE(row->IsHovered());
  EXPECT_TRUE(fallback->IsHovered());
  element->OnPointerExit(nullptr);
  EXPECT_FALSE(row->IsHovered());
  element->OnPointerEnter(nullptr);
  element->SetEnabled(false);
  EXPECT_FALSE(row->IsHovered()) << "disabling while hovered clears it";
  EXPECT_FALSE(fallback->IsHovered());
  // Set directly on the data while the component is disabled, so only OnEnable can be what clears
  // it.
  row->SetIsHovered(true);
  element->SetEnabled(true);
  EXPECT_FALSE(row->IsHovered());
}

TEST_F(ListElementSourceTest, ElementComponentsSortByTheirDataAscending) {
  std::vector<ListElementSourceBehaviour*> elements;
  // The object names carry the sort value, so the names read back after sorting show the order: 3,
  // -1, 2 becomes -1, 2, 3.
  for (int sort : {3, -1, 2}) {
    auto element = Eng::SceneObject::Create("Row " + std::to_string(sort))
                       ->AddComponent<ListElementSourceBehaviour>();
    auto row = NewRow();
    row->SetSort(sort);
    element->Init(row);
    elements.push_back(element.Get());
  }
  std::stable_sort(elements.begin(), elements.end(), [](auto* a, auto* b) {
    // stable_sort needs a less-than test, so the three-way result counts only when negative; equal
    // elements keep their order.
    return a->CompareTo(*b) < 0;
  });
  Lines order;
  for (auto* e : elements) order.push_back(e->Name());
  EXPECT_EQ(order, (Lines{"Row -1", "Row 2", "Row 3"}));
  EXPECT_EQ(elements[0]->Data()->CompareTo(*elements[0]->Data()), 0);

  auto empty = Eng::SceneObject::Create("Empty")->AddComponent<ListElementSourceBehaviour>();
  // One side without data is enough to throw, even though the other has a row.
  EXPECT_THROW(empty->CompareTo(*elements[0]), System::NullReferenceException);
}

TEST_F(ListElementSourceTest, AListOfElementsSortsByTheirOwnOrder) {
  ListProperty<std::shared_ptr<RowViewModel>> rows;
  for (int sort : {2, 0, 1}) {
    auto row = NewRow();
    row->SetSort(sort);
    rows.Add(row);
  }
  int reorders = 0;
  rows.OnFullReorder.Subscribe([&] { ++reorders; });
  // The elements are shared pointers to a type with CompareTo, so the list orders them by that and
  // not by address: 2, 0, 1 becomes 0, 1, 2.
  rows.Sort();
  // A sort is reported once for the whole list, not once per moved element.
  EXPECT_EQ(reorders, 1);
  EXPECT_EQ(rows.At(0)->Sort(), 0);
  EXPECT_EQ(rows.At(1)->Sort(), 1);
  EXPECT_EQ(rows.At(2)->Sort(), 2);
}

TEST_F(ListElementSourceTest, TheDestroyHookReachesTheData) {
  struct Destroyed : RowViewModel {
    int* count = nullptr;
    void OnDestroy() override { ++*count; }
  };
  int count = 0;
  auto row = std::make_shared<Destroyed>();
  // Must point at the counter before destruction, because the override dereferences it unchecked.
  row->count = &count;
  auto element = Eng::SceneObject::Create("Row")->AddComponent<ListElementSourceBehaviour>();
  element->Init(row);
  Eng::Object::Destroy(element->Owner());
  // A frame runs before the count is read, so a teardown put off until then is counted too.
  device.StepFrame();
  EXPECT_EQ(count, 1);
}

TEST_F(ListElementSourceTest, ASelectableItemOffersNameAndIsSelected) {
  auto item = std::make_shared<Sources::SelectableItem>();
  // Shared pointers compare by address, so this demands the very same property object, not one
  // with an equal value.
  EXPECT_EQ(item->GetProperty(PropertyID(std::string("Name"))), item->Name);
  EXPECT_EQ(item->GetProperty(PropertyID(std::string("IsSelected"))), item->IsSelected);
  EXPECT_EQ(item->GetProperties().size(), 2u);
}

TEST_F(ListElementSourceTest, ASettingSourceStoresConvertedTextsButNotItsValue) {
  auto storage = std::make_shared<Quarn::Storage::StorageService>();
  auto setting = std::make_shared<Quarn::Engine::Settings::StoredSetting<int>>(
      "Tests.Level", 5, storage);
  Lines changes;
  setting->OnChanged.Subscribe([&](auto&, const Quarn::ChangedEventArgument<int>& c) {
    changes.push_back(std::to_string(c.OldValue) + ">" + std::to_string(c.NewValue));
  });
  Sources::SettingSourceOf<int> source(setting);
  EXPECT_EQ(source.Value->Value(), 5);
  EXPECT_EQ(source.TextValue->Value(), std::optional<std::string>("5"));
  Lines names;
  for (auto& p : source.GetProperties()) names.push_back(*p->Name());
  EXPECT_EQ(names, (Lines{"Value", "Name", "TextValue"}));

  source.TextValue->SetValue(std::string("42"));
  EXPECT_EQ(setting->Value(), 42);
  EXPECT_EQ(storage->Get("Tests.Level"), "42");
  source.Value->SetValue(7);
  EXPECT_EQ(setting->Value(), 42) << "Value is not written to the setting";
  // The trailing space is dropped in conversion: "42 " gives 42, which the setting already holds,
  // so the list of changes still has its single entry.
  source.TextValue->SetValue(std::string("42 "));
  EXPECT_EQ(changes, (Lines{"5>42"})) << "an equal value stores nothing";

  EXPECT_THROW(source.TextValue->SetValue(std::string("many")), System::FormatException);
  // The rejected text stays in TextValue while the setting keeps 42, so the two differ until a
  // valid text arrives.
  EXPECT_EQ(source.TextValue->Value(), std::optional<std::string>("many"));
  EXPECT_EQ(setting->Value(), 42);
  // A valid text straight after the exception must reach the setting again; a guard left set by
  // the failure would make this write vanish.
  source.TextValue->SetValue(std::string("8"));
  EXPECT_EQ(setting->Value(), 8) << "the failure left no guard behind";
  EXPECT_EQ(System::TypeOf<Sources::SettingSourceOf<int>>().FullName(),
            "UIBinding.Sources.SettingSource`1[System.Int32]");
}

}  // namespace
}  // namespace UIBinding
