/*
 * Checks how the provider picks localisation bundles and pack tags, then runs the online start
 * through to its release, and finally pins down what this application's host context refuses to
 * do. The two helper tests work on plain strings and references, while the other two first set up
 * a VelmoraDevice for the services and assets they touch.
 */
#include <gtest/gtest.h>

#include "core/services/service_container.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/assets/asset_catalog.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Quarn::Service::ServiceContainer;

// The helper under test sees only BundleName(), which comes from the path:
// "Assets/Bundles/math-loc-english.asset" gives "math-loc-english".
std::vector<BundleReferencePtr> Bundles(const std::vector<std::string>& names) {
  std::vector<BundleReferencePtr> bundles;
  for (const auto& name : names) {
    auto bundle = std::make_shared<BundleReference>();
    bundle->_path = "Assets/Bundles/" + name + ".asset";
    bundles.push_back(bundle);
  }
  return bundles;
}

TEST(VelmoraContextProviderTest, LocalisationBundlesForALanguage) {
  struct Case {
    std::vector<std::string> bundles;
    const char* language;
    std::vector<std::string> expected;
  };
  // The rows cover English regardless of list order, a language followed by its English fallback,
  // a language without bundles, no English bundle at all (an empty result, not another language)
  // and two English bundles, of which the first wins.
  const std::vector<Case> cases{
      {{"math-loc-english", "math-loc-german"}, "english", {"math-loc-english"}},
      {{"math-loc-german", "math-loc-english"}, "english", {"math-loc-english"}},
      {{"math-loc-english", "math-loc-german"}, "german", {"math-loc-german", "math-loc-english"}},
      {{"math-loc-english", "math-loc-german"}, "french", {"math-loc-english"}},
      {{"math-loc-german"}, "english", {}},
      {{"a-loc-english", "b-loc-english"}, "english", {"a-loc-english"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VelmoraContextProviderHelper::GetLocalizationBundleNamesForLanguage(Bundles(c.bundles), c.language),
              c.expected)
        << c.language << " over " << c.bundles.size() << " bundles";
}

TEST(VelmoraContextProviderTest, OnlinePackTagIsTheSecondPartOfTheName) {
  EXPECT_EQ(DedoreruzVelmoraContextProvider::CommonPackTag("Desc_Math_Extra"), "Velmora_Common_Math");
  EXPECT_EQ(DedoreruzVelmoraContextProvider::CommonPackTag("VelmoraDescription_English"), "Velmora_Common_English");
  // The '_' is the last character, so the second part is empty, which is allowed; a name with no
  // '_' at all is the error case.
  EXPECT_EQ(DedoreruzVelmoraContextProvider::CommonPackTag("Desc_"), "Velmora_Common_");
  EXPECT_THROW(DedoreruzVelmoraContextProvider::CommonPackTag("Desc"), System::IndexOutOfRangeException);
}

TEST(VelmoraContextProviderTest, TheOnlineStartBuildsCameraAndPlayersFromTheCommonPack) {
  Testing::VelmoraDevice d;
  auto provider = d.LoadContext(0);
  ASSERT_TRUE(provider);
  EXPECT_EQ(ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer), provider);
  ASSERT_TRUE(provider->Camera());
  EXPECT_EQ(provider->Camera()->GetSceneObject()->Name(), "Camera");
  ASSERT_TRUE(provider->SoundPlayer());
  ASSERT_TRUE(provider->ConversationPlayer());
  EXPECT_FALSE(provider->IsContextReady()) << "the online start does not raise the ready event";
  EXPECT_FALSE(provider->Config());
  EXPECT_EQ(provider->Description()->Name(), "VelmoraDescription_Math");
  EXPECT_FALSE(provider->Data()) << "no level data in this application";

  // The course's phrases resolve through the common pack under "English".
  auto playback = provider->ConversationPlayer()->PlayRandom(provider->Description()->Common->RightAnswers);
  ASSERT_TRUE(playback->AudioSource());
  EXPECT_NE(playback->AudioSource()->Clip()->Name().find("VM_Right_"), std::string::npos);
  // Create is asked for the music channel here, which needs its own template besides the one for
  // sounds.
  auto number = provider->SoundPlayer()->Create(Eng::AudioClip::Create("x", 1), VelmoraSoundPlayer::Channel::Music);
  EXPECT_TRUE(number) << "both channels have their template";

  // Copied before the unload, so the handle can still be asked afterwards whether its object
  // exists.
  const auto rig = provider->Camera()->GetSceneObject();
  // The count has to be above zero now, or the zero at the end would prove nothing about the
  // release.
  EXPECT_GT(Eng::AssetCatalog::HoldCount("Velmora/Common/VelmoraCamera"), 0);
  d.service->UnloadContext();
  // The test still holds a shared pointer, so this shows that unloading disposes the provider
  // explicitly and doesn't rely on the last reference going away.
  EXPECT_TRUE(provider->IsDisposed());
  EXPECT_TRUE(playback->IsDisposed()) << "playbacks end with their player";
  // The rig is checked after a frame step, which gives the destruction of scene objects time to
  // take effect.
  d.device.StepFrame();
  EXPECT_FALSE(rig) << "the camera rig goes with the provider";
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("Velmora/Common/VelmoraCamera"), 0) << "the common pack is released";
}

TEST(VelmoraContextProviderTest, ThisApplicationsHostContext) {
  Testing::VelmoraDevice d;
  TrelwickVelmoraApplicationSpecificContext host;
  EXPECT_THROW(host.CreateResourcesPack({"a"}), System::NotImplementedException);
  // The same exception as above, because the download request is passed straight on to
  // CreateResourcesPack.
  EXPECT_THROW(host.DownloadCommonResources({"a"}), System::NotImplementedException);
  EXPECT_FALSE(host.SettingsAccessor());
  EXPECT_NO_THROW(host.DisableMusic());
  EXPECT_NO_THROW(host.RestoreMusic());

  // A level context needs a pack in this application.
  auto provider = std::make_shared<DedoreruzVelmoraContextProvider>(
      Eng::Resources::Load<VelmoraDescription>("Velmora/Math/VelmoraDescription_Math"),
      std::make_shared<TrelwickVelmoraApplicationSpecificContext>());
  EXPECT_THROW(LevelVelmoraStateContext(provider, nullptr), System::NotImplementedException);
  // Initialize never ran, so there is no common pack; disposal must cope with that, which the null
  // check in OnDispose provides.
  provider->Dispose();
}

}  // namespace
}  // namespace Halcyra::Velmora
