#pragma once
// The section being played in the stand-alone course flow (the context
// provider's SectionContext): the section's own pack and its voice packs
// (the current language's, then English), downloaded and loaded together.
// Once all are loaded the voice packs join the course's conversation
// player, and leave it again when the context is disposed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/context/velmora_context_provider.h"

namespace Halcyra::Velmora {

class SectionVelmoraStateContext final : public Quarn::Disposable::DisposableBase,
                                         public virtual IVelmoraSectionContext {
  SYSTEM_CLASS(SectionVelmoraStateContext, "Halcyra.Velmora.SectionVelmoraStateContext",
               Quarn::Disposable::DisposableBase, IVelmoraSectionContext)

 public:
  using PackTable = VelmoraConversationPlayer::PackTable;

  // The section pack from the host over the section's bundle (no bundle:
  // no names); a pack of the current language's first voice bundle when
  // the section has one besides the English one, entered under the
  // language's name; a pack of the English voice bundle under "English".
  // Every pack is owned.
  SectionVelmoraStateContext(std::shared_ptr<VelmoraContextProvider> provider, SectionHandle section);

  System::Event<>& AllResourcePacksDownloaded() { return _allResourcePacksDownloaded; }
  System::Event<>& AllResourcePacksLoaded() { return _allResourcePacksLoaded; }

  // The section pack first; once it is downloaded (warning
  // "HandleSectionBundleDownloaded") every voice pack; then
  // AllResourcePacksDownloaded.
  void DownloadResourcePacks();
  // Every pack at once; when the last one reports, the voice packs join the
  // conversation player and AllResourcePacksLoaded is raised.
  void LoadResourcePacks();

  SectionHandle SectionDescription() const override { return _sectionDescription; }
  std::shared_ptr<IResourcePack> SectionResources() const override { return _velmoraSectionBundlePack; }
  const std::shared_ptr<IResourcePack>& VelmoraSectionBundlePack() const { return _velmoraSectionBundlePack; }
  const std::shared_ptr<PackTable>& LocalizationPacks() const { return _localizationPacks; }
  int NeedToLoad() const { return _needToLoad; }

 private:
  void HandleSectionBundleDownloaded();
  void HandlePackLoaded();

  System::Event<> _allResourcePacksDownloaded;
  System::Event<> _allResourcePacksLoaded;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  SectionHandle _sectionDescription;
  std::shared_ptr<IResourcePack> _velmoraSectionBundlePack;
  std::shared_ptr<PackTable> _localizationPacks;
  int _needToDownload = 0;
  int _needToLoad = 0;
  bool _addedToConversation = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora
