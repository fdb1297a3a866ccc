/*
 * Builds the debug menu pages that lead from a block of activities to one activity and then to one
 * of its levels. Activity names are split into words, and words that occur often in a block become
 * tag buttons that filter its list. Clicking a level passes a newly filled activity entry to the
 * caller's callback. The word table and the selected tags belong to the current device and are
 * cleared whenever a block page is built, so they describe the latest page.
 */
#include "classroom/framework/debug/classroom_debug_util.h"

#include <algorithm>

#include "classroom/framework/services/classroom_service.h"
#include "core/colors.h"
#include "core/log_util.h"
#include "core/services/service_container.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/format.h"

namespace Halcyra::App::Classroom {

namespace {

using Quarn::LogUtil;
using Descriptor = ClassroomDebugUtil::Descriptor;
using DescriptorList = ClassroomDebugUtil::DescriptorList;

// The word tables of the block page being built (one page shows at a time).
struct DebugWords {
  // A vector rather than a map, so the words stay in the order they were first met. The tag order
  // depends on that for equal counts.
  std::vector<std::pair<std::string, DescriptorList>> blockWords;
  std::set<std::string> selectedTagWords;

  // Finds the word's list or appends an empty one. The reference is good only until the next new
  // word, because appending may move the vector's elements; callers use it at once.
  DescriptorList& Word(const std::string& word) {
    for (auto& [name, list] : blockWords)
      if (name == word) return list;
    return blockWords.emplace_back(word, DescriptorList{}).second;
  }
};

DebugWords& Words() { return Eng::Device::Current().Slot<DebugWords>(); }

// Plain ASCII ranges, independent of the locale. A byte of a multi-byte character counts as a
// non-letter.
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Letter(char c) { return Upper(c) || (c >= 'a' && c <= 'z'); }

std::string ActivityName(const Eng::Handle<Descriptor>& descriptor) {
  return descriptor ? descriptor->Name() : std::string();
}

// One block page: its group, its activities and tags, and the caller's
// callbacks. Its buttons' actions keep it; it sees its group weakly, so a
// group the menu drops takes its page with it.
struct BlockPage : std::enable_shared_from_this<BlockPage> {
  std::weak_ptr<ClassroomDebugUtil::GroupPtr::element_type> group;
  // Counted from 0; titles show it plus one.
  std::int32_t blockIndex = 0;
  DescriptorList activities;
  std::vector<std::string> tags;
  // Runs parallel to tags: the entry at the same index is that tag's color, so both must grow
  // together.
  std::vector<Eng::Color> tagColors;
  ClassroomDebugUtil::GroupCreated onGroupCreated;
  ClassroomDebugUtil::ActivityClicked activityClicked;
  ClassroomDebugUtil::Exit onBlockExit;

  // Null means the word is no tag and is shown uncolored. The pointer leads into tagColors, which
  // is no longer changed once the page is built.
  const Eng::Color* TagColor(const std::string& word) const {
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (tags[i] == word) return &tagColors[i];
    return nullptr;
  }

  void AddTagHeaders() {
    auto group = this->group.lock();
    if (!group) return;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      auto button = group->AddButton(
          "",
          [page = shared_from_this(), word = tags[i]] {
            auto& selected = Words().selectedTagWords;
            // A toggle: erase returns how many entries it removed, so 0 means the word was not
            // selected and it is inserted.
            if (!selected.erase(word)) selected.insert(word);
            // The list depends on the selection just changed, so it is rebuilt right away.
            page->AddActivityButtons();
          },
          true);
      // The title is a function, so the brackets follow the selection at the time it is called. It
      // holds its own copies of the word and color and does not need the page.
      button->SetTitle([word = tags[i], color = tagColors[i]] {
        const std::string colored = LogUtil::Colored(word, color);
        return Words().selectedTagWords.count(word) ? "[" + colored + "]" : colored;
      });
    }
  }

  void AddActivityButtons() {
    auto group = this->group.lock();
    if (!group) return;
    // The list is built anew on each call, exit button included; otherwise a changed filter would
    // append to the old list.
    group->ClearButtons();
    group->AddButton("< " + LogUtil::ColoredRed("exit") + " " +
                         LogUtil::Colored("Block#" + std::to_string(blockIndex + 1), Eng::Color::Yellow()),
                     onBlockExit);
    const auto& selected = Words().selectedTagWords;
    for (const auto& activity : activities) {
      const std::string name = ActivityName(activity);
      const std::vector<std::string> words = ClassroomDebugUtil::NameWords(name);
      // With no tag selected everything is listed. With several, one matching word is enough, so
      // another tag widens the list instead of narrowing it.
      const bool listed = selected.empty() || std::any_of(words.begin(), words.end(), [&](const std::string& word) {
                            return selected.count(word) > 0;
                          });
      if (!listed) continue;
      std::string title;
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) title += ' ';
        const Eng::Color* color = TagColor(words[i]);
        title += color ? LogUtil::Colored(words[i], *color) : words[i];
      }
      group->AddButton(
          title,
          [page = shared_from_this(), activity] {
            // The exit action copies what it needs instead of keeping the page, so the old page
            // can go with its group. It builds a new block page, which clears the selected tags:
            // coming back from the levels shows the unfiltered list.
            auto exit = [onGroupCreated = page->onGroupCreated, activities = page->activities,
                         blockIndex = page->blockIndex, activityClicked = page->activityClicked,
                         onBlockExit = page->onBlockExit] {
              ClassroomDebugUtil::CreateActivityBlockButtons(onGroupCreated, activities, blockIndex, activityClicked,
                                                             onBlockExit);
            };
            auto levels =
                ClassroomDebugUtil::CreateActivityLevelButtons(activity, page->onGroupCreated, page->activityClicked, exit);
            if (page->onGroupCreated) page->onGroupCreated(levels);
          },
          false, ClassroomDebugUtil::TitleSize(ClassroomDebugUtil::SpacedName(name).size()));
    }
  }
};

}  // namespace

// The order matters: tags without a fixed color take these in turn, and the last entry, white,
// serves all tags beyond the ninth as well.
const std::vector<Eng::Color>& ClassroomDebugUtil::DebugColors() {
  static const std::vector<Eng::Color> colors = {
      Eng::Color::Cyan(),           Eng::Color::Yellow(),          Eng::Color::Green(),
      Eng::Color(0.9f, 0.6f, 0.6f), Eng::Color(1.0f, 0.6f, 0.2f),  Eng::Color::Magenta(),
      Eng::Color(0.1f, 0.6f, 1.0f), Eng::Color(0.7f, 1.0f, 0.3f), Eng::Color::White()};
  return colors;
}

// Words are matched exactly as spelled here, letter case included, against the pieces NameWords
// makes. A tag found here does not use up a color of the general list.
const std::vector<std::pair<std::string, Eng::Color>>& ClassroomDebugUtil::DebugColorsForWords() {
  static const std::vector<std::pair<std::string, Eng::Color>> colors = {
      {"More", Eng::Color(0.2f, 1.0f, 0.6f)},
      {"Number", Eng::Color(1.0f, 0.5f, 0.6f)},
      {"Numbers", Eng::Color(1.0f, 0.5f, 0.6f)},
      {"Less", Eng::Color(1.0f, 0.2f, 0.2f)},
      {"Preassesment", Eng::Color(0.5f, 0.2f, 0.2f)}};
  return colors;
}

// Refers to the current device's live table, which the next block page clears. A caller that needs
// the words longer has to copy them.
const std::vector<std::pair<std::string, DescriptorList>>& ClassroomDebugUtil::BlockWords() {
  return Words().blockWords;
}

const std::set<std::string>& ClassroomDebugUtil::SelectedTagWords() { return Words().selectedTagWords; }

// Drops each "Math" and then sets blanks at the word borders: "MathCountNumbers10" becomes "Count
// Numbers 10", and "ABTest" becomes "AB Test".
std::string ClassroomDebugUtil::SpacedName(const std::string& name) {
  std::string text;
  // Each round appends the text between two finds. The last round finds nothing more, appends the
  // rest and leaves the loop, so a name without "Math" passes through whole.
  for (std::size_t at = name.find("Math"), from = 0;; at = name.find("Math", from)) {
    text += name.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) break;
    from = at + 4;
  }
  // A blank goes between two characters when an upper-case letter starts a
  // lower-case word after another upper-case one, when an upper-case letter
  // follows anything else, or when a non-letter follows a letter.
  std::string spaced;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) {
      const char before = text[i - 1], here = text[i];
      // Tells "ABTest" from "ABC": the T starts a word because a lower-case letter follows it,
      // while the C stays with the letters before it.
      const bool next = i + 1 < text.size() && text[i + 1] >= 'a' && text[i + 1] <= 'z';
      if ((Upper(before) && Upper(here) && next) || (!Upper(before) && Upper(here)) ||
          (Letter(before) && !Letter(here)))
        spaced += ' ';
    }
    spaced += text[i];
  }
  return spaced;
}

// The result has at least one entry: an empty name gives one empty word, added after the loop.
std::vector<std::string> ClassroomDebugUtil::NameWords(const std::string& name) {
  const std::string spaced = SpacedName(name);
  std::vector<std::string> words;
  std::size_t from = 0;
  for (std::size_t at = spaced.find(' '); at != std::string::npos; at = spaced.find(' ', from)) {
    words.push_back(spaced.substr(from, at - from));
    from = at + 1;
  }
  words.push_back(spaced.substr(from));
  return words;
}

// Up to 30 characters the default size stays. Beyond that the size shrinks in proportion from 50
// and is cut to a whole number: 40 characters give 37, and 60 give 25.
std::optional<int> ClassroomDebugUtil::TitleSize(std::size_t spacedNameLength) {
  if (spacedNameLength <= 30) return std::nullopt;
  return static_cast<int>(50.0f / (static_cast<float>(spacedNameLength) / 30.0f));
}

std::map<std::int32_t, DescriptorList> ClassroomDebugUtil::GetActivitiesByBlocks() {
  auto service = Quarn::Service::ServiceContainer::PermanentServices()->GetService<IClassroomService>();
  auto config = service->ActivityConfig();
  // Without a configuration an empty list is grouped, so the result is an empty map and no block
  // buttons appear.
  return GetActivitiesByBlocks(config ? config->ActivityDescriptors() : DescriptorList{});
}

std::map<std::int32_t, DescriptorList> ClassroomDebugUtil::GetActivitiesByBlocks(
    const DescriptorList& activityDescriptors) {
  // The map sorts the blocks by index, which is the order of their buttons. Inside a block the
  // descriptors keep the order of the input list, and null ones are left out.
  std::map<std::int32_t, DescriptorList> blocks;
  for (const auto& descriptor : activityDescriptors)
    if (descriptor) blocks[descriptor->DebugBlockIndex()].push_back(descriptor);
  return blocks;
}

void ClassroomDebugUtil::AddBlockButtons(const GroupPtr& group, GroupCreated onGroupCreated,
                                         ActivityClicked activityClicked, Exit onBlockExit) {
  AddBlockButtons(group, GetActivitiesByBlocks(), std::move(onGroupCreated), std::move(activityClicked),
                  std::move(onBlockExit));
}

void ClassroomDebugUtil::AddBlockButtons(const GroupPtr& group, const std::map<std::int32_t, DescriptorList>& blocks,
                                         GroupCreated onGroupCreated, ActivityClicked activityClicked,
                                         Exit onBlockExit) {
  for (const auto& block : blocks)
    group->AddButton(System::Format("Block {0}", block.first + 1),
                     [onGroupCreated, activities = block.second, index = block.first, activityClicked, onBlockExit] {
                       CreateActivityBlockButtons(onGroupCreated, activities, index, activityClicked, onBlockExit);
                     });
}

ClassroomDebugUtil::GroupPtr ClassroomDebugUtil::CreateActivityBlockButtons(GroupCreated onGroupCreated,
                                                                            const DescriptorList& activities,
                                                                            std::int32_t blockIndex,
                                                                            ActivityClicked activityClicked,
                                                                            Exit onBlockExit) {
  DebugWords& words = Words();
  // Must come before the words are counted below; entries left from the previous block would
  // otherwise count towards this one's tags.
  words.blockWords.clear();
  words.selectedTagWords.clear();

  auto page = std::make_shared<BlockPage>();
  auto group = std::make_shared<Group>(GroupName);
  // Set before the buttons are added, since both Add methods of the page return at once when they
  // cannot lock the group.
  page->group = group;
  page->blockIndex = blockIndex;
  page->activities = activities;
  page->onGroupCreated = std::move(onGroupCreated);
  page->activityClicked = std::move(activityClicked);
  page->onBlockExit = std::move(onBlockExit);
  // The caller gets the group while it is still empty. The call goes through the page's member
  // because the parameter has been moved from.
  if (page->onGroupCreated) page->onGroupCreated(group);

  // A word repeated inside one name adds the activity again, so the counts are of occurrences and
  // not of distinct activities.
  for (const auto& activity : activities)
    for (const auto& word : NameWords(ActivityName(activity))) words.Word(word).push_back(activity);

  // Tags: the words of more than two entries, the most used first (a stable
  // order keeps equal counts as first met).
  std::vector<std::pair<std::string, std::size_t>> counted;
  for (const auto& [word, list] : words.blockWords)
    if (list.size() > 2) counted.emplace_back(word, list.size());
  // For words met with the counts 3, 5 and 3 the one with 5 goes first and the two others keep
  // their order.
  std::stable_sort(counted.begin(), counted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::size_t nextColor = 0;
  for (const auto& tag : counted) {
    const std::string& word = tag.first;
    page->tags.push_back(word);
    const auto& fixed = DebugColorsForWords();
    auto own = std::find_if(fixed.begin(), fixed.end(), [&](const auto& entry) { return entry.first == word; });
    if (own != fixed.end()) {
      page->tagColors.push_back(own->second);
    } else {
      // The index stops at the last color, so any number of tags stays inside the list.
      page->tagColors.push_back(DebugColors()[std::min(nextColor, DebugColors().size() - 1)]);
      ++nextColor;
    }
  }

  // The tags and colors must be complete here, as both calls read them. The button actions made
  // here keep the page alive after this function returns.
  page->AddTagHeaders();
  page->AddActivityButtons();
  group->SetActive();
  return group;
}

// A null descriptor gives a page with just the exit button, whose name part is empty.
ClassroomDebugUtil::GroupPtr ClassroomDebugUtil::CreateActivityLevelButtons(const Eng::Handle<Descriptor>& descriptor,
                                                                            GroupCreated onGroupCreated,
                                                                            ActivityClicked clicked, Exit onExit) {
  auto group = std::make_shared<Group>(GroupName);
  if (onGroupCreated) onGroupCreated(group);
  group->AddButton("< exit " + LogUtil::Colored(ActivityName(descriptor), Eng::Color(0.3f, 0.5f, 1.0f)),
                   std::move(onExit));
  if (descriptor) {
    const auto& levels = descriptor->DebugLevels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      std::string title = LogUtil::Colored("Level:" + std::to_string(i), Quarn::Colors::lime);
      // A missing level or property just leaves its text out. The button is still added, so its
      // position keeps matching the level index.
      if (levels[i])
        for (const auto& property : levels[i]->DebugStringProperties())
          if (property)
            title += " " + LogUtil::Colored(property->Name() + ":" + property->Value(), Quarn::Colors::yellow);
      // The level number is the one shown in the title, counted from 0. It lies within the list,
      // so the modulo in FillProperties leaves it unchanged as long as the levels stay the same.
      group->AddButton(title, [descriptor, clicked, level = static_cast<std::int32_t>(i)] {
        // Each click makes its own entry and dictionary, so two runs of the same level share no
        // properties. Id and LevelId stay unset for such an entry.
        auto data = std::make_shared<Data::ClassroomActivityData>();
        data->Config = descriptor->Name();
        data->Properties = Data::NewPropertyDictionary();
        descriptor->FillProperties(*data->Properties, level);
        if (clicked) clicked(data);
      });
    }
  }
  group->SetActive();
  return group;
}

}  // namespace Halcyra::App::Classroom
