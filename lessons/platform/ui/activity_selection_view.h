#pragma once
// The teacher's catalogue screen: the catalogue rows grouped by activity id
// into cards, narrowed through the five-level topic tree (section, strand,
// theme, skill, detail; each choice cascades to the first item of the next
// list), by the number of players and by a free-text search; a picked card
// is reported through OnActivityClicked.
//
// A card is offered only when a lesson kind claims its activity id: the
// classroom kind for an id that has a classroom activity descriptor, else
// the first kind whose name the id contains. Its picture is the kind's,
// replaced by the matching icon of the "ClassroomActivityIconsCollector"
// once that has loaded.
//
// The choices and the search text are remembered for the rest of the run
// (per device) when the view closes, and restored when the catalogue is
// shown again; a remembered id no longer in a narrowed list falls back to
// its first item. Restoring marks each item selected and runs the handler
// its picker runs for a change of selection.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/records/lesson_activity_data.h"
#include "lessons/platform/ui/topic_selectable_item.h"
#include "lessons/platform/ui/views.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_property.h"

namespace Dedoreruz::UI {

// One activity card.
class ActivitySelectionViewItem : public UIBinding::Base::BindingSource {
  SYSTEM_CLASS(ActivitySelectionViewItem, "Dedoreruz.UI.ActivitySelectionViewItem", UIBinding::Base::BindingSource)

 public:
  // "#{0}: {1}": the card's position among the passing cards and its title.
  TextProperty Name = ::Lessons::UI::NewText();
  SpriteProperty Image = ::Lessons::UI::NewSprite();
  std::optional<std::string> Id;
  std::string LocalizedName;
  Eng::Handle<Dedoreruz::Lessons::LessonDescriptor> LessonDescriptor;
  // The classroom activity descriptor of this id, when there is one.
  Eng::Handle<Eng::DataAsset> ClassroomDescriptor;
  // Every catalogue row with this id, in file order.
  std::vector<std::shared_ptr<LessonActivityData>> Activities;

  static void Describe(auto& t) {
    UIBinding::Base::PropertyField(t, "Name", &ActivitySelectionViewItem::Name);
    UIBinding::Base::PropertyField(t, "Image", &ActivitySelectionViewItem::Image);
    t.Field("Id", &ActivitySelectionViewItem::Id).Field("LocalizedName", &ActivitySelectionViewItem::LocalizedName);
  }
};

class ActivitySelectionViewInformer : public ::Lessons::UI::ViewInformer {
  SYSTEM_CLASS(ActivitySelectionViewInformer, "Dedoreruz.UI.ActivitySelectionViewInformer",
               ::Lessons::UI::ViewInformer)

 public:
  using TopicPtr = std::shared_ptr<TopicSelectableItem>;
  using TopicList = UIBinding::ListPropertyPtr<TopicPtr>;
  using ItemPtr = std::shared_ptr<ActivitySelectionViewItem>;
  using Rows = std::vector<std::shared_ptr<LessonActivityData>>;

  static constexpr const char* SinglePlayersCountId = "s";
  static constexpr const char* MultiPlayersCountId = "m";
  static constexpr const char* IconsCollectorKey = "ClassroomActivityIconsCollector";

  TopicList Sections = NewList();
  TopicList Strands = NewList();
  TopicList Themes = NewList();
  TopicList Skills = NewList();
  TopicList Details = NewList();
  TopicList PlayersCount = NewList();
  UIBinding::ListPropertyPtr<ItemPtr> Activities = std::make_shared<UIBinding::ListProperty<ItemPtr>>();
  TextProperty SearchValue = ::Lessons::UI::NewText();
  BoolProperty NoGamesFound = ::Lessons::UI::NewBool();
  System::Event<const ItemPtr&> OnActivityClicked;

  // Builds the topic lists and the cards from the rows, starts loading the
  // card pictures and applies the filter.
  void Init(const Rows& activitiesData);
  // The cards of the rows on the current device, as Init makes them: one
  // per activity id in order of its first row, each with its rows, its
  // title, its classroom descriptor and the lesson kind that claims it
  // (ids no kind claims make no card); pictures are not set.
  static std::vector<ItemPtr> MakeCards(const Rows& activitiesData);

  // The pickers' handlers.
  void OnSectionToggled(Eng::Component* toggle, const TopicPtr& item, bool isToggled);
  void OnStrandSelected(int index);
  void OnThemeSelected(int index);
  void OnSkillSelected(int index);
  void OnDetailSelected(int index);
  void OnPlayersCountSelected(int index);
  void OnSearchSubmitted();
  void OnClearSearch();
  void OnActivityToggled(Eng::Component* toggle, const ItemPtr& item, bool isToggled);

  // The current detail's id (the creation settings' difficulty), or none.
  std::optional<std::string> CurrentDetailId() const;
  const std::vector<ItemPtr>& Items() const { return _items; }

  // Remembers the six choices and the search text, then closes as views do.
  void OnClose() override;

  static void Describe(auto& t) {
    using C = ActivitySelectionViewInformer;
    UIBinding::Base::PropertyField(t, "Sections", &C::Sections);
    UIBinding::Base::PropertyField(t, "Strands", &C::Strands);
    UIBinding::Base::PropertyField(t, "Themes", &C::Themes);
    UIBinding::Base::PropertyField(t, "Skills", &C::Skills);
    UIBinding::Base::PropertyField(t, "Details", &C::Details);
    UIBinding::Base::PropertyField(t, "PlayersCount", &C::PlayersCount);
    UIBinding::Base::PropertyField(t, "Activities", &C::Activities);
    UIBinding::Base::PropertyField(t, "SearchValue", &C::SearchValue);
    UIBinding::Base::PropertyField(t, "NoGamesFound", &C::NoGamesFound);
    t.Method("OnStrandSelected", &C::OnStrandSelected)
        .Method("OnThemeSelected", &C::OnThemeSelected)
        .Method("OnSkillSelected", &C::OnSkillSelected)
        .Method("OnDetailSelected", &C::OnDetailSelected)
        .Method("OnPlayersCountSelected", &C::OnPlayersCountSelected)
        .Method("OnSearchSubmitted", &C::OnSearchSubmitted)
        .Method("OnClearSearch", &C::OnClearSearch);
  }

 protected:
  // Restores the remembered choices and search, then applies the filter.
  void Start() override;

 private:
  static TopicList NewList() { return std::make_shared<UIBinding::ListProperty<TopicPtr>>(); }
  void ApplyFilter();
  void LoadCardPictures();
  // Marks the item at the index selected (the others of its list not) and
  // makes it the list's current choice (none outside the list).
  TopicPtr Select(const TopicList& list, int index);
  // The items of `all` without id, or found in a row that matches the
  // current choices of the levels above `level`.
  std::vector<TopicPtr> Narrowed(const std::vector<TopicPtr>& all, int level) const;
  bool RowMatchesAbove(const LessonActivityData& row, int level) const;

  std::vector<ItemPtr> _items;
  Rows _activitiesData;
  std::vector<TopicPtr> _sections, _strands, _themes, _skills, _details;
  TopicPtr _currentSection, _currentStrand, _currentTheme, _currentSkill, _currentDetail, _currentPlayersCount;
};

namespace detail {
void RegisterActivitySelectionTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz::UI
