/*
 * Loads the classroom's assets in three parallel steps, serves the config, level view, localized
 * sounds and music, and parses the level table. Initialize registers the service for the current
 * device and builds the step list that Load runs, so it has to come first. The steps store their
 * results in members that the accessors read, and share _error, whose presence stops the run.
 * Unload gives the assets back, after which Load runs the steps again. LoadConfig stands apart and
 * works on its text alone.
 */
#include "lessons/games/classroom/content/classroom_service.h"

#include "core/log_util.h"
#include "core/serialization/csv_reader.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace Halcyra::App::Classroom {

namespace {

using Quarn::Assets::AssetCatalogLoader;
using Quarn::Assets::AssetKey;

// Kept per device, so each device finds its own service. The weak pointer does not keep the
// service alive: Instance returns null before Initialize and once the service is gone.
struct ServiceSlot {
  std::weak_ptr<ClassroomService> instance;
};

// Reports one step's fraction to the shared progress view.
void Report(const ClassroomService::LoadingView& view, const std::shared_ptr<std::vector<float>>& fractions,
            const std::shared_ptr<std::vector<std::string>>& names, int index, float fraction) {
  ::Lessons::UI::UIController::OnProgress(view.Get(), *fractions, *names, index, fraction);
}

}  // namespace

std::shared_ptr<ClassroomService> ClassroomService::Instance() {
  return Eng::Device::Current().Slot<ServiceSlot>().instance.lock();
}

bool ClassroomService::CanSkipActivity() const {
  auto account = ::Lessons::AppController::Account();
  return account && account->UserHasTag(std::string(TesterTag));
}

// Null until the config step has stored its info; LevelView depends on the view step in the same
// way.
Eng::Handle<Config::ClassroomActivityConfig> ClassroomService::ActivityConfig() const {
  return _activityConfigReferenceInfo ? _activityConfigReferenceInfo->Asset() : nullptr;
}

Eng::Handle<Level::UI::ClassroomLevelViewInformer> ClassroomService::LevelView() const {
  return _levelViewAssetReferenceInfo ? _levelViewAssetReferenceInfo->Asset() : nullptr;
}

void ClassroomService::OnPlayTutorialVideo(Level::View::ClassroomActivityBase*) {
  Quarn::LogUtil::LogError(this, "Tutorial videos are not supported by the classroom service.");
}

void ClassroomService::ResetProgress() {
  Quarn::LogUtil::LogError(this, "Resetting the progress is not supported by the classroom service.");
}

std::string ClassroomService::CapitalizedLanguageName() const {
  std::string name = _languageName.value_or(std::string());
  if (!name.empty()) {
    // Positions and lengths count UTF-16 units: "english" becomes "E" plus the seven less one
    // units "nglish".
    const std::string first = System::ToUpperInvariant(System::Utf16Substring(name, 0, 1));
    name = first + System::Utf16Substring(name, 1, System::Utf16Length(name) - 1);
  }
  return name;
}

void ClassroomService::SetError(const std::optional<std::string>& error) {
  // Parallel steps can fail more than once, and the first message is kept. An error without text
  // still has to set _error, since LoadRoutine takes an empty one for success.
  if (!_error) _error = error.value_or(std::string("Unknown error"));
}

// ------------------------------------------------------------------ loading

void ClassroomService::Initialize() {
  Eng::Device::Current().Slot<ServiceSlot>().instance =
      std::dynamic_pointer_cast<ClassroomService>(shared_from_this());
  ServiceBase::Initialize();
  // Cleared so that a second Initialize does not add the steps twice. Each step reports under a
  // fixed index, 0 to 2, which must match its place in this list because LoadRoutine sizes names
  // and fractions from it.
  _loadingSequence.clear();
  auto self = this;
  _loadingSequence.push_back(
      {"config", [self](LoadingView view, std::shared_ptr<std::vector<float>> fractions,
                        std::shared_ptr<std::vector<std::string>> names) {
         return AssetCatalogLoader::LoadAssetRoutine<Config::ClassroomActivityConfig>(
             AssetKey(ConfigKey),
             [self, view, fractions, names](auto info) {
               self->_activityConfigReferenceInfo = std::move(info);
               Report(view, fractions, names, 0, 1.0f);
             },
             [self](const std::optional<std::string>& error) { self->SetError(error); },
             [view, fractions, names](float f) { Report(view, fractions, names, 0, f); });
       }});
  _loadingSequence.push_back(
      {"localization", [self](LoadingView view, std::shared_ptr<std::vector<float>> fractions,
                              std::shared_ptr<std::vector<std::string>> names) {
         // The label is built when the step is called, not when it is registered, so LoadRoutine
         // must set _languageName before it creates the steps.
         return AssetCatalogLoader::LoadAssetsRoutine<Eng::Object>(
             AssetKey(std::string(LanguageLabelPrefix) + self->_languageName.value_or(std::string())),
             [self, view, fractions, names](auto infos) {
               self->_languageAssets = std::move(infos);
               // Another step may have failed by now; the assets are stored all the same, but no
               // completion is shown.
               if (!self->_error) Report(view, fractions, names, 1, 1.0f);
             },
             [self](const std::optional<std::string>& error) { self->SetError(error); },
             [view, fractions, names](float f) { Report(view, fractions, names, 1, f); });
       }});
  _loadingSequence.push_back(
      {"view", [self](LoadingView view, std::shared_ptr<std::vector<float>> fractions,
                      std::shared_ptr<std::vector<std::string>> names) {
         return AssetCatalogLoader::LoadAssetRoutine<Level::UI::ClassroomLevelViewInformer>(
             AssetKey(LevelViewKey),
             [self, view, fractions, names](auto info) {
               self->_levelViewAssetReferenceInfo = std::move(info);
               Report(view, fractions, names, 2, 1.0f);
             },
             [self](const std::optional<std::string>& error) { self->SetError(error); },
             [view, fractions, names](float f) { Report(view, fractions, names, 2, f); });
       }});
}

void ClassroomService::Load(std::function<void()> onComplete, std::function<void(const std::string&)> onError) {
  if (_isLoaded) {
    // The callback runs inside this call when everything is loaded already.
    if (onComplete) onComplete();
    return;
  }
  Quarn::Assets::AssetCatalogLoaderInformer::Instance()->StartRoutine(
      LoadRoutine(std::move(onComplete), std::move(onError)));
}

Eng::Routine ClassroomService::LoadRoutine(std::function<void()> onComplete,
                                           std::function<void(const std::string&)> onError) {
  auto names = std::make_shared<std::vector<std::string>>();
  for (const auto& step : _loadingSequence) names->push_back(step.Name);
  auto view = ::Lessons::UI::UIController::StartShowLoadingProgress(System::Join(", ", *names));
  // An error left from an earlier run would otherwise stop this one.
  _error.reset();
  _languageName = std::string("english");
  auto fractions = std::make_shared<std::vector<float>>(names->size(), 0.0f);
  std::vector<Eng::Routine> steps;
  for (const auto& step : _loadingSequence) steps.push_back(step.GetAdditionalLoading(view, fractions, names));
  // Named, not temporaries of the awaiting expression (g++ 12 destroys
  // those twice).
  std::function<void()> done = [this, onComplete] {
    // Set before the callback, so that a Load called from it completes at once instead of starting
    // another run.
    _isLoaded = true;
    if (onComplete) onComplete();
  };
  std::function<bool()> stop = [this] { return _error.has_value(); };
  auto parallel = Quarn::Engine::EngineUtil::InvokeInParallel(std::move(steps), std::move(done), std::move(stop));
  co_await std::move(parallel);
  // Success was handled in done, so only failure is left. Dropping the language assets keeps
  // LoadLocalizedSound from searching the set of a failed run.
  if (_error) {
    _languageAssets.reset();
    _isLoaded = false;
    if (onError) onError(*_error);
  }
}

void ClassroomService::Unload() {
  // A second call in a row ends here, so no info is unloaded twice.
  if (!_isLoaded) return;
  _isLoaded = false;
  if (_activityConfigReferenceInfo) _activityConfigReferenceInfo->Unload();
  if (_levelViewAssetReferenceInfo) _levelViewAssetReferenceInfo->Unload();
  if (_languageAssets)
    for (const auto& info : *_languageAssets)
      if (info) info->Unload();
  _languageAssets.reset();
}

// ------------------------------------------------------------------ sounds

Eng::Handle<Eng::Object> ClassroomService::LoadLocalizedSound(const std::string& assetName, bool) {
  // The name "hello" in english gives the key HELLO_ENGLISH. The stage, when there is one, is
  // asked first and wins over the loaded language assets.
  const std::string key = System::ToUpperInvariant(assetName + "_" + _languageName.value_or(std::string()));
  if (_assetCatalogStage)
    if (auto asset = Quarn::Assets::AssetCatalogStageUtil::GetAsset<Eng::Object>(*_assetCatalogStage, AssetKey(key)))
      return asset;
  if (_languageAssets)
    for (const auto& info : *_languageAssets)
      if (info && info->CompareKey(AssetKey(key))) return info->AssetObject();
  return nullptr;
}

void ClassroomService::PlaySound(const std::string& assetName) {
  auto config = ActivityConfig();
  auto sound = config ? config->GetCommonSound(assetName) : nullptr;
  // A missing config or sound is passed over without a log entry.
  if (!sound) return;
  Quarn::Sound::SoundUtil::PlayInstance(sound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

void ClassroomService::PlayMusic(const Eng::Handle<Quarn::Sound::AudioClipSound>& music) {
  // Asking for the clip that is playing leaves it running instead of restarting it. IsPlaying is
  // tested too because StopMusic leaves the clip in _musicInfo. Null music goes on and just stops
  // the current one.
  if (_musicInfo.IsPlaying() && music && _musicInfo.Clip == music->Data.Clip) return;
  Quarn::LogUtil::Log(this, "PlayMusic: " + (music ? music->Name() : std::string()));
  StopMusic();
  if (music) _musicInfo = Quarn::Sound::SoundUtil::PlayMusic(music.Get());
}

void ClassroomService::StopMusic() {
  if (_musicInfo.Source) _musicInfo.Source->Stop();
}

// ------------------------------------------------------------------ level table

// After the header row: a non-empty column 0 that differs from the current
// level's Id opens a level; a non-empty column 1 on any row of a level opens
// an activity (its Config), whose own row holds parameter names from column
// 2 on and whose next row (column 1 empty) the values. A pair is kept when
// both are non-empty, under the upper-cased name, a later equal name
// overwriting; the dictionary compares keys without regard to case.
std::vector<std::shared_ptr<Data::ClassroomLevelData>> ClassroomService::LoadConfig(std::string_view text) {
  using Data::ClassroomActivityData;
  using Data::ClassroomLevelData;
  std::vector<std::shared_ptr<ClassroomLevelData>> result;
  std::shared_ptr<ClassroomLevelData> level;
  std::shared_ptr<ClassroomActivityData> named;
  std::vector<std::string> names;
  Quarn::Serialization::Fon::CsvReader reader(text);
  while (reader.Read()) {
    const std::string levelCell = reader.TryGetField(0).value_or(std::string());
    const std::string activityCell = reader.TryGetField(1).value_or(std::string());
    // Only the current level is compared: rows L1, L1, L2, L1 give three levels, the last a new
    // entry with a repeated Id.
    if (!levelCell.empty() && (!level || level->Id != levelCell)) {
      level = std::make_shared<ClassroomLevelData>();
      level->Id = levelCell;
      level->Activities = std::vector<std::shared_ptr<ClassroomActivityData>>();
      result.push_back(level);
      // Keeps a values row under the new level from reaching the previous level's last activity.
      named.reset();
    }
    if (!level) continue;
    const auto& record = reader.Record();
    if (!activityCell.empty()) {
      named = std::make_shared<ClassroomActivityData>();
      named->Config = activityCell;
      level->Activities->push_back(named);
      // The size test keeps begin() + 2 inside the record; a shorter row leaves no names.
      names.assign(record.size() > 2 ? record.begin() + 2 : record.end(), record.end());
      continue;
    }
    if (!named) continue;
    // Names min and max over the values row (empty, empty, 2, 9) give MIN = 2 and MAX = 9. The
    // shorter of the two rows ends the loop.
    for (std::size_t i = 0; i < names.size() && i + 2 < record.size(); ++i) {
      const std::string& name = names[i];
      const std::string& value = record[i + 2];
      if (name.empty() || value.empty()) continue;
      // Made at the first pair kept, so an activity without pairs has no Properties at all.
      if (!named->Properties) named->Properties = Data::NewPropertyDictionary(true);
      named->Properties->Set(System::ToUpperInvariant(name), std::any(value));
    }
    // An activity takes one values row; further rows with an empty column 1 are skipped until the
    // next activity opens.
    named.reset();
  }
  return result;
}

}  // namespace Halcyra::App::Classroom
