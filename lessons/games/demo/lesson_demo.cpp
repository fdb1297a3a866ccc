/*
 * Plays one scripted teacher or pupil through a lesson, a frame per Step(): it refreshes the frame
 * number, follows the current level runner, notes what the device shows, then lets a phase machine
 * press the application's own views. The phase decides which view is awaited, and a view that is
 * not there yet simply means another try on the next step. _level indexes the plan's choices and
 * also drives the mixed answers, so it moves on just once per victory view. Judgements gather in
 * _judged through a subscription until the level is recorded. A failure or the end of the plan
 * stops the pressing, while the observing goes on.
 */
#include "lessons/games/demo/lesson_demo.h"

#include <algorithm>

#include "core/states/state.h"
#include "lessons/games/demo/demo_catalogue.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/sync/cantovel_game_state.h"
#include "lessons/platform/ui/view_informer.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/string_util.h"

namespace Lessons::Games::Demo {

namespace {

using ActivityResult = Dedoreruz::Classroom::ClassroomLevelGameStateBase::ActivityResult;

// A state derived from S counts too, and no current state gives false.
template <class S>
bool CurrentIs() {
  return std::dynamic_pointer_cast<S>(::Lessons::AppController::SMachine().State()) != nullptr;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::string Describe(const CatalogueChoice& choice) {
  return "\"" + choice.Title + "\" (" + choice.Card + ", " + choice.Detail + ")";
}

// Gives up after this many wrong answers to one showing (an activity that
// never ends failed would otherwise be tried for ever).
constexpr std::int32_t kWrongAnswersBeforeRight = 3;

}  // namespace

LessonKind LessonKindNamed(const std::string& name) {
  if (name == "board") return LessonKind::Board;
  if (name == "puzzles") return LessonKind::Puzzles;
  return LessonKind::Classroom;
}

std::int32_t PupilsOf(LessonKind kind) { return kind == LessonKind::Board ? 3 : 1; }

// In mixed mode levels 0 and 2 are answered right and level 1 wrong. A wrong answerer is still
// wrong with 0, 1 or 2 wrong answers behind it and turns right at 3, so a showing that needs a
// right answer can end.
bool AnswersRight(AnswerMode mode, std::int32_t level, std::int32_t wrongSoFar) {
  const bool wrong = mode == AnswerMode::Wrong || (mode == AnswerMode::Mixed && level % 2 == 1);
  return !wrong || wrongSoFar >= kWrongAnswersBeforeRight;
}

// The players keep callbacks that capture this, which is why a participant can be neither copied
// nor moved. The callbacks read _plan and _level when called, so they follow the level being
// played at that moment.
DemoParticipant::DemoParticipant(std::string name, Role role, DemoPlan plan)
    : _name(std::move(name)),
      _role(role),
      _plan(std::move(plan)),
      _child(
          [this](std::int32_t, std::int32_t wrongSoFar) {
            // The child's own first argument is ignored in favour of _level: in mixed mode a whole
            // level is answered one way, apart from the turn to right after three wrong answers.
            return AnswersRight(_plan.Answers, static_cast<std::int32_t>(_level), wrongSoFar);
          },
          [this](const std::string& line) { Note("child " + line); }),
      // A board or puzzles task is shown once: the decision counts the
      // tasks answered and the wrong answers given in a row.
      _boardPlayer([this](std::int32_t answered, std::int32_t wrongInARow) {
        return AnswersRight(_plan.Answers, answered, wrongInARow);
      },
                   [this](const std::string& line) { Note("player " + line); }),
      _puzzlesPlayer([this](std::int32_t rounds, std::int32_t) { return AnswersRight(_plan.Answers, rounds, 0); },
                     [this](const std::string& line) { Note("player " + line); }),
      _partnerChild(
          [this](std::int32_t, std::int32_t wrongSoFar) {
            return AnswersRight(_plan.Answers, static_cast<std::int32_t>(_level), wrongSoFar);
          },
          [this](const std::string& line) { Note("child " + line); }) {}

// The runner is held weakly and may outlive the participant, and its callback captures this, so
// the subscription has to end here.
DemoParticipant::~DemoParticipant() {
  if (_judgedSubscription) _judgedSubscription->Dispose();
}

// May be called on every step: choices that were given or already found are never replaced, and
// while there are none the next call looks in the catalogue again.
void DemoParticipant::FillPlan() {
  if (!_plan.Choices.empty()) return;
  const auto offered = _plan.Kind == LessonKind::Board     ? KindChoices("DuzuvezezBoard")
                       : _plan.Kind == LessonKind::Puzzles ? KindChoices("Puzzles")
                                                           : ClassroomChoices();
  _plan.Choices = SelectChoices(offered, _plan.Activities);
}

// Stamped with the frame Step() read at its start, not with the clock at the time of the call.
void DemoParticipant::Note(const std::string& line) {
  if (_plan.Transcript) _transcript.push_back(std::to_string(_frame) + ": " + line);
}

// Keeps the first failure, since later ones tend to follow from it. It only records: the caller
// must return by itself, and the next Step() no longer acts.
void DemoParticipant::Fail(const std::string& why) {
  if (_failure) return;
  _failure = why;
  Note("FAILED: " + why);
}

void DemoParticipant::Step() {
  // Read before anything else, because the notes and the level's frame count below both use it.
  _frame = Eng::Device::Current().Clock().FrameCount();
  _lessonWaits = ::Lessons::PeerWait::Describe();
  // Comes before the child or player is stepped, so that an answer judged during this very step is
  // already being listened to.
  WatchRunner();
  // Stands above the finished check, so the transcript goes on after the participant is done or
  // has failed. Without a transcript the empty texts are not collected either.
  if (_plan.Transcript) {
    Observe();
    CheckTexts();
  }
  if (_finished || _failure) return;
  if (auto error = ErrorShown()) {
    Fail("error state " + *error);
    return;
  }
  // Partner is asked before the lesson kind, so a partner plan's Kind plays no part in which steps
  // run.
  if (_plan.Partner) {
    if (_role == Role::Teacher)
      StepPartnerTeacher();
    else
      StepPartnerPupil();
    return;
  }
  // The teacher has one phase machine for the three kinds and branches inside its lobby and lesson
  // phases; the pupil branches here.
  if (_role == Role::Teacher)
    StepTeacher();
  else if (_plan.Kind != LessonKind::Classroom)
    StepGamePupil();
  else
    StepPupil();
}

// ------------------------------------------------------------------ what the device shows

void DemoParticipant::Observe() {
  if (const auto& state = ::Lessons::AppController::SMachine().State()) {
    const std::string name = System::TypeNameOf(*state);
    // Compared by type name: going from one state to another of the same type adds no line.
    if (name != _state) {
      _state = name;
      Note("state " + name);
    }
  }
  // Built anew each frame and compared with the last frame's set, so a line is written only when a
  // view appears.
  std::set<const void*> views;
  for (const auto& view : ObjectsOfTypeShown<::Lessons::UI::ViewInformer>()) {
    // The cached list changes only with the hierarchy's stamp, so whether an entry still lives and
    // is active has to be asked each frame.
    if (!view || !view->Owner()->ActiveInHierarchy() || view->Owner()->IsMarkedForDestroy()) continue;
    views.insert(view.Get());
    if (!_views.count(view.Get())) Note("view " + view->Owner()->Name());
  }
  if (auto runner = CurrentLevelRunner())
    if (const auto& screen = runner->LevelViewController())
      if (auto* informer = screen->Informer(); informer && informer->Owner()->ActiveInHierarchy()) {
        // The level's screen is reached through its runner and joins the same set, so that it too
        // is noted on appearing and not on each frame.
        views.insert(informer);
        if (!_views.count(informer))
          Note(std::string("view ") + informer->Owner()->Name() + (informer->IsSpectatorMode() ? " (spectator)" : ""));
      }
  // Replaced rather than merged: a view that closed drops out, and is noted again when it reopens.
  _views = std::move(views);
  std::set<const void*> voices;
  for (const auto& source : ObjectsOfTypeShown<Eng::AudioSource>()) {
    if (!source || !source->IsPlaying() || !source->Clip()) continue;
    const std::string& clip = source->Clip()->Name();
    if (!clip.ends_with("_ENGLISH") && !clip.ends_with("_English")) continue;
    // Keyed by the clip and not by its source, so a phrase still sounding is not noted again on
    // the next frame. Once it has been silent for a step, playing it again gives a new line.
    voices.insert(source->Clip().Get());
    if (!_voices.count(source->Clip().Get())) Note("phrase " + clip);
  }
  _voices = std::move(voices);
}

void DemoParticipant::WatchRunner() {
  auto runner = CurrentLevelRunner();
  if (!runner) return;
  // The level screen's first frame (a recorded level's screen is not its
  // next level's).
  const auto& view = runner->LevelViewController();
  // RecordResults() clears the frame while the finished level's screen may still be up. Without
  // the comparison with the recorded runner, that old screen would start the next level's count.
  if (!_levelScreenFrame && runner != _recordedRunner.lock() && view && view->Informer() &&
      view->Informer()->Owner()->ActiveInHierarchy())
    _levelScreenFrame = _frame;
  // The same runner keeps its subscription; subscribing on each step would record one answer many
  // times.
  if (runner == _watchedRunner.lock()) return;
  // The old runner is let go first, so a late judgement of its level cannot land among the new
  // level's.
  if (_judgedSubscription) _judgedSubscription->Dispose();
  _watchedRunner = runner;
  _judgedSubscription = runner->ActivityResultSent.Subscribe([this](const ActivityResult& result) {
    Judgement judged{result.Result, DetailsText(result)};
    // Gathered with or without a transcript, since the level's record needs it.
    _judged.push_back(judged);
    // Does not go through Note(): the runner can judge between two steps, when _frame still holds
    // the previous step's number, so the clock is read here.
    if (_plan.Transcript)
      _transcript.push_back(std::to_string(Eng::Device::Current().Clock().FrameCount()) + ": judged " +
                            Halcyra::App::Classroom::Data::ToString(judged.Result) +
                            (judged.Details.empty() ? "" : ": " + judged.Details));
  });
}

// Each key is noted once for the participant's whole life, however many levels show it again.
void DemoParticipant::CheckTexts() {
  for (const auto& key : EmptyTextsShown()) {
    if (std::find(_emptyTexts.begin(), _emptyTexts.end(), key) != _emptyTexts.end()) continue;
    _emptyTexts.push_back(key);
    Note("shows no text for the key " + key);
  }
}

// Adds one record per call even when the runner or the lesson is gone: the ids then read "?" and
// the results stay empty, so the count of records still matches the levels played.
void DemoParticipant::RecordResults() {
  auto runner = CurrentLevelRunner();
  auto lesson = ClassroomLessonObject();
  auto settings = lesson ? lesson->Settings() : nullptr;
  LevelRecord level;
  level.Card = settings && settings->ActivityData ? settings->ActivityData->Id.value_or("?") : std::string("?");
  level.Detail = settings && settings->ActivityData ? settings->ActivityData->DetailId.value_or("?") : std::string("?");
  // The exchange leaves _judged empty, ready for the next level's answers.
  level.Judged = std::exchange(_judged, {});
  if (runner)
    for (const auto& result : runner->Results())
      if (result) level.Results.push_back({result->Result, DetailsText(*result)});
  // A screen first seen at frame 240 and recorded at frame 900 gives 660; a level whose screen was
  // never seen gives 0.
  level.Frames = _levelScreenFrame ? _frame - *_levelScreenFrame : 0;
  _levelScreenFrame.reset();
  _recordedRunner = runner;
  _results.push_back(level.ResultsLine());
  Note("results " + level.ResultsLine());
  _levels.push_back(std::move(level));
}

// Called on both devices, but the child moves only where the runner says this device is the
// player, so a watching teacher presses nothing.
void DemoParticipant::StepChild() {
  auto online = std::dynamic_pointer_cast<Dedoreruz::States::IsCantovelGameState>(CurrentLevelRunner());
  if (online && online->IsPlayer()) _child.Step();
  if (_child.Unanswerable()) Fail(*_child.Unanswerable());
}

// ------------------------------------------------------------------ the end of a level

void DemoParticipant::TeacherLeavesTheVictoryView(const std::function<void()>& record) {
  auto victory = OpenVictoryView();
  if (!victory) return;
  // The view stays open over many steps while the teacher waits for the pupil, so its handle is
  // remembered to record the level once.
  if (victory.Get() != _resultsRecordedFor.Get()) {
    _resultsRecordedFor = victory;
    record();
  }
  // _level still names the level just played: at the first victory it is 0, so a pupil count of 0
  // waits and 1 goes on. A teacher who was never told a count does not wait.
  if (!_plan.TeacherAlone && _pupilResults && *_pupilResults <= _level) {
    _waiting = "the pupil's victory view";
    return;
  }
  // Raised before the change, so that TeacherAfterTheChange() already compares the next choice's
  // index.
  ++_level;
  Note("changes the game");
  victory->ChangeGameOnCLick();
  _phase = Phase::ChangeGame;
}

void DemoParticipant::TeacherAfterTheChange() {
  _waiting = "lesson selection";
  if (!InLessonSelection()) return;
  // With two choices, _level is 1 after the first victory and selection follows; after the second
  // it is 2 and the teacher is done.
  if (_level < _plan.Choices.size()) {
    _phase = Phase::Selection;
    return;
  }
  Note("done");
  _phase = Phase::Done;
  _finished = true;
}

// The pupil presses nothing on the victory view. It counts the level at once, and the handle check
// keeps later steps from counting the same view twice.
void DemoParticipant::PupilRecordsTheVictory(const std::function<void()>& record) {
  auto victory = OpenVictoryView();
  if (!victory || victory.Get() == _resultsRecordedFor.Get()) return;
  _resultsRecordedFor = victory;
  record();
  ++_level;
  _phase = Phase::ChangeGame;
}

// ------------------------------------------------------------------ the teacher

void DemoParticipant::StepTeacher() {
  switch (_phase) {
    case Phase::Start: {
      _waiting = "lesson selection";
      if (!InLessonSelection()) return;
      FillPlan();
      // Selection indexes the choices without a check of its own, so an empty plan has to end
      // here.
      if (_plan.Choices.empty()) {
        std::string names;
        for (const auto& name : _plan.Activities) names += (names.empty() ? "" : ", ") + name;
        const char* what = _plan.Kind == LessonKind::Board     ? "board card"
                           : _plan.Kind == LessonKind::Puzzles ? "puzzles card"
                                                               : "classroom activity";
        Fail(std::string("the catalogue offers no ") + what + " \"" + names + "\"");
        return;
      }
      // Falls through so that the first activity is picked on the same step.
      _phase = Phase::Selection;
      [[fallthrough]];
    }
    case Phase::Selection: {
      _waiting = "lesson selection";
      if (!InLessonSelection()) return;
      // In range: Start turns away an empty plan, and TeacherAfterTheChange() comes back here only
      // while _level is below the number of choices.
      const auto& choice = _plan.Choices[_level];
      if (!PickActivity(choice)) {
        Fail("the activity selection shows no card " + choice.Card);
        return;
      }
      Note("picks " + Describe(choice));
      _game = 0;
      _phase = Phase::Lobby;
      return;
    }
    case Phase::Lobby: {
      if (_plan.Kind != LessonKind::Classroom) return StepGameLobby();
      _waiting = _plan.TeacherAlone ? "the lobby" : "the pupil in the lobby";
      auto view = ClassroomCreationView();
      if (!view || !view->Slot()) return;
      // Taken from the first lobby that has one; later lobbies leave it as it is.
      if (!_link && view->WebLessonLink->Value()) {
        _link = view->WebLessonLink->Value();
        Note("lesson link " + *_link);
      }
      // Toggled only while the value reads false, since this runs on each step until the lesson
      // can start.
      if (_plan.TeacherAlone && !view->PlayAsSelf->Value()) {
        view->OnPlayAsSelfToggled(true);
        Note("plays alone");
      }
      // The lobby's own start condition is the gate; the phase moves on with the press, so the
      // lesson is started once per lobby.
      if (!view->CanStartGame->Value()) return;
      Note("starts the lesson");
      view->StartLesson();
      _phase = Phase::Lesson;
      return;
    }
    case Phase::Lesson: {
      if (_plan.Kind != LessonKind::Classroom) return StepGameLesson();
      _waiting = "the end of the level";
      StepChild();
      TeacherLeavesTheVictoryView([this] { RecordResults(); });
      return;
    }
    case Phase::ChangeGame:
      TeacherAfterTheChange();
      return;
    case Phase::Done:
      return;
  }
}

// ------------------------------------------------------------------ the pupil

// The pupil's moves, alike in both lesson kinds: ready once on each new
// creation view that allows it, the child playing until the victory view,
// its results recorded once, then the teacher's next lobby or, once the
// plan's levels are played, the wait for the teacher to change the game.
template <class View>
struct DemoParticipant::PupilMoves {
  std::string lobby;
  std::string end;
  std::string nextLobby;
  Eng::Handle<View> (*view)();
  Eng::Handle<View>* readyView;
  void (DemoParticipant::*beforeReady)();
  void (DemoParticipant::*play)();
  void (DemoParticipant::*record)();
};

// The pupil picks nothing, so Start, Selection and Lobby are one wait for a lobby view. Classroom
// and partner lessons differ only in the moves handed in, and readyView points at the
// participant's own handle, which therefore lasts from step to step.
template <class View>
void DemoParticipant::StepPupilWith(const PupilMoves<View>& moves) {
  switch (_phase) {
    case Phase::Start:
    case Phase::Selection:
    case Phase::Lobby: {
      _waiting = moves.lobby;
      auto view = moves.view();
      // A view that was already answered is passed over, and a new one is left alone until it
      // allows the ready press.
      if (!view || view.Get() == moves.readyView->Get() || !view->CanSetIsReady->Value()) return;
      (this->*moves.beforeReady)();
      *moves.readyView = view;
      Note("presses ready");
      view->OnPressReady();
      _phase = Phase::Lesson;
      return;
    }
    case Phase::Lesson: {
      _waiting = moves.end;
      (this->*moves.play)();
      PupilRecordsTheVictory([this, record = moves.record] { (this->*record)(); });
      return;
    }
    case Phase::ChangeGame: {
      _waiting = moves.nextLobby;
      // With two choices the pupil stops looking for lobbies once _level is 2. An empty plan
      // cannot tell the end, so the pupil keeps waiting for another lobby.
      if (!_plan.Choices.empty() && _level >= _plan.Choices.size()) {
        _waiting = "the teacher to change the game";
        // Done only when the device is back waiting for the teacher, which shows that the last
        // level has really been left.
        if (!CurrentIs<Dedoreruz::States::WaitingForTeacherGameState>()) return;
        Note("done");
        _phase = Phase::Done;
        _finished = true;
        return;
      }
      // The last lobby's view may still be there, so only a different one counts; the press itself
      // comes on the next step.
      auto view = moves.view();
      if (view && view.Get() != moves.readyView->Get()) _phase = Phase::Lobby;
      return;
    }
    case Phase::Done:
      return;
  }
}

// The plan is filled on each step because the pupil never visits the selection, yet needs the
// number of choices to know when it is done.
void DemoParticipant::StepPupil() {
  FillPlan();
  // Filled by position: the three texts share a type, as do the last three member pointers, so a
  // swapped pair would still compile.
  StepPupilWith(PupilMoves<Dedoreruz::UI::ClassroomCreationViewInformer>{
      "the teacher's lobby", "the end of the level", "the teacher's next lobby", &ClassroomCreationView, &_readyView,
      &DemoParticipant::FillPlan, &DemoParticipant::StepChild, &DemoParticipant::RecordResults});
}

// ------------------------------------------------------------------ partner lessons

void DemoParticipant::FillPartnerPlan() {
  if (_plan.Choices.empty()) _plan.Choices = SelectChoices(PartnerCourseChoices(), _plan.Activities);
}

void DemoParticipant::StepPartnerChild() {
  auto state = PartnerLessonState();
  // The level's first frame: its activity shown.
  auto controller = PartnerController();
  // A controller not seen before marks a new activity, and its first frame starts the count that
  // RecordPartnerResults() ends.
  if (controller && controller != _partnerShown.lock()) {
    _partnerShown = controller;
    _levelScreenFrame = _frame;
  }
  if (PartnerChildPlaysHere()) _partnerChild.Step();
  if (_partnerChild.Unanswerable()) Fail(*_partnerChild.Unanswerable());
}

void DemoParticipant::RecordPartnerResults() {
  auto state = PartnerLessonState();
  LevelRecord level;
  const auto& activity = state ? state->CurrentActivityData() : nullptr;
  level.Card = activity ? activity->Name() : std::string("?");
  level.Detail = state && state->Level() ? state->Level()->Name() : std::string("?");
  // Only the last result belongs to the activity just ended. Without one the record is still
  // added, with no judgement in it.
  if (state && !state->Results().empty()) {
    // A partner activity is judged once, when it ends: completed when the
    // course counts it successful, its mistakes as details.
    const auto& result = state->Results().back();
    // A successful activity with 2 mistakes becomes Completed with the details "mistakes 2":
    // mistakes alone do not make it failed.
    const Judgement judged{result->Successful ? ResultType::Completed : ResultType::Failed,
                           "mistakes " + std::to_string(result->Mistakes)};
    level.Judged.push_back(judged);
    level.Results.push_back(judged);
    level.CountedMistakes = result->Mistakes;
    Note(std::string("judged ") + Halcyra::App::Classroom::Data::ToString(judged.Result) + ": " + judged.Details);
  }
  level.Frames = _levelScreenFrame ? _frame - *_levelScreenFrame : 0;
  _levelScreenFrame.reset();
  _results.push_back(level.ResultsLine());
  Note("results " + level.ResultsLine());
  _levels.push_back(std::move(level));
}

// Picking takes two stages: the catalogue card in the selection, then the activity itself in the
// partner lobby.
void DemoParticipant::StepPartnerTeacher() {
  switch (_phase) {
    case Phase::Start:
    case Phase::Selection: {
      _waiting = "lesson selection";
      if (!InLessonSelection()) return;
      const auto cards = PartnerCards();
      if (cards.empty()) {
        Fail("the catalogue offers no partner card");
        return;
      }
      // The card that names the activity to play (before the course has
      // loaded, the plan is the catalogue's partner cards).
      if (_plan.Choices.empty()) {
        // The card id is replaced by the name of the activity it stands for, which is what the
        // plan and the lobby go by; cards that name none are left out.
        std::vector<CatalogueChoice> named;
        for (const auto& card : cards)
          if (auto activity = PartnerActivityOf(card.Card)) named.push_back({*activity, card.Detail, card.Title});
        _plan.Choices = SelectChoices(named, _plan.Activities);
      }
      if (_level >= _plan.Choices.size()) {
        Fail("the partner course offers no built activity \"" + Joined(_plan.Activities) + "\"");
        return;
      }
      // The plan holds activity names, so the name is led back to a catalogue card before it can
      // be picked.
      const auto cardId = PartnerCardOf(_plan.Choices[_level].Card);
      const auto card = std::find_if(cards.begin(), cards.end(), [&](const CatalogueChoice& c) { return c.Card == cardId; });
      if (card == cards.end()) {
        Fail("the catalogue offers no partner card " + cardId);
        return;
      }
      if (!PickActivity(*card)) {
        Fail("the activity selection shows no card " + card->Card);
        return;
      }
      Note("picks " + Describe(*card));
      // Cleared for each pick, so that the next lobby chooses its own activity.
      _partnerChosen = false;
      _phase = Phase::Lobby;
      return;
    }
    case Phase::Lobby: {
      _waiting = "the partner lobby";
      auto view = PartnerCreationView();
      // A lobby whose sections are still empty has nothing to choose from yet, so it is awaited
      // and not treated as a failure.
      if (!view || !view->Slot() || view->Sections->Count() == 0) return;
      if (!_link && view->WebLessonLink->Value()) {
        _link = view->WebLessonLink->Value();
        Note("lesson link " + *_link);
      }
      FillPartnerPlan();
      if (_level >= _plan.Choices.size()) {
        Fail("the partner course offers no built activity \"" + Joined(_plan.Activities) + "\"");
        return;
      }
      // The lobby can stay open for many steps while the pupil gets ready; the flag keeps the
      // activity from being chosen again on each.
      if (!_partnerChosen) {
        const auto& name = _plan.Choices[_level].Card;
        const auto choice = FindPartnerActivity(name);
        if (!choice || !ChoosePartnerActivity(*choice)) {
          Fail("the partner lobby lists no activity " + name);
          return;
        }
        Note("chooses " + name);
        _partnerChosen = true;
      }
      // The activity is chosen before this wait, so the pupil's readiness holds back only the
      // start. A teacher alone skips it.
      if (!_plan.TeacherAlone) {
        _waiting = "the pupil ready in the partner lobby";
        if (!view->Slot()->IsReady->Value()) return;
      }
      Note("starts the lesson");
      view->StartLesson();
      _phase = Phase::Lesson;
      return;
    }
    case Phase::Lesson: {
      _waiting = "the end of the activity";
      StepPartnerChild();
      TeacherLeavesTheVictoryView([this] { RecordPartnerResults(); });
      return;
    }
    case Phase::ChangeGame:
      TeacherAfterTheChange();
      return;
    case Phase::Done:
      return;
  }
}

// Unlike the classroom pupil, this one fills its plan just before pressing ready, when the partner
// lobby is open.
void DemoParticipant::StepPartnerPupil() {
  StepPupilWith(PupilMoves<Dedoreruz::UI::VelmoraCreationViewInformer>{
      "the teacher's partner lobby", "the end of the activity", "the teacher's next partner lobby",
      &PartnerCreationView, &_partnerReadyView, &DemoParticipant::FillPartnerPlan,
      &DemoParticipant::StepPartnerChild, &DemoParticipant::RecordPartnerResults});
}

}  // namespace Lessons::Games::Demo
