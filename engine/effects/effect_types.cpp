#include "engine/effects/effect_types.h"

#include "engine/effects/effect_kinds.h"
#include "engine/effects/effect_texts.h"
#include "engine/effects/geometry_hit_effect.h"
#include "engine/effects/visual_effect.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

void RegisterEffectTypes(System::ModuleBuilder& module) {
  using namespace Quarn::Engine::Effects;
  module.Interface<IEffectEmitter>("Quarn.Engine.Effects.IEffectEmitter");
  module.Interface<IVisualEffect>("Quarn.Engine.Effects.IVisualEffect");
  module.Class<VisualEffect, PooledComponent, Vimo::ITask, IVisualEffect, IEffectEmitter,
               Quarn::IPrecachable>("Quarn.Engine.Effects.VisualEffect", [](auto& t) {
    t.Field("_isPooled", &VisualEffect::_isPooled);
  });
  module.Class<AnimationEffect, VisualEffect>(
      "Quarn.Engine.Effects.AnimationEffect",
      [](auto& t) { t.Field("_endAnimation", &AnimationEffect::_endAnimation); });
  module.Class<AnimatorParticleEffect, VisualEffect>(
      "Quarn.Engine.Effects.AnimatorParticleEffect",
      [](auto& t) { t.Field("IsAutoStop", &AnimatorParticleEffect::IsAutoStop); });
  using Mode = ParticleEffect::EmitMode;
  module.Enum<Mode>("Quarn.Engine.Effects.ParticleEffect+EmitMode",
                    {{"UntilStop", Mode::UntilStop},
                     {"EmitTime", Mode::EmitTime},
                     {"EmitOnce", Mode::EmitOnce}});
  module.Class<ParticleEffect, VisualEffect>("Quarn.Engine.Effects.ParticleEffect", [](auto& t) {
    t.Field("_emitMode", &ParticleEffect::_emitMode)
        .Field("_emissionTime", &ParticleEffect::_emissionTime)
        .Field("_duration", &ParticleEffect::_duration)
        .Field("_startDelay", &ParticleEffect::_startDelay);
  });
  module.Class<TemplateEffect, VisualEffect>("Quarn.Engine.Effects.TemplateEffect");
  using Piece = GeometryHitEffect;
  module.Enum<Piece::_State>(
      "Quarn.Engine.Effects.GeometryHitEffect+_State",
      {{"Falling", Piece::_State::Falling}, {"Disappearing", Piece::_State::Disappearing}});
  module.Class<Piece, VisualEffect>("Quarn.Engine.Effects.GeometryHitEffect", [](auto& t) {
    t.Field("SpawnMin", &Piece::SpawnMin)
        .Field("SpawnMax", &Piece::SpawnMax)
        .Field("Velocity", &Piece::Velocity)
        .Field("VelocityRandom", &Piece::VelocityRandom)
        .Field("AngularVelocity", &Piece::AngularVelocity)
        .Field("AngularVelocityRandom", &Piece::AngularVelocityRandom)
        .Field("Ellipsoid", &Piece::Ellipsoid)
        .Field("ScaleRandomCoef", &Piece::ScaleRandomCoef)
        .Field("SleepTime", &Piece::SleepTime)
        .Field("DisappearVelocity", &Piece::DisappearVelocity)
        .Field("DestroyTime", &Piece::DestroyTime)
        .Field("Duration", &Piece::Duration)
        .Field("EmissionDelta", &Piece::EmissionDelta);
  });
  module.Class<Piece::FountainGeometryEffectTask, Vimo::DurationTask>(
      "Quarn.Engine.Effects.GeometryHitEffect+FountainGeometryEffectTask");
  module.Class<Pelagon::EnablerEffect, VisualEffect>(
      "Pelagon.EnablerEffect",
      [](auto& t) { t.Field("WatchObject", &Pelagon::EnablerEffect::WatchObject); });
  module.Class<EffectField>("Quarn.Engine.Effects.EffectField", [](auto& t) {
    t.Field("_effect", &EffectField::_effect).Field("Hash", &EffectField::Hash);
  });
  module.Class<EffectsField>("Quarn.Engine.Effects.EffectsField", [](auto& t) {
    t.Field("_effects", &EffectsField::_effects).Field("Hash", &EffectsField::Hash);
  });

  module.Class<Vimo::FlyUpTextComponent, Eng::Behaviour>(
      "Vimo.FlyUpTextComponent", [](auto& t) {
        t.Field("_distance", &Vimo::FlyUpTextComponent::_distance)
            .Field("_duration", &Vimo::FlyUpTextComponent::_duration)
            .Field("_textMesh", &Vimo::FlyUpTextComponent::_textMesh)
            .Field("_stopEffect", &Vimo::FlyUpTextComponent::_stopEffect);
      });
  module.Class<Vimo::TextFromEffectArgument, Eng::Behaviour>(
      "Vimo.TextFromEffectArgument", [](auto& t) {
        t.Field("_textMesh", &Vimo::TextFromEffectArgument::_textMesh)
            .Field("_template", &Vimo::TextFromEffectArgument::_template);
      });
  module.Class<::TextEffect, Eng::Behaviour>("TextEffect", [](auto& t) {
    t.Field("_underlineWidthMultiplier", &::TextEffect::_underlineWidthMultiplier)
        .Field("_underlineShift", &::TextEffect::_underlineShift)
        .Field("_strikeWidthMultiplier", &::TextEffect::_strikeWidthMultiplier)
        .Field("_strikeShift", &::TextEffect::_strikeShift);
  });
}

}  // namespace Quarn::Engine::detail
