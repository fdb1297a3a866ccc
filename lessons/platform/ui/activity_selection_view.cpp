/*
 * Turns activity rows into selectable cards and filters them by five nested topic levels, a
 * players count and a search text. Init builds the choices and cards from the rows; Start then
 * puts back the choices that OnClose saved. Choosing at one level narrows the list below it and
 * selects that list's first item, and so on down to the detail, where ApplyFilter publishes the
 * passing cards. The current choices are the shared state: the handlers write them, and the
 * narrowing and the filter read them.
 */
#include "lessons/platform/ui/activity_selection_view.h"

#include <algorithm>
#include <utility>

#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/data_assets.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "ui/localization/localizator.h"

namespace Dedoreruz::UI {

namespace {

using Text = std::optional<std::string>;
using Quarn::Engine::Localization::Localizator;

// The choices remembered for the rest of the run.
struct RememberedChoices {
  Text section, strand, theme, skill, detail, playersCount, search;
};
// Held in a slot of the current device, so devices in one process do not share their choices.
// OnClose writes it and Start reads it.
RememberedChoices& Remembered() { return Eng::Device::Current().Slot<RememberedChoices>(); }

// Levels run from 0, the section, to 4, the detail. LevelId and the arrays of lists and current
// choices below all rely on this order, so a new level has to go into each of them.
constexpr int kLevels = 5;

const Text& LevelId(const LessonActivityData& row, int level) {
  switch (level) {
    case 0: return row.SectionId;
    case 1: return row.StrandId;
    case 2: return row.ThemeId;
    case 3: return row.SkillId;
    default: return row.DetailId;
  }
}

Text IdOf(const ActivitySelectionViewInformer::TopicPtr& item) { return item ? item->Id : std::nullopt; }

// A current choice that is absent or has no id matches every row.
bool Matches(const ActivitySelectionViewInformer::TopicPtr& current, const Text& id) {
  return !current || !current->Id || current->Id == id;
}

bool IsBlank(const std::string& text) { return System::Trim(text).empty(); }

}  // namespace

// Groups the rows by id into one card each, in the order the ids first appear; later rows with the
// same id only join the card's Activities.
std::vector<ActivitySelectionViewInformer::ItemPtr> ActivitySelectionViewInformer::MakeCards(const Rows& activitiesData) {
  auto service = Lessons::DedoreruzService::Instance();
  const auto descriptors = service ? service->ClassroomActivityDescriptors() : std::vector<Eng::Handle<Eng::DataAsset>>();
  std::vector<Eng::Handle<Lessons::LessonDescriptor>> kinds;
  if (service)
    if (auto collector = service->LessonAssetCollector()) kinds = collector->Assets();

  std::vector<ItemPtr> items;
  for (const auto& row : activitiesData) {
    // Null rows stop here, which lets ApplyFilter dereference a card's rows without a check.
    if (!row) continue;
    auto found = std::find_if(items.begin(), items.end(), [&row](const ItemPtr& card) { return card->Id == row->Id; });
    ItemPtr card = found != items.end() ? *found : nullptr;
    if (!card) {
      const std::string id = row->Id.value_or(std::string());
      card = std::make_shared<ActivitySelectionViewItem>();
      card->Id = row->Id;
      card->LocalizedName = Localizator::GetString(id + "_Title");
      for (const auto& descriptor : descriptors)
        if (descriptor && descriptor->Name() == id) {
          card->ClassroomDescriptor = descriptor;
          break;
        }
      // The first fitting kind wins, so the collector's order matters when several fit. A card
      // with a classroom descriptor fits the kind named "Classroom"; any card fits a kind whose
      // name occurs in its id, as "DuzuvezezBoard" does in "DuzuvezezBoard:3".
      for (const auto& kind : kinds) {
        if (!kind) continue;
        const bool classroom = card->ClassroomDescriptor && kind->Name() == "Classroom";
        if (classroom || id.find(kind->Name()) != std::string::npos) {
          card->LessonDescriptor = kind;
          break;
        }
      }
      // A card without a kind is never listed, and its rows are dropped with it. Init depends on
      // this when it reads LessonDescriptor of every card unchecked.
      if (!card->LessonDescriptor) continue;
      items.push_back(card);
    }
    card->Activities.push_back(row);
  }
  return items;
}

void ActivitySelectionViewInformer::Init(const Rows& activitiesData) {
  _activitiesData = activitiesData;
  std::vector<TopicPtr>* lists[kLevels] = {&_sections, &_strands, &_themes, &_skills, &_details};
  for (auto* list : lists) list->clear();

  for (const auto& row : _activitiesData) {
    if (!row) continue;
    for (int level = 0; level < kLevels; ++level) {
      const Text& id = LevelId(*row, level);
      auto& list = *lists[level];
      // Keeps one choice per distinct id, in row order. Rows with no id at this level also share a
      // single choice, which has an empty name and later matches every row.
      if (std::any_of(list.begin(), list.end(), [&id](const TopicPtr& item) { return item->Id == id; })) continue;
      auto item = std::make_shared<TopicSelectableItem>();
      item->Id = id;
      item->Name->SetValue(id ? Localizator::GetString(*id) : std::string());
      list.push_back(std::move(item));
    }
  }
  _items = MakeCards(_activitiesData);
  // The kind's own picture serves until LoadCardPictures finds a more specific one.
  for (const auto& card : _items) card->Image->SetValue(card->LessonDescriptor->SelectionScreenSprite());

  Sections->Set(_sections);
  Strands->Set(_strands);
  Themes->Set(_themes);
  Skills->Set(_skills);
  Details->Set(_details);
  auto single = std::make_shared<TopicSelectableItem>();
  single->Name->SetValue(std::string("1"));
  single->Id = SinglePlayersCountId;
  auto multi = std::make_shared<TopicSelectableItem>();
  multi->Name->SetValue(std::string("1-4"));
  multi->Id = MultiPlayersCountId;
  PlayersCount->Set(std::vector<TopicPtr>{single, multi});

  // Must follow MakeCards, since the load callback walks _items.
  LoadCardPictures();
  ApplyFilter();
}

void ActivitySelectionViewInformer::LoadCardPictures() {
  // The callback may run after this view is gone; a handle can be tested for that, where a bare
  // this could not.
  Eng::Handle<ActivitySelectionViewInformer> self(this);
  Quarn::Assets::AssetCatalogLoader::LoadAsset<Eng::DataAsset>(
      Quarn::Assets::AssetKey(IconsCollectorKey),
      [self](std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Eng::DataAsset>> info) {
        if (!self || !info) return;
        auto* collector = dynamic_cast<Quarn::Engine::AssetsFolderCollector<Eng::Sprite>*>(info->Asset().Get());
        if (!collector) return;
        const auto icons = collector->Assets();
        for (const auto& card : self->_items) {
          Eng::Handle<Eng::Sprite> picture;
          if (card->ClassroomDescriptor) {
            auto* descriptor =
                dynamic_cast<Lessons::IClassroomActivityDescriptor*>(card->ClassroomDescriptor.Get());
            const std::string iconName = descriptor ? descriptor->PreviewIconName() : std::string();
            // Leaving picture unset, here or when no icon fits, keeps the one set by Init.
            if (iconName.empty()) continue;
            for (const auto& icon : icons)
              if (icon && System::EqualsIgnoreCase(icon->Name(), iconName)) {
                picture = icon;
                break;
              }
          } else {
            std::string iconName = card->Id.value_or(std::string());
            // Icon names are looked for inside the id with ':' replaced, ignoring case:
            // "DuzuvezezBoard:3" becomes "DuzuvezezBoard_3" and takes an icon named
            // "duzuvezezboard_3". Classroom cards above need the whole name to match instead.
            std::replace(iconName.begin(), iconName.end(), ':', '_');
            for (const auto& icon : icons)
              if (icon && System::IndexOf(iconName, icon->Name(), 0, System::StringComparison::OrdinalIgnoreCase) >= 0) {
                picture = icon;
                break;
              }
          }
          if (picture) card->Image->SetValue(picture);
        }
      });
}

// Restores from the top level down, because each handler refills the lists below it and resets
// their choices to the first item. Restoring a detail before its skill would lose it.
void ActivitySelectionViewInformer::Start() {
  ViewInformer::Start();
  const auto& remembered = Remembered();
  // Searches the list as already narrowed by the levels above. A remembered id that is no longer
  // there falls back to the first item; -1 means an empty list, and the level is left alone.
  const auto restore = [](const TopicList& list, const Text& id) -> int {
    if (list->Count() == 0) return -1;
    const int index = list->IndexOf([&id](const TopicPtr& item) { return item && item->Id == id; });
    return index >= 0 ? index : 0;
  };
  if (int i = restore(Sections, remembered.section); i >= 0) {
    // OnSectionToggled does not mark the item itself, unlike the index handlers, so Select is
    // called first.
    auto item = Select(Sections, i);
    OnSectionToggled(nullptr, item, true);
  }
  if (int i = restore(Strands, remembered.strand); i >= 0) OnStrandSelected(i);
  if (int i = restore(Themes, remembered.theme); i >= 0) OnThemeSelected(i);
  if (int i = restore(Skills, remembered.skill); i >= 0) OnSkillSelected(i);
  if (int i = restore(Details, remembered.detail); i >= 0) OnDetailSelected(i);
  if (int i = restore(PlayersCount, remembered.playersCount); i >= 0) OnPlayersCountSelected(i);
  SearchValue->SetValue(remembered.search);
  // The handlers above filtered with the earlier search text, so the restored one needs another
  // pass.
  ApplyFilter();
}

// Marks the item at index and unmarks the rest. An index outside the list, such as 0 on an empty
// one, unmarks everything and returns null, which the filters take as no restriction.
ActivitySelectionViewInformer::TopicPtr ActivitySelectionViewInformer::Select(const TopicList& list, int index) {
  TopicPtr chosen;
  for (int i = 0; i < list->Count(); ++i) {
    const auto item = list->At(i);
    if (!item) continue;
    item->IsSelected->SetValue(i == index);
    if (i == index) chosen = item;
  }
  return chosen;
}

// Looks only at levels before the given one: level 2 tests section and strand, level 0 tests
// nothing and passes. Choices further down may still be stale while a change is cascading.
bool ActivitySelectionViewInformer::RowMatchesAbove(const LessonActivityData& row, int level) const {
  const TopicPtr* currents[kLevels] = {&_currentSection, &_currentStrand, &_currentTheme, &_currentSkill,
                                       &_currentDetail};
  for (int above = 0; above < level; ++above)
    if (!Matches(*currents[above], LevelId(row, above))) return false;
  return true;
}

std::vector<ActivitySelectionViewInformer::TopicPtr> ActivitySelectionViewInformer::Narrowed(
    const std::vector<TopicPtr>& all, int level) const {
  std::vector<TopicPtr> out;
  for (const auto& item : all) {
    // A choice without an id stands for any value, so it stays whatever is chosen above.
    if (!item->Id) {
      out.push_back(item);
      continue;
    }
    // A single row must carry this id and also match all the choices above; two rows that each
    // meet half do not count.
    const bool occurs = std::any_of(_activitiesData.begin(), _activitiesData.end(), [&](const auto& row) {
      return row && LevelId(*row, level) == item->Id && RowMatchesAbove(*row, level);
    });
    if (occurs) out.push_back(item);
  }
  return out;
}

void ActivitySelectionViewInformer::OnSectionToggled(Eng::Component*, const TopicPtr& item, bool isToggled) {
  // Switching an item off changes nothing; the section stays current until another is switched on.
  if (!isToggled) return;
  _currentSection = item;
  // Narrows from the full list, not the one shown, so strands hidden by an earlier section can
  // come back.
  Strands->Set(Narrowed(_strands, 1));
  OnStrandSelected(0);
}

void ActivitySelectionViewInformer::OnStrandSelected(int index) {
  // The current choice has to be set before Narrowed runs, as Narrowed reads it. The theme and
  // skill handlers keep the same order.
  _currentStrand = Select(Strands, index);
  Themes->Set(Narrowed(_themes, 2));
  OnThemeSelected(0);
}

void ActivitySelectionViewInformer::OnThemeSelected(int index) {
  _currentTheme = Select(Themes, index);
  Skills->Set(Narrowed(_skills, 3));
  OnSkillSelected(0);
}

void ActivitySelectionViewInformer::OnSkillSelected(int index) {
  _currentSkill = Select(Skills, index);
  Details->Set(Narrowed(_details, 4));
  OnDetailSelected(0);
}

void ActivitySelectionViewInformer::OnDetailSelected(int index) {
  _currentDetail = Select(Details, index);
  // Every cascade ends here, so a change at any level filters the cards once, after all lower
  // choices are settled.
  ApplyFilter();
}

void ActivitySelectionViewInformer::OnPlayersCountSelected(int index) {
  _currentPlayersCount = Select(PlayersCount, index);
  ApplyFilter();
}

void ActivitySelectionViewInformer::OnSearchSubmitted() { ApplyFilter(); }

void ActivitySelectionViewInformer::OnClearSearch() {
  SearchValue->SetValue(std::string());
  ApplyFilter();
}

void ActivitySelectionViewInformer::OnActivityToggled(Eng::Component*, const ItemPtr& item, bool isToggled) {
  if (isToggled) OnActivityClicked.Raise(item);
}

std::optional<std::string> ActivitySelectionViewInformer::CurrentDetailId() const { return IdOf(_currentDetail); }

void ActivitySelectionViewInformer::ApplyFilter() {
  const std::string search = SearchValue->Value().value_or(std::string());
  // A search of spaces alone counts as no search; otherwise the text is used as typed, outer
  // spaces included.
  const bool searching = !IsBlank(search);
  const TopicPtr* currents[kLevels] = {&_currentSection, &_currentStrand, &_currentTheme, &_currentSkill,
                                       &_currentDetail};
  std::vector<ItemPtr> passing;
  for (const auto& card : _items) {
    if (searching &&
        System::IndexOf(card->LocalizedName, search, 0, System::StringComparison::OrdinalIgnoreCase) < 0)
      continue;
    if (_currentPlayersCount && _currentPlayersCount->Id) {
      // The id's prefix alone decides: "DuzuvezezBoard:3" passes only under the multi choice, any
      // other id only under the single one.
      const bool multi = card->Id && System::StartsWith(*card->Id, "DuzuvezezBoard:");
      if (*_currentPlayersCount->Id != (multi ? MultiPlayersCountId : SinglePlayersCountId)) continue;
    }
    bool levelsPass = true;
    for (int level = 0; level < kLevels && levelsPass; ++level) {
      const TopicPtr& current = *currents[level];
      if (!current || !current->Id) continue;
      // Each level is tested on its own, so different rows of one card may satisfy different
      // levels, unlike in Narrowed.
      levelsPass = std::any_of(card->Activities.begin(), card->Activities.end(),
                               [&](const auto& row) { return LevelId(*row, level) == current->Id; });
    }
    if (!levelsPass) continue;
    passing.push_back(card);
  }
  // Numbers are given after filtering so the shown cards count from 1 without gaps. LocalizedName
  // stays unnumbered, which keeps the "#1: " part out of the search.
  for (std::size_t i = 0; i < passing.size(); ++i)
    passing[i]->Name->SetValue(System::Format("#{0}: {1}", static_cast<int>(i + 1), passing[i]->LocalizedName));
  Activities->Set(passing);
  NoGamesFound->SetValue(passing.empty());
}

void ActivitySelectionViewInformer::OnClose() {
  auto& remembered = Remembered();
  // A choice without an id is saved as no value, and restore finds it again by that same lack of
  // an id.
  remembered.section = IdOf(_currentSection);
  remembered.strand = IdOf(_currentStrand);
  remembered.theme = IdOf(_currentTheme);
  remembered.skill = IdOf(_currentSkill);
  remembered.detail = IdOf(_currentDetail);
  remembered.playersCount = IdOf(_currentPlayersCount);
  remembered.search = SearchValue->Value();
  ViewInformer::OnClose();
}

namespace detail {

void RegisterActivitySelectionTypes(System::ModuleBuilder& module) {
  module.Types<ActivitySelectionViewItem, ActivitySelectionViewInformer>();
}

}  // namespace detail

}  // namespace Dedoreruz::UI
