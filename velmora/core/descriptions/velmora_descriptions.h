/*
 * Declares the authored course tree and the small records an activity or level reports at its end.
 * Each Describe binds serialized field names to members, which is how asset data reaches these
 * objects. A config points to its description by a typed reference, while sections, levels and
 * activities hang below it as lists of handles. The helper methods only read these members, so
 * their answers follow the lists as they stand at the call.
 */
#pragma once
// The partner course as data: config -> description -> sections -> levels
// -> activities, plus the result records the course reports. Everything
// here is read-only at run time; arrays keep the authored order.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/files/asset_bundles.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/asset_reference_info.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Velmora {

using Quarn::Engine::AudioClipReference;
using Quarn::Engine::SceneObjectReference;
using BundleReference = Halcyra::Gamelib::AssetBundles::AssetBundleDescriptionReference;
using AudioClipReferencePtr = std::shared_ptr<AudioClipReference>;
using SceneObjectReferencePtr = std::shared_ptr<SceneObjectReference>;
using BundleReferencePtr = std::shared_ptr<BundleReference>;

// Tracing accuracy factors (plain record).
class VelmoraAccuracyCommonDescription {
  SYSTEM_CLASS(VelmoraAccuracyCommonDescription, "Halcyra.Velmora.VelmoraAccuracyCommonDescription", System::Object)
  static void Describe(auto& t) {
    // The quoted names are the keys used in asset data. A member can be renamed freely in C++, but
    // a changed key no longer matches data stored under the old one.
    t.Field("IncreaseRangeOnMistake", &VelmoraAccuracyCommonDescription::IncreaseRangeOnMistake)
        .Field("DecreaseRangeOnSuccess", &VelmoraAccuracyCommonDescription::DecreaseRangeOnSuccess);
  }

 public:
  virtual ~VelmoraAccuracyCommonDescription() = default;
  float IncreaseRangeOnMistake = 1.1f;
  // Defaults to the same 1.1 as the increase factor, not to its reciprocal. Multiplying by both
  // defaults would give 1.21, not 1.
  float DecreaseRangeOnSuccess = 1.1f;
};

// Course-wide assets (plain record inside the description).
class VelmoraCommonDescription {
  SYSTEM_CLASS(VelmoraCommonDescription, "Halcyra.Velmora.VelmoraCommonDescription", System::Object)
  static void Describe(auto& t) {
    using C = VelmoraCommonDescription;
    t.Field("VelmoraCamera", &C::VelmoraCamera)
        .Field("SelectSectionWindow", &C::SelectSectionWindow)
        .Field("SelectLevelWindow", &C::SelectLevelWindow)
        .Field("LevelWindow", &C::LevelWindow)
        .Field("SoundPrefab", &C::SoundPrefab)
        .Field("MusicPrefab", &C::MusicPrefab)
        .Field("MusicSound", &C::MusicSound)
        .Field("LevelMusicSound", &C::LevelMusicSound)
        .Field("RightAnswers", &C::RightAnswers)
        .Field("WrongAnswers", &C::WrongAnswers)
        .Field("AccuracyCommonDescription", &C::AccuracyCommonDescription)
        .Field("Numbers", &C::Numbers);
  }

 public:
  virtual ~VelmoraCommonDescription() = default;
  // The single references in this record start as constructed objects, not null pointers, so a
  // default record can be read without a pointer check. Data or code may still replace them.
  SceneObjectReferencePtr VelmoraCamera = std::make_shared<SceneObjectReference>();
  SceneObjectReferencePtr SelectSectionWindow = std::make_shared<SceneObjectReference>();
  SceneObjectReferencePtr SelectLevelWindow = std::make_shared<SceneObjectReference>();
  SceneObjectReferencePtr LevelWindow = std::make_shared<SceneObjectReference>();
  SceneObjectReferencePtr SoundPrefab = std::make_shared<SceneObjectReference>();
  SceneObjectReferencePtr MusicPrefab = std::make_shared<SceneObjectReference>();
  AudioClipReferencePtr MusicSound = std::make_shared<AudioClipReference>();
  AudioClipReferencePtr LevelMusicSound = std::make_shared<AudioClipReference>();
  // The answer lists start empty, so code that picks a clip from one must handle a size of zero.
  std::vector<AudioClipReferencePtr> RightAnswers;
  std::vector<AudioClipReferencePtr> WrongAnswers;
  // Created with the record, so the factors read 1.1 even when no data supplies them.
  std::shared_ptr<VelmoraAccuracyCommonDescription> AccuracyCommonDescription =
      std::make_shared<VelmoraAccuracyCommonDescription>();
  // Element n voices the number n.
  std::vector<AudioClipReferencePtr> Numbers;
};

// Base of every activity kind's description.
class VelmoraActivityDescription : public Eng::DataAsset {
  SYSTEM_CLASS(VelmoraActivityDescription, "Halcyra.Velmora.VelmoraActivityDescription", Eng::DataAsset)
  static void Describe(auto& t) {
    using C = VelmoraActivityDescription;
    // Marked abstract in the registry to match the protected constructor: an asset has to name a
    // concrete activity type, which also carries the fields listed here.
    t.Abstract()
        .Field("Id", &C::Id)
        .Field("IntroConversation", &C::IntroConversation)
        .Field("MaxMistakes", &C::MaxMistakes)
        .Field("Bundles", &C::Bundles);
  }

 public:
  using CatalogAssets = std::vector<std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<>>>;
  // The catalogue assets the activity needs loaded before it starts; the
  // base needs none.
  virtual CatalogAssets GetCatalogAssets() const { return {}; }

  std::string Id;
  // Plays no part in GetCatalogAssets or in the bundle names. The clips' bundles have to be listed
  // in Bundles for a level to report them.
  std::vector<AudioClipReferencePtr> IntroConversation;
  // Only stored here; the base class neither counts mistakes nor enforces the limit.
  int MaxMistakes = 0;
  // Empty when the activity lists no bundles (it then adds none).
  std::vector<BundleReferencePtr> Bundles;

 protected:
  // Protected, so only derived kinds can be constructed, even though the class has no pure virtual
  // method.
  VelmoraActivityDescription() = default;
  // Appends the template's scene object, keyed by the file name of the
  // reference's path without extension (nothing for an empty reference).
  static void AddSceneObjectAsset(CatalogAssets& assets, const SceneObjectReferencePtr& reference);
};

// A level has no bundle list of its own. GetBundleNames derives it from the activities, so a
// bundle added to an activity is picked up without touching the level.
class VelmoraLevelDescription : public Eng::DataAsset {
  // The string is the type name that an asset carries in its "type" entry. Changing it cuts the
  // link to assets stored under the old name.
  SYSTEM_CLASS(VelmoraLevelDescription, "Halcyra.Velmora.VelmoraLevelDescription", Eng::DataAsset)
  static void Describe(auto& t) {
    using C = VelmoraLevelDescription;
    t.Field("Id", &C::Id).Field("LabelText", &C::LabelText).Field("IsComingSoon", &C::IsComingSoon)
        .Field("Activities", &C::Activities);
  }

 public:
  // The bundle names of the activities in first-seen order, each once.
  std::vector<std::string> GetBundleNames() const;

  std::string Id;
  std::string LabelText;
  // GetBundleNames does not look at this flag, so a level marked this way still reports the
  // bundles of its activities.
  bool IsComingSoon = false;
  // Entries may be empty handles, which GetBundleNames skips. Their order also decides the order
  // of the bundle names.
  std::vector<Eng::Handle<VelmoraActivityDescription>> Activities;
};

// Holds the section's own bundle and its localization bundles. Neither name helper descends into
// Levels, so a caller that needs everything must also ask each level for its names.
class VelmoraSectionDescription : public Eng::DataAsset {
  SYSTEM_CLASS(VelmoraSectionDescription, "Halcyra.Velmora.VelmoraSectionDescription", Eng::DataAsset)
  static void Describe(auto& t) {
    using C = VelmoraSectionDescription;
    t.Field("Id", &C::Id).Field("Name", &C::Name).Field("NameTid", &C::NameTid)
        .Field("IsComingSoon", &C::IsComingSoon).Field("SelectLevelView", &C::SelectLevelView)
        .Field("LevelResultView", &C::LevelResultView).Field("Bundle", &C::Bundle).Field("Icon", &C::Icon)
        .Field("Levels", &C::Levels).Field("LocalizationBundles", &C::LocalizationBundles);
  }

 public:
  // The section bundle's name; none when the section has no bundle.
  std::optional<std::string> BundleName() const;
  // Names in authored order. Null entries are left out, so the result can be shorter than
  // LocalizationBundles; repeated names stay, unlike in GetBundleNames of a level.
  std::vector<std::string> LocalizationBundleNames() const;

  std::string Id;
  std::string Name;
  std::string NameTid;
  bool IsComingSoon = false;
  SceneObjectReferencePtr SelectLevelView = std::make_shared<SceneObjectReference>();
  SceneObjectReferencePtr LevelResultView = std::make_shared<SceneObjectReference>();
  // Starts as a null pointer, unlike the view and icon references around it. BundleName treats a
  // null pointer and a null reference alike and returns no name for both.
  BundleReferencePtr Bundle;
  SceneObjectReferencePtr Icon = std::make_shared<SceneObjectReference>();
  // Entries are handles that can be empty, so check one before following it.
  std::vector<Eng::Handle<VelmoraLevelDescription>> Levels;
  std::vector<BundleReferencePtr> LocalizationBundles;
};

// Root of one course's content: assets shared by the whole course in Common, and the sections in
// their authored order.
class VelmoraDescription : public Eng::DataAsset {
  SYSTEM_CLASS(VelmoraDescription, "Halcyra.Velmora.VelmoraDescription", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("Common", &VelmoraDescription::Common).Field("Sections", &VelmoraDescription::Sections);
  }

 public:
  // Created with the description, so Common can be read even when the data leaves it out.
  std::shared_ptr<VelmoraCommonDescription> Common = std::make_shared<VelmoraCommonDescription>();
  std::vector<Eng::Handle<VelmoraSectionDescription>> Sections;
};

// The typed reference of a config to its course description.
class VelmoraDescriptionReference : public Quarn::Engine::AssetReference<VelmoraDescription> {
  // The plus sign in the registered name marks a type nested in VelmoraConfig, while the C++ class
  // stands at namespace scope. The alias inside VelmoraConfig makes the nested spelling work in
  // code too.
  SYSTEM_CLASS(VelmoraDescriptionReference, "Halcyra.Velmora.VelmoraConfig+VelmoraDescriptionReference",
               Quarn::Engine::AssetReference<>)
};

// One per course, loaded from the build's resources by path.
class VelmoraConfig : public Eng::DataAsset {
  SYSTEM_CLASS(VelmoraConfig, "Halcyra.Velmora.VelmoraConfig", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("VelmoraDescription", &VelmoraConfig::VelmoraDescription)
        .Field("WaitWindow", &VelmoraConfig::WaitWindow)
        .Field("CommonBundles", &VelmoraConfig::CommonBundles)
        .Field("LocalizationBundles", &VelmoraConfig::LocalizationBundles);
  }

 public:
  using VelmoraDescriptionReference = Halcyra::Velmora::VelmoraDescriptionReference;
  // Inside VelmoraConfig this member hides the class of the same name, so code in that scope must
  // qualify the namespace to name the description type.
  std::shared_ptr<VelmoraDescriptionReference> VelmoraDescription = std::make_shared<VelmoraDescriptionReference>();
  SceneObjectReferencePtr WaitWindow = std::make_shared<SceneObjectReference>();
  // Kept apart from LocalizationBundles. Both lists may hold null pointers, since their elements
  // are shared pointers without a default object.
  std::vector<BundleReferencePtr> CommonBundles;
  std::vector<BundleReferencePtr> LocalizationBundles;
};

// One language's variant of a video. VelmoraVideoActivity picks a single item and returns it
// whole, so its addresses and subtitles come from the same language.
class VelmoraVideoActivityLocalizedItem {
  SYSTEM_CLASS(VelmoraVideoActivityLocalizedItem, "Halcyra.Velmora.VelmoraVideoActivityLocalizedItem", System::Object)
  static void Describe(auto& t) {
    using C = VelmoraVideoActivityLocalizedItem;
    t.Field("Language", &C::Language).Field("Quality360", &C::Quality360).Field("Quality540", &C::Quality540)
        .Field("Quality720", &C::Quality720).Field("Subtitles", &C::Subtitles);
  }

 public:
  virtual ~VelmoraVideoActivityLocalizedItem() = default;
  // Compared as exact, case-sensitive text: an item stored as "German" is not found by "german",
  // which gets the "English" item instead.
  std::string Language;
  // A quality that the data leaves out stays an empty string. GetForLanguage does not check for
  // that, so the caller has to.
  std::string Quality360;
  std::string Quality540;
  std::string Quality720;
  std::string Subtitles;
};

// A video activity: no activity state exists for it.
class VelmoraVideoActivity : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraVideoActivity, "Halcyra.Velmora.VelmoraVideoActivity", VelmoraActivityDescription)
  static void Describe(auto& t) {
    // Lists only what this kind adds; the inherited fields are described by the base.
    t.Field("VideoView", &VelmoraVideoActivity::VideoView).Field("Videos", &VelmoraVideoActivity::Videos);
  }

 public:
  // The item of exactly that language, else the "English" one; an
  // InvalidOperationException when neither exists.
  std::shared_ptr<VelmoraVideoActivityLocalizedItem> GetForLanguage(const std::string& language) const;

  SceneObjectReferencePtr VideoView = std::make_shared<SceneObjectReference>();
  // The first item with a matching language wins, so a later duplicate is never returned. Null
  // entries are skipped. Without an "English" item, each language not listed makes GetForLanguage
  // throw.
  std::vector<std::shared_ptr<VelmoraVideoActivityLocalizedItem>> Videos;
};

// Reported by every activity at its end.
class VelmoraActivityCompleteResult {
  SYSTEM_CLASS(VelmoraActivityCompleteResult, "Halcyra.Velmora.VelmoraActivityCompleteResult", System::Object)
  static void Describe(auto& t) {
    t.Field("Successful", &VelmoraActivityCompleteResult::Successful)
        .Field("Mistakes", &VelmoraActivityCompleteResult::Mistakes);
  }

 public:
  virtual ~VelmoraActivityCompleteResult() = default;
  // A result nobody has filled in reads as unsuccessful with zero mistakes, so success has to be
  // set explicitly.
  bool Successful = false;
  int Mistakes = 0;
};

class VelmoraLevelCompleteResult {
  SYSTEM_CLASS(VelmoraLevelCompleteResult, "Halcyra.Velmora.VelmoraLevelCompleteResult", System::Object)
  static void Describe(auto& t) {
    t.Field("Percentage", &VelmoraLevelCompleteResult::Percentage)
        .Field("ActivitiesCompleted", &VelmoraLevelCompleteResult::ActivitiesCompleted);
  }

 public:
  virtual ~VelmoraLevelCompleteResult() = default;
  // Nothing here scales or clamps the value; its range is up to the code that fills the record.
  float Percentage = 0;
  int ActivitiesCompleted = 0;
};

}  // namespace Halcyra::Velmora
