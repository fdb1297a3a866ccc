#pragma once
// The base of the tray activities: a tray of apples (a dice visual whose
// pips are apples) is cloned onto every tray place at each show, and every
// tray is a choice of the base's choice set: the child drags (or taps) trays
// onto the drop places the subclass names. The base plays the take and put
// sounds, starts the next-button hand once every drop place holds a tray,
// and offers the walkthrough that counts the trays' apples along the number
// path.
//
// Online every device clones the trays at its show; the trays' draggables
// are mirrored, so the drag callbacks run everywhere. The base hands the
// trays' dice to NetworkIgnoreSync at each of its resets (each device draws
// the same counts from the shared seed), and the old trays' draggables
// before it destroys them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appservices/numbers/dice.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "engine/sound/sound.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseTraysBase : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathChooseTraysBase, "Halcyra.App.Classroom.Activities.MathChooseTraysBase",
               Level::View::ClassroomActivityBase)

 public:
  using ChoiceSet = MathChooseVariantActivity::ChoiceSet;
  using Tray = MathChooseVariantActivity::Choice;
  using Sound = Quarn::Sound::Sound;

  // A drag released within this distance (x, y) of a drop place lands on it.
  static constexpr float kCollisionDistance = 1.0f;
  // The next-button hand: inactivity before it shows, and how long.
  static constexpr float kNextHandInactivity = 10.0f;
  static constexpr float kNextHandShown = 1.5f;
  static constexpr float kCountPause = 0.4f;

  static void Describe(auto& t) {
    using C = MathChooseTraysBase;
    t.Abstract()
        .Field("_tray", &C::_tray)
        .Field("_trayPlaces", &C::_trayPlaces)
        .Field("_monkeyFunClip", &C::_monkeyFunClip)
        .Field("_monkeySadClip", &C::_monkeySadClip)
        .Field("_takeTrayClip", &C::_takeTrayClip)
        .Field("_placeTrayClip", &C::_placeTrayClip)
        .Field("_mathPath", &C::_mathPath)
        .Field("_handStartLeft", &C::_handStartLeft)
        .Field("_handStartRight", &C::_handStartRight);
  }

  MathChooseTraysBase();

  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<Data::ClassroomActivityData>& data) override;
  void ResetStateInternal() override;
  // Called each time a tray comes to lie on a drop place, whatever it holds.
  virtual void OnTrayPlacedCorrectPosition() = 0;

  // The trays' counts, the tray on each place, the answer.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // Read by tests and the demo's child.
  ChoiceSet& Choices() { return *_choiceSet; }
  const ChoiceSet& Choices() const { return *_choiceSet; }
  const std::vector<Eng::Handle<Tray>>& Trays() const { return _trays; }
  // The tray's dice (none for an index without a tray).
  Gamelib::Numbers::Dice* TrayDice(int index) const;
  const Eng::Handle<Mathpath>& MathPath() const { return _mathPath; }

 protected:
  // The number path is hidden; subclasses call this first.
  void Awake() override;
  // Counts along the number path up to correctAnswer, pinging and outlining
  // apple i of every tray the predicate takes (when it has one) and speaking
  // i + 1; outlines and highlights stay.
  Eng::Routine HighlightApplesOnTrays(std::function<bool(int)> trayPredicate, int correctAnswer);
  // The numbers of [low, high] other than the answer, and the task-data
  // problem of a range with too few of them for the other trays.
  static int UnusedInRange(int low, int high, int answer);
  static std::string RangeTooSmall(int low, int high, int otherTrays);
  // Hides the apple's outline on the tray (when it has that apple), or on
  // every tray.
  void HideAppleOutline(int tray, int apple);
  void HideAppleOutlines(int apple);

  Eng::Handle<Gamelib::Numbers::Dice> _tray;
  std::vector<Eng::Handle<Eng::Transform>> _trayPlaces;
  Eng::Handle<Sound> _monkeyFunClip;
  Eng::Handle<Sound> _monkeySadClip;
  Eng::Handle<Sound> _takeTrayClip;
  Eng::Handle<Sound> _placeTrayClip;
  Eng::Handle<Mathpath> _mathPath;
  Eng::Handle<Eng::Transform> _handStartLeft;
  Eng::Handle<Eng::Transform> _handStartRight;

  // Held as the synchroniser takes it (handed over at every reset).
  std::shared_ptr<ChoiceSet> _choiceSet = std::make_shared<ChoiceSet>();
  std::vector<Eng::Handle<Tray>> _trays;

 private:
  void OnTrayDragStart(int index, Tray* tray);
  void OnTrayPlaced(int index, Tray* tray);
  void OnTrayReturned(int index, Tray* tray);
};

}  // namespace Halcyra::App::Classroom::Activities
