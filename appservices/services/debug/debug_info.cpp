/*
 * Adds an info summary and a language group to the debug menu, and finds, loads and stores debug
 * flags. Both services register buttons in Initialize and undo that through disposables, as the
 * button callbacks point back to the service. The info button switches a text function on and off,
 * and the menu calls it to build the text. A language button only changes the account's game
 * language; the account's change event then moves the highlight. For flags, the list from
 * GenerateFlagFieldList goes to InitDebugFlags, which reads the keys that SetBool writes.
 */
#include "appservices/services/debug/debug_info.h"

#include <cstdlib>

#include "core/log_util.h"
#include "core/services/service_container.h"
#include "engine/util/device_util.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_format.h"
#include "ui/localization/localizator.h"
#include "ui/localization/localized_text.h"

namespace Halcyra::Gamelib::DebugMenu {

namespace {

std::string Yellow(const std::string& text) { return Quarn::LogUtil::Colored(text, Quarn::Colors::yellow); }

// A time span as "dd.hh:mm:ss" (days at least two digits).
std::string DaysHoursMinutesSeconds(System::TimeSpan span) {
  // 93784 seconds give "01.02:03:04": 93784 / 86400 = 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3
  // minutes and 4 seconds. Fractions of a second are dropped.
  std::int64_t ticks = span.Ticks;
  const bool negative = ticks < 0;
  // The sign is taken off first because division and remainder keep it in C++, which would put a
  // minus into every part.
  if (negative) ticks = -ticks;
  const std::int64_t seconds = ticks / System::TimeSpan::TicksPerSecond;
  auto two = [](std::int64_t v) { return System::FormatInt64(v, "00"); };
  return std::string(negative ? "-" : "") + two(seconds / 86400) + "." + two(seconds / 3600 % 24) + ":" +
         two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

// Shifts by the device's present offset from UTC, whatever date is passed; at UTC+2 it adds two
// hours.
System::DateTime LocalOf(System::DateTime utc) {
  auto& clock = Eng::Device::Current().Clock();
  return utc.AddTicks(clock.LocalNowTicks() - clock.UtcNowTicks());
}

}  // namespace

// ---- DebugSummaryInfoBase ----

void DebugSummaryInfoBase::Initialize() {
  ServiceBase::Initialize();
  _debugMenu = PermanentServices()->GetService<DebugMenuController>();
  _debugMenu->AddButton(DebugMenuController::DebugMainGroup, "Info",
                        [this](DebugButtonController&) { OnInfoClicked(); });
  // Captures the menu itself rather than this service, so the menu stays alive until its button is
  // removed.
  AddDisposable([menu = _debugMenu] { menu->RemoveButton(DebugMenuController::DebugMainGroup, "Info"); });

  auto version = Quarn::Engine::VersionInfo::Instance();
  _versionText = Quarn::LogUtil::Colored("Version: " + (version ? version->FullVersion() : std::string()),
                                         Eng::Color::Cyan());
  // The colors are applied to the placeholders before formatting, so Format fills in values inside
  // the markup. The numbers must match the argument order in the call below.
  const std::string pattern =
      "Branch: " + Yellow("{0}") + " Revision: " + Yellow("{1}") +
      "\r\n         (HasUncommittedChanges: {2}) RevisionTimeUtc: " + Yellow("{3:dd/MM/yyyy HH:mm}") +
      "\r\n         (RevisionTimeLocal: {4:dd/MM/yyyy HH:mm},  passedDaysSince: {5})\r\n         BuildTimeUtc: " +
      Yellow("{6:dd/MM/yyyy HH:mm}") + " (BuildTimeLocal: {7:dd/MM/yyyy HH:mm})";
  // Without version info the revision text stays empty, and the summary ends in a blank line.
  if (version) {
    const auto& revision = version->RevisionVersion;
    const System::DateTime revisionUtc = revision.RevisionTimeUtc();
    const System::DateTime buildUtc = revision.BuildTimeUtc();
    // Read once here, so the days passed since the revision are those at initialization and do not
    // advance while the info is shown.
    const System::DateTime now(Eng::Device::Current().Clock().UtcNowTicks());
    _revisionText = System::Format(pattern, revision.BranchName, revision.Sha, revision.IsDirty, revisionUtc,
                                   LocalOf(revisionUtc), DaysHoursMinutesSeconds(now - revisionUtc), buildUtc,
                                   LocalOf(buildUtc));
  }

  AddDisposable([this] {
    // The text function captures this service, so it must not remain in the menu afterwards. While
    // the info is hidden there is none of ours to clear.
    if (_shown) {
      _debugMenu->SetTextFunction(nullptr);
    }
  });
  _authInfo = PermanentServices()->GetService<Account::AuthInfoProvider>();
  _account = PermanentServices()->GetService<Account::AccountBase>();
}

void DebugSummaryInfoBase::OnInfoClicked() {
  _shown = !_shown;
  if (_shown) _debugMenu->SetTextFunction([this] { return BuildInfoText(); });
  else _debugMenu->SetTextFunction(nullptr);
}

std::string DebugSummaryInfoBase::BuildInfoText() {
  using Quarn::Engine::Localization::Localizator;
  // The buffer is a member so that CreateAdditionalInfoText can append to it. It must be emptied
  // first, or each call would add to the previous text.
  InfoStringBuilder.clear();
  InfoStringBuilder.reserve(1000);
  InfoStringBuilder += _versionText + "\n";
  InfoStringBuilder += "UserId: " + std::to_string(_account ? _account->UserId() : 0) +
                       " DeviceId: " + (_authInfo ? _authInfo->DeviceId() : std::string()) + "\n";
  InfoStringBuilder += "BundlesPath: " + BundlePath() + "\n";
  auto language = Localizator::CurrentLanguage();
  // Shown beside the localizator's current language because the two come from different sources
  // and can differ. An unset value shows as empty.
  const std::string stored = _account ? _account->GameLanguage().Value().value_or("") : std::string();
  InfoStringBuilder += "Language: " + (language ? language->Name() : std::string()) + "[" +
                       (language ? language->Tag() : std::string()) + "] Local:" + stored + "\n";
  CreateAdditionalInfoText();
  InfoStringBuilder += _revisionText + "\n";
  return InfoStringBuilder;
}

// ---- DebugLanguageSelector ----

void DebugLanguageSelector::Initialize() {
  using Quarn::Engine::Localization::Localizator;
  using Quarn::Engine::Localization::LocalizedRichTextUI;
  ServiceBase::Initialize();
  _debugMenu = PermanentServices()->GetService<DebugMenuController>();
  _debugMenu->AddGroup(LanguagesGroupName);
  AddDisposable([menu = _debugMenu] {
    // The group may already have been removed from the menu, so it is looked up first.
    if (menu->FindGroup(LanguagesGroupName)) menu->RemoveGroup(LanguagesGroupName);
  });

  _debugMenu->AddButton(LanguagesGroupName, "TIDS", [this](DebugButtonController&) {
    _showTids = !_showTids;
    // Reaches the labels that are active at the moment of the click; the others are passed over.
    for (const auto& label : Eng::FindObjectsOfType<LocalizedRichTextUI>())
      if (label->IsActiveAndEnabled()) label->SwitchShowTids(_showTids);
  });

  _account = PermanentServices()->GetService<Account::AccountBase>();
  AddDisposable(_account->GameLanguage().OnChanged.Subscribe(
      [this](auto&, const Quarn::ChangedEventArgument<Account::Text>& change) {
        Eng::Debug::Log("Language changed");
        const std::string old = change.OldValue.value_or("");
        // The old highlight goes before the new one is set, so a change to the same name still
        // ends highlighted.
        if (!old.empty()) Highlight(old, false);
        Highlight(change.NewValue.value_or(""), true);
      }));

  // The loop below needs the language names, so they are loaded here unless that has already been
  // done.
  if (!Localizator::IsLanguagesLoaded()) Localizator::Initialize(std::nullopt);
  for (const std::string& name : Localizator::LanguageNames()) {
    _languageButtons[name] = _debugMenu->AddButton(LanguagesGroupName, name, [this, name](DebugButtonController&) {
      Eng::Debug::Log("Switch language " + name);
      std::string result = name;
      if (_languageCorrection) {
        // The correction may turn the button's name into another language name. The highlight then
        // goes to the button with the corrected name, if there is one, not to the one clicked.
        result = _languageCorrection(name);
        if (result != name) Eng::Debug::Log("Language corrected " + result + " ");
      }
      _account->SetGameLanguage(result);
    });
  }
  // The subscription above reports changes only, so the language already stored is highlighted
  // here, once the buttons exist.
  const std::string stored = _account->GameLanguage().Value().value_or("");
  if (!stored.empty()) Highlight(stored, true);
}

// Uses find because indexing the map would insert an empty entry for an unknown name.
std::shared_ptr<DebugButtonController> DebugLanguageSelector::LanguageButton(const std::string& name) const {
  auto it = _languageButtons.find(name);
  return it == _languageButtons.end() ? nullptr : it->second;
}

void DebugLanguageSelector::Highlight(const std::string& name, bool highlight) {
  if (name.empty()) return;
  auto button = LanguageButton(name);
  if (!button) return;
  // The title is rebuilt from the plain name each time, so the markup never nests and switching
  // off restores the name alone.
  button->SetTitle(highlight ? "<color=yellow>" + name + "</color>" : name);
}

namespace detail {

void RegisterDebugInfoTypes(System::ModuleBuilder& module) {
  // ConfigDebugFlags is registered along with the services so that the walk over registered types
  // finds its flag.
  module.Types<DebugSummaryInfoBase, DebugLanguageSelector, Halcyra::Core::ConfigDebugFlags>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::DebugMenu

namespace Halcyra::Gamelib::DebugFlags {

// Gives, for example, "Halcyra.Core.ConfigDebugFlags.BundleAssetsSourceInEditor". Changing either
// name leaves the value stored under the old key unread.
std::string DebugFlagsUtils::Key(const System::MemberInfo& flag) {
  return flag.DeclaringType().FullName() + "." + flag.Name();
}

// The result points to the registry's own member descriptions; the caller does not own them.
std::vector<const System::MemberInfo*> DebugFlagsUtils::GenerateFlagFieldList() {
  Eng::Debug::Log("GenerateFlagFieldList");
  std::vector<const System::MemberInfo*> flags;
  for (const auto* module : System::TypeRegistry::Instance().Modules())
    for (const auto* type : module->Types())
      for (const auto* member : type->DeclaredMembers())
        if (member->IsField() && member->IsStatic() && member->IsPublic() &&
            member->GetAttribute<DebugFlagAttribute>())
          flags.push_back(member);
  return flags;
}

void DebugFlagsUtils::InitDebugFlags(const std::vector<const System::MemberInfo*>& flags) {
  for (const auto* flag : flags) {
    const std::string key = Key(*flag);
    // A flag that was never stored keeps its default instead of being set from a key that does not
    // exist.
    if (!Eng::PlayerPrefs::HasKey(key)) continue;
    const int value = Eng::PlayerPrefs::GetInt(key);
    Eng::Debug::Log(System::Format("Find data for {0} {1}", key, value));
    // The null first argument stands for no instance, since the fields are static. An enumeration
    // is passed as a 64-bit integer, not as its own type.
    if (flag->Kind() == System::ValueKind::Bool) flag->SetValue(nullptr, std::any(value != 0));
    else if (flag->Kind() == System::ValueKind::Enum) flag->SetValue(nullptr, std::any(static_cast<std::int64_t>(value)));
  }
}

// The running value changes at once; the stored 1 or 0 is what InitDebugFlags later reads back as
// true or false.
void DebugFlagsUtils::SetBool(const System::MemberInfo& flag, bool value) {
  flag.SetValue(nullptr, std::any(value));
  Eng::PlayerPrefs::SetInt(Key(flag), value ? 1 : 0);
  Eng::PlayerPrefs::Save();
}

}  // namespace Halcyra::Gamelib::DebugFlags
