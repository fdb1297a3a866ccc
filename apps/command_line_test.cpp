// The programs as a user runs them: a bad command line is named (the
// option, the value, what the option allows), exits 2 and starts nothing;
// --help lists every option with its values and its default; lesson-demo's
// --list and its refusal of cards the lesson kind does not have; and what
// repeats: the default short lesson run twice in one process prints the
// same bytes, and ends with its summary table.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Runs the four built programs as child processes and checks what a user would see: exit code,
// standard output and standard error. RunProgram does the running and returns the three together;
// Lines, Flat and Cells then cut the text into pieces that padding and wrapping do not disturb.
// The tests go from refused command lines, through the help and the card lists, to whole lessons
// played by lesson-demo. They share only the program paths, so they can run in any order. Expected
// texts are written out in full, so a change to a message, a default or the catalogue has to be
// made here as well.
extern char** environ;

namespace {

struct Run {
  // Stays -1 when the program could not be started or waited for, which no expected code matches.
  // A program ended by a signal gets 128.
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the program to its end with its standard output and error read apart.
Run RunProgram(const std::string& program, const std::vector<std::string>& args) {
  Run run;
  int out[2], err[2];
  // Each pipe gives a read end at [0], kept by the test, and a write end at [1], handed to the
  // child.
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child's standard input is at its end from the start, so a program that waits for its input
  // to close, as lesson-client does after its lesson, cannot hold up the test.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  // argv needs writable, null-terminated strings, so the arguments are copied here, the program
  // itself first as argv[0]. The pointers taken below point into these strings: the loop must go
  // by reference, and the vector must not change before the spawn.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The test's own copies of the write ends have to go before reading. While one stays open the
  // pipe never reports its end, and the poll below, which has no time limit, would wait forever.
  close(out[1]);
  close(err[1]);
  // Both pipes are watched at once. Reading one to its end first could lock up: a child that fills
  // the other pipe stops writing until someone empties it, and so never ends the first.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  // Counts the streams that have not ended yet; the loop is over when both have.
  int open = 2;
  while (spawned == 0 && open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // Hang-up counts as readable, because once the child has closed its end with nothing left to
      // read, poll may report only that. The read then returns 0, which is how the end is noticed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so an ended stream no longer wakes the loop, and the
        // cleanup below does not close it a second time.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Closes what the loop left open: both read ends when the spawn failed, or those still in use
  // when poll failed.
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  // The wait comes after both streams have ended, so a child with much to print is never waited
  // for while it is stuck on a full pipe.
  if (spawned == 0 && waitpid(pid, &status, 0) == pid) run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  // A line feed at the very end adds no empty line, but empty lines in between are kept:
  // "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines. The counts checked in the
  // tests rely on both.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of spaces and line feeds as one space, none at the start (the help
// and the tables pad and wrap their texts).
std::string Flat(const std::string& text) {
  std::string flat;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    // Looks at the last character kept, so a run shrinks to its first space: "  a \n  b" becomes
    // "a b". A run at the end is not dropped but stays as one space, so a row padded after its
    // last cell would not equal the expected text.
    if (space && (flat.empty() || flat.back() == ' ')) continue;
    flat += space ? ' ' : c;
  }
  return flat;
}

// posix_spawn takes these as paths and does not search PATH, so each macro must give a path that
// holds from the directory the tests run in.
const std::string kDemo = LESSON_DEMO_PATH;
const std::string kClient = LESSON_CLIENT_PATH;
const std::string kServer = ROOM_SERVER_PATH;
const std::string kProbe = ROOM_PROBE_PATH;

TEST(CommandLine, ABadValueNamesTheOptionTheValueAndWhatItAllowsExits2AndStartsNothing) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string firstLine;  // of standard error
  };
  // The options lesson-client requires besides --port, so that in the cases using it the value
  // under test is the only thing wrong.
  const std::string client = "--address lessons://app/?playerType=TEACHER --name t";
  // Splits at white space, so it serves only for arguments that have no space in them.
  auto words = [](const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string word; in >> word;) list.push_back(word);
    return list;
  };
  // The numbers sit just outside their ranges: 0 and 1001 for 1 to 1000, 2147483648 for a greatest
  // seed of 2147483647. '-1' gets past WholeNumber's look at the characters, which lets a minus
  // sign lead, and fails on the range. '2x' fails on the characters; std::stoll alone would have
  // read it as 2.
  const std::vector<Case> cases{
      {kDemo, {"--lessons", "0"}, "lesson-demo: --lessons: '0' is not a whole number from 1 to 1000"},
      {kDemo, {"--lessons", "-1"}, "lesson-demo: --lessons: '-1' is not a whole number from 1 to 1000"},
      {kDemo, {"--lessons", "1001"}, "lesson-demo: --lessons: '1001' is not a whole number from 1 to 1000"},
      {kDemo, {"--lessons", "2x"}, "lesson-demo: --lessons: '2x' is not a whole number from 1 to 1000"},
      {kDemo, {"--seed", "x"}, "lesson-demo: --seed: 'x' is not a whole number from 0 to 2147483647"},
      {kDemo, {"--seed", "2147483648"}, "lesson-demo: --seed: '2147483648' is not a whole number from 0 to 2147483647"},
      {kDemo, {"--answers", "sometimes"}, "lesson-demo: --answers: 'sometimes' is not one of right, wrong, mixed"},
      {kDemo, {"--lesson", "chess"}, "lesson-demo: --lesson: 'chess' is not one of classroom, board, puzzles, partner"},
      {kDemo, {"--frobnicate"}, "lesson-demo: The following argument was not expected: --frobnicate"},
      {kDemo, {"stray"}, "lesson-demo: The following argument was not expected: stray"},
      {kClient, words("--port 0 " + client), "lesson-client: --port: '0' is not a whole number from 1 to 65535"},
      {kClient, words("--port 70000 " + client),
       "lesson-client: --port: '70000' is not a whole number from 1 to 65535"},
      {kClient, words("--port 5 " + client + " --answers maybe"),
       "lesson-client: --answers: 'maybe' is not one of right, wrong, mixed"},
      {kClient, words("--port 5 --name t"), "lesson-client: --address is required"},
      {kServer, {"--port", "65536"}, "room-server: --port: '65536' is not a whole number from 0 to 65535"},
      {kServer, {"--host", "10.0.0.1"}, "room-server: --host: '10.0.0.1' is not a loopback address"},
      {kServer, {"--max-connections", "0"},
       "room-server: --max-connections: '0' is not a whole number from 1 to 1048576"},
      {kServer, {"--write-timeout-ms", "soon"},
       "room-server: --write-timeout-ms: 'soon' is not a whole number from 1 to 1073741824"},
      {kServer, {"--hello-timeout-ms", "0"},
       "room-server: --hello-timeout-ms: '0' is not a whole number from 1 to 1073741824"},
      {kServer, {"--max-waiting-for-hello", "-1"},
       "room-server: --max-waiting-for-hello: '-1' is not a whole number from 1 to 1048576"},
      {kServer, {"--give-way-after-ms", "-1"},
       "room-server: --give-way-after-ms: '-1' is not a whole number from 0 to 1073741824"},
      {kProbe, {"--port", "0", "--role", "teacher"},
       "room-probe: --port: '0' is not a whole number from 1 to 65535"},
      {kProbe, {"--port", "5", "--role", "parent"}, "room-probe: --role: 'parent' is not one of teacher, pupil"},
      {kProbe, {"--port", "5"}, "room-probe: --role is required"},
  };
  for (const auto& c : cases) {
    const auto run = RunProgram(c.program, c.args);
    const std::string what = c.firstLine;
    EXPECT_EQ(run.code, 2) << what;
    const auto lines = Lines(run.err);
    // ASSERT rather than EXPECT, because the next check reads lines[0]. It ends the whole test, so
    // the cases after a failing one are not run.
    ASSERT_FALSE(lines.empty()) << what;
    EXPECT_EQ(lines[0], c.firstLine);
    // The program's name is what stands before the first colon of the expected line, "lesson-demo"
    // for instance; the hint must repeat it.
    const std::string name = c.firstLine.substr(0, c.firstLine.find(':'));
    // Parse prints exactly two lines, the error and the hint. A third would mean that the
    // library's own error text or something from a started program got in.
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[1], "(" + name + " --help lists the options and what each allows)");
    EXPECT_EQ(run.out, "") << what << ": nothing started";
  }
}

TEST(CommandLine, HelpListsEveryOptionWithItsValuesAndDefault) {
  struct Case {
    std::string program;
    std::vector<std::string> shown;
  };
  // Each entry is a piece of the help with its spaces flattened, looked for on its own: the order
  // of the options and the text between the pieces are not checked. Ranges and defaults are put
  // together by AddNumber from the limits and the variable's starting value, so changing either in
  // a program changes the piece expected here.
  const std::vector<Case> cases{
      {kDemo,
       {"--lesson classroom|board|puzzles|partner", "(default classroom)", "--activity ID[,ID...]|all",
        "default: classroom, a short lesson of MathChooseTenFrameVoiceNumber, MathPreassesmentAmountDigit, "
        "MathSummativeChoosePlateWithAmount, MathCuisenaireRodsCarChooseRod; board and puzzles, their first card; "
        "partner, every built activity of the course",
        "--seed S", "(0 to 2147483647; default 1)", "--answers right|wrong|mixed", "(default mixed)",
        "--lessons N", "(1 to 1000; default 1)", "--processes", "--list",
        "What repeats: in one process (without --processes) the same options and seed play the same lesson and "
        "print a byte-identical transcript and summary.",
        "With --processes every device of a lesson agrees with its partner, but the tasks and the frames may "
        "differ from run to run",
        "2 a bad command line (nothing started)"}},
      {kClient,
       {"--port N REQUIRED", "(1 to 65535)", "--address TEXT REQUIRED", "--name TEXT REQUIRED",
        "--lesson classroom|board|puzzles|partner",
        "--activity ID[,ID...]|all", "--seed S", "--answers right|wrong|mixed", "--data FOLDER"}},
      {kServer,
       {"--port N", "(0 to 65535; default 47800)", "--host ADDRESS", "(default 127.0.0.1)", "--verbose",
        "--max-connections N", "(1 to 1048576; default 1024)", "--max-per-address N", "(1 to 1048576; default 512)",
        "--send-queue-bytes N", "(1 to 1099511627776; default 8388608)", "--write-timeout-ms MS",
        "(1 to 1073741824; default 10000)", "--silence-timeout-ms MS", "--hello-timeout-ms MS",
        "(1 to 1073741824; default 5000)", "--max-waiting-for-hello N", "(1 to 1048576; default 64)",
        "--lobby-timeout-ms MS", "--give-way-after-ms MS", "(0 to 1073741824; default 250)"}},
      {kProbe, {"--port N REQUIRED", "--role teacher|pupil REQUIRED", "--room NAME", "(default Math_e2e)"}},
  };
  for (const auto& c : cases) {
    const auto run = RunProgram(c.program, {"--help"});
    EXPECT_EQ(run.code, 0) << c.program;
    EXPECT_EQ(run.err, "") << c.program;
    // HelpFormatter wraps descriptions to 50 characters beside the option column, so a long piece
    // is spread over several padded lines and is found only after flattening.
    const std::string help = Flat(run.out);
    for (const auto& text : c.shown) EXPECT_NE(help.find(text), std::string::npos) << c.program << ": " << text;
  }
}

TEST(CommandLine, ListPrintsTheClassroomCardsWithTitleLessonKindAndDifficulties) {
  const auto run = RunProgram(kDemo, {"--list"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  const auto lines = Lines(run.out);
  // The catalogue's 57 cards less the four board cards, the two partner
  // cards and the puzzle.
  ASSERT_EQ(lines.size(), 2u + 50u) << run.out;
  EXPECT_EQ(lines[0], "The catalogue's classroom cards (50); --activity ID plays one, each of its difficulties in turn:");
  EXPECT_EQ(Flat(lines[1]), "id title lesson difficulties");
  EXPECT_EQ(Flat(lines[2]), "MathChooseTenFrameVoiceNumber Find the ten frame classroom Easy, Hard");
  EXPECT_EQ(Flat(lines[3]), "MathChooseBiggestByTenFrame Who has more? classroom Easy");
  EXPECT_EQ(Flat(lines[11]), "MathNumberBondsMakeNumberBondGears Gears of the number classroom Hard");
  EXPECT_EQ(Flat(lines.back()), "MathMoveApplesByBubbleMathrack Apples as the bubble shows classroom Easy");
  // Cards of the other kinds carry a prefix in their ids; the whole output is searched, so one
  // that slipped in at any row is found.
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("Puzzles:"), std::string::npos) << line;
    EXPECT_EQ(line.find("DuzuvezezBoard:"), std::string::npos) << line;
    EXPECT_EQ(line.find("Velmora:"), std::string::npos) << line;
  }
}

TEST(CommandLine, ListPrintsTheBoardAndPuzzlesCardsOfTheirLessonKinds) {
  const auto board = RunProgram(kDemo, {"--lesson", "board", "--list"});
  EXPECT_EQ(board.code, 0);
  const auto lines = Lines(board.out);
  // Again the heading and the column names, then four cards, all of them checked in order.
  ASSERT_EQ(lines.size(), 2u + 4u) << board.out;
  EXPECT_EQ(lines[0], "The catalogue's board cards (4); --activity ID plays one, each of its difficulties in turn:");
  EXPECT_EQ(Flat(lines[2]), "DuzuvezezBoard:Counting Dice race: counting board Easy, Hard");
  EXPECT_EQ(Flat(lines[3]), "DuzuvezezBoard:Addition Dice race: addition board Easy, Hard");
  EXPECT_EQ(Flat(lines[4]), "DuzuvezezBoard:SayTheWord Dice race: say the word board Easy");
  EXPECT_EQ(Flat(lines[5]), "DuzuvezezBoard:FindThePicture Dice race: find the picture board Easy");
  const auto puzzles = RunProgram(kDemo, {"--lesson", "puzzles", "--list"});
  EXPECT_EQ(puzzles.code, 0);
  const auto rows = Lines(puzzles.out);
  ASSERT_EQ(rows.size(), 2u + 1u) << puzzles.out;
  EXPECT_EQ(Flat(rows[2]), "Puzzles:NumberOrder Number puzzle puzzles Easy, Hard");
}

TEST(CommandLine, ACardTheLessonKindDoesNotHaveIsRefusedBeforeTheRunWithTheValidIds) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string firstLine;
  };
  // In 'MathSearch,nosuch' the good id comes first, which shows that the check goes on past it and
  // names only the bad one. The Velmora card is given both with its prefix and bare, and the
  // message repeats it as it was typed.
  const std::vector<Case> cases{
      {kDemo, {"--activity", "nosuch"}, "lesson-demo: --activity: 'nosuch' is not a card of the catalogue."},
      {kDemo, {"--activity", "MathSearch,nosuch"}, "lesson-demo: --activity: 'nosuch' is not a card of the catalogue."},
      {kDemo, {"--activity", "Puzzles:NumberOrder"},
       "lesson-demo: --activity: 'Puzzles:NumberOrder' is a card of the Puzzles lessons, not a classroom card."},
      {kClient,
       {"--port", "5", "--address", "lessons://app/?playerType=TEACHER", "--name", "t", "--activity",
        "Velmora:MeltIce_a"},
       "lesson-client: --activity: 'Velmora:MeltIce_a' is a card of the Velmora lessons, not a classroom card."},
      {kDemo, {"--activity", "MeltIce_a"},
       "lesson-demo: --activity: 'MeltIce_a' is a card of the Velmora lessons, not a classroom card."},
  };
  for (const auto& c : cases) {
    const auto run = RunProgram(c.program, c.args);
    EXPECT_EQ(run.code, 2) << c.firstLine;
    // lesson-client can check the cards only after its device has loaded the catalogue. It holds
    // back what the device logged until then, so its standard output is empty here too.
    EXPECT_EQ(run.out, "") << c.firstLine << ": nothing started";
    const auto lines = Lines(run.err);
    // Refuse prints no hint to --help. What follows the first line is a heading and at least one
    // line of ids, and lines[2] is read below.
    ASSERT_GE(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0], c.firstLine);
    EXPECT_EQ(lines[1], "The classroom cards (--list shows their titles and difficulties):");
    // Takes everything from the first line of ids to the end and joins the wrapped lines, so the
    // checks below do not depend on where the list breaks.
    const std::string ids = Flat(run.err.substr(run.err.find(lines[2])));
    // rfind with position 0 can match only at the start, so this asks whether the list begins with
    // these two ids.
    EXPECT_EQ(ids.rfind("MathChooseTenFrameVoiceNumber, MathChooseBiggestByTenFrame,", 0), 0u) << ids;
    // The space before and the comma after make this match the whole id, not the end or the
    // beginning of a longer one.
    EXPECT_NE(ids.find(" MathSearch,"), std::string::npos);
    EXPECT_EQ(ids.find("Puzzles:"), std::string::npos);
  }
  const auto alone = RunProgram(kDemo, {"--activity", "all,MathSearch"});
  EXPECT_EQ(alone.code, 2);
  // Compared to the last character: no list of ids follows, and exactly one line feed ends the
  // text, since Refuse strips those it is given and adds its own.
  EXPECT_EQ(alone.err, "lesson-demo: --activity: 'all' plays every classroom card and is given alone, not in a list\n");
  EXPECT_EQ(alone.out, "");
}

TEST(CommandLine, ThePartnerKindListsAndTakesTheCoursesBuiltActivitiesOnly) {
  // The course's built activities in its order: the math course's
  // counting levels' and its shapes level's, then melt-ice of the first
  // English section's first level, then its second level's melt-ice,
  // choose-letter, traces, pencils and place-animal-to-UFO; each titled by
  // the catalogue card that names it.
  const auto list = RunProgram(kDemo, {"--lesson", "partner", "--list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.err, "");
  const auto lines = Lines(list.out);
  // Heading, column names and 25 cards.
  ASSERT_EQ(lines.size(), 27u) << list.out;
  EXPECT_EQ(lines[0], "The catalogue's partner cards (25); --activity ID plays one, each of its difficulties in turn:");
  EXPECT_EQ(Flat(lines[1]), "id title lesson difficulties");
  std::vector<std::string> rows;
  // Starts at 2 to pass over the heading and the column names. The rows are then compared as one
  // list, so a card that is missing, extra or out of order fails. For this kind the last column
  // holds the course's level, such as Counting_1, where the other kinds show difficulties.
  for (std::size_t i = 2; i < lines.size(); ++i) rows.push_back(Flat(lines[i]));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "CountItems_3 Count the pictures partner Counting_1",
                      "CountSeaCreatures_3 Sea creatures in the nets partner Counting_1",
                      "FindNumbersCubes_3 The cup of dice partner Counting_1",
                      "PickBalloon_4 Pick the balloons partner Counting_1",
                      "Kites_3 The kites partner Counting_1",
                      "Tennis_3 The ball machines partner Counting_1",
                      "CountBerriesInMixer_3 Berries in the mixer partner Counting_1",
                      "Conveyor_3 Fruits on the conveyor partner Counting_1",
                      "FindBucketInSandbox_3 Buckets in the sandbox partner Counting_1",
                      "FindTheWay_3 Find the way partner Counting_2",
                      "PlaceToRightPosition_3 Each in its place partner Counting_2",
                      "PlaceToRightPositionWithFlowers_3 Flowers in their places partner Counting_2",
                      "PlaceMagnets_3 The magnets on the board partner Counting_2",
                      "ConnectPairs_3 Connect the pairs partner Counting_2",
                      "FindNumberOnSticker_3 The number stickers partner Counting_2",
                      "ColorByNumber_3 Colour by numbers partner Shapes_1",
                      "PaintObjects_3 Paint the pictures partner Shapes_1",
                      "Paint4IdenticalForms_3 Fill the same moulds partner Shapes_1",
                      "MeltIce_b Melt the ice: b partner Letters_1",
                      "MeltIce_a Melt the ice: a partner Letters_2",
                      "ChooseLetter_b Choose the letter b partner Letters_2",
                      "TraceOutline_b Trace the letter b partner Letters_2",
                      "TraceOutline_d Trace the letter d partner Letters_2",
                      "PaintWithPencil_a Colour the pictures of a partner Letters_2",
                      "PlaceAnimal_pets Pets into the flying saucers partner Letters_2",
                  }));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The whole of standard error is compared this time, including the indent and the line breaks of
  // the list, so a new or renamed activity can move ids from line to line here.
  const std::string valid =
      "The partner cards (--list shows their titles and difficulties):\n"
      "  CountItems_3, CountSeaCreatures_3, FindNumbersCubes_3, PickBalloon_4,\n"
      "  Kites_3, Tennis_3, CountBerriesInMixer_3, Conveyor_3, FindBucketInSandbox_3,\n"
      "  FindTheWay_3, PlaceToRightPosition_3, PlaceToRightPositionWithFlowers_3,\n"
      "  PlaceMagnets_3, ConnectPairs_3, FindNumberOnSticker_3, ColorByNumber_3,\n"
      "  PaintObjects_3, Paint4IdenticalForms_3, MeltIce_b, MeltIce_a,\n"
      "  ChooseLetter_b, TraceOutline_b, TraceOutline_d, PaintWithPencil_a,\n"
      "  PlaceAnimal_pets\n";
  // The two cases with a wrong id end with the list of valid ones; 'all' inside a list is refused
  // without it.
  const std::vector<Case> cases{
      {{"--lesson", "partner", "--activity", "MathSearch"},
       "lesson-demo: --activity: 'MathSearch' is a card of the Classroom lessons, not a partner card.\n" + valid},
      {{"--lesson", "partner", "--activity", "MeltIce_a,nosuch"},
       "lesson-demo: --activity: 'nosuch' is not a card of the catalogue.\n" + valid},
      {{"--lesson", "partner", "--activity", "all,MeltIce_a"},
       "lesson-demo: --activity: 'all' plays every partner card and is given alone, not in a list\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunProgram(kDemo, c.args);
    EXPECT_EQ(run.code, 2) << c.err;
    EXPECT_EQ(run.out, "") << c.err << ": nothing started";
    EXPECT_EQ(run.err, c.err);
  }
}

// The summary table's row of a level, its cells split at runs of spaces.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  // Two spaces or more part the cells and a single one belongs to its cell: "  Puzzle one   Easy"
  // starts at 2, finds the gap at 12, takes "Puzzle one", goes on at 15 and takes "Easy" up to the
  // end. An empty cell would melt into the padding and shift those after it to the left.
  std::size_t at = line.find_first_not_of(' ');
  while (at != std::string::npos) {
    std::size_t end = line.find("  ", at);
    cells.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return cells;
}

TEST(LessonDemoRun, TheSameOptionsAndSeedPrintTheSameBytesInOneProcessAndAnotherSeedDealsOtherTasks) {
  const auto first = RunProgram(kDemo, {});
  const auto second = RunProgram(kDemo, {});
  ASSERT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(first.err, "");
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both transcripts when they differ.
  EXPECT_TRUE(first.out == second.out) << "two runs of the default lesson differ";
  const auto other = RunProgram(kDemo, {"--seed", "2"});
  EXPECT_EQ(other.code, 0);
  EXPECT_NE(first.out, other.out);
  // The two outputs differ already in their first line, which names the seed, so unequal outputs
  // do not prove other tasks. This gathers only the lines about a child, from "child " on, without
  // those of pressing accept.
  const auto tasks = [](const std::string& out) {
    std::string said;
    for (const auto& line : Lines(out))
      if (line.find("child ") != std::string::npos && line.find("presses accept") == std::string::npos)
        said += line.substr(line.find("child ")) + "\n";
    return said;
  };
  EXPECT_NE(tasks(first.out), tasks(other.out)) << "seed 2 deals the same tasks as seed 1";
}

TEST(LessonDemoRun, TheDefaultShortLessonAnswersRightAndWrongAndEndsWithItsSummaryTable) {
  const auto run = RunProgram(kDemo, {});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const auto lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  // Four activities make five levels because the first card is played at both its difficulties,
  // Easy and Hard.
  EXPECT_EQ(lines[0],
            "Lesson demo: 1 classroom lesson(s) of a teacher and a pupil; activities "
            "MathChooseTenFrameVoiceNumber,MathPreassesmentAmountDigit,MathSummativeChoosePlateWithAmount,"
            "MathCuisenaireRodsCarChooseRod (5 levels); seed 1; answers mixed; one process, in-process room service");
  auto table = std::find(lines.begin(), lines.end(),
                         "lesson 1: teacher 1 finished, pupil 1 finished; the levels as pupil 1 recorded them (frames "
                         "on its device):");
  ASSERT_NE(table, lines.end()) << run.out;
  // The table is read up to table[8]: its title at 0, the column names at 1, five levels at 2 to
  // 6, an empty line at 7 and the closing line at 8.
  ASSERT_GE(lines.end() - table, 9);
  EXPECT_EQ(Cells(table[1]), (std::vector<std::string>{"activity", "difficulty", "result", "mistakes", "retries",
                                                       "details", "frames"}));
  // Mixed answers: right on levels 1, 3, 5. The ten frame lets a child try
  // again (three wrong answers, then a right one); the plate of the lights
  // (number 4 in the catalogue) takes one answer and records it per number.
  struct Row {
    // Six cells, or five for the level whose details are checked on their own; the loop below
    // tells the two apart by this size.
    std::vector<std::string> cells;  // all but frames
  };
  const std::vector<Row> rows{
      {{"MathChooseTenFrameVoiceNumber", "Easy", "Completed", "0", "0", "-"}},
      {{"MathChooseTenFrameVoiceNumber", "Hard", "Completed", "3", "3", "-"}},
      {{"MathPreassesmentAmountDigit", "Easy", "Completed", "0", "0"}},
      {{"MathSummativeChoosePlateWithAmount", "Easy", "Failed", "1", "0", "4=false"}},
      {{"MathCuisenaireRodsCarChooseRod", "Easy", "Completed", "0", "0", "-"}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto cells = Cells(table[2 + i]);
    ASSERT_EQ(cells.size(), 7u) << table[2 + i];
    // The number of frames is not fixed here, only that the level took some; the cell is then cut
    // off before the rows are compared.
    EXPECT_GT(std::stoll(cells[6]), 0) << "frames: " << table[2 + i];
    if (rows[i].cells.size() == 5) {
      // Amount and digit up to five: three ten frames, each matched right.
      const std::string details = cells[5];
      // Each recorded pair has one '=', as in 4=false, so three of them mean three answers, and
      // the next check makes sure none was wrong.
      EXPECT_EQ(std::count(details.begin(), details.end(), '='), 3) << details;
      EXPECT_EQ(details.find("false"), std::string::npos) << details;
      cells.resize(5);
    } else {
      cells.resize(6);
    }
    EXPECT_EQ(cells, rows[i].cells) << table[2 + i];
  }
  EXPECT_EQ(table[7], "");
  EXPECT_EQ(table[8], "All 2 devices finished with the same results.");
  // Every judged answer in the pupil's transcript, with its details.
  std::vector<std::string> judged;
  bool pupil = false;
  for (const auto& line : lines) {
    // A line starting with "== " opens a device's part of the output, and the flag holds until the
    // next such line. The teacher's lines are thereby left out and no answer is counted twice.
    if (line.rfind("== ", 0) == 0) pupil = line == "== pupil 1";
    if (pupil && line.find(": judged ") != std::string::npos) judged.push_back(line.substr(line.find("judged ")));
  }
  // One answer for level 1, four for level 2 (three wrong, then the right one), one each for
  // levels 3, 4 and 5: 1 + 4 + 3 = 8. So judged[1] to judged[4] belong to level 2 and judged[5] to
  // level 3.
  ASSERT_EQ(judged.size(), 8u) << run.out;
  EXPECT_EQ(judged[0], "judged Completed");
  EXPECT_EQ(judged[1], "judged Failed");
  EXPECT_EQ(judged[3], "judged Failed");
  EXPECT_EQ(judged[4], "judged Completed");
  // Only the beginning is compared, as this level's details are already checked in the table.
  EXPECT_EQ(judged[5].rfind("judged Completed: ", 0), 0u) << judged[5];
  EXPECT_EQ(judged[6], "judged Failed: 4=false");
  EXPECT_EQ(judged[7], "judged Completed");
}

TEST(LessonDemoRun, NamedCardsReplaceTheDefaultLessonInTheOrderGiven) {
  const auto run = RunProgram(kDemo, {"--activity", "MathSearch,MathChooseCardsByNumber", "--answers", "right"});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const auto lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "Lesson demo: 1 classroom lesson(s) of a teacher and a pupil; activities "
            "MathSearch,MathChooseCardsByNumber (2 levels); seed 1; answers right; one process, in-process room "
            "service");
  // Finds the table by its row of column names, so the title line above it does not have to be
  // repeated here.
  const auto header = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("  activity", 0) == 0; });
  ASSERT_LE(header + 4, lines.end());
  EXPECT_EQ(Cells(header[1]).front(), "MathSearch");
  EXPECT_EQ(Cells(header[2]).front(), "MathChooseCardsByNumber");
  // The empty line straight after two rows shows that the two named cards were the only levels
  // played and that nothing of the default lesson was added.
  EXPECT_EQ(header[3], "");
}

}  // namespace
