#pragma once
// The usual base of a service: a disposable owner that remembers its layer
// and reaches the container's layers.
#include <memory>
#include <optional>
#include <string>

#include "core/disposable/disposable_base.h"
#include "core/services/service_container.h"

namespace Quarn::Service {

class ServiceBase : public Disposable::DisposableBase, public virtual IService {
  SYSTEM_CLASS(ServiceBase, "Quarn.Service.ServiceBase", Disposable::DisposableBase, IService)
  // Registered abstract: a service is always a class of its own.
  static void Describe(auto& t) { t.Abstract(); }

 public:
  const std::optional<std::string>& Layer() const final { return _layer; }
  void SetLayer(std::optional<std::string> layer) final { _layer = std::move(layer); }

  // None: the logging facade names the service by its type name.
  std::optional<std::string> LogName() const override { return std::nullopt; }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::White(); }
  void Initialize() override {}

 protected:
  static std::shared_ptr<ServiceContainerLayer> PermanentServices() {
    return ServiceContainer::PermanentServices();
  }
  static std::shared_ptr<ServiceContainerLayer> DataServices() {
    return ServiceContainer::DataServices();
  }
  // The service's own layer (an ArgumentNullException before it was added).
  std::shared_ptr<ServiceContainerLayer> CurrentServices() const {
    if (!_layer) throw System::ArgumentNullException("key");
    return ServiceContainer::GetLayer(*_layer);
  }
  template <class TService>
  static std::shared_ptr<TService> GetService(const std::string& layer) {
    return ServiceContainer::GetService<TService>(layer);
  }

 private:
  std::optional<std::string> _layer;
};

}  // namespace Quarn::Service
