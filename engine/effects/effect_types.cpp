// Part of the engine integration layer's registration (module
// "Quarn.Engine", engine_integration_types.cpp calls the parts in order).
#include "engine/engine_integration_parts.h"

#include "engine/effects/effect_kinds.h"
#include "engine/effects/effect_texts.h"
#include "engine/effects/geometry_hit_effect.h"
#include "engine/effects/visual_effect.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

// Adds the effect classes, their nested enums and the text components to the module under the
// names that templates use in their "type" entries, such as "Vimo.FlyUpTextComponent".
void RegisterEffectTypes(System::ModuleBuilder& module) {
  // Visual effects and effect texts.
  module.Types<Effects::IEffectEmitter, Effects::IVisualEffect, Effects::VisualEffect,
               Effects::AnimationEffect, Effects::AnimatorParticleEffect>();
  using EmitMode = Effects::ParticleEffect::EmitMode;
  // Each value is paired with its text name by hand, so a new mode needs an entry here as well.
  // The plus sign in the type name marks a nested type.
  module.Enum<EmitMode>("Quarn.Engine.Effects.ParticleEffect+EmitMode",
                        {{"UntilStop", EmitMode::UntilStop},
                         {"EmitTime", EmitMode::EmitTime},
                         {"EmitOnce", EmitMode::EmitOnce}});
  module.Types<Effects::ParticleEffect, Effects::TemplateEffect>();
  using PieceState = Effects::GeometryHitEffect::_State;
  module.Enum<PieceState>("Quarn.Engine.Effects.GeometryHitEffect+_State",
                          {{"Falling", PieceState::Falling},
                           {"Disappearing", PieceState::Disappearing}});
  // The fountain task is registered beside the effect that owns it. TextEffect is written with
  // leading colons because it lives in the global namespace.
  module.Types<Effects::GeometryHitEffect, Effects::GeometryHitEffect::FountainGeometryEffectTask,
               Pelagon::EnablerEffect, Effects::EffectField, Effects::EffectsField,
               Vimo::FlyUpTextComponent, Vimo::TextFromEffectArgument, ::TextEffect>();
}

}  // namespace Quarn::Engine::detail
