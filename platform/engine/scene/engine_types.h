#pragma once
// The engine's registered types (module "Engine"): the object model's base
// classes and the value types, so that components can declare serialised
// fields of these types. Every library that registers components calls
// Engine::RegisterEngineTypes() first (SYSTEM_TYPE_REGISTRATION dependency).
//
// A component describes itself in its own body and is registered by its
// library's ordered list:
//   class Mover : public Eng::Behaviour {
//     SYSTEM_CLASS(Mover, "Quarn.Engine.Mover", Eng::Behaviour)
//     static void Describe(auto& t) {
//       t.Field("_speed", &Mover::_speed).Field("_target", &Mover::_target);
//     }
//     ...
//   };
//   module.Types<Mover, ...>();
// The Field rows of a component's (or data asset's, or nested class's)
// member table are its serialised fields, own class first, then its bases.
// Value records (registered structs) serialise their fields and read-write
// properties.
namespace Eng {

void RegisterEngineTypes();

}  // namespace Eng
