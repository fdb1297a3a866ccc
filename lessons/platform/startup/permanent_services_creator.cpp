/*
 * Builds up the permanent service layer from services created here and from callbacks kept in a
 * per-device slot. CreatePermanentServices reads that slot directly for the extra services and the
 * puzzle themes, and through WireTypes for the serializer's type table, so the slot must be filled
 * before it runs. Registration order is also initialisation order, so moving an Add changes the
 * start-up. DebugMenuVisible is handed to the debug menu as a callback and answers from the
 * configuration of the moment it is asked.
 */
#include "lessons/platform/startup/permanent_services_creator.h"

#include "appservices/account/auth_info_provider.h"
#include "appservices/config/config.h"
#include "appservices/services/connection/connection_checking.h"
#include "appservices/services/debug/debug_menu.h"
#include "appservices/services/localization/localizations_service.h"
#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/debug/debug_infos.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/records/lessons_wire_types.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"

namespace Dedoreruz {

PermanentServicesCreator::ExtensionPoints& PermanentServicesCreator::Extensions() {
  // The slot belongs to the device that is current at the call, so extension points must be filled
  // inside that device's scope. The reference lets callers write into it.
  return Eng::Device::Current().Slot<ExtensionPoints>();
}

Quarn::Serialization::WireTypeLibraries PermanentServicesCreator::WireTypes() {
  const auto& extensions = Extensions();
  Quarn::Serialization::WireTypeLibraries libraries = LessonWireTypeLibraries();
  libraries.Classroom = extensions.ClassroomWireTypes;
  libraries.ClassroomCommon = extensions.ClassroomCommonWireTypes;
  // The two classroom entries are copied even when null, but the main entry keeps the filler from
  // LessonWireTypeLibraries() unless an extension replaces it.
  if (extensions.MainWireTypes) libraries.Main = extensions.MainWireTypes;
  return libraries;
}

bool PermanentServicesCreator::DebugMenuVisible() {
  // A request that is present decides whatever its value: a requested false hides the menu even
  // where the configuration enables debug buttons.
  if (const auto* specific = AppContext::SpecificConfig())
    if (const auto& request = specific->DebugPanelRequest()) return *request;
  auto config = Halcyra::Core::Config::Instance();
  return config && config->EnvConfig() && config->EnableDebugButtons();
}

void PermanentServicesCreator::CreatePermanentServices() {
  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  const auto& extensions = Extensions();

  Add(std::make_shared<Quarn::Storage::StorageService>());
  ::Lessons::AppController::OnCheckConnectionPress() = [] { DedoreruzController::CommandConnect(); };
  Add(std::make_shared<DedoreruzController>());
  Add(std::make_shared<Halcyra::Gamelib::Account::AuthInfoProvider>());
  Add(std::make_shared<Halcyra::Gamelib::RemoteServices::InternetReachabilityCheckerService>());
  Add(std::make_shared<GameLib::Code::Localizations::LocalizationsService>());
  Add(std::make_shared<Halcyra::Gamelib::DebugMenu::DebugMenuController>([] { return DebugMenuVisible(); },
                                                                         DebugMenuTemplate));
  Add(std::make_shared<Halcyra::Gamelib::Core::EngineEventProxy>());
  Add(std::make_shared<::Lessons::Account>());
  Add(std::make_shared<Quarn::Assets::AssetCatalogLoader>());
  Add(std::make_shared<Lessons::DedoreruzService>());
  // Calling an empty std::function throws, so each optional callback is tested before use.
  if (extensions.AddClassroomService) extensions.AddClassroomService(*layer);
  if (extensions.AddPartnerCourseServices) extensions.AddPartnerCourseServices(*layer);
  Add(UiControllerCreator::Create());
  Add(std::make_shared<DebugSummaryInfo>());
  Add(std::make_shared<RoomDebugInfo>());
  Add(std::make_shared<DedoreruzDebugInfo>());

  auto serializer = Quarn::Serialization::CreateStreamSerializerService(
      Quarn::Serialization::CreateWireTypeRegistry(WireTypes()), 1024);
  Add(serializer);
  // The themes are linked through the serializer's own linker, so this step has to follow its
  // creation.
  if (extensions.PuzzlesThemes) {
    const auto themes = extensions.PuzzlesThemes();
    Quarn::Serialization::DataLinkerUtil::Add(*serializer->Serializer().Linker(), themes);
  }
  layer->Initialize();
}

}  // namespace Dedoreruz
