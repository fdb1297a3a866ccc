#include "lessons/platform/startup/permanent_services_creator.h"

#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "core/serialization/engine_stream_serializer.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/records/lessons_wire_types.h"

namespace Dedoreruz {

void PermanentServicesCreator::CreatePermanentServices() {
  Add(std::make_shared<Quarn::Storage::StorageService>());
  ::Lessons::AppController::OnCheckConnectionPress() = [] { RunConnectCommand(); };
  Add(std::make_shared<DedoreruzController>());
  Add(std::make_shared<::Lessons::Account>());
  Add(std::make_shared<Lessons::DedoreruzService>());
  // The wire table is the same for every device: filled once.
  static const std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> wireTypes =
      Quarn::Serialization::CreateWireTypeRegistry(LessonWireTypeLibraries());
  Add(Quarn::Serialization::CreateStreamSerializerService(wireTypes, 1024));
  Quarn::Service::ServiceContainer::PermanentServices()->Initialize();
}

void PermanentServicesCreator::RunConnectCommand() { DedoreruzController::CommandConnect(); }

void PermanentServicesCreator::SetDebugPanelVisible(bool) {}

}  // namespace Dedoreruz
