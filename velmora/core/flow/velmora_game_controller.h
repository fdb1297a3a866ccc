#pragma once
// The stand-alone flow of the partner course: the child picks a section,
// then a level on the section's map, plays the level's activities one
// after another, sees one to three stars, and comes back to the map
// focused on that level; the progress of every level is stored.
//
// VelmoraGameController runs three states (section selection, level
// selection, level) on the course signals:
//
//   SectionSelected(s)      -> level selection (s, no level)
//   SectionExited(s)        -> section selection (s); section context cleared
//   LevelSelected(s, l)     -> level (s, l); start count + 1, seen, written
//   LevelCompleted(s, l, r) -> level selection (s, l); completed, best run kept,
//                              written
//   LevelExited(s, l)       -> level selection (s, l)
//   GameExited              -> unchanged; GameExited raised for the host
//
// Every move disposes the state left (its windows close). The host gives
// a context provider whose application context creates resource packs and
// windows from packs, switches its background sound and saves progress,
// and whose Data is a VelmoraLevelDataController.
//
// Music: the course music plays from the context's readiness for the
// controller's life, faded to 0 while a level runs (0.3 s) and back to 1 on
// return (0.3 s); the level music plays at volume 0.5 while a level runs
// and stops at once on return.
#include <memory>

#include "appservices/controllers/ui_controller.h"
#include "core/disposable/disposable_base.h"
#include "core/states/simple_state_machine.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/level_velmora_state_context.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/flow/section_velmora_state_context.h"
#include "velmora/core/flow/ui/velmora_level_map.h"
#include "velmora/core/flow/ui/velmora_level_windows.h"
#include "velmora/core/flow/ui/velmora_selection_windows.h"
#include "velmora/core/flow/velmora_level_data.h"

namespace Halcyra::Velmora::Core {

// The provider's level progress; an InvalidOperationException when its
// Data is not a VelmoraLevelDataController.
std::shared_ptr<VelmoraLevelDataController> RequireLevelData(const VelmoraContextProvider& provider);

class VelmoraStateBase : public Quarn::Disposable::DisposableBase, public virtual Quarn::States::ISimpleState {
  SYSTEM_CLASS(VelmoraStateBase, "Halcyra.Velmora.Core.VelmoraStateBase", Quarn::Disposable::DisposableBase,
               Quarn::States::ISimpleState)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  void Start() override { OnStart(); }
  const Eng::Handle<::Halcyra::Velmora::VelmoraDescription>& VelmoraDescription() const {
    return VelmoraContext->Description();
  }

  // Taken from the "VelmoraLayer" layer and the permanent layer when the
  // state is made.
  std::shared_ptr<VelmoraContextProvider> VelmoraContext;
  std::shared_ptr<Halcyra::Gamelib::UI::IUIController> UIController;

 protected:
  VelmoraStateBase();
  virtual void OnStart() = 0;
  // Opens the host's window of the controller's informer type from the pack
  // (the course's common pack when none is given) at the path, makes and
  // initialises its controller, closes it when the state ends, then
  // `opened` with it; nothing when the pack gives no such window.
  template <class TController>
  void OpenWindow(const std::string& path, Halcyra::Gamelib::UI::FormShowMode mode,
                  std::function<void(const std::shared_ptr<TController>&)> opened,
                  const std::shared_ptr<IResourcePack>& pack = nullptr) {
    using TInformer = std::remove_pointer_t<decltype(std::declval<TController&>().Informer())>;
    auto make = [this, opened = std::move(opened)](Eng::Component* component) {
      auto* informer = dynamic_cast<TInformer*>(component);
      if (!informer) return;
      auto window = Halcyra::Gamelib::Controllers::ControllerFactory::Create<TController>(informer);
      window->Initialize();
      AddDisposable([window] { window->Close(); });
      if (opened) opened(window);
    };
    const Halcyra::Gamelib::UI::FormShowParams params{mode};
    if (pack)
      VelmoraContext->VelmoraApplicationSpecificContext()->BeginCreateForm(System::TypeOf<TInformer>(), make, params,
                                                                           pack, path);
    else
      VelmoraContext->LoadAndCreateFormFromCommonBundle<TInformer>([make](TInformer* informer) { make(informer); },
                                                                   params, path);
  }
  // Runs the action unless the state has been disposed meanwhile.
  std::function<void()> WhileAlive(std::function<void()> action);
  std::weak_ptr<bool> AliveFlag() const { return _alive; }

 private:
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class SelectSectionVelmoraState final : public VelmoraStateBase {
  SYSTEM_CLASS(SelectSectionVelmoraState, "Halcyra.Velmora.Core.SelectSectionVelmoraState", VelmoraStateBase)

 public:
  explicit SelectSectionVelmoraState(SectionHandle sectionDescription)
      : _sectionDescription(std::move(sectionDescription)) {}
  const std::shared_ptr<Ui::VelmorasSelectSectionWindowController>& Window() const { return _window; }

 protected:
  // Uncovers the screen; once the course context is ready (the wait window
  // shows meanwhile), the section selection window.
  void OnStart() override;

 private:
  void GoOn();

  SectionHandle _sectionDescription;
  std::shared_ptr<Ui::VelmorasSelectSectionWindowController> _window;
};

class SelectLevelVelmoraState final : public VelmoraStateBase {
  SYSTEM_CLASS(SelectLevelVelmoraState, "Halcyra.Velmora.Core.SelectLevelVelmoraState", VelmoraStateBase)

 public:
  // A new section context of the section becomes the provider's at once
  // (the previous one is disposed).
  SelectLevelVelmoraState(SectionHandle sectionDescription, LevelHandle level);

  // The level to focus when none is given: the level before the first one
  // (in section order) without a completed record, the first when that is
  // the first, the last when every level is completed.
  LevelHandle GetLastPlayedLevel() const;

  const std::shared_ptr<Ui::VelmoraSelectLevelWindowController>& Window() const { return _window; }
  const std::shared_ptr<Ui::VelmoraSelectLevelViewController>& Map() const { return _map; }

 protected:
  // The wait window while the section's packs download and load; then the
  // level selection window and the section's map.
  void OnStart() override;

 private:
  void HandleLoaded();

  SectionHandle _sectionDescription;
  LevelHandle _level;
  std::shared_ptr<SectionVelmoraStateContext> _sectionContext;
  std::shared_ptr<Ui::VelmoraSelectLevelWindowController> _window;
  std::shared_ptr<Ui::VelmoraSelectLevelViewController> _map;
};

class LevelVelmoraState final : public VelmoraStateBase {
  SYSTEM_CLASS(LevelVelmoraState, "Halcyra.Velmora.Core.LevelVelmoraState", VelmoraStateBase)

 public:
  // The level's context (owned) with the level pack the host makes over
  // the level's bundles.
  LevelVelmoraState(SectionHandle sectionDescription, LevelHandle level);

  const LevelHandle& LevelDescription() const { return _ctx->LevelDescription(); }
  const std::shared_ptr<LevelVelmoraStateContext>& Context() const { return _ctx; }
  const std::shared_ptr<Ui::VelmoraLevelWindowController>& LevelWindow() const { return _levelWindowController; }
  const std::shared_ptr<Ui::VelmoraLevelResultViewController>& ResultView() const { return _resultView; }
  int CurrentActivityIndex() const { return _currentActivityIndex; }
  int SuccessfulCompletedActivities() const { return _successfulCompletedActivities; }

 protected:
  // The wait window; the section's packs when there is no section context
  // yet; the level pack; then the level window and the first activity.
  void OnStart() override;

 private:
  void LoadLevelPack();
  void HandleLevelPackLoaded();
  void StartActivity();
  void HandleActivityCompleted(const ActivityHandle& activity,
                               const std::shared_ptr<VelmoraActivityCompleteResult>& result);
  void ShowResult();
  SectionHandle CurrentSection() const;

  SectionHandle _velmoraSectionDescription;
  std::shared_ptr<LevelVelmoraStateContext> _ctx;
  std::shared_ptr<Ui::VelmoraLevelWindowController> _levelWindowController;
  std::shared_ptr<Ui::VelmoraLevelResultViewController> _resultView;
  std::shared_ptr<SectionVelmoraStateContext> _ownSectionContext;
  int _currentActivityIndex = 0;
  int _successfulCompletedActivities = 0;
  // The activity whose completion is awaited (none between the last one
  // and the result).
  ActivityHandle _runningActivity;
};

class VelmoraGameController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraGameController, "Halcyra.Velmora.Core.VelmoraGameController", Quarn::Disposable::DisposableBase)

 public:
  using StateMachine = Quarn::States::SimpleStateMachine<VelmoraStateBase>;
  static constexpr float MusicFadeDuration = 0.3f;
  static constexpr float LevelMusicVolume = 0.5f;
  static constexpr std::int64_t LevelSaveIntervalMs = 20000;

  // Registers an engine event proxy and the provider in the "VelmoraLayer"
  // layer and initialises it (the provider starts its context), listens to
  // the course signals and starts at the section selection.
  explicit VelmoraGameController(std::shared_ptr<VelmoraContextProvider> velmoraContext);

  void InvokeStartSection(const SectionHandle& section);
  void InvokeStartLevel(const SectionHandle& section, const LevelHandle& level);
  const Eng::Handle<::Halcyra::Velmora::VelmoraDescription>& VelmoraDescription() const {
    return _velmoraContext->Description();
  }

  System::Event<>& GameExited() { return _gameExited; }
  System::Event<>& LevelExited() { return _levelExited; }

  std::shared_ptr<VelmoraStateBase> CurrentState() const;
  const VelmoraSoundPlayer::PlaybackPtr& BackgroundSound() const { return _backgroundSound; }
  const VelmoraSoundPlayer::PlaybackPtr& LevelBackgroundSound() const { return _levelBackgroundSound; }

 private:
  void HandleVelmoraContextReady();
  void HandleGameExited();
  void HandleSectionSelected(SectionHandle section);
  void HandleSectionExited(SectionHandle section);
  void HandleLevelSelected(SectionHandle section, LevelHandle level);
  void HandleLevelCompleted(SectionHandle section, LevelHandle level,
                            std::shared_ptr<VelmoraLevelCompleteResult> result);
  void HandleLevelExited(SectionHandle section, LevelHandle level);
  void ReturnToLevelSelectState(const SectionHandle& section, const LevelHandle& level);
  void ChangeState(std::shared_ptr<VelmoraStateBase> state);

  System::Event<> _gameExited;
  System::Event<> _levelExited;
  std::shared_ptr<StateMachine> _stateMachine;
  VelmoraSoundPlayer::PlaybackPtr _backgroundSound;
  VelmoraSoundPlayer::PlaybackPtr _levelBackgroundSound;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Core
