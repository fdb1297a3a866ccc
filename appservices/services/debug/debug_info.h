#pragma once
// Companions of the debug menu: the "Info" summary (version, revision, user
// and device ids, bundle path, language) shown in the menu's text area, a
// language group with a switch that shows text keys instead of texts, and
// the debug flags.
//
// Debug flags are static fields marked with DebugFlagAttribute in their
// class's description (a StaticField row whose accessors reach the
// per-device value). The registry's member tables are the list: the flags
// are found by walking the registered types, not by scanning the program.
// A flag is stored in the preferences as an integer under its declaring
// type's full name + "." + its name.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/account/account_base.h"
#include "appservices/account/auth_info_provider.h"
#include "appservices/config/config.h"
#include "appservices/services/debug/debug_menu.h"
#include "core/services/service_base.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::DebugMenu {

class DebugSummaryInfoBase : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(DebugSummaryInfoBase, "Halcyra.Gamelib.DebugMenu.DebugSummaryInfoBase", Quarn::Service::ServiceBase)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  // Adds "Info" to the main group (removed with the service), makes the
  // version and revision texts, and takes the auth info and account
  // services of the permanent layer.
  void Initialize() override;

  // The text the menu shows while the info is shown: the version; "UserId:
  // <id> DeviceId: <id>"; "BundlesPath: <path>"; "Language: <name>[<tag>]
  // Local:<stored game language>"; the additional lines; the revision text;
  // each followed by a line break.
  std::string BuildInfoText();
  bool Shown() const { return _shown; }
  const std::string& VersionText() const { return _versionText; }
  const std::string& RevisionText() const { return _revisionText; }

 protected:
  // Appends lines (each ending with a line break) to InfoStringBuilder.
  virtual void CreateAdditionalInfoText() = 0;
  virtual std::string ConfigName() const = 0;
  virtual std::string BundlePath() const = 0;

  std::string InfoStringBuilder;

 private:
  void OnInfoClicked();

  std::shared_ptr<DebugMenuController> _debugMenu;
  bool _shown = false;
  std::string _versionText;
  std::string _revisionText;
  std::shared_ptr<Account::AuthInfoProvider> _authInfo;
  std::shared_ptr<Account::AccountBase> _account;
};

// A language group ("Lang"): a "TIDS" switch and one button per language.
class DebugLanguageSelector : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(DebugLanguageSelector, "Halcyra.Gamelib.DebugMenu.DebugLanguageSelector", Quarn::Service::ServiceBase)

 public:
  static constexpr const char* LanguagesGroupName = "Lang";
  using Correction = std::function<std::string(const std::string&)>;

  explicit DebugLanguageSelector(Correction languageCorrection = nullptr)
      : _languageCorrection(std::move(languageCorrection)) {}

  void Initialize() override;

  bool ShowTids() const { return _showTids; }
  // The button titled for a language, or none.
  std::shared_ptr<DebugButtonController> LanguageButton(const std::string& name) const;

 private:
  void Highlight(const std::string& name, bool highlight);

  std::map<std::string, std::shared_ptr<DebugButtonController>> _languageButtons;
  Correction _languageCorrection;
  std::shared_ptr<DebugMenuController> _debugMenu;
  std::shared_ptr<Account::AccountBase> _account;
  bool _showTids = false;
};

}  // namespace Halcyra::Gamelib::DebugMenu

namespace Halcyra::Gamelib::DebugFlags {

// Marks a static field as a debug flag.
class DebugFlagAttribute : public System::Attribute {
 public:
  explicit DebugFlagAttribute(std::string description) : _description(std::move(description)) {}
  const std::string& Description() const { return _description; }

 private:
  std::string _description;
};

struct DebugFlagsUtils {
  // Logs "GenerateFlagFieldList"; every public static field of the
  // registered types that carries DebugFlagAttribute, in registration order.
  static std::vector<const System::MemberInfo*> GenerateFlagFieldList();
  // For each flag stored in the preferences: logs "Find data for <key>
  // <value>" and sets it (a bool: value != 0; an enumeration: the value;
  // other kinds are left alone).
  static void InitDebugFlags(const std::vector<const System::MemberInfo*>& flags);
  // Sets the flag and stores 1 or 0 under its key (preferences saved).
  static void SetBool(const System::MemberInfo& flag, bool value);
  // The preferences key of a flag.
  static std::string Key(const System::MemberInfo& flag);
};

// A per-device value behind a static debug-flag field.
template <class Tag, class V, V Default>
struct DebugFlagValue {
  static V Get() { return Eng::Device::Current().Slot<Slot>().value; }
  static void Set(V value) { Eng::Device::Current().Slot<Slot>().value = value; }

 private:
  struct Slot {
    V value = Default;
  };
};

}  // namespace Halcyra::Gamelib::DebugFlags

namespace Halcyra::Core {

// The bundle source flag of the configuration.
class ConfigDebugFlags {
  SYSTEM_CLASS(ConfigDebugFlags, "Halcyra.Core.ConfigDebugFlags", System::Object)

 public:
  using BundleSourceFlag =
      Gamelib::DebugFlags::DebugFlagValue<ConfigDebugFlags, BundleAssetsSourceInEditor,
                                          BundleAssetsSourceInEditor::EngineDatabase>;
  // The flag's value on the current device.
  static Core::BundleAssetsSourceInEditor GetBundleAssetsSourceInEditor() { return BundleSourceFlag::Get(); }
  static void SetBundleAssetsSourceInEditor(Core::BundleAssetsSourceInEditor value) { BundleSourceFlag::Set(value); }

  static void Describe(auto& t) {
    t.template StaticField<Core::BundleAssetsSourceInEditor>(
        "BundleAssetsSourceInEditor", &BundleSourceFlag::Get, &BundleSourceFlag::Set,
        {.attributes = {System::MakeAttribute<Gamelib::DebugFlags::DebugFlagAttribute>("Bundle assets source")}});
  }
};

}  // namespace Halcyra::Core

namespace Halcyra::Gamelib::DebugMenu::detail {
void RegisterDebugInfoTypes(System::ModuleBuilder& module);
}
