#pragma once
// Test support of the classroom widgets: a device with a 1000 x 1000 screen
// seen by an orthographic camera at 100 pixels per world unit (the origin in
// the middle), a 2-D raycaster and an event system; a concrete
// choose-variant activity over the test content's choice scene; a number
// cell for the number drums. Registered by RegisterWidgetTestTypes()
// (module "Tests.Classroom.Widgets").
#include <string>
#include <vector>

#include "appservices/numbers/number_base.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "platform/engine/device/device.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Tests::Classroom::Widgets {

void RegisterWidgetTestTypes();

// The task's choose-the-number activity: one choice set over the choice
// scene's drop points and choices; CheckResult judges the first drop point.
class TestChooseActivity final : public Halcyra::App::Classroom::Activities::MathChooseVariantActivity {
  SYSTEM_CLASS(TestChooseActivity, "Tests.Classroom.Widgets.TestChooseActivity",
               Halcyra::App::Classroom::Activities::MathChooseVariantActivity)
  static void Describe(auto& t) {
    t.Field("_choices", &TestChooseActivity::_choices).Field("_dropPoints", &TestChooseActivity::_dropPoints);
  }

 public:
  ResultType CheckResult() override { return MathChooseVariantActivity::CheckResult(choiceSet); }
  const ChoiceObjects& Choices() const { return _choices; }
  const std::vector<Eng::Handle<Eng::Transform>>& DropPoints() const { return _dropPoints; }
  ChoiceSet choiceSet;

 private:
  ChoiceObjects _choices;
  std::vector<Eng::Handle<Eng::Transform>> _dropPoints;
};

// A cell of a number drum: the number it shows and where it is.
class TestNumberCell final : public Eng::Behaviour, public virtual Halcyra::Gamelib::Numbers::INumberWithPosition {
  SYSTEM_CLASS(TestNumberCell, "Tests.Classroom.Widgets.TestNumberCell", Eng::Behaviour,
               Halcyra::Gamelib::Numbers::INumberWithPosition)
  static void Describe(auto& t) { t.Field("_number", &TestNumberCell::_number); }

 public:
  int CurrentNumber() const override { return _number; }
  void SetCurrentNumber(int value) override { _number = value; }
  Eng::Vector3 Position() const override;

 private:
  int _number = 0;
};

// The scene every widget test plays on, on the current device.
void SetUpWidgetScene();
inline Eng::DeviceOptions WidgetDeviceOptions(const std::string& name, std::int32_t seed = 0) {
  Eng::DeviceOptions options;
  options.name = name;
  options.randomSeed = seed;
  options.frameDelta = 0.02;  // one fixed step per frame
  return options;
}
// A world point's screen position.
inline Eng::Vector2 Screen(float x, float y) { return {500.0f + 100.0f * x, 500.0f + 100.0f * y}; }
// A copy of the content template at path (its root).
Eng::Handle<Eng::SceneObject> Spawn(const std::string& path);
// Two-decimal text of a number ("-0" written "0"), for compact expectations.
std::string Num(float v);

}  // namespace Tests::Classroom::Widgets
