#include "lessons/platform/startup/permanent_services_creator.h"

#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"

namespace Dedoreruz {

void PermanentServicesCreator::CreatePermanentServices() {
  Add(std::make_shared<Quarn::Storage::StorageService>());
  ::Lessons::AppController::OnCheckConnectionPress() = [] { RunConnectCommand(); };
  Add(std::make_shared<::Lessons::AppController>());
  Add(std::make_shared<::Lessons::Account>());
  Add(std::make_shared<Lessons::DedoreruzService>());
  Quarn::Service::ServiceContainer::PermanentServices()->Initialize();
}

void PermanentServicesCreator::RunConnectCommand() {}

void PermanentServicesCreator::SetDebugPanelVisible(bool) {}

}  // namespace Dedoreruz
