// The section context: its packs for the current language, the order of
// their downloads, their loading, and the voice packs joining and leaving
// the course's conversation player.
#include <gtest/gtest.h>

#include "velmora/core/bundles/asset_bundles_pack.h"
#include "velmora/core/testing/velmora_flow_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Quarn::Engine::Localization::LanguageInfo;
using Quarn::Engine::Localization::Localizator;

// Starts the flow and runs it until the provider's context is ready, since the tests build their
// section contexts on that provider. It also scripts an answer for the German voice bundle, with a
// name and no assets.
struct Ready : Testing::FlowDevice {
  Ready() {
    Start();
    RunUntil([&] { return Provider() && Provider()->IsContextReady(); });
    web->Script(std::string(Testing::FlowBundlesUrl) + "tests-flow-fruits-loc-german",
                Web::FakeAnswer::Text(R"({"name": "tests-flow-fruits-loc-german", "assets": {}})"));
  }
  // The fruits section with a German voice bundle besides the English one.
  SectionHandle GermanFruits() const {
    // English is listed before German here, so the German-first table expected below cannot come
    // from the order of the asset's list.
    auto section = Testing::ParseAsset(R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraSectionDescription",
        "fields": {"Id": "fruits", "Bundle": {"_path": "Assets/Bundles/tests-flow-fruits.asset"},
        "LocalizationBundles": [{"_path": "Assets/Bundles/tests-flow-fruits-loc-english.asset"},
                                {"_path": "Assets/Bundles/tests-flow-fruits-loc-german.asset"}]}}})");
    return section.As<VelmoraSectionDescription>();
  }
  static std::vector<std::string> Names(const IResourcePack& pack) {
    // The cast is to a reference, so a pack of another type throws std::bad_cast instead of giving
    // a null pointer.
    return dynamic_cast<const Core::AssetBundlesPack&>(pack).BundleNames();
  }
  // Cuts the base address off every request, leaving bundle names in the order they were asked
  // for. It relies on each request starting with that address.
  std::vector<std::string> Requested() const {
    std::vector<std::string> names;
    for (const auto& request : web->Requests())
      names.push_back(request.url.substr(std::string(Testing::FlowBundlesUrl).size()));
    return names;
  }
  // Asks the conversation player for a clip by its asset path, so the answer changes as voice
  // packs join and leave the player.
  bool Voices(const std::string& name) const {
    auto reference = std::make_shared<Quarn::Engine::AudioClipReference>();
    reference->_path = "Assets/Velmora/Voice/English/" + name + ".wav";
    Eng::Handle<Eng::AudioClip> clip;
    return Provider()->ConversationPlayer()->TryLoad(*reference, clip);
  }
};

TEST(SectionVelmoraStateContextTest, InAnotherLanguageItsVoicesComeBeforeTheEnglishOnes) {
  Ready d;
  // The language must be forced before the context is built, because the constructor reads it once
  // to choose the packs.
  Localizator::SetForcedLanguage(std::make_shared<LanguageInfo>("German", false, ""));
  auto context = std::make_shared<SectionVelmoraStateContext>(d.Provider(), d.GermanFruits());
  EXPECT_EQ(Ready::Names(*context->VelmoraSectionBundlePack()), (std::vector<std::string>{"tests-flow-fruits"}));
  const auto& table = *context->LocalizationPacks();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].first, "German") << "as the language service names it";
  EXPECT_EQ(Ready::Names(*table[0].second), (std::vector<std::string>{"tests-flow-fruits-loc-german"}));
  EXPECT_EQ(table[1].first, "English");
  EXPECT_EQ(Ready::Names(*table[1].second), (std::vector<std::string>{"tests-flow-fruits-loc-english"}));
  context->Dispose();
}

TEST(SectionVelmoraStateContextTest, TheSectionPackComesFirstThenTheVoicesWhichJoinTheConversationsUntilItEnds) {
  Ready d;
  auto context = std::make_shared<SectionVelmoraStateContext>(d.Provider(), d.Section("fruits"));
  ASSERT_EQ(context->LocalizationPacks()->size(), 1u) << "English: its own voices only";
  int downloaded = 0, loaded = 0;
  context->AllResourcePacksDownloaded().Subscribe([&] { ++downloaded; });
  context->AllResourcePacksLoaded().Subscribe([&] { ++loaded; });
  // Starting the course has already made requests, so the test counts from here.
  const auto before = d.web->Requests().size();
  context->DownloadResourcePacks();
  // The voice packs wait for the section pack's Downloaded event, so right after the call one
  // request has been added.
  EXPECT_EQ(d.Requested().size(), before + 1) << "only the section's bundle first";
  EXPECT_TRUE(d.RunUntil([&] { return downloaded == 1; }, 10));
  const auto requested = d.Requested();
  // The last two requests, in order, show that the voices were asked for after the section's
  // bundle.
  EXPECT_EQ(std::vector<std::string>(requested.end() - 2, requested.end()),
            (std::vector<std::string>{"tests-flow-fruits", "tests-flow-fruits-loc-english"}));
  const auto warnings = d.device.Log().Messages(Eng::LogType::Warning);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "HandleSectionBundleDownloaded"), warnings.end());

  EXPECT_FALSE(d.Voices("VM_Number_1_English")) << "only in the section's voice bundle";
  context->LoadResourcePacks();
  // Read before any frame runs, while neither pack has reported yet.
  EXPECT_EQ(context->NeedToLoad(), 2) << "the section pack and one voice pack";
  EXPECT_TRUE(d.RunUntil([&] { return loaded == 1; }, 10));
  EXPECT_TRUE(d.Voices("VM_Number_1_English"));
  context->Dispose();
  EXPECT_FALSE(d.Voices("VM_Number_1_English")) << "the section's voices leave with it";
  // Disposal removes just the table this context added, so a clip from the course's own voices can
  // still be found.
  EXPECT_TRUE(d.Voices("VM_Right_1_English")) << "the course's stay";
}

TEST(SectionVelmoraStateContextTest, ASectionWithoutVoiceBundlesIsDownloadedOnceItsOwnPackIs) {
  Ready d;
  auto context = std::make_shared<SectionVelmoraStateContext>(d.Provider(), d.Section("nuts"));
  EXPECT_TRUE(context->LocalizationPacks()->empty());
  int downloaded = 0, loaded = 0;
  context->AllResourcePacksDownloaded().Subscribe([&] { ++downloaded; });
  context->AllResourcePacksLoaded().Subscribe([&] { ++loaded; });
  context->DownloadResourcePacks();
  // With an empty table the handler raises the event itself, as there is no voice pack whose
  // report could do it.
  EXPECT_TRUE(d.RunUntil([&] { return downloaded == 1; }, 10)) << "no voice pack to wait for";
  context->LoadResourcePacks();
  // The load count starts at 0 + 1 here, so the section pack's report alone finishes it.
  EXPECT_TRUE(d.RunUntil([&] { return loaded == 1; }, 10));
  context->Dispose();
}

TEST(SectionVelmoraStateContextTest, ASectionWithoutABundleHasAnEmptyPack) {
  Ready d;
  // The asset has neither Bundle nor LocalizationBundles, so the section pack gets an empty list
  // and the voice table has no entries.
  auto section = Testing::ParseAsset(R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraSectionDescription",
      "fields": {"Id": "bare"}}})").As<VelmoraSectionDescription>();
  auto context = std::make_shared<SectionVelmoraStateContext>(d.Provider(), section);
  EXPECT_TRUE(Ready::Names(*context->VelmoraSectionBundlePack()).empty());
  int downloaded = 0, loaded = 0;
  context->AllResourcePacksDownloaded().Subscribe([&] { ++downloaded; });
  context->AllResourcePacksLoaded().Subscribe([&] { ++loaded; });
  context->DownloadResourcePacks();
  context->LoadResourcePacks();
  // No frame is run before these checks: an empty pack reports inside the Download() and Load()
  // calls. This is the case that needs the context to subscribe and set its counters before
  // starting a pack.
  EXPECT_EQ(downloaded, 1);
  EXPECT_EQ(loaded, 1);
  context->Dispose();
}

// The context holds its provider: the provider lets go of it when it is
// disposed, so neither outlives the course.
TEST(SectionVelmoraStateContextTest, TheProviderAndItsSectionGoTogether) {
  Ready d;
  // Both are watched through weak pointers, so the test itself does not keep them alive.
  std::weak_ptr<SectionVelmoraStateContext> section;
  std::weak_ptr<VelmoraContextProvider> provider = d.Provider();
  {
    // The inner block drops the test's own strong reference at its end, leaving the one handed to
    // the provider. The context and the provider then hold each other, and both expire only if
    // disposal breaks that cycle.
    auto context = std::make_shared<SectionVelmoraStateContext>(d.Provider(), d.Section("nuts"));
    d.Provider()->SetSectionContext(context);
    section = context;
  }
  d.flow->Dispose();
  d.flow.reset();
  d.game.reset();
  d.device.StepFrame();  // the closed windows' objects go
  EXPECT_TRUE(section.expired());
  EXPECT_TRUE(provider.expired());
}

}  // namespace
}  // namespace Halcyra::Velmora
