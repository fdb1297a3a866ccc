#pragma once
// Cards by number: a title numeral and three empty places. One number card
// at a time is dealt (a ten frame, hands or dice); the child drags it onto
// a place when it shows the title's number, onto the delete button when it
// does not, or taps it to send it to the first free place. Three right
// cards on the places complete the task; in normal play they are of three
// kinds.
//
// Every device deals its own cards from the shared generator (seeded alike
// before the show), so the drag logic and the five cards stay out of the
// synchroniser; the draggable itself is mirrored and replays the child's
// drags, which each device's drag logic then judges.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/scene_rich_text.h"

namespace Halcyra::App::Classroom::Activities {

class MathChooseCardsByNumberActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathChooseCardsByNumberActivity, "Halcyra.App.Classroom.Activities.MathChooseCardsByNumberActivity",
               MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathChooseCardsByNumber",
                                           "Classroom/Activities/Numbers/MathChooseCardsByNumber"};
  using Kind = Halcyra::Gamelib::Numbers::MixedNumber::Type;
  static constexpr std::int32_t kCardsCount = 3;
  // A card's kind or number is drawn at most this many times; then the
  // last draw stays and the error names the task property.
  static constexpr std::int32_t kMaxDraws = 200;

  static void Describe(auto& t) {
    using C = MathChooseCardsByNumberActivity;
    t.Field("_number", &C::_number)
        .Field("_cardPlaces", &C::_cardPlaces)
        .Field("_draggableCard", &C::_draggableCard)
        .Field("_nextCard", &C::_nextCard)
        .Field("_cards", &C::_cards)
        .Field("_deleteButton", &C::_deleteButton)
        .Field("_taskExplanationPhrase2", &C::_taskExplanationPhrase2)
        .Field("_cardDestroySound", &C::_cardDestroySound)
        .Field("_cardTakeSound", &C::_cardTakeSound)
        .Field("_cardPutSound", &C::_cardPutSound)
        .Field("_titleTextDefaultMaterial", &C::_titleTextDefaultMaterial)
        .Field("_titleTextHighlightedMaterial", &C::_titleTextHighlightedMaterial)
        .Field("_placeOnlyCorrectCardsAudioName", &C::_placeOnlyCorrectCardsAudioName)
        .Field("_letsWhatCardsAudioName", &C::_letsWhatCardsAudioName)
        .Field("_nowFindCardSameOnGateAudioName", &C::_nowFindCardSameOnGateAudioName)
        .Field("_throwIncorrectCardsAudioName", &C::_throwIncorrectCardsAudioName)
        .Method("CardTapHandler", &C::CardTapHandler)
        .Method("DeleteCard", static_cast<void (C::*)()>(&C::DeleteCard));
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  void ResetStateInternal() override;
  void OnTaskExplanationCompleted() override;
  void GetProperties() override;
  bool IsCompleted() override;
  // The task and the answer, the title ("title"), the card in hand and the
  // next one ("card", "next": form and number), the forms placed right and
  // wrong ("right", "wrong", what the check reads) and the form the
  // walkthrough forces ("forced", "-" for none).
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  // --- the view template's controls ---
  void CardTapHandler();
  void DeleteCard();

  // Read by tests and the scripted child.
  const Eng::Handle<Card>& DraggableCard() const { return _draggableCard; }
  const Eng::Handle<Card>& NextCard() const { return _nextCard; }
  const std::vector<Eng::Handle<Card>>& Places() const { return _cards; }
  const Eng::Handle<Eng::Transform>& DeleteButton() const { return _deleteButton; }
  const Eng::Handle<Eng::SceneRichTextLabel>& Title() const { return _number; }
  const std::vector<Kind>& CorrectCards() const { return _correctCards; }
  const std::vector<Kind>& IncorrectCards() const { return _incorrectCards; }
  const std::optional<Kind>& ForcedType() const { return _forcedType; }
  bool IsRight(const Card& card) const { return card.CurrentNumber() == _currentNumber; }

 protected:
  void Awake() override;

 private:
  void DeleteCard(std::function<void()> onDeleteEnd);
  Eng::Routine MoveCard();
  void GenerateCard(Card& card);
  void UpdateCard();
  void BeginDrag(int index);
  void DropPointFound(int index, int pointIndex);
  void DropPointFound(Card& card);
  Eng::Routine TaskExplanationCoroutine();
  void StopTaskExplanationCoroutine(bool canceled);
  Eng::Routine BlinkCoroutine();
  void StopBlink();
  void SetTitle(std::int32_t number, bool highlighted);
  void SetTitleMaterial(bool highlighted);

  Eng::Handle<Eng::SceneRichTextLabel> _number;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _cardPlaces;
  Eng::Handle<Card> _draggableCard;
  Eng::Handle<Card> _nextCard;
  std::vector<Eng::Handle<Card>> _cards;
  Eng::Handle<Eng::Transform> _deleteButton;
  std::string _taskExplanationPhrase2;
  Eng::Handle<Sound> _cardDestroySound;
  Eng::Handle<Sound> _cardTakeSound;
  Eng::Handle<Sound> _cardPutSound;
  Eng::Handle<Eng::Material> _titleTextDefaultMaterial;
  Eng::Handle<Eng::Material> _titleTextHighlightedMaterial;
  std::string _placeOnlyCorrectCardsAudioName = "Classroom_Math_Block1_Choose_Cards_ByNumber_Mis1";
  std::string _letsWhatCardsAudioName = "Classroom_Math_Block1_Choose_Cards_ByNumber_Mis2";
  std::string _nowFindCardSameOnGateAudioName = "Classroom_Math_Block1_Choose_Cards_ByNumber_Mis2_2";
  std::string _throwIncorrectCardsAudioName = "Classroom_Math_Block1_Choose_Cards_ByNumber_2";

  std::array<float, 4> _correctCardProbability{0.5f, 0.4f, 0.3f, -1.0f};
  std::vector<Kind> _correctCards;
  std::vector<Kind> _incorrectCards;
  Eng::Vector2 _defaultDraggableCardPosition;
  Eng::Vector2 _nextCardPosition;
  Tweening::TweenPtr _tween;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  Eng::RoutineHandle _taskExplanationCoroutine;
  float _taskExplanationPhrase2Delay = 3.0f;
  bool _taskExplanationCanceled = false;
  Eng::RoutineHandle _movingCoroutine;
  bool _isDropPointFound = false;
  bool _explanationPhrase2PlayedInSession = false;
  std::optional<Kind> _forcedType;
  Eng::RoutineHandle _blinkCoroutine;
  std::array<Tweening::TweenPtr, 4> _blinkTweens;
};

}  // namespace Halcyra::App::Classroom::Activities
