#pragma once
// What the stairs and the two ladders share on their view templates: the
// digit labels' two materials, the sixth box, the number path and the five
// stair sounds. It adds no behaviour.
#include <string>

#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "engine/sound/sound.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities {

class MathMoveNumbersBaseActivity : public MathChooseVariantActivity {
  SYSTEM_CLASS(MathMoveNumbersBaseActivity, "Halcyra.App.Classroom.Activities.MathMoveNumbersBaseActivity",
               MathChooseVariantActivity)

 public:
  using Sound = Quarn::Sound::Sound;

  static void Describe(auto& t) {
    using C = MathMoveNumbersBaseActivity;
    t.Abstract()
        .Field("_exampleTextDefaultMaterial", &C::_exampleTextDefaultMaterial)
        .Field("_exampleTextHighlightedMaterial", &C::_exampleTextHighlightedMaterial)
        .Field("_box6", &C::_box6)
        .Field("_mathPath", &C::_mathPath)
        .Field("_stairsNumberTakeSound", &C::_stairsNumberTakeSound)
        .Field("_stairsNumberPutSound", &C::_stairsNumberPutSound)
        .Field("_stairsJumpSound", &C::_stairsJumpSound)
        .Field("_stairsFallSound", &C::_stairsFallSound)
        .Field("_stairsFallStepSound", &C::_stairsFallStepSound);
  }

  const Eng::Handle<Eng::Material>& ExampleTextDefaultMaterial() const { return _exampleTextDefaultMaterial; }
  const Eng::Handle<Eng::Material>& ExampleTextHighlightedMaterial() const { return _exampleTextHighlightedMaterial; }
  const Eng::Handle<Eng::Transform>& Box6() const { return _box6; }
  const Eng::Handle<Mathpath>& MathPath() const { return _mathPath; }

  // A row of boxes and steps in a digest, under `name`: each box's number
  // and label, each step's box number ("-" while empty) and whether it
  // takes drops.
  static void AddChoiceSetDigest(Dedoreruz::Classroom::StateDigest& digest, const std::string& name,
                                 const ChoiceSet* set, const ChoiceObjects& boxes);

 protected:
  Eng::Handle<Eng::Material> _exampleTextDefaultMaterial;
  Eng::Handle<Eng::Material> _exampleTextHighlightedMaterial;
  Eng::Handle<Eng::Transform> _box6;
  Eng::Handle<Mathpath> _mathPath;
  Eng::Handle<Sound> _stairsNumberTakeSound;
  Eng::Handle<Sound> _stairsNumberPutSound;
  Eng::Handle<Sound> _stairsJumpSound;
  Eng::Handle<Sound> _stairsFallSound;
  Eng::Handle<Sound> _stairsFallStepSound;
};

}  // namespace Halcyra::App::Classroom::Activities
