#include "appservices/controllers/controller_factory.h"

#include "core/type_util.h"
#include "engine/engine_util.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/device/device.h"

namespace Halcyra::Gamelib::Controllers {

namespace {

// The factory's cache, one per device (the application's process-wide
// static): filled once, on the first Create, and never refreshed.
struct ControllerTypesCache {
  std::vector<const System::TypeInfo*> types;
};

ControllerTypesCache& Cache() { return Eng::Device::Current().Slot<ControllerTypesCache>(); }

// The runtime's text form of an informer: an engine object writes its name
// and its type's full name in parentheses, anything else its type's full name.
std::string InformerText(IInformer& informer) {
  if (auto* object = dynamic_cast<Eng::Object*>(&informer))
    return object->Name() + " (" + System::FullTypeNameOf(informer) + ")";
  return System::FullTypeNameOf(informer);
}

}  // namespace

void DestroyInformerSceneObject(Eng::Component* component) {
  Quarn::Engine::EngineUtil::DestroyWithSceneObject(component);
}

ControllerForAttribute::ControllerForAttribute(const System::TypeInfo& informerType)
    : _informerType(&informerType) {
  if (!System::TypeOf<IInformer>().IsAssignableFrom(informerType))
    throw System::InvalidOperationException("Informer should implement IInformer interface!");
}

std::span<const System::TypeInfo* const> ControllerFactory::CachedControllerTypes() {
  return Cache().types;
}

const System::TypeInfo& ControllerFactory::FindControllerType(IInformer& informer) {
  auto& cache = Cache().types;
  if (cache.empty()) cache = Quarn::TypeUtil::GetTypesWithAttribute<ControllerForAttribute>();
  if (const System::TypeInfo* informerType = System::FindTypeOf(informer)) {
    for (const System::TypeInfo* type : cache) {
      const auto* marking = type->GetAttribute<ControllerForAttribute>(true);
      if (marking && marking->InformerType().IsAssignableFrom(*informerType)) return *type;
    }
  }
  throw System::InvalidOperationException("Couldn't find a Controller for a " +
                                          System::FullTypeNameOf(informer));
}

System::ObjectPtr ControllerFactory::Construct(const System::TypeInfo& controllerType,
                                               IInformer& informer) {
  const System::TypeInfo* informerType = System::FindTypeOf(informer);
  if (informerType) {
    // Constructors are not inherited: only the class's own rows count.
    for (const auto* constructor : controllerType.GetAttributes<ControllerConstructorAttribute>(false)) {
      if (!constructor->IsPublic() && constructor->ParameterType().IsAssignableFrom(*informerType))
        return constructor->Invoke(informer);
    }
  }
  throw System::InvalidOperationException("Couldn't create controlelr for " + InformerText(informer) +
                                          ". Make sure " + controllerType.FullName() +
                                          " has non-public constructor");
}

}  // namespace Halcyra::Gamelib::Controllers
