/*
 * Builds the resource packs of one section and runs their download and loading, reporting through
 * two events. Downloading goes in two stages, the section pack and then the voice packs, while
 * loading starts them together; each stage counts its packs down to zero and then raises its
 * event. Callbacks hold a weak reference to _alive, so one that arrives after disposal does
 * nothing.
 */
#include "velmora/core/flow/section_velmora_state_context.h"

#include "platform/engine/device/engine_log.h"
#include "platform/runtime/string_util.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Velmora {

SectionVelmoraStateContext::SectionVelmoraStateContext(std::shared_ptr<VelmoraContextProvider> provider,
                                                       SectionHandle section)
    : _velmoraContext(std::move(provider)), _sectionDescription(std::move(section)) {
  if (!_velmoraContext) throw System::ArgumentNullException("provider");
  if (!_sectionDescription) throw System::ArgumentNullException("section");
  AddDisposable([this] { _alive.reset(); });
  auto host = _velmoraContext->VelmoraApplicationSpecificContext();
  std::vector<std::string> sectionBundles;
  // Without a bundle the list stays empty, but the pack is still created, so the later steps need
  // no null case.
  if (auto name = _sectionDescription->BundleName()) sectionBundles.push_back(*name);
  _velmoraSectionBundlePack = AddDisposable(host->CreateResourcesPack(sectionBundles));

  const auto language = Quarn::Engine::Localization::Localizator::CurrentLanguage();
  const std::string languageName = language ? language->Name() : std::string("English");
  const auto names = VelmoraContextProviderHelper::GetLocalizationBundleNamesForLanguage(
      _sectionDescription->LocalizationBundles, System::ToLowerInvariant(languageName));
  _localizationPacks = std::make_shared<PackTable>();
  _localizationPacks->reserve(2);
  // Two names, German and English, give two entries in that order; a single name gives the
  // "English" entry alone.
  if (names.size() > 1)
    _localizationPacks->emplace_back(languageName, AddDisposable(host->CreateResourcesPack({names.front()})));
  if (!names.empty())
    _localizationPacks->emplace_back("English", AddDisposable(host->CreateResourcesPack({names.back()})));
}

void SectionVelmoraStateContext::DownloadResourcePacks() {
  std::weak_ptr<bool> alive = _alive;
  AddDisposable(_velmoraSectionBundlePack->Downloaded().Subscribe([this, alive] {
    if (!alive.expired()) HandleSectionBundleDownloaded();
  }));
  _velmoraSectionBundlePack->Download();
}

void SectionVelmoraStateContext::HandleSectionBundleDownloaded() {
  Eng::Debug::LogWarning("HandleSectionBundleDownloaded");
  // Set before the loop because a pack can report from within its own Download() call.
  _needToDownload = static_cast<int>(_localizationPacks->size());
  if (_needToDownload == 0) {
    _allResourcePacksDownloaded.Raise();
    return;
  }
  std::weak_ptr<bool> alive = _alive;
  const auto packs = *_localizationPacks;
  for (const auto& [language, pack] : packs) {
    AddDisposable(pack->Downloaded().Subscribe([this, alive] {
      if (alive.expired()) return;
      if (--_needToDownload == 0) _allResourcePacksDownloaded.Raise();
    }));
    pack->Download();
  }
}

void SectionVelmoraStateContext::LoadResourcePacks() {
  // The extra one is the section pack: one voice pack makes 2. The count must be complete before
  // the first Load(), or an early report could bring it to zero too soon.
  _needToLoad = static_cast<int>(_localizationPacks->size()) + 1;
  std::weak_ptr<bool> alive = _alive;
  auto subscribe = [this, alive](const std::shared_ptr<IResourcePack>& pack) {
    AddDisposable(pack->Loaded().Subscribe([this, alive] {
      if (!alive.expired()) HandlePackLoaded();
    }));
    pack->Load();
  };
  subscribe(_velmoraSectionBundlePack);
  const auto packs = *_localizationPacks;
  for (const auto& [language, pack] : packs) subscribe(pack);
}

void SectionVelmoraStateContext::HandlePackLoaded() {
  if (--_needToLoad != 0) return;
  // The flag keeps a second LoadResourcePacks() from adding the same table to the player twice.
  if (!_addedToConversation)
    if (auto player = _velmoraContext->ConversationPlayer()) {
      _addedToConversation = true;
      player->Add(_localizationPacks);
      // The cleanup holds the player weakly, so it does not prolong its life, and the table
      // strongly, so Remove gets the very table that was added.
      std::weak_ptr<VelmoraConversationPlayer> weak = player;
      AddDisposable([weak, table = _localizationPacks] {
        if (auto p = weak.lock()) p->Remove(table);
      });
    }
  _allResourcePacksLoaded.Raise();
}

}  // namespace Halcyra::Velmora
