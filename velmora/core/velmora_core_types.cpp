/*
 * Adds the core types of the course framework to the runtime's type registry. One registration
 * body passes them in groups to the module "Halcyra.Velmora": ordinary types through Types, the
 * enum with its value names, and class templates by name. At the end it hands the same module to
 * RegisterVelmoraFlowTypes, so the flow types are registered through it too.
 */
#include "velmora/core/velmora_core_types.h"

#include "lessons/platform/lessons_platform_types.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/context/level_velmora_state_context.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/core/context/velmora_signals.h"
#include "velmora/core/descriptions/velmora_descriptions.h"
#include "velmora/core/flow/velmora_flow_types.h"
#include "velmora/core/resources/resource_pack.h"
#include "velmora/core/service/velmora_service.h"
#include "velmora/core/sound/velmora_sound_player.h"

namespace Halcyra::Velmora {

// The last argument names the registration that has to come first, the one of the lesson platform.
SYSTEM_TYPE_REGISTRATION(RegisterVelmoraCoreTypes, "Halcyra.Velmora", module, Dedoreruz::RegisterLessonsPlatformTypes) {
  // Course descriptions and results.
  module.Types<VelmoraAccuracyCommonDescription, VelmoraCommonDescription, VelmoraActivityDescription,
               VelmoraLevelDescription, VelmoraSectionDescription, VelmoraDescription, VelmoraDescriptionReference,
               VelmoraConfig, VelmoraVideoActivityLocalizedItem, VelmoraVideoActivity, VelmoraActivityCompleteResult,
               VelmoraLevelCompleteResult>();

  // Resource packs, sound and conversation players.
  module.Types<IResourcePack, ResourcePack>();
  // The names are written out by hand, so a new Channel value needs its own pair here. The plus
  // sign is the .NET way to write a nested type.
  module.Enum<VelmoraSoundPlayer::Channel>("Halcyra.Velmora.VelmoraSoundPlayer+Channel",
                                           {{"Music", VelmoraSoundPlayer::Channel::Music},
                                            {"Sound", VelmoraSoundPlayer::Channel::Sound}});
  module.Types<VelmoraSoundPlayer, VelmoraSoundPlayer::SoundPlaybackController, VelmoraConversationPlayer>();

  // Heroes and the speaker button.
  module.Types<VelmoraHeroHierarchy, VelmoraHeroWithSignHierarchy, VelmoraHeroController, SpeakerButtonHierarchy,
               SpeakerButtonController>();

  // Signals, the host context, the wait window and the context providers.
  module.Types<VelmoraSignals, LevelVelmoraStateSignals, IVelmoraSettingsAccessor, VelmoraSettings,
               IVelmoraApplicationSpecificContext, TrelwickVelmoraApplicationSpecificContext,
               IVelmoraLevelDataController, IVelmoraDataProvider, VelmoraDataProvider, IVelmoraSectionContext,
               VelmoraWaitWindowInformer, VelmoraWaitWindowController, VelmoraWaitWindowPresenter,
               VelmoraContextProvider, DedoreruzVelmoraContextProvider>();

  // The level context and the activity bases.
  module.Types<LevelVelmoraStateContext, INetworkSyncHost, IVelmoraNetworkSyncHost, INetworkStateBase,
               IHeroesController, IDraggableController, IPointerClickController, VelmoraActivityControllerBase>();
  // A class template is not a single C++ type that Types could take, so it is registered by name
  // alone. The ending, a backtick and 1, is the .NET mark for a generic type with one parameter.
  module.GenericDefinition("Halcyra.Velmora.VelmoraActivityController`1");
  module.Types<VelmoraActivityStateCommon>();
  module.GenericDefinition("Halcyra.Velmora.VelmoraActivityStateBase`1");

  // The partner course service.
  module.Types<VelmoraService>();

  // The stand-alone flow: bundle files and packs, stored progress, windows,
  // level map, states.
  RegisterVelmoraFlowTypes(module);
}

}  // namespace Halcyra::Velmora
