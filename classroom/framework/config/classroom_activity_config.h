#pragma once
// The classroom's content description: one configuration asset for the whole
// classroom and one descriptor asset per activity kind, collected from a
// folder by a collector asset that the configuration references.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "classroom/framework/data/classroom_activity_data.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/data_assets.h"
#include "engine/sound/sound.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom {
class IClassroomService;
}

namespace Halcyra::App::Classroom::Activities {

class LevelDescriptorEvent;

// The level descriptor events of a descriptor (a child-asset list).
class LevelDescriptorEventChildAssetProperty final
    : public Quarn::Engine::ChildAssetProperty<LevelDescriptorEvent> {
  SYSTEM_CLASS(LevelDescriptorEventChildAssetProperty,
               "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+"
               "LevelDescriptorEventChildAssetProperty",
               Quarn::Engine::ChildAssetProperty<>)
};

// The description of one activity kind. Its asset name is the activity name
// that ClassroomActivityData::Config refers to.
class ClassroomActivityDescriptor final : public Quarn::Engine::DataAssetWithChildren,
                                          public virtual Dedoreruz::Lessons::IClassroomActivityDescriptor {
  SYSTEM_CLASS(ClassroomActivityDescriptor,
               "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor",
               Quarn::Engine::DataAssetWithChildren, Dedoreruz::Lessons::IClassroomActivityDescriptor)

 public:
  static constexpr const char* Filename = "ClassroomActivityConfig";
  static constexpr const char* Menuname = "Data/Classroom/Activity/ClassroomActivityConfig";

  // A named value of a debug level.
  template <class T>
  class Property {
    SYSTEM_GENERIC_CLASS(Property,
                         "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+Property`1",
                         System::Object)
    SYSTEM_TYPE_ARGUMENTS(T)

   public:
    virtual ~Property() = default;
    static void Describe(auto& t) {
      t.Field("_name", &Property::_name).Field("_value", &Property::_value);
    }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const T& Value() const { return _value; }
    void SetValue(T value) { _value = std::move(value); }

   private:
    std::string _name;
    T _value{};
  };
  class StringProperty final : public Property<std::string> {
    SYSTEM_CLASS(StringProperty,
                 "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+StringProperty",
                 Property<std::string>)
  };
  class IntProperty final : public Property<std::int32_t> {
    SYSTEM_CLASS(IntProperty,
                 "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+IntProperty",
                 Property<std::int32_t>)
  };
  class BoolProperty final : public Property<bool> {
    SYSTEM_CLASS(BoolProperty,
                 "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+BoolProperty",
                 Property<bool>)
  };

  // A ready-made set of task parameters for launches from the developer menu.
  class DebugLevelDescriptor final {
    SYSTEM_CLASS(DebugLevelDescriptor,
                 "Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+DebugLevelDescriptor",
                 System::Object)

   public:
    static void Describe(auto& t) {
      t.Field("_debugStringProperties", &DebugLevelDescriptor::_debugStringProperties);
    }
    const std::vector<std::shared_ptr<StringProperty>>& DebugStringProperties() const {
      return _debugStringProperties;
    }
    void SetDebugStringProperties(std::vector<std::shared_ptr<StringProperty>> properties) {
      _debugStringProperties = std::move(properties);
    }

   private:
    std::vector<std::shared_ptr<StringProperty>> _debugStringProperties;
  };

  static void Describe(auto& t) {
    t.Field("_mainBundle", &ClassroomActivityDescriptor::_mainBundle)
        .Field("_additionalBundles", &ClassroomActivityDescriptor::_additionalBundles)
        .Field("_view", &ClassroomActivityDescriptor::_view)
        .Field("_previewIconName", &ClassroomActivityDescriptor::_previewIconName)
        .Field("_faqTitle", &ClassroomActivityDescriptor::_faqTitle)
        .Field("_faqText", &ClassroomActivityDescriptor::_faqText)
        .Field("_localizationFiles", &ClassroomActivityDescriptor::_localizationFiles)
        .Field("_levelDescriptorsEvents", &ClassroomActivityDescriptor::_levelDescriptorsEvents)
        .Field("_debugOrder", &ClassroomActivityDescriptor::_debugOrder)
        .Field("_debugBlockIndex", &ClassroomActivityDescriptor::_debugBlockIndex)
        .Field("_debugLevels", &ClassroomActivityDescriptor::_debugLevels)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(Filename, Menuname));
  }

  const std::string& MainBundle() const { return _mainBundle; }
  const std::vector<std::string>& AdditionalBundles() const { return _additionalBundles; }
  const std::shared_ptr<Quarn::Engine::SceneObjectReference>& View() const { return _view; }
  // The activity selection view's icon of this kind.
  std::string PreviewIconName() const override { return _previewIconName; }
  const std::string& FaqTitle() const { return _faqTitle; }
  const std::string& FaqText() const { return _faqText; }
  const std::vector<std::string>& LocalizationFiles() const { return _localizationFiles; }
  void SetLocalizationFiles(std::vector<std::string> files) { _localizationFiles = std::move(files); }
  // The events as a new list on every read; none when the list has no
  // storage at all.
  std::optional<std::vector<Eng::Handle<LevelDescriptorEvent>>> LevelDescriptors() const;
  std::int32_t DebugOrder() const { return _debugOrder; }
  std::int32_t DebugBlockIndex() const { return _debugBlockIndex; }
  const std::vector<std::shared_ptr<DebugLevelDescriptor>>& DebugLevels() const {
    return _debugLevels;
  }

  // Puts debug level i (modulo the number of levels) into props: each of its
  // properties in order, and after each one the three tutorial video keys
  // unless "tutorialQuality360" is there already. A descriptor without debug
  // levels logs an error and changes nothing.
  void FillProperties(Data::PropertyDictionary& props, std::int32_t i) const;

 private:
  std::string _mainBundle;
  std::vector<std::string> _additionalBundles;
  std::shared_ptr<Quarn::Engine::SceneObjectReference> _view =
      std::make_shared<Quarn::Engine::SceneObjectReference>();
  std::string _previewIconName;
  std::string _faqTitle;
  std::string _faqText;
  std::vector<std::string> _localizationFiles;
  std::shared_ptr<LevelDescriptorEventChildAssetProperty> _levelDescriptorsEvents =
      std::make_shared<LevelDescriptorEventChildAssetProperty>();
  std::int32_t _debugOrder = 0;
  std::int32_t _debugBlockIndex = 0;
  std::vector<std::shared_ptr<DebugLevelDescriptor>> _debugLevels;
};

// Marker of activity classes whose localisation names the content tools do
// not collect (attached at registration, like every attribute; nothing reads
// it at run time).
class OmitLocalizationNameCollectionAttribute final : public System::Attribute {};

}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom {

// The descriptor assets of one content folder, in the folder order kept by
// the asset.
class ClassroomActivitiesFolderCollector final
    : public Quarn::Engine::AssetsFolderCollector<Activities::ClassroomActivityDescriptor>,
      public virtual Dedoreruz::Lessons::IClassroomActivitiesCollector {
  SYSTEM_CLASS(ClassroomActivitiesFolderCollector,
               "Halcyra.App.Classroom.ClassroomActivitiesFolderCollector",
               Quarn::Engine::DataAssetLocationAware, Dedoreruz::Lessons::IClassroomActivitiesCollector)

 public:
  // The listed descriptors in folder order (what the lesson catalogue's
  // activity selection reads).
  std::vector<Eng::Handle<Eng::DataAsset>> ActivityDescriptors() const override {
    std::vector<Eng::Handle<Eng::DataAsset>> descriptors;
    for (const auto& asset : _assets) descriptors.push_back(asset.template As<Eng::DataAsset>());
    return descriptors;
  }
  // The fields are those of the base template.
  static void Describe(auto& t) {
    using C = ClassroomActivitiesFolderCollector;
    using B = Quarn::Engine::AssetsFolderCollector<Activities::ClassroomActivityDescriptor>;
    t.Field("_subFolder", static_cast<std::string C::*>(&B::_subFolder))
        .Field("_searchOption", static_cast<Quarn::Engine::SearchOption C::*>(&B::_searchOption))
        .Field("_assets", static_cast<std::vector<Eng::Handle<Eng::Object>> C::*>(&B::_assets));
  }
};

}  // namespace Halcyra::App::Classroom

namespace Halcyra::App::Classroom::Config {

// The configuration of the whole classroom.
class ClassroomActivityConfig final : public Eng::DataAsset {
  SYSTEM_CLASS(ClassroomActivityConfig, "Halcyra.App.Classroom.Config.ClassroomActivityConfig",
               Eng::DataAsset)

 public:
  static constexpr const char* Filename = "ClassroomConfig";
  static constexpr const char* Menuname = "Data/Classroom/ClassroomConfig";
  using Descriptor = Activities::ClassroomActivityDescriptor;

  static void Describe(auto& t) {
    t.Field("_activitiesCollector", &ClassroomActivityConfig::_activitiesCollector)
        .Field("_rewindEffect", &ClassroomActivityConfig::_rewindEffect)
        .Field("_languages", &ClassroomActivityConfig::_languages)
        .Field("_nowTryToSolveItYourselfAudioName",
               &ClassroomActivityConfig::_nowTryToSolveItYourselfAudioName)
        .Field("_numberAudioFileNameTemplate", &ClassroomActivityConfig::_numberAudioFileNameTemplate)
        .Field("_mainMusic", &ClassroomActivityConfig::_mainMusic)
        .Field("_levelMusic", &ClassroomActivityConfig::_levelMusic)
        .Field("_commonSounds", &ClassroomActivityConfig::_commonSounds)
        .Field("_activityResultCheckTimeout", &ClassroomActivityConfig::_activityResultCheckTimeout)
        .Field("_commonActivitiesBundles", &ClassroomActivityConfig::_commonActivitiesBundles)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(Filename, Menuname));
  }

  // Every descriptor of the collector sorted by DebugOrder (ties in no
  // guaranteed order); the same list on every read of this asset.
  const std::vector<Eng::Handle<Descriptor>>& ActivityDescriptors();
  const std::vector<Eng::Handle<Descriptor>>& ActivityConfigs() { return ActivityDescriptors(); }
  // The descriptor with that asset name; none (and the error line
  // "Activity: <name> - not found!") otherwise. Names must be unique: of two
  // descriptors with one name the first is kept and the second reported.
  Eng::Handle<Descriptor> GetActivityDescriptor(const std::string& activityName);
  // The first common sound whose asset name is soundId exactly; none
  // otherwise.
  Eng::Handle<Quarn::Sound::AudioClipSound> GetCommonSound(const std::string& soundId) const;

  const Eng::Handle<ClassroomActivitiesFolderCollector>& ActivitiesCollector() const {
    return _activitiesCollector;
  }
  const Eng::Handle<Eng::SceneObject>& RewindEffect() const { return _rewindEffect; }
  const std::vector<std::string>& Languages() const { return _languages; }
  const std::string& NowTryToSolveItYourselfAudioName() const {
    return _nowTryToSolveItYourselfAudioName;
  }
  const std::string& NumberAudioFileNameTemplate() const { return _numberAudioFileNameTemplate; }
  const Eng::Handle<Quarn::Sound::AudioClipSound>& MainMusic() const { return _mainMusic; }
  const Eng::Handle<Quarn::Sound::AudioClipSound>& LevelMusic() const { return _levelMusic; }
  float ActivityResultCheckTimeout() const { return _activityResultCheckTimeout; }
  const std::vector<std::string>& CommonActivitiesBundles() const { return _commonActivitiesBundles; }

 private:
  Eng::Handle<ClassroomActivitiesFolderCollector> _activitiesCollector;
  Eng::Handle<Eng::SceneObject> _rewindEffect;
  std::vector<std::string> _languages;
  std::string _nowTryToSolveItYourselfAudioName = "classroom_nowTryToSolveItYourself";
  std::string _numberAudioFileNameTemplate = "classroom_number_{0}";
  Eng::Handle<Quarn::Sound::AudioClipSound> _mainMusic;
  Eng::Handle<Quarn::Sound::AudioClipSound> _levelMusic;
  std::vector<Eng::Handle<Quarn::Sound::AudioClipSound>> _commonSounds;
  float _activityResultCheckTimeout = 0.0f;
  std::vector<std::string> _commonActivitiesBundles;
  std::optional<std::vector<Eng::Handle<Descriptor>>> _cachedConfigs;
  std::optional<std::unordered_map<std::string, Eng::Handle<Descriptor>>> _cachedActivities;
};

}  // namespace Halcyra::App::Classroom::Config

namespace Code::Classroom {

struct ClassroomUtils {
  // The classroom service of the permanent layer, looked up on every read.
  static std::shared_ptr<Halcyra::App::Classroom::IClassroomService> Service();
  // Splits an overall fill fraction over starsCount stars of equal share:
  // callback(index, fill) for every star in order; nothing below one star.
  static void GetIndividualStarsPercent(float starsPercent, std::int32_t starsCount,
                                        const std::function<void(std::int32_t, float)>& callback);
};

}  // namespace Code::Classroom
