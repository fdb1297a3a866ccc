/*
 * Fills one module of the runtime type registry with the types of the course flow, in a single
 * function that keeps no state of its own. Enums are given here with their full registered names
 * and value tables, while classes are passed as bare template arguments. The flow's states and
 * controller show why that is enough: each carries its registered name and base in a SYSTEM_CLASS
 * line in its own header.
 */
#include "velmora/core/flow/velmora_flow_types.h"

#include "platform/runtime/type_registry.h"
#include "velmora/core/bundles/asset_bundles_pack.h"
#include "velmora/core/bundles/velmora_bundle_records.h"
#include "velmora/core/flow/host/standalone_velmora_host.h"
#include "velmora/core/flow/velmora_game_controller.h"

namespace Halcyra::Velmora {

// A class or enum added to the flow needs an entry here as well as its own declaration.
// VelmoraStateBase stands before the three states that derive from it; keep a base ahead of its
// derived types when extending a list.
void RegisterVelmoraFlowTypes(System::ModuleBuilder& module) {
  using namespace Core;
  using namespace Core::Ui;

  // Bundle files and the asset bundles pack.
  module.Enum<AssetBundleCacheState>("Halcyra.Velmora.Core.AssetBundleCacheState",
                                     {{"Unknown", AssetBundleCacheState::Unknown},
                                      {"Cached", AssetBundleCacheState::Cached},
                                      {"MarkForDeleting", AssetBundleCacheState::MarkForDeleting}});
  // Each pair ties a registered text to a constant, so a constant added to the enum needs its own
  // pair in this table.
  module.Enum<AssetBundleState>("Halcyra.Velmora.Core.AssetBundleState", {{"Unknown", AssetBundleState::Unknown},
                                                                         {"Loaded", AssetBundleState::Loaded},
                                                                         {"Applied", AssetBundleState::Applied},
                                                                         {"Error", AssetBundleState::Error}});
  module.Types<BundleInstanceId, AssetBundleStorageDataEntry::LoadAssetResult, AssetBundleStorageDataEntry,
               AssetBundleStorageData, DummyLink, AssetBundlesPack>();

  // Stored progress and the section context.
  module.Types<VelmoraLevelData, SectionVelmoraStateContext>();

  // The windows and the level map.
  module.Types<SelectSectionItemHierarchy, SelectSectionItemController, VelmoraSelectSectionWindowInformer,
               VelmorasSelectSectionWindowController, VelmoraSelectLevelWindowInformer,
               VelmoraSelectLevelWindowController, VelmoraLevelWindowInformer, VelmoraLevelWindowController,
               VelmoraLevelResultViewInformer, VelmoraLevelResultViewController>();
  // The enum is nested in the item controller, and the plus sign in the registered name marks that
  // nesting, as in .NET type names.
  module.Enum<VelmoraSelectLevelItemController::VisualState>(
      "Halcyra.Velmora.Core.Ui.VelmoraSelectLevelItemController+VisualState",
      {{"Opened", VelmoraSelectLevelItemController::VisualState::Opened},
       {"NotCompleted", VelmoraSelectLevelItemController::VisualState::NotCompleted},
       {"Closed", VelmoraSelectLevelItemController::VisualState::Closed},
       {"ComingSoon", VelmoraSelectLevelItemController::VisualState::ComingSoon}});
  module.Types<VelmoraSelectLevelViewHierarchy, VelmoraSelectLevelItemHierarchy, VelmoraSelectLevelItemController,
               VelmoraLevelContentPanelMover, VelmoraSelectLevelViewController>();

  // The flow's states and controller.
  module.Types<VelmoraStateBase, SelectSectionVelmoraState, SelectLevelVelmoraState, LevelVelmoraState,
               VelmoraGameController>();

  // This application's host of the flow.
  module.Types<StandaloneVelmoraDataProvider, StandaloneVelmoraBundlesUrlProvider,
               StandaloneVelmoraApplicationSpecificContext, StandaloneVelmoraContextProvider, StandaloneVelmoraFlow>();
}

}  // namespace Halcyra::Velmora
