#pragma once
// The classroom content service: the permanent service through which the
// classroom level runner, the classroom lobbies and every classroom activity
// reach classroom content.
//
//   Load      once (until Unload): the configuration ("ClassroomActivityConfig"),
//             the voice assets of the language label ("Classroom_english")
//             and the level screen's window template ("ClassroomLevelView"),
//             side by side behind one loading view with progress (detail:
//             the names of the finished steps joined by "&"); the first
//             error stops the load and reaches onError
//   voices    LoadLocalizedSound looks upper(name + "_" + language) up in
//             the running level's asset stage first, then among the
//             language's voice assets
//   music     the level music on the sound player's music source; asking
//             for the clip already playing keeps it playing
//   LoadConfig  classroom levels from the level table (CSV text)
//
// It keeps nothing of a running level: the runner hands it its asset stage.
// Per device: Instance() is the service initialised last on this device.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/services/classroom_service.h"
#include "core/services/service_base.h"
#include "engine/assets/asset_catalog_stage.h"
#include "engine/assets/asset_reference_info.h"
#include "engine/assets/data_assets.h"
#include "engine/sound/sound.h"
#include "lessons/games/classroom/records/classroom_records.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom {

class ClassroomService : public Quarn::Service::ServiceBase, public virtual IClassroomService {
  SYSTEM_CLASS(ClassroomService, "Halcyra.App.Classroom.ClassroomService", Quarn::Service::ServiceBase,
               IClassroomService)

 public:
  using LoadingView = Eng::Handle<::Lessons::UI::LoadingViewInformer>;
  // One step of the loading sequence: its name and the routine it runs
  // (given the loading view, the progress fractions and the step names).
  struct Loading {
    std::string Name;
    std::function<Eng::Routine(LoadingView, std::shared_ptr<std::vector<float>>,
                               std::shared_ptr<std::vector<std::string>>)>
        GetAdditionalLoading;
  };

  static constexpr const char* ConfigKey = "ClassroomActivityConfig";
  static constexpr const char* LevelViewKey = "ClassroomLevelView";
  static constexpr const char* LanguageLabelPrefix = "Classroom_";
  // The user tag that lets an account skip activities.
  static constexpr const char* TesterTag = "classroom_tester";

  // The service initialised last on this device; none before.
  static std::shared_ptr<ClassroomService> Instance();

  // --- IClassroomService ---
  std::optional<std::string> LanguageName() const override { return _languageName; }
  std::optional<std::string> SectionName() const override { return _sectionName; }
  bool CanSkipActivity() const override;
  bool CanStartWorkOnMistakes() const override { return _canStartWorkOnMistakes; }
  Eng::Handle<Config::ClassroomActivityConfig> ActivityConfig() const override;
  // Not supported: logged as an error, nothing else.
  void OnPlayTutorialVideo(Level::View::ClassroomActivityBase* activity) override;
  Eng::Handle<Eng::Object> LoadLocalizedSound(const std::string& assetName, bool isSoundObject) override;
  // The configuration's common sound of that name as a one-shot at volume
  // 1; nothing without one.
  void PlaySound(const std::string& assetName) override;
  // Not supported: logged as an error, nothing else.
  void ResetProgress() override;

  // --- own operations ---
  // Sets Instance, then the base initialisation and the three steps.
  void Initialize() override;
  // onComplete at once when loaded; otherwise the loading routine (on the
  // catalogue loader's component).
  void Load(std::function<void()> onComplete, std::function<void(const std::string&)> onError);
  // Releases everything the load brought (nothing when not loaded).
  void Unload();
  bool IsLoaded() const { return _isLoaded; }
  void SetCanStartWorkOnMistakes(bool value) { _canStartWorkOnMistakes = value; }
  const std::vector<Loading>& LoadingSequence() const { return _loadingSequence; }
  // The level screen's window template (none before a load).
  Eng::Handle<Level::UI::ClassroomLevelViewInformer> LevelView() const;
  // LanguageName with its first character upper-cased ("English").
  std::string CapitalizedLanguageName() const;
  void PlayMusic(const Eng::Handle<Quarn::Sound::AudioClipSound>& music);
  void StopMusic();
  const Quarn::Sound::AudioInfo& MusicInfo() const { return _musicInfo; }
  // The stage searched first for voices (the running level's).
  void SetAssetCatalogStage(std::shared_ptr<Quarn::Assets::IAssetCatalogStage> stage) {
    _assetCatalogStage = std::move(stage);
  }
  // Records the first error of the current load.
  void SetError(const std::optional<std::string>& error);

  // The levels of a level table, in text order (see the .cpp for the
  // layout).
  static std::vector<std::shared_ptr<Data::ClassroomLevelData>> LoadConfig(std::string_view text);

  static void Describe(auto& t) {
    t.Field("LanguageName", &ClassroomService::_languageName)
        .Field("SectionName", &ClassroomService::_sectionName)
        .Field("IsLoaded", &ClassroomService::_isLoaded)
        .Field("CanStartWorkOnMistakes", &ClassroomService::_canStartWorkOnMistakes);
  }

 private:
  Eng::Routine LoadRoutine(std::function<void()> onComplete, std::function<void(const std::string&)> onError);

  std::optional<std::string> _languageName;
  std::optional<std::string> _sectionName;
  bool _isLoaded = false;
  bool _canStartWorkOnMistakes = false;
  std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Config::ClassroomActivityConfig>> _activityConfigReferenceInfo;
  std::optional<std::vector<std::shared_ptr<Quarn::Assets::AssetReferenceInfo<Eng::Object>>>> _languageAssets;
  std::vector<Loading> _loadingSequence;
  std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<Level::UI::ClassroomLevelViewInformer>>
      _levelViewAssetReferenceInfo;
  std::optional<std::string> _error;
  Quarn::Sound::AudioInfo _musicInfo;
  std::shared_ptr<Quarn::Assets::IAssetCatalogStage> _assetCatalogStage;
};

}  // namespace Halcyra::App::Classroom

namespace Dedoreruz::Classroom {

// The data asset of the classroom activity icons (catalogue asset
// "ClassroomActivityIconsCollector"); the activity selection view takes the
// preview icons the descriptors name from it.
class ClassroomActivityIconsFolderCollector final : public Quarn::Engine::AssetsFolderCollector<Eng::Sprite> {
  SYSTEM_CLASS(ClassroomActivityIconsFolderCollector, "Dedoreruz.Classroom.ClassroomActivityIconsFolderCollector",
               Quarn::Engine::DataAssetLocationAware)

 public:
  static void Describe(auto& t) {
    using C = ClassroomActivityIconsFolderCollector;
    using B = Quarn::Engine::AssetsFolderCollector<Eng::Sprite>;
    t.Field("_subFolder", static_cast<std::string C::*>(&B::_subFolder))
        .Field("_searchOption", static_cast<Quarn::Engine::SearchOption C::*>(&B::_searchOption))
        .Field("_assets", static_cast<std::vector<Eng::Handle<Eng::Object>> C::*>(&B::_assets));
  }
};

}  // namespace Dedoreruz::Classroom
