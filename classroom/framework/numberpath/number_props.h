#pragma once
// Number visuals that add one behaviour each to the number family (animated
// mixed numbers, plates, gears), the monkey's sounds, and the speech-bubble
// text helper that draws a number as rows of dots. The ten frame, the
// two-drums cell and the number voices live in props/.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "appservices/numbers/simple_numbers.h"
#include "engine/assets/data_assets.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

namespace Numbers = Halcyra::Gamelib::Numbers;

// A mixed number whose pictorial forms show and hide through their animators.
class AnimatedMixedNumber : public Numbers::MixedNumber {
  SYSTEM_CLASS(AnimatedMixedNumber, "Halcyra.App.Classroom.Activities.AnimatedMixedNumber", Numbers::MixedNumber)

 public:
  static void Describe(auto& t) {
    t.Field("_tenFrameAnimator", &AnimatedMixedNumber::_tenFrameAnimator)
        .Field("_handsAnimator", &AnimatedMixedNumber::_handsAnimator)
        .Field("_diceAnimator", &AnimatedMixedNumber::_diceAnimator);
  }

  void Show() { Trigger("Show"); }
  void Hide() { Trigger("Hide"); }

 private:
  void Trigger(const char* name);

  Eng::Handle<Eng::Animator> _tenFrameAnimator;
  Eng::Handle<Eng::Animator> _handsAnimator;
  Eng::Handle<Eng::Animator> _diceAnimator;
};

// A number on a plate, with an outline; shows its default number on creation.
class PlateNumber : public Numbers::TextNumber {
  SYSTEM_CLASS(PlateNumber, "Halcyra.App.Classroom.Activities.PlateNumber", Numbers::TextNumber)

 public:
  static void Describe(auto& t) {
    t.Field("_outLine", &PlateNumber::_outLine).Field("_defaultNumber", &PlateNumber::_defaultNumber);
  }

  bool IsActive() const { return Owner()->ActiveSelf(); }
  void SetIsActive(bool active) { Owner()->SetActive(active); }
  const Eng::Handle<Eng::SpriteRenderer>& OutLine() const { return _outLine; }

 protected:
  void Awake() override;

 private:
  Eng::Handle<Eng::SpriteRenderer> _outLine;
  int _defaultNumber = 0;
};

// A number on a gear; the gear picture is its first child.
class Gear : public Numbers::TextNumber {
  SYSTEM_CLASS(Gear, "Halcyra.App.Classroom.Activities.Gear", Numbers::TextNumber)

 public:
  bool Visible() const { return _child && _child->ActiveSelf(); }
  void SetVisible(bool visible) {
    if (_child) _child->SetActive(visible);
  }

 protected:
  void Awake() override;

 private:
  Eng::Handle<Eng::SceneObject> _child;
};

class MonkeySounds : public Eng::DataAsset {
  SYSTEM_CLASS(MonkeySounds, "Halcyra.App.Classroom.Activities.MonkeySounds", Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    t.Field("_happySound", &MonkeySounds::_happySound)
        .Field("_sadSound", &MonkeySounds::_sadSound)
        .Field("_interactionSound", &MonkeySounds::_interactionSound);
  }
  const Eng::Handle<Quarn::Sound::Sound>& HappySound() const { return _happySound; }
  const Eng::Handle<Quarn::Sound::Sound>& SadSound() const { return _sadSound; }
  const Eng::Handle<Quarn::Sound::Sound>& InteractionSound() const { return _interactionSound; }

 private:
  Eng::Handle<Quarn::Sound::Sound> _happySound;
  Eng::Handle<Quarn::Sound::Sound> _sadSound;
  Eng::Handle<Quarn::Sound::Sound> _interactionSound;
};

}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom {

// Draws a number as rows of items for a speech bubble: pattern k - 1 is the
// picture of k, its lines separated by line feeds, "$" one item and "-" one
// gap. Numbers above 5 are the five-picture with the rest beside it.
namespace BubbleTextUtil {

struct NumbersPattern {
  SYSTEM_STRUCT(NumbersPattern, "Halcyra.App.Classroom.BubbleTextUtil+NumbersPattern")
  static void Describe(auto& t) { t.Field("_pattern", &NumbersPattern::_pattern); }
  const std::string& Pattern() const { return _pattern; }
  std::string _pattern;
};

// The picture of `number` with every "-" as `spaceSize` spaces, then every
// "$" as `itemText`; empty (with a content error logged) for a number the
// patterns do not hold.
std::string CreateOnePatternText(const std::vector<NumbersPattern>& patterns, int number, const std::string& itemText,
                                 int spaceSize);
// "<size=" + the font size + "/>" and the picture; above 5 the rest's lines
// stand beside the five's (one line beside line 1; two beside lines 0 and
// 2; three beside 0, 1 and 2; a longer rest is left out), after a gap of
// `spaceSize` spaces. A five-picture too short for the rest gets no
// picture beside the lines it lacks (logged).
std::string CreateBubbleText(const std::vector<NumbersPattern>& patterns, int number, const std::string& itemText,
                             float fontSize, int spaceSize);

}  // namespace BubbleTextUtil

// The dot patterns of the numbers 1 to 10 (the data asset singleton at
// "Classroom/NumbersPattern").
class NumbersPattern : public Quarn::Engine::DataAssetSingleton<NumbersPattern> {
  SYSTEM_CLASS(NumbersPattern, "Halcyra.App.Classroom.NumbersPattern", Eng::DataAsset)

 public:
  static constexpr const char* kFileName = "Classroom/NumbersPattern";
  static void Describe(auto& t) {
    t.Field("pattern", &NumbersPattern::pattern)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(kFileName, kFileName));
  }
  const std::vector<BubbleTextUtil::NumbersPattern>& Patterns() const { return pattern; }

  std::vector<BubbleTextUtil::NumbersPattern> pattern;
};

}  // namespace Halcyra::App::Classroom
