/*
 * Takes a context provider from Initialize to ready and on to Dispose, against a host whose
 * resource packs are made in code. BundleStart forces the language, registers a bundle
 * configuration, fills the common pack and initializes the provider, all in its constructor.
 * Nothing finishes by itself after that: a test reports the common resources through Downloaded,
 * then finishes each language pack by hand and checks the provider between the steps. PackHost
 * shares its packs with the test, so finishing one there reaches the provider.
 */
#include <gtest/gtest.h>

#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Quarn::Engine::Localization::LanguageInfo;
using Quarn::Engine::Localization::Localizator;
using Testing::MemoryPack;

// A host that hands out code-made packs by bundle name.
class PackHost final : public Quarn::Disposable::DisposableBase, public virtual IVelmoraApplicationSpecificContext {
 public:
  // The names of all download requests in one flat list, in the order they were asked for.
  std::vector<std::string> downloads;
  // One key for each CreateResourcesPack call, also when the call hands out a pack made earlier.
  std::vector<std::string> created;
  // Keyed on the joined bundle names; a test may put a pack here before the provider asks for it.
  std::map<std::string, std::shared_ptr<MemoryPack>> packs;

  System::Event<>& CommonResourcesDownloaded() override { return _downloaded; }
  void BeginCreateForm(const System::TypeInfo&, const FormCallback&, Halcyra::Gamelib::UI::FormShowParams,
                       const std::shared_ptr<IResourcePack>&, const std::string&) override {}
  std::shared_ptr<IVelmoraSettingsAccessor> SettingsAccessor() override { return nullptr; }
  // Only records the names: the provider hears of a finished download when the test raises
  // CommonResourcesDownloaded.
  void DownloadCommonResources(const std::vector<std::string>& names) override {
    downloads.insert(downloads.end(), names.begin(), names.end());
  }
  // Joins the names into one key, so {"a", "b"} becomes "a+b" and a single name stays as it is. A
  // key already in the map gives back the same pack.
  std::shared_ptr<IResourcePack> CreateResourcesPack(const std::vector<std::string>& names) override {
    std::string key;
    for (const auto& n : names) key += (key.empty() ? "" : "+") + n;
    created.push_back(key);
    auto& pack = packs[key];
    if (!pack) pack = std::make_shared<MemoryPack>();
    return pack;
  }
  void DisableMusic() override {}
  void RestoreMusic() override {}
  void DisableBackgroundSound() override {}
  void EnableBackgroundSound() override {}
  void SaveProgressToServerIfNeeded(std::int64_t) override {}
  void AddSpecialUI(Eng::Handle<Eng::Transform>) override {}

 private:
  System::Event<> _downloaded;
};

struct BundleStart : Testing::VelmoraDevice {
  explicit BundleStart(const std::string& language) {
    Localizator::SetForcedLanguage(std::make_shared<LanguageInfo>(language, false, ""));
    // Registered under the path MakeProvider passes on, so it has to be there before the provider
    // starts. It has localization bundles for English and German only, which leaves French without
    // one.
    Eng::Resources::Register("Tests/Velmora/BundleConfig", Testing::ParseAsset(R"({"dataAsset": {
        "type": "Halcyra.Velmora.VelmoraConfig", "fields": {
        "VelmoraDescription": {"_path": "Assets/Velmora/Math/VelmoraDescription_Math.asset"},
        "CommonBundles": [{"_path": "Assets/Bundles/velmora-common.asset"}],
        "LocalizationBundles": [{"_path": "Assets/Bundles/math-loc-english.asset"},
                                {"_path": "Assets/Bundles/math-loc-german.asset"}]}}})"));
    host = std::make_shared<PackHost>();
    auto common = std::make_shared<MemoryPack>();
    // The key must equal the description's _path in the configuration above, as assets in a pack
    // are found by path.
    common->assets["Assets/Velmora/Math/VelmoraDescription_Math.asset"] =
        Eng::Resources::Load<VelmoraDescription>("Velmora/Math/VelmoraDescription_Math");
    for (const char* name : {"VelmoraCamera", "VelmoraSound", "VelmoraMusic"})
      common->assets[std::string("Assets/Velmora/Common/") + name + ".prefab"] =
          Eng::Resources::Load(std::string("Velmora/Common/") + name);
    // Put in place before the provider exists: otherwise CreateResourcesPack would make an empty
    // pack under this name.
    host->packs["velmora-common"] = common;
    provider = MakeProvider(host);
    // Subscribed before Initialize, so a ready report raised during it would be counted too.
    provider->VelmoraContextReady().Subscribe([this] { ++ready; });
    provider->Initialize();
  }
  // A final class: over the open one GCC 12 mistakes where the virtual
  // base lies (-Warray-bounds).
  class Provider final : public VelmoraContextProvider {
   public:
    using VelmoraContextProvider::VelmoraContextProvider;
  };
  static std::shared_ptr<VelmoraContextProvider> MakeProvider(std::shared_ptr<PackHost> host) {
    return std::make_shared<Provider>("Tests/Velmora/BundleConfig", std::move(host));
  }
  // Reports the download first and then ends the common pack's load. The language packs stay
  // unfinished, so ready is still 0 afterwards.
  void Downloaded() {
    host->CommonResourcesDownloaded().Raise();
    host->packs["velmora-common"]->FinishLoad();
  }
  std::shared_ptr<PackHost> host;
  std::shared_ptr<VelmoraContextProvider> provider;
  int ready = 0;
};

// Lists the languages in the order of the provider's own table, which lets the tests check that
// the current language comes before English.
std::vector<std::string> Table(const VelmoraContextProvider& provider) {
  std::vector<std::string> rows;
  for (const auto& [language, pack] : *provider.LanguagePacks()) rows.push_back(language);
  return rows;
}

TEST(VelmoraBundleStartTest, EnglishLoadsOnlyTheEnglishPack) {
  BundleStart s("English");
  // Already asked for inside the constructor, before any report; the German bundle is configured
  // but not requested.
  EXPECT_EQ(s.host->downloads, (std::vector<std::string>{"velmora-common", "math-loc-english"}));
  s.Downloaded();
  EXPECT_EQ(s.provider->Description()->Name(), "VelmoraDescription_Math");
  EXPECT_TRUE(s.provider->Camera() && s.provider->SoundPlayer() && s.provider->ConversationPlayer());
  EXPECT_EQ(Table(*s.provider), (std::vector<std::string>{"English"}));
  EXPECT_EQ(s.provider->LanguagePacksToLoad(), 1);
  EXPECT_EQ(s.host->created, (std::vector<std::string>{"velmora-common", "math-loc-english"}));
  EXPECT_EQ(s.ready, 0);
  s.host->packs["math-loc-english"]->FinishLoad();
  EXPECT_EQ(s.ready, 1);
  EXPECT_TRUE(s.provider->IsContextReady());
  // Compares the last two messages only, so whatever was logged earlier in the start does not
  // matter.
  const auto lines = s.device.Log().Messages(Eng::LogType::Log);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"[Provider] Language pack loaded #1", "[Provider] Context ready #0"}))
      << "under the provider's type name";
  s.provider->Dispose();
  EXPECT_TRUE(s.host->IsDisposed()) << "the provider owns its host context";
  EXPECT_TRUE(s.host->packs["velmora-common"]->IsDisposed());
  EXPECT_FALSE(s.host->packs["math-loc-english"]->IsDisposed()) << "the pack under English is not the provider's";
}

TEST(VelmoraBundleStartTest, AnotherLanguageWaitsForBothPacks) {
  BundleStart s("German");
  EXPECT_EQ(s.host->downloads, (std::vector<std::string>{"velmora-common", "math-loc-german", "math-loc-english"}));
  s.Downloaded();
  EXPECT_EQ(Table(*s.provider), (std::vector<std::string>{"German", "English"}));
  EXPECT_EQ(s.provider->LanguagePacksToLoad(), 2);
  // English finishes first on purpose: one of two packs done must not make the context ready.
  s.host->packs["math-loc-english"]->FinishLoad();
  EXPECT_EQ(s.ready, 0);
  s.host->packs["math-loc-german"]->FinishLoad();
  EXPECT_EQ(s.ready, 1);
  EXPECT_EQ(s.host->packs["math-loc-german"]->loads, 1);
  s.provider->Dispose();
  EXPECT_TRUE(s.host->packs["math-loc-german"]->IsDisposed()) << "the current language's pack is the provider's";
}

TEST(VelmoraBundleStartTest, ALanguageWithoutBundlesFallsBackToEnglish) {
  BundleStart s("French");
  s.Downloaded();
  // The row is named English, not French, and the single pack to load is the English one.
  EXPECT_EQ(Table(*s.provider), (std::vector<std::string>{"English"}));
  EXPECT_EQ(s.provider->LanguagePacksToLoad(), 1);
  s.provider->Dispose();
}

}  // namespace
}  // namespace Halcyra::Velmora
