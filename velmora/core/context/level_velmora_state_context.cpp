/*
 * Builds the activity states of a level from their descriptions. State classes are discovered
 * through the type registry, and the factory maps each one's description type to its creator. The
 * context owns the factory along with the state machine, signals and level pack, and hands itself
 * to each state made, so it must outlive the use it gets through that raw pointer.
 */
#include "velmora/core/context/level_velmora_state_context.h"

#include "core/type_util.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Velmora {

namespace {
// The "`1" marks a generic type with one parameter; the text must equal the definition's
// registered full name, or no state class is found.
constexpr const char* StateBaseDefinition = "Halcyra.Velmora.VelmoraActivityStateBase`1";
}  // namespace

namespace {
// The state classes: those carrying the attribute whose direct base is a
// VelmoraActivityStateBase.
std::vector<const System::TypeInfo*> StateClasses() {
  return Quarn::TypeUtil::GetAllRealTypes([](const System::TypeInfo& t) {
    if (!t.GetAttribute<VelmoraActivityStateAttribute>(false)) return false;
    // Only the direct base is checked, so a class derived from another state class is left out
    // even if it carries the attribute.
    const System::TypeInfo* base = t.BaseType();
    const System::TypeInfo* definition = base ? base->GenericTypeDefinition() : nullptr;
    return definition && definition->FullName() == StateBaseDefinition;
  });
}
}  // namespace

bool VelmoraActivityStateFactory::HasState(const VelmoraActivityDescription& description) {
  // typeid gives the run-time type of the object, so a description derived from a registered type
  // does not match.
  const std::type_index type = typeid(description);
  for (const auto& stateClass : StateClasses())
    if (stateClass->GetAttribute<VelmoraActivityStateAttribute>(false)->DescriptionType == type) return true;
  return false;
}

VelmoraActivityStateFactory::VelmoraActivityStateFactory(LevelVelmoraStateContext* context) : _context(context) {
  const auto types = StateClasses();
  for (const auto& type : types) {
    const auto* attribute = type->GetAttribute<VelmoraActivityStateAttribute>(false);
    // emplace leaves an existing entry alone and reports false, which is how a second class for
    // one description type is noticed.
    if (!_registry.emplace(attribute->DescriptionType, attribute->Create).second)
      throw System::DuplicateKeyException();
  }
}

std::shared_ptr<Quarn::States::ISimpleState> VelmoraActivityStateFactory::CreateState(
    const ActivityHandle& description) const {
  // Must come before the dereference below.
  if (!description) throw System::ArgumentNullException("description");
  const auto& activity = *description.Get();
  const std::type_index type = typeid(activity);
  auto it = _registry.find(type);
  if (it == _registry.end())
    throw System::ArgumentException("Unknown velmora activity type " + System::TypeNameOf(activity));
  return it->second(description, _context);
}

LevelVelmoraStateContext::LevelVelmoraStateContext(std::shared_ptr<VelmoraContextProvider> velmoraContext,
                                                   LevelHandle levelDescription, std::shared_ptr<IResourcePack> levelPack)
    : _velmoraContext(std::move(velmoraContext)), _levelDescription(std::move(levelDescription)) {
  if (!_velmoraContext) throw System::ArgumentNullException("velmoraContext");
  _stateMachine = AddDisposable(std::make_shared<StateMachineType>());
  _signals = AddDisposable(std::make_shared<LevelVelmoraStateSignals>());
  // The pack is not set yet; that is fine because the factory's constructor only stores this
  // pointer.
  _factory = std::make_unique<VelmoraActivityStateFactory>(this);
  if (!levelPack) {
    // Without a level the pack is requested over an empty bundle list.
    const auto bundles = _levelDescription ? _levelDescription->GetBundleNames() : std::vector<std::string>{};
    levelPack = _velmoraContext->VelmoraApplicationSpecificContext()->CreateResourcesPack(bundles);
  }
  // A pack passed in is registered with the context just like one created here.
  _levelPack = AddDisposable(std::move(levelPack));
}

SectionHandle LevelVelmoraStateContext::SectionDescription() const {
  if (auto& section = _velmoraContext->SectionContext()) return section->SectionDescription();
  return nullptr;
}

}  // namespace Halcyra::Velmora
