#pragma once
// The classroom level runner: an application state that plays one classroom
// level, its activities one at a time on the level screen.
//
//   prepare   an activity of another kind than the live one: the old object
//             closed, the stage's next set made current (only the assets the
//             two sets do not share released), the set loaded (loading view
//             with the detail "assets" unless it was preloaded), the
//             activity cloned from its view template; the same kind: the
//             live object is shown again with the new data
//   start     the next activity of another kind preloaded; the level screen
//             (made once, on the first start) in mode Normal; the activity
//             shown; its item Current; the FAQ filled; the accept glow poll
//             armed (after the configuration's result-check timeout, then
//             every second, on unscaled time; never for video entries)
//   accept    controls hidden, phrases stopped, the activity's own check,
//             phrase and result; then either the goodbye and the same
//             activity again (it cannot end failed yet), or the result
//             recorded, its item Completed or Failed, and the next activity
//   complete  after the last one: the stars percent (completed results /
//             results), the level screen closed, ShowResultView
//
// ClassroomLevelGameState is the single-device runner (the developer menu's
// path); the online classroom lesson derives from the base and moves the
// preparation, the start and the accept onto network pipes through the
// virtual operations.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/data/classroom_activity_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "engine/assets/asset_catalog_stage.h"
#include "lessons/games/classroom/records/classroom_records.h"
#include "lessons/platform/app/game_states.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Dedoreruz::Classroom {

class ClassroomLevelGameStateBase : public ::Lessons::States::GameStateBase {
  SYSTEM_CLASS(ClassroomLevelGameStateBase, "Dedoreruz.Classroom.ClassroomLevelGameStateBase",
               ::Lessons::States::GameStateBase)

 public:
  using ActivityData = Halcyra::App::Classroom::Data::ClassroomActivityData;
  using ActivityDataPtr = std::shared_ptr<ActivityData>;
  using ActivityResult = Halcyra::App::Classroom::Data::ClassroomActivityResult;
  using ResultType = ActivityResult::ResultType;
  using LevelData = Halcyra::App::Classroom::Data::ClassroomLevelData;
  using Activity = Halcyra::App::Classroom::Level::View::ClassroomActivityBase;
  using Descriptor = Halcyra::App::Classroom::Activities::ClassroomActivityDescriptor;
  using ViewController = Halcyra::App::Classroom::Level::UI::ClassroomLevelViewController;
  using ViewInformer = Halcyra::App::Classroom::Level::UI::ClassroomLevelViewInformer;
  using LevelState = Halcyra::App::Classroom::Level::UI::ClassroomLevelState;
  using Action = std::function<void()>;
  using AssetInfoList = Quarn::Assets::AssetInfoList;

  // The index of the activity being prepared or played (the creator sets
  // the start index before the state begins).
  std::int32_t CurrentActivityIndex = 0;
  // Optional hooks: level completed (before the screen closes), the level
  // screen's close command.
  Action OnCompleteLevelAction;
  Action OnBackAction;
  // Raised at every judged accept, once its result record is written
  // (SendActivityResult): the result as the activity judged it, with its
  // details. It reads the answers of a lesson without reaching into it (the
  // lesson demo's transcript); a handler must not change the result.
  System::Event<const ActivityResult&> ActivityResultSent;

  ClassroomLevelGameStateBase();
  ~ClassroomLevelGameStateBase() override;

  // The runner that began most recently on this device (none before).
  static std::shared_ptr<ClassroomLevelGameStateBase> Instance();

  // The level to play: a fresh result list, every index available, the
  // first activity's assets to be queued at its unload.
  void Init(std::shared_ptr<LevelData> levelData);

  // --- readings ---
  std::int32_t GetCurrentActivityIndex() const { return CurrentActivityIndex; }
  const Eng::Handle<Activity>& CurrentActivityView() const { return _currentActivityView; }
  const ActivityDataPtr& CurrentActivityData() const { return _currentActivityData; }
  const Eng::Handle<Descriptor>& CurrentActivityDescriptor() const { return _currentActivityDescriptor; }
  // The activity after the current one; none past the end.
  ActivityDataPtr NextActivityData() const;
  const std::shared_ptr<LevelData>& Level() const { return _levelData; }
  const std::vector<std::shared_ptr<ActivityResult>>& Results() const { return _results; }
  const std::shared_ptr<ViewController>& LevelViewController() const { return _viewController; }
  const std::shared_ptr<Quarn::Assets::AssetCatalogBufferedStage>& AssetStage() const { return _assetCatalogBufferedStage; }
  // The configuration's level music.
  Eng::Handle<Quarn::Sound::AudioClipSound> Music() const;
  // The asset references of one activity: its view template (by the
  // descriptor's view path), then each localisation file + "_" + the
  // capitalised language name.
  AssetInfoList GetAssetCatalogEntriesForActivity(const ActivityDataPtr& data) const;

  // --- the runner's steps (see the file comment) ---
  void StartLevel();
  void RestartActivity();
  void RestartAcceptBtnGlowing();
  void CheckActivityCompleted();
  void SetRestartToDefault();
  void ShowFAQ();
  void HideFAQ();
  void SetMusicEnabled(bool isEnabled);
  float GetStarsPercent() const;
  void CompleteLevel();
  std::int32_t GetNextActivityIndex() const;
  void GoToTheNextActivity(LevelState state, Action onStartActivityView);
  void AddActivityResult();
  void PassActivity();
  void SendActivityResult(const std::shared_ptr<ActivityResult>& result);
  void RepeatLevel();
  void CreateActivityObjectAndShowUI(const ActivityDataPtr& data);

  // --- virtual operations, in the order of their slots ---
  virtual void ShowResultView(float starsPercent);
  virtual void UnloadCurrentActivityView(const ActivityDataPtr& nextActivityData);
  virtual void LoadActivityAssets(Action onLoaded);
  virtual void CreateActivityFromPrefab(const Eng::Handle<Activity>& activityTemplate);
  virtual void PrepareNextActivity(std::int32_t newActivityViewIndex);
  virtual std::shared_ptr<ViewController> CreateViewController(ViewInformer* viewInformer);
  virtual void StartActivity();
  virtual void TryToAcceptActivity();

  static void Describe(auto& t) { t.Abstract(); }

 protected:
  void OnBegin() override;
  void OnEnding(bool forced) override;
  // Active and not ending.
  bool IsRunning() const;
  // The level screen's scene object shown or hidden (when it exists).
  void SetLevelViewShown(bool shown);
  // The accept glow poll, killed.
  void KillAcceptPoll();
  // An accepted try that failed and is still ending (its result animation or
  // its goodbye running) is restarted at once; nothing otherwise. A device
  // that mirrors the playing one runs behind it: the next accept can reach
  // it before its own restart, which the playing device had already done.
  void RestartEndingTry();

  std::shared_ptr<ViewController> _viewController;
  std::shared_ptr<LevelData> _levelData;
  std::vector<std::shared_ptr<ActivityResult>> _results;
  ActivityDataPtr _currentActivityData;
  Eng::Handle<Activity> _currentActivityView;
  Eng::Handle<Descriptor> _currentActivityDescriptor;
  std::vector<std::int32_t> _availableActivities;
  System::DateTime _levelStartTime;
  System::DateTime _activityStartTime;
  Tweening::TweenPtr _completeLevelChecker;
  std::shared_ptr<Quarn::Assets::AssetCatalogBufferedStage> _assetCatalogBufferedStage;
  bool _isStartingActivity = false;

 private:
  void FillAvailableActivities();
  void OnAcceptUpdated(std::uint32_t accept);

  // The accept being played out: its continuations run only while it is
  // the latest. The try it judged is ending until it restarts or moves on.
  std::uint32_t _acceptSerial = 0;
  bool _isTryEnding = false;
  Eng::Handle<Halcyra::App::Classroom::Config::ClassroomActivityConfig> Config() const;
};

// The single-device runner: begins the level at once.
class ClassroomLevelGameState final : public ClassroomLevelGameStateBase {
  SYSTEM_CLASS(ClassroomLevelGameState, "Dedoreruz.Classroom.ClassroomLevelGameState", ClassroomLevelGameStateBase)

 protected:
  void OnBegin() override;
};

}  // namespace Dedoreruz::Classroom
