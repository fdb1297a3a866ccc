/*
 * Builds and owns what a running course needs: camera rig, sound and conversation players, signals
 * and wait window. In the bundle-based start each step is triggered by the event of the one
 * before: Initialize loads the config and asks the host for bundles, OnCommonResourcesDownloaded
 * loads the common pack, OnCommonResourcesLoaded creates camera and players and starts the
 * language packs, and OnLanguagePackLoaded counts them down to the ready event. The online start
 * replaces that chain with a single tagged pack. In both, the description and the common pack must
 * be set before CreateCamera and CreateSoundPlayer, which read their paths from one and their
 * templates from the other.
 */
#include "velmora/core/context/velmora_context_provider.h"

#include "core/log_util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Velmora {

namespace UI = Halcyra::Gamelib::UI;

// ------------------------------------------------------------ small pieces

namespace {
// Kept in a slot of the current device instead of a static variable; the HUD stays enabled until
// somebody sets the flag.
struct UiDebugFlagsSlot {
  bool disableHud = false;
};
// The size test must come first: with a longer tail the unsigned subtraction would wrap and
// compare would throw. For "math-loc-german" and "loc-german" the comparison starts at 15 - 10 =
// 5.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

bool VelmoraUiDebugFlags::DisableHud() { return Eng::Device::Current().Slot<UiDebugFlagsSlot>().disableHud; }
void VelmoraUiDebugFlags::SetDisableHud(bool disable) {
  Eng::Device::Current().Slot<UiDebugFlagsSlot>().disableHud = disable;
}

void TrelwickVelmoraApplicationSpecificContext::DownloadCommonResources(const std::vector<std::string>& bundleNames) {
  CreateResourcesPack(bundleNames);
}

std::shared_ptr<IResourcePack> TrelwickVelmoraApplicationSpecificContext::CreateResourcesPack(
    const std::vector<std::string>&) {
  throw System::NotImplementedException("The method or operation is not implemented.");
}

void TrelwickVelmoraApplicationSpecificContext::DisableMusic() { Quarn::Sound::SoundPlayer::Instance()->SetMusicEnabled(false); }

// Without an informer the call does nothing, unlike the presenter's Show, which throws when there
// is no controller.
void VelmoraWaitWindowController::Show() {
  if (auto* informer = Informer()) informer->GetSceneObject()->SetActive(true);
}

void VelmoraWaitWindowController::Hide() {
  if (auto* informer = Informer()) informer->GetSceneObject()->SetActive(false);
}

void VelmoraWaitWindowPresenter::Initialize(const std::string& path) {
  _uiController = Quarn::Service::ServiceContainer::PermanentServices()->GetService<UI::IUIController>();
  // The controller exists only after this callback has run with an informer. Until then, or when
  // the informer is null, the presenter's Show and Hide throw.
  _uiController->BeginCreateForm<VelmoraWaitWindowInformer>(
      [this](VelmoraWaitWindowInformer* informer) {
        if (!informer) return;
        _waitWindowController =
            Halcyra::Gamelib::Controllers::ControllerFactory::Create<VelmoraWaitWindowController>(informer);
        // The lambda holds its own shared pointer, so the controller is still alive when disposal
        // closes the window.
        AddDisposable([window = _waitWindowController] { window->Close(); });
      },
      UI::FormShowParams{UI::FormShowMode::Foreground}, path);
}

void VelmoraWaitWindowPresenter::Show() {
  if (!_waitWindowController) throw System::NullReferenceException("The wait window was not created.");
  _waitWindowController->Show();
}

void VelmoraWaitWindowPresenter::Hide() {
  if (!_waitWindowController) throw System::NullReferenceException("The wait window was not created.");
  _waitWindowController->Hide();
}

// Two passes over the same list: the first collects the bundles of the language, the second adds
// one English bundle as the fallback. The order matters, because OnCommonResourcesLoaded takes the
// front name for the current language and the back name for English.
std::vector<std::string> VelmoraContextProviderHelper::GetLocalizationBundleNamesForLanguage(
    const std::vector<BundleReferencePtr>& bundles, const std::string& language) {
  std::vector<std::string> names;
  for (const auto& bundle : bundles) {
    if (!bundle) continue;
    std::string name = bundle->BundleName();
    if (EndsWith(name, "loc-" + language)) {
      names.push_back(std::move(name));
      // For English the first match is the whole answer; going on would let the second pass add
      // the same bundle again.
      if (language == "english") return names;
    }
  }
  // A language without bundles gets its result from this pass alone: "french" over an English and
  // a German bundle gives just the English one. With no English bundle either, the list stays
  // empty.
  for (const auto& bundle : bundles) {
    if (!bundle) continue;
    std::string name = bundle->BundleName();
    if (EndsWith(name, "loc-english")) {
      names.push_back(std::move(name));
      break;
    }
  }
  return names;
}

// ------------------------------------------------------------ provider

VelmoraContextProvider::VelmoraContextProvider(std::optional<std::string> configPath,
                                               std::shared_ptr<IVelmoraApplicationSpecificContext> applicationContext)
    : _configPath(std::move(configPath)), _applicationContext(std::move(applicationContext)) {
  // The provider takes over the host context and disposes it with itself. Null is accepted here,
  // but the bundle-based Initialize dereferences the context.
  if (_applicationContext) AddDisposable(_applicationContext);
  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  // Level data is optional: without the service, or when the service returns null, _data stays
  // null.
  if (layer && layer->ContainsService<IVelmoraDataProvider>())
    if (auto provider = layer->GetService<IVelmoraDataProvider>()) _data = provider->GetContentLevelData();
  // Signals and presenter are made here so that they can be reached before either start has run.
  // The presenter has no window until its own Initialize.
  _signals = AddDisposable(std::make_shared<VelmoraSignals>());
  _waitWindowPresenter = AddDisposable(std::make_shared<VelmoraWaitWindowPresenter>());
}

std::string VelmoraContextProvider::ReferencePathOrEmpty(const Quarn::Engine::AssetReference<>& reference) {
  return reference.GetResourceRelativePath().value_or(std::string());
}

void VelmoraContextProvider::SetSectionContext(std::shared_ptr<IVelmoraSectionContext> context) {
  // Setting the same context again must stop here, or the next line would dispose the context that
  // is meant to stay.
  if (_sectionContext == context) return;
  // The move empties the field before Dispose runs, so code called during the disposal doesn't
  // find the old context through the provider. Passing null just ends the current section.
  if (auto previous = std::move(_sectionContext)) previous->Dispose();
  _sectionContext = std::move(context);
  if (_sectionContext) AddDisposable(_sectionContext);
}

// Null means either that no common pack is set yet or that the pack has no such asset; the caller
// can't tell which.
Eng::Handle<Eng::SceneObject> VelmoraContextProvider::LoadFromCommonBundle(const std::string& path) {
  Eng::Handle<Eng::SceneObject> asset;
  if (_commonResources && _commonResources->TryLoadAsset<Eng::SceneObject>(path, asset)) return asset;
  return nullptr;
}

// A missing rig is logged, not thrown: the start goes on and Camera() stays empty, so users of the
// camera have to check it.
void VelmoraContextProvider::CreateCamera() {
  auto rigTemplate = LoadFromCommonBundle(_description->Common->VelmoraCamera->Path());
  if (!rigTemplate) {
    Quarn::LogUtil::LogError(this, "The course camera rig is missing: " + _description->Common->VelmoraCamera->Path());
    return;
  }
  auto rig = Eng::Instantiate(*rigTemplate);
  // The provider owns the whole rig, while _camera merely points at a component inside it and
  // becomes invalid along with it.
  AddDisposable(rig);
  _camera = rig->GetComponentInChildren<Eng::Camera>(true);
}

// A template that isn't found is still entered, as a null handle under its channel. Call this
// before making a conversation player, which takes the sound player in its constructor.
void VelmoraContextProvider::CreateSoundPlayer() {
  std::map<VelmoraSoundPlayer::Channel, Eng::Handle<Eng::SceneObject>> templates;
  templates[VelmoraSoundPlayer::Channel::Music] = LoadFromCommonBundle(_description->Common->MusicPrefab->Path());
  templates[VelmoraSoundPlayer::Channel::Sound] = LoadFromCommonBundle(_description->Common->SoundPrefab->Path());
  _soundPlayer = AddDisposable(std::make_shared<VelmoraSoundPlayer>(std::move(templates)));
}

void VelmoraContextProvider::Initialize() {
  ServiceBase::Initialize();
  // 1. The config, unloaded again with the provider.
  _config = Eng::Resources::Load<VelmoraConfig>(_configPath.value_or(std::string()));
  if (!_config) throw System::InvalidOperationException("No partner course config at '" + _configPath.value_or("") + "'.");
  // The handle is captured by value, so the unloading doesn't depend on the _config field.
  AddDisposable([config = _config] {
    if (config) Eng::Resources::UnloadAsset(config.Get());
  });
  // 2. The wait window.
  if (auto path = _config->WaitWindow->GetResourceRelativePath()) _waitWindowPresenter->Initialize(*path);
  // 3. What to download: the common bundles, then the language's voices.
  std::vector<std::string> names;
  for (const auto& bundle : _config->CommonBundles)
    if (bundle) names.push_back(bundle->BundleName());
  // The helper compares case-sensitively with bundle name endings and with "english", hence the
  // lower case.
  const std::string language = System::ToLowerInvariant(Quarn::Engine::Localization::Localizator::CurrentLanguage()->Name());
  for (auto& name : VelmoraContextProviderHelper::GetLocalizationBundleNamesForLanguage(_config->LocalizationBundles, language))
    names.push_back(std::move(name));
  // 4. Download through the host.
  AddDisposable(_applicationContext->CommonResourcesDownloaded().Subscribe([this] { OnCommonResourcesDownloaded(); }));
  // The subscription comes before this call, so a host that raises the event during the call is
  // heard as well.
  _applicationContext->DownloadCommonResources(names);
}

void VelmoraContextProvider::OnCommonResourcesDownloaded() {
  // Just the common bundles go into this pack; the language bundles downloaded with them get packs
  // of their own later.
  std::vector<std::string> names;
  for (const auto& bundle : _config->CommonBundles)
    if (bundle) names.push_back(bundle->BundleName());
  _commonResources = AddDisposable(_applicationContext->CreateResourcesPack(names));
  AddDisposable(_commonResources->Loaded().Subscribe([this] { OnCommonResourcesLoaded(); }));
  _commonResources->Load();
}

void VelmoraContextProvider::OnCommonResourcesLoaded() {
  // This has to come first, since camera and sound player read their asset paths from the
  // description.
  _description = _commonResources->LoadAsset<VelmoraDescription>(_config->VelmoraDescription->Path(), nullptr);
  CreateCamera();
  CreateSoundPlayer();
  // Language packs: the current language's own (when there is another
  // name), always the last name under "English".
  const auto current = Quarn::Engine::Localization::Localizator::CurrentLanguage();
  const std::string language = System::ToLowerInvariant(current->Name());
  const auto names =
      VelmoraContextProviderHelper::GetLocalizationBundleNamesForLanguage(_config->LocalizationBundles, language);
  // Set before any Load, so that a pack finishing inside its own Load can't bring the count to
  // zero early. One German and one English bundle give 2.
  _languagePacksToLoad = static_cast<int>(names.size());
  _languagePacks = std::make_shared<ConversationTable>();
  if (names.size() > 1) {
    auto pack = AddDisposable(_applicationContext->CreateResourcesPack({names.front()}));
    _languagePacks->emplace_back(current->Name(), pack);
  }
  if (!names.empty()) _languagePacks->emplace_back("English", _applicationContext->CreateResourcesPack({names.back()}));
  _conversationPlayer = AddDisposable(std::make_shared<VelmoraConversationPlayer>(_soundPlayer, _languagePacks));
  for (auto& [name, pack] : *_languagePacks) {
    AddDisposable(pack->Loaded().Subscribe([this] { OnLanguagePackLoaded(); }));
    pack->Load();
  }
}

void VelmoraContextProvider::OnLanguagePackLoaded() {
  Quarn::LogUtil::Log(this, "Language pack loaded #" + std::to_string(_languagePacksToLoad));
  // With a count of 2 the first pack leaves 1 and returns; the second reaches 0 and falls through
  // to the ready event.
  if (--_languagePacksToLoad != 0) return;
  Quarn::LogUtil::Log(this, "Context ready #" + std::to_string(_languagePacksToLoad));
  // Set before the event is raised, so handlers that ask IsContextReady already get true.
  _isContextReady = true;
  _velmoraContextReady.Raise();
}

void VelmoraContextProvider::OnDispose() {
  // Disposed with the owned items already; the section context holds this
  // provider, so the reference goes too.
  _sectionContext.reset();
  ServiceBase::OnDispose();
}

// ------------------------------------------------------------ online provider

DedoreruzVelmoraContextProvider::DedoreruzVelmoraContextProvider(
    Eng::Handle<VelmoraDescription> description, std::shared_ptr<IVelmoraApplicationSpecificContext> applicationContext)
    : VelmoraContextProvider(std::nullopt, std::move(applicationContext)) {
  // Given here because Initialize derives the pack tag from the description's name.
  SetDescription(std::move(description));
}

// "Desc_Math_Extra" has its separators at 4 and 9, so the part is the 4 characters from 5, "Math".
// Without a second '_' the part runs to the end, and "Desc_" yields the bare prefix. A name
// without '_' throws.
std::string DedoreruzVelmoraContextProvider::CommonPackTag(const std::string& descriptionAssetName) {
  const auto first = descriptionAssetName.find('_');
  std::string part;
  if (first != std::string::npos) {
    const auto second = descriptionAssetName.find('_', first + 1);
    part = descriptionAssetName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  } else {
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  return CommonTagPrefix + part;
}

void DedoreruzVelmoraContextProvider::Initialize() {
  // Calls ServiceBase directly and so skips the bundle-based start: no config is loaded, nothing
  // is downloaded, and the ready event is not raised.
  ServiceBase::Initialize();
  auto pack = std::make_shared<ResourcePack>(CommonPackTag(Description()->Name()));
  SetCommonResources(pack);
  AddDisposable(pack->Loaded().Subscribe([this] {
    CreateCamera();
    CreateSoundPlayer();
    auto table = std::make_shared<ConversationTable>();
    // The common pack itself serves as the "English" pack, so phrases need no separate language
    // pack.
    table->emplace_back("English", CommonResources());
    SetConversationPlayer(AddDisposable(std::make_shared<VelmoraConversationPlayer>(SoundPlayer(), table)));
  }));
  pack->Load();
}

void DedoreruzVelmoraContextProvider::OnDispose() {
  VelmoraContextProvider::OnDispose();
  // The pack was never passed to AddDisposable, so it is released here, after the rig and the
  // players that use its assets.
  if (auto pack = CommonResources()) pack->Dispose();
}

}  // namespace Halcyra::Velmora
