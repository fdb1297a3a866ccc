// The debug summary, the language selector and the debug flags.
#include "appservices/services/debug/debug_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/services/debug/debug_test_support.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "ui/localization/localizator.h"
#include "ui/localization/localized_text.h"

namespace DebugTests {

// Flags of the tests: a bool, an enumeration, and a static field that is no flag.
struct TestFlags {
  SYSTEM_CLASS(TestFlags, "Tests.Debug.TestFlags", System::Object)

 public:
  using Verbose = Halcyra::Gamelib::DebugFlags::DebugFlagValue<TestFlags, bool, false>;
  enum class Mode : std::int32_t { Off = 0, Fast = 1, Slow = 2 };
  struct ModeTag {};
  using Speed = Halcyra::Gamelib::DebugFlags::DebugFlagValue<ModeTag, Mode, Mode::Off>;
  // PlainTag and ModeTag exist only to tell the flag types apart. Verbose and Plain are both bool
  // with a default of false, so without a separate tag they would be one and the same type.
  struct PlainTag {};
  using Plain = Halcyra::Gamelib::DebugFlags::DebugFlagValue<PlainTag, bool, false>;
  static void Describe(auto& t) {
    using Halcyra::Gamelib::DebugFlags::DebugFlagAttribute;
    // Verbose and Speed carry a DebugFlagAttribute and Plain does not. The flag list test
    // therefore expects the first two in this order and no key for Plain.
    t.template StaticField<bool>("Verbose", &Verbose::Get, &Verbose::Set,
                                 {.attributes = {System::MakeAttribute<DebugFlagAttribute>("Verbose logs")}})
        .template StaticField<Mode>("Speed", &Speed::Get, &Speed::Set,
                                    {.attributes = {System::MakeAttribute<DebugFlagAttribute>("Speed")}})
        .template StaticField<bool>("Plain", &Plain::Get, &Plain::Set);
  }
};

namespace {

using namespace Halcyra::Gamelib::DebugMenu;
using Halcyra::Gamelib::DebugFlags::DebugFlagsUtils;

class TestSummary : public DebugSummaryInfoBase {
  SYSTEM_CLASS(TestSummary, "Tests.Debug.TestSummary", DebugSummaryInfoBase)

 public:
  std::string extra;

 protected:
  void CreateAdditionalInfoText() override { InfoStringBuilder += extra; }
  std::string ConfigName() const override { return "Development"; }
  std::string BundlePath() const override { return "/bundles"; }
};

// The function-local static runs the registration once per process, although every fixture and the
// flags test call this function.
void RegisterFlagTypes() {
  static const bool registered = [] {
    Quarn::AppServices::RegisterAppServicesTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Debug");
    module.Enum<TestFlags::Mode>("Tests.Debug.TestFlags+Mode", {{"Off", TestFlags::Mode::Off},
                                                               {"Fast", TestFlags::Mode::Fast},
                                                               {"Slow", TestFlags::Mode::Slow}});
    module.Types<TestFlags, TestSummary>();
    return true;
  }();
  (void)registered;
}

class DebugInfoTest : public ::testing::Test {
 protected:
  DebugInfoTest() {
    RegisterFlagTypes();
    account = std::make_shared<Halcyra::Gamelib::Account::Testing::TestAccount>();
    account->userId = 42;
    d.Add<Halcyra::Gamelib::Account::AccountBase>(account);
  }
  // Declared before the device, so it is destroyed after it.
  std::shared_ptr<Halcyra::Gamelib::Account::Testing::TestAccount> account;
  DebugDevice d;
};

TEST_F(DebugInfoTest, TheInfoTextHasFiveLinesAndTheInfoButtonTogglesIt) {
  auto auth = std::make_shared<Halcyra::Gamelib::Account::AuthInfoProvider>();
  auto summary = std::make_shared<TestSummary>();
  // The callback holds references to the two locals, so both must still be alive when it runs.
  d.later.push_back([&] {
    d.Add(auth);
    d.Add(summary);
  });
  d.Start();
  // Initialize has already put the opener of the "Reset" group into the main group, so Info, added
  // later, is the last button. Once the summary is disposed, "Reset" is last again.
  auto info = d.menu->FindGroup("MainGroup")->Buttons.back();
  EXPECT_EQ(info->Title(), "Info");
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  EXPECT_EQ(summary->VersionText().rfind("<color=#00FFFF>Version: ", 0), 0u);

  // SetTextFunction refreshes the text area at once, so the panel can be read without stepping a
  // frame.
  d.Click(*info);
  ASSERT_TRUE(d.menu->GetTextFunction());
  const std::string text = d.menu->Hierarchy()->TextPanelText->Text();
  const std::vector<std::string> items = {
      summary->VersionText(), "UserId: 42 DeviceId: " + auth->DeviceId(), "BundlesPath: /bundles",
      "Language: English[en] Local:", summary->RevisionText()};
  std::string expected;
  // The last item gets a line break too, so the expected text ends with one.
  for (const auto& item : items) expected += item + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_NE(summary->RevisionText().find("Branch: <color=yellow>"), std::string::npos);

  // Another button sets its own text meanwhile; the second click still
  // leaves the menu without a text function.
  d.menu->SetTextFunction([] { return std::string("other"); });
  d.Click(*info);
  EXPECT_FALSE(d.menu->GetTextFunction());
  // Without a text function RefreshText deactivates the panel, whatever text the label still
  // holds.
  EXPECT_FALSE(d.menu->Hierarchy()->TextPanel->ActiveSelf());

  summary->Dispose();
  EXPECT_EQ(d.menu->FindGroup("MainGroup")->Buttons.back()->Title(), "Reset") << "the Info button goes";
}

TEST_F(DebugInfoTest, TheLanguageGroupSwitchesLanguagesAndHighlightsTheStoredOne) {
  // Stored before the selector is added, so the highlight checked first comes from the stored
  // value and not from a click.
  account->GameLanguage().SetValue(std::string("Russian"));
  // The correction maps "Arabic" to "English" and returns every other name unchanged.
  auto selector = std::make_shared<DebugLanguageSelector>([](const std::string& name) {
    return name == "Arabic" ? std::string("English") : name;
  });
  d.later.push_back([&] { d.Add(selector); });
  d.Start();
  ASSERT_NE(selector->LanguageButton("English"), nullptr);
  // The highlight here is colour markup in the title itself. LanguageButton still finds the button
  // by its plain name.
  EXPECT_EQ(selector->LanguageButton("Russian")->Title(), "<color=yellow>Russian</color>");
  EXPECT_EQ(selector->LanguageButton("English")->Title(), "English");

  // A click stores the new language and moves the markup: Russian loses it and English gains it.
  d.Click(*selector->LanguageButton("English"));
  EXPECT_EQ(account->GameLanguage().Value(), std::optional<std::string>("English"));
  EXPECT_EQ(selector->LanguageButton("Russian")->Title(), "Russian");
  EXPECT_EQ(selector->LanguageButton("English")->Title(), "<color=yellow>English</color>");

  d.Click(*selector->LanguageButton("Arabic"));  // corrected to English: no change
  const auto lines = d.InfoLines();
  // The logged line ends with a space, and the comparison is exact.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Language corrected English "), lines.end());
  EXPECT_EQ(account->GameLanguage().Value(), std::optional<std::string>("English"));

  // The key switch flips the active localized labels.
  auto label = Eng::SceneObject::Create("Label");
  label->AddComponent<Eng::UIRichTextLabel>();
  auto localized = label->AddComponent<Quarn::Engine::Localization::LocalizedRichTextUI>();
  localized->SetKey("Hello");
  d.device().StepFrame();
  // The key switch is the first button of the "Lang" group.
  auto tids = d.menu->FindGroup("Lang")->Buttons.front();
  EXPECT_EQ(tids->Title(), "TIDS");
  d.Click(*tids);
  EXPECT_TRUE(selector->ShowTids());
  // With the switch on, the label shows its key.
  EXPECT_EQ(label->GetComponent<Eng::RichTextLabel>()->Text(), "Hello");
  selector->Dispose();
  EXPECT_EQ(d.menu->FindGroup("Lang"), nullptr);
}

TEST(DebugFlagsTest, FlagsComeFromTheRegistrationTableAndReadTheirStoredIntegers) {
  RegisterFlagTypes();
  Eng::Device device(Eng::Testing::FixedStepOptions());
  // Flags and preferences are read for the current device, so the scope must be open before either
  // is touched.
  Eng::Device::Scope scope(device);
  // The order matters below: index 0 is the ConfigDebugFlags entry, 1 is Verbose and 2 is Speed.
  auto flags = DebugFlagsUtils::GenerateFlagFieldList();
  std::vector<std::string> keys;
  for (const auto* flag : flags) keys.push_back(DebugFlagsUtils::Key(*flag));
  EXPECT_EQ(keys, (std::vector<std::string>{"Halcyra.Core.ConfigDebugFlags.BundleAssetsSourceInEditor",
                                            "Tests.Debug.TestFlags.Verbose", "Tests.Debug.TestFlags.Speed"}));

  // The integers must be stored before InitDebugFlags, which copies them into the flags. For
  // Speed, 2 becomes Mode::Slow, and for the bundle source, 1 becomes LocalBundles.
  Eng::PlayerPrefs::SetInt("Tests.Debug.TestFlags.Verbose", 2);
  Eng::PlayerPrefs::SetInt("Tests.Debug.TestFlags.Speed", 2);
  Eng::PlayerPrefs::SetInt("Halcyra.Core.ConfigDebugFlags.BundleAssetsSourceInEditor", 1);
  Eng::PlayerPrefs::SetInt("Tests.Debug.TestFlags.Gone", 1);  // a field that no longer exists
  DebugFlagsUtils::InitDebugFlags(flags);
  EXPECT_TRUE(TestFlags::Verbose::Get()) << "2 on a bool reads as true";
  EXPECT_EQ(TestFlags::Speed::Get(), TestFlags::Mode::Slow);
  EXPECT_EQ(Halcyra::Core::ConfigDebugFlags::GetBundleAssetsSourceInEditor(),
            Halcyra::Core::BundleAssetsSourceInEditor::LocalBundles);
  const auto lines = device.Log().Messages(Eng::LogType::Log);
  EXPECT_EQ(lines.front(), "GenerateFlagFieldList");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Find data for Tests.Debug.TestFlags.Verbose 2"), lines.end());

  // SetBool changes the live flag and the stored preference together: the 2 stored above is
  // overwritten with 0.
  DebugFlagsUtils::SetBool(*flags[1], false);
  EXPECT_FALSE(TestFlags::Verbose::Get());
  EXPECT_EQ(Eng::PlayerPrefs::GetInt("Tests.Debug.TestFlags.Verbose"), 0);

  // Per device: another device keeps its own values.
  Eng::Device other(Eng::Testing::FixedStepOptions("other"));
  Eng::Device::Scope otherScope(other);
  // Speed is Slow on the first device, yet reads as its default Off here, because nothing has set
  // it on this device.
  EXPECT_EQ(TestFlags::Speed::Get(), TestFlags::Mode::Off);
}

}  // namespace
}  // namespace DebugTests
