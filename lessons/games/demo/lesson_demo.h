#pragma once
// The lesson demo's participants: a teacher's or a pupil's device playing a
// whole lesson with nobody at the screen (classroom levels, the board game,
// the puzzles lesson; lesson_demo_games.cpp for the last two), and what it
// shows on the way, as a transcript.
//
//   teacher  reaches lesson selection, picks the plan's next catalogue
//            choice, publishes the lesson link once the lobby has one,
//            starts as soon as the pupil is ready (or at once, playing
//            alone), watches the pupil play (or plays itself), and after
//            each level's victory view changes the game to the next choice;
//            after the last one it changes the game once more and is done
//   pupil    opens the link, presses ready in every lobby, plays every
//            level with its scripted child, and is done once it has the
//            plan's results and waits for the teacher again
//
// In a partner lesson the teacher picks the catalogue's first partner card
// and, in the partner lobby, the plan's activity of the course (its asset
// name is the plan's card); the pupil presses ready; the partner child
// plays the activity until it ends by itself.
//
// Each participant is stepped once per frame of its own device, with that
// device current. The transcript lines are "<frame>: <what>", among them
// every answer the device's level runner judged ("judged <result>", with
// the activity's details after a colon when it records them); the results
// are one line per level ("<card> <difficulty>: <result>, ...") and one
// record per level (demo_records.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lessons/games/demo/board_player.h"
#include "lessons/games/demo/demo_records.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/partner_child.h"
#include "lessons/games/demo/partner_steps.h"
#include "lessons/games/demo/scripted_child.h"

namespace Lessons::Games::Demo {

enum class AnswerMode { Right, Wrong, Mixed };

// The kind of lesson a demo plays: classroom levels (a teacher and a
// pupil: the classroom lobby is a room of two), the board game (a teacher
// and three pupils: the board is a room of four) or the puzzles lesson (a
// teacher and a pupil).
enum class LessonKind { Classroom, Board, Puzzles };
// The kind of a DemoLessonKinds() row's name ("classroom", "board",
// "puzzles"; anything else is classroom).
LessonKind LessonKindNamed(const std::string& name);
// The pupils of one lesson of the kind.
std::int32_t PupilsOf(LessonKind kind);
// Each catalogue choice of a board or puzzles lesson is played to its
// victory, and once more after the teacher's play again.
inline constexpr std::size_t kGamesPerChoice = 2;

struct DemoPlan {
  LessonKind Kind = LessonKind::Classroom;
  // The catalogue choices in play order (empty: the activity option below
  // picks them from the catalogue once it has loaded).
  std::vector<CatalogueChoice> Choices;
  // Card ids, each card's difficulties in turn, or {"all"} for every
  // classroom choice of the catalogue, or none for the first one.
  std::vector<std::string> Activities;
  AnswerMode Answers = AnswerMode::Mixed;
  // A partner lesson: the choices' cards are activities of the partner
  // course (their asset names), picked in the partner lobby.
  bool Partner = false;
  // The teacher plays alone (no pupil device).
  bool TeacherAlone = false;
  // Off: no transcript is kept and the texts shown are not checked (the
  // benchmark).
  bool Transcript = true;
};

// Whether a child of the mode answers right: the level's number (0 for the
// first level of the plan) and the wrong answers given to this showing.
bool AnswersRight(AnswerMode mode, std::int32_t level, std::int32_t wrongSoFar);

class DemoParticipant {
 public:
  enum class Role { Teacher, Pupil };

  DemoParticipant(std::string name, Role role, DemoPlan plan);
  ~DemoParticipant();
  DemoParticipant(const DemoParticipant&) = delete;
  DemoParticipant& operator=(const DemoParticipant&) = delete;

  // One frame of the participant on the current device (after the device's
  // own frame).
  void Step();

  const std::string& Name() const { return _name; }
  Role GetRole() const { return _role; }
  bool Finished() const { return _finished; }
  // Set when something went wrong that will not mend (an error state, no
  // activity to play).
  const std::optional<std::string>& Failure() const { return _failure; }
  // What the participant waits for now, and what its device's lesson waits
  // for from its peers (PeerWait), when anything: "the end of the level;
  // the lesson waits for the pupil's loaded signal".
  std::string Waiting() const {
    return _lessonWaits.empty() ? _waiting : _waiting + "; the lesson waits for " + _lessonWaits;
  }
  // The teacher holds each level's victory view until its pupil has seen
  // its own (a teacher waits for the class before moving on): told here how
  // many levels the pupil has recorded. A teacher never told plays on at once.
  void SetPupilResults(std::size_t count) { _pupilResults = count; }
  // The teacher's lesson link, once the first lobby has one.
  const std::optional<std::string>& Link() const { return _link; }
  const std::vector<std::string>& Transcript() const { return _transcript; }
  const std::vector<std::string>& Results() const { return _results; }
  // One record per level played (answers judged, results, frames).
  const std::vector<LevelRecord>& Levels() const { return _levels; }
  // The keys of texts this device showed without a text in its language
  // (each once, in the order first seen).
  const std::vector<std::string>& EmptyTexts() const { return _emptyTexts; }
  // The plan's choices (known once the catalogue has loaded on the teacher).
  const std::vector<CatalogueChoice>& Choices() const { return _plan.Choices; }
  // The results the plan gives: one per classroom level, one per game of a
  // board or puzzles choice.
  std::size_t PlannedLevels() const {
    return _plan.Kind == LessonKind::Classroom ? _plan.Choices.size() : _plan.Choices.size() * kGamesPerChoice;
  }

 private:
  enum class Phase { Start, Selection, Lobby, Lesson, ChangeGame, Done };
  // The plan's choices from the loaded catalogue, when it has none yet.
  void FillPlan();
  void Note(const std::string& line);
  void Fail(const std::string& why);
  void Observe();
  void StepTeacher();
  void StepPupil();
  void StepChild();
  // Follows the current level runner's judged answers.
  void WatchRunner();
  void CheckTexts();
  void RecordResults();
  // The board game and the puzzles lesson (lesson_demo_games.cpp).
  void StepGameLobby();
  void StepGameLesson();
  void StepGamePupil();
  void StepPlayer();
  void RecordGameResults();
  bool InGameLobby() const;
  // The end of a level, alike in both lesson kinds: the teacher records
  // its results once, waits for its pupil's, then changes the game; back in
  // lesson selection it goes on to the next level or is done; the pupil
  // records its results once per victory view.
  void TeacherLeavesTheVictoryView(const std::function<void()>& record);
  void TeacherAfterTheChange();
  void PupilRecordsTheVictory(const std::function<void()>& record);
  // The pupil's steps of a lesson kind, its creation view's type given.
  template <class View>
  struct PupilMoves;
  template <class View>
  void StepPupilWith(const PupilMoves<View>& moves);
  // The partner lesson's moves.
  void FillPartnerPlan();
  void StepPartnerTeacher();
  void StepPartnerPupil();
  void StepPartnerChild();
  void RecordPartnerResults();

  std::string _name;
  Role _role;
  DemoPlan _plan;
  Phase _phase = Phase::Start;
  std::size_t _level = 0;
  bool _finished = false;
  std::optional<std::string> _failure;
  std::string _waiting = "start-up";
  // The device's open peer waits, as of the last step.
  std::string _lessonWaits;
  std::optional<std::string> _link;
  std::vector<std::string> _transcript;
  std::vector<std::string> _results;
  std::vector<LevelRecord> _levels;
  // The answers judged since the last level was recorded, and the frame its
  // level screen opened.
  std::vector<Judgement> _judged;
  std::optional<std::int64_t> _levelScreenFrame;
  std::weak_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> _watchedRunner;
  std::weak_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> _recordedRunner;
  System::SubscriptionPtr _judgedSubscription;
  std::vector<std::string> _emptyTexts;
  ScriptedChild _child;
  ScriptedBoardPlayer _boardPlayer;
  ScriptedPuzzlesPlayer _puzzlesPlayer;
  // The game of the current choice (board and puzzles: 0, then 1 after
  // the play again).
  std::size_t _game = 0;
  PartnerChild _partnerChild;
  bool _partnerChosen = false;
  Eng::Handle<Dedoreruz::UI::VelmoraCreationViewInformer> _partnerReadyView;
  // The partner activity shown last (its first frame is the level's).
  std::weak_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> _partnerShown;
  // What was seen last (the transcript notes changes).
  std::string _state;
  std::set<const void*> _views;
  std::set<const void*> _voices;
  // Held by handle: a later view may take a gone one's address.
  Eng::Handle<Dedoreruz::UI::ClassroomCreationViewInformer> _readyView;
  Eng::Handle<::Lessons::UI::VictoryViewInformer> _resultsRecordedFor;
  // The victory view whose play again or change game the teacher pressed.
  Eng::Handle<::Lessons::UI::VictoryViewInformer> _victoryActedOn;
  std::optional<std::size_t> _pupilResults;
  std::int64_t _frame = 0;
};

}  // namespace Lessons::Games::Demo
