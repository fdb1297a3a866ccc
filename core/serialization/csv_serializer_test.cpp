/*
 * Exercises the CSV layer from the bottom up: first the reader's dialect and row access, then the
 * row schemes run by ReadCsv, then the readers that need no scheme. In the scheme tests a leveled
 * scheme splits the rows into groups by the name in column 0, and a nested scheme turns each
 * group's rows into activities, reporting to its parent's current item before the outer scheme
 * reports its own list. Callbacks append to a trace, so the expected values pin the order of
 * events as well as the results. The fixtures register the test types before each test that reads
 * into objects.
 */
#include "core/serialization/csv_serializer.h"

#include <gtest/gtest.h>

#include "core/serialization/serialization_test_types.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn::Serialization::Fon {
namespace {

using namespace Testing;

// Collects the data rows first and puts the header in front afterwards, which relies on
// HeaderRecord still being available once Read has returned false. Text without a header makes the
// first Read throw, so the error passes through to the caller.
std::vector<std::vector<std::string>> AllRows(std::string_view text) {
  CsvReader reader(text);
  std::vector<std::vector<std::string>> rows;
  while (reader.Read()) rows.push_back(reader.Record());
  rows.insert(rows.begin(), reader.HeaderRecord());
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

// Each case compares complete rows, so padding counts too. In the case with the header a,b the
// record 1,2,3,4 widens the rows, and the later record 5 comes back with four fields while the
// header keeps its two. Spaces are kept, a leading # has no special meaning, and a line break
// inside quotes is returned as CR LF even when the text has a bare LF.
TEST(CsvReaderTest, Dialect) {
  struct Case {
    const char* text;
    Rows rows;  // the header row first
  } cases[] = {
      {"a,b\r\nx,\"y,z\"\n\"q\"\"r\",", {{"a", "b"}, {"x", "y,z"}, {"q\"r", ""}}},
      {"h\n\n1\n\n\n2\n", {{"h"}, {"1"}, {"2"}}},             // blank lines skipped
      {"h\r\r1\n\r2\r\n\r\n3", {{"h"}, {"1"}, {"2"}, {"3"}}},  // CR, LF CR and CR LF breaks
      {"h,i\n,,,\n", {{"h", "i"}, {"", "", "", ""}}},          // a line of commas
      {"a,b\n1,2,3,4\n5\n", {{"a", "b"}, {"1", "2", "3", "4"}, {"5", "", "", ""}}},
      {"#h, x \n# not a comment ,  \n", {{"#h", " x "}, {"# not a comment ", "  "}}},
      {"h\n\"two\nlines\",b\n", {{"h"}, {"two\r\nlines", "b"}}},
      {"h\na\"b,\"\"\n", {{"h"}, {"a\"b", ""}}},  // quotes inside unquoted fields
      {"h\n\"\"\n", {{"h"}, {""}}},                 // one quoted empty field is a record
  };
  for (auto& c : cases) {
    // Names the failing text in the output, since all the cases share one assertion.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AllRows(c.text), c.rows);
  }
}

TEST(CsvReaderTest, MalformedQuotingNamesTheLine) {
  try {
    AllRows("h\nok\n\"never closed,\nmore\n");
    FAIL();
  } catch (const System::FormatException& e) {
    EXPECT_EQ(e.Message(), "Malformed CSV: the quoted field opened on line 3 is never closed.");
  }
  try {
    AllRows("h\n\n\"ab\"c,d\n");
    FAIL();
  } catch (const System::FormatException& e) {
    EXPECT_EQ(e.Message(), "Malformed CSV: unexpected character after a closing quote on line 3.");
  }
}

TEST(CsvReaderTest, RowsAndFields) {
  try {
    // Blank lines are skipped while looking for the header as well, so this text has none and Read
    // throws instead of returning false.
    CsvReader("\n\n").Read();
    FAIL();
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "No header record was found.");
  }
  CsvReader reader("a,b\n1\n2,3,4\n");
  EXPECT_FALSE(reader.HasReadAny());
  // Constructing the reader does not position it on a row. GetField throws until Read has
  // succeeded once.
  EXPECT_THROW(reader.GetField(0), System::InvalidOperationException);
  ASSERT_TRUE(reader.Read());
  // Row counts data records from 0 and leaves the header out, while LineNumber counts lines of
  // text from 1 with the header included.
  EXPECT_EQ(reader.Row(), 0);
  EXPECT_EQ(reader.LineNumber(), 2);
  EXPECT_EQ(reader.GetField(1), "");  // as wide as the header
  // The record "1" is padded to the header's two columns, so index 1 is an empty string and index
  // 2 is out of range. TryGetField reports the same miss as nullopt instead of throwing.
  EXPECT_THROW(reader.GetField(2), System::IndexOutOfRangeException);
  EXPECT_EQ(reader.TryGetField(2), std::nullopt);
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.GetField(2), "4");
  EXPECT_FALSE(reader.Read());
  // Reading past the end also drops the current row, so the last record can no longer be fetched.
  EXPECT_FALSE(reader.HasRow());
  EXPECT_EQ(reader.TryGetField(0), std::nullopt);
}

// ---- schemes over the classroom layout: levels in column 0, activities in
// column 1, each activity's row naming its parameters and the next row
// holding the values ----

class CsvSchemesTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSerializationTestTypes(); }
};

// Result of one classroom read: the levels with their activities attached, and a log of the finish
// callbacks in the order they ran.
struct ClassroomRead {
  std::vector<std::shared_ptr<Level>> levels;
  std::vector<std::string> trace;
};

// Wires an activity scheme under a level scheme and runs them over the text. The finish callbacks
// hold a reference to the local result, which works because ReadCsv calls them before this
// function returns.
ClassroomRead ReadClassroom(std::string_view text) {
  ClassroomRead out;
  auto activities = std::make_shared<ReadObjectsFromRowsScheme<Activity>>();
  activities->ObjectColumn = 1;
  // Takes the parameter names from the activity's own row instead of the table's header, with the
  // values on the row below. "L1,A,Rounds" followed by ",,3" gives A a Rounds of 3.
  activities->HeaderRowAsItemShift = true;
  activities->ParameterColumnStart = 2;
  activities->DataConstructor = [](const Cell& name) -> std::shared_ptr<Activity> {
    // Returning null means that the row starts no activity. That is how a values row, whose column
    // 1 is empty, stays with the activity above it.
    if (!name || name->empty()) return nullptr;
    auto activity = std::make_shared<Activity>();
    activity->Id = *name;
    return activity;
  };
  // The scheme leaves storing a value to this callback, which passes it to the serializer to be
  // converted and set by member name.
  activities->SetParam = [](ReadObjectsFromRowsScheme<Activity>& scheme,
                            const std::shared_ptr<Activity>& activity, const std::string& name,
                            const Cell& value) { scheme.Serializer->SetParam(*activity, name, value); };
  // Runs once for each group of rows, while the parent's CurrentItem is still the level those rows
  // belong to.
  activities->OnReadFinished = [&out](ReadObjectsFromRowsScheme<Activity>& scheme,
                                      const std::vector<std::shared_ptr<Activity>>& list) {
    // The cast is unchecked. It holds because this scheme is only ever nested in the level scheme
    // built below.
    auto& parent = static_cast<ReadRowLeveledScheme<Level>&>(*scheme.Parent);
    std::string line = (parent.CurrentItem ? parent.CurrentItem->Id : "<none>") + ":";
    for (auto& a : list) line += " " + a->Id;
    out.trace.push_back(line);
    // Activities found before any level have no item to go to, so they appear in the trace but are
    // attached to nothing.
    if (parent.CurrentItem) parent.CurrentItem->Activities = list;
  };
  ReadRowLeveledScheme<Level> levels;
  levels.DataConstructor = [](const std::string& name) {
    auto level = std::make_shared<Level>();
    level->Id = name;
    return level;
  };
  levels.Schemes.push_back(activities);
  levels.OnReadFinished = [&out](ReadRowLeveledScheme<Level>&,
                                 const std::vector<std::shared_ptr<Level>>& items) {
    out.levels = items;
    out.trace.push_back("levels: " + std::to_string(items.size()));
  };
  CsvSerializer::ReadCsv(levels, text);
  return out;
}

TEST_F(CsvSchemesTest, ClassroomLayout) {
  auto read = ReadClassroom(
      "Level,Activity,P1,P2,P3\n"
      "L1,A,Rounds,Speed,Tags\n"
      ",,3,1.5,\"x,y\"\n"
      "\n"
      ",B,Rounds,BufferIndex,_secret\n"
      ",,4,99,99\n"
      "L1,C,Speed\n"  // repeating the level's name stays within the level
      ",,2.5\n"
      "L2,D,Rounds\n"
      ",E,Rounds\n"  // a new activity on the values row takes over
      ",,7\n");
  // Three facts show here: the second L1 row opens no new level, each level's activities are
  // reported before the next level starts, and the levels callback comes last.
  EXPECT_EQ(read.trace, (std::vector<std::string>{"L1: A B C", "L2: D E", "levels: 2"}));
  ASSERT_EQ(read.levels.size(), 2u);
  auto& l1 = read.levels[0]->Activities;
  ASSERT_EQ(l1.size(), 3u);
  EXPECT_EQ(l1[0]->Rounds, 3);
  EXPECT_EQ(l1[0]->Speed, 1.5f);
  EXPECT_EQ(l1[0]->Tags, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(l1[1]->Rounds, 4);
  EXPECT_EQ(l1[1]->BufferIndex, -1);  // not settable from a table
  EXPECT_EQ(l1[2]->Speed, 2.5f);
  auto& l2 = read.levels[1]->Activities;
  ASSERT_EQ(l2.size(), 2u);
  // The row after D names E, so it is read as a new activity and not as D's values. D keeps its
  // default, and E takes its 7 from the row below.
  EXPECT_EQ(l2[0]->Rounds, 0);  // D got no parameters
  EXPECT_EQ(l2[1]->Rounds, 7);
}

TEST_F(CsvSchemesTest, RowsBeforeTheFirstLevelFormANamelessGroup) {
  auto read = ReadClassroom(
      "Level,Activity,P1\n"
      ",X,Rounds\n"
      ",,9\n"
      "L1,A,Rounds\n"
      ",,3\n");
  // X is reported under no level, and the nameless group does not add to the count of levels.
  EXPECT_EQ(read.trace, (std::vector<std::string>{"<none>: X", "L1: A", "levels: 1"}));
}

TEST_F(CsvSchemesTest, LeveledSchemeWithoutChildren) {
  std::vector<std::string> names;
  ReadRowLeveledScheme<Level> levels;
  levels.DataConstructor = [&](const std::string& name) {
    names.push_back(name);
    // Returns null for one name, to show that a missing object still takes a place in the list.
    return name == "none" ? nullptr : std::make_shared<Level>();
  };
  // Starts at a number that no read here produces, so a callback that never ran would be noticed.
  std::size_t count = 99;
  levels.OnReadFinished = [&](ReadRowLeveledScheme<Level>&,
                              const std::vector<std::shared_ptr<Level>>& items) {
    count = items.size();
  };
  CsvSerializer::ReadCsv(levels, "L\nA\n\n,\nB\nA\nA\nnone\n");
  // Without a nested scheme each row with a name makes an item, even when it repeats the name
  // above, so the two A rows in a row give two. The "," row has an empty name and makes none.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "A", "A", "none"}));
  EXPECT_EQ(count, 5u);  // an item the constructor gave none for counts too
  // The blank line is not a row but "," is, which makes six rows numbered 0 to 5. CurrentRow ends
  // one past the last.
  EXPECT_EQ(levels.CurrentRow, 6);

  // Rows without names still finish normally with an empty list, and the scheme object can be used
  // again with nothing left from the previous read. A header with no rows below it, or no text at
  // all, throws instead.
  CsvSerializer::ReadCsv(levels, "L,x\n,1\n,2\n");
  EXPECT_EQ(count, 0u);
  EXPECT_THROW(CsvSerializer::ReadCsv(levels, "L,x\n"), System::InvalidOperationException);
  EXPECT_THROW(CsvSerializer::ReadCsv(levels, ""), System::InvalidOperationException);
}

TEST_F(CsvSchemesTest, CatalogueShapeStopsEachSubjectAtTheNextOne) {
  // Name columns 0 to 4, the activity in column 5, parameters from column 6.
  const char* text =
      "Subject,Grade,Unit,Lesson,Step,Activity,P1,P2\n"
      "Maths,G1,U1,L1,S1,Count,Rounds,Speed\n"
      ",,,,,,3,1.5\n"
      ",,,,,Add,Rounds\n"
      ",,,,,,5\n"
      ",,U2,L2,S2,Take,Speed\n"
      ",,,,,,0.25\n"
      "English,G1,U1,L1,S1,Letters,Rounds,Tags\n"
      ",,,,,,9,\"a,b\"\n";
  std::vector<std::string> trace;
  auto activities = std::make_shared<ReadObjectsFromRowsScheme<Activity>>();
  activities->ObjectColumn = 5;
  activities->HeaderRowAsItemShift = true;
  activities->ParameterColumnStart = 6;
  activities->DataConstructor = [](const Cell& name) -> std::shared_ptr<Activity> {
    if (!name || name->empty()) return nullptr;
    auto a = std::make_shared<Activity>();
    a->Id = *name;
    return a;
  };
  activities->SetParam = [](auto& scheme, const std::shared_ptr<Activity>& a,
                            const std::string& name,
                            const Cell& value) { scheme.Serializer->SetParam(*a, name, value); };
  activities->OnReadFinished = [&](auto& scheme, const std::vector<std::shared_ptr<Activity>>& list) {
    auto& parent = static_cast<ReadRowLeveledScheme<Level>&>(*scheme.Parent);
    // CurrentItem is used without a null check because the first data row of this text already
    // names a subject.
    std::string line = parent.CurrentItem->Id + ":";
    for (auto& a : list)
      line += " " + a->Id + "(" + std::to_string(a->Rounds) + "," +
              System::FormatSingle(a->Speed) + "," + System::Join("|", a->Tags) + ")";
    trace.push_back(line);
  };
  ReadRowLeveledScheme<Level> subjects;
  subjects.DataConstructor = [](const std::string& name) {
    auto level = std::make_shared<Level>();
    level->Id = name;
    return level;
  };
  subjects.Schemes.push_back(activities);
  subjects.OnReadFinished = [&](auto&, const std::vector<std::shared_ptr<Level>>& items) {
    trace.push_back("subjects " + std::to_string(items.size()));
  };
  CsvSerializer::ReadCsv(subjects, text);
  // The new unit and lesson on the Take row do not end the Maths group, since only a new name in
  // column 0 does. Each activity prints its rounds, speed and tags, so Add(5,0,) shows that the
  // speed of Count is not carried over.
  EXPECT_EQ(trace, (std::vector<std::string>{"Maths: Count(3,1.5,) Add(5,0,) Take(0,0.25,)",
                                             "English: Letters(9,0,a|b)", "subjects 2"}));
}

TEST_F(CsvSchemesTest, HeaderRowCountsFromTheParentRow) {
  // Each level's parameter names sit on the row after the level's first row.
  std::vector<std::string> trace;
  auto activities = std::make_shared<ReadObjectsFromRowsScheme<Activity>>();
  activities->ObjectColumn = 1;
  // With this setting the names come from the row "L1,-,Rounds", so the 1 and 2 on the rows below
  // it are stored as Rounds.
  activities->HeaderRow = 1;
  activities->ParameterColumnStart = 2;
  activities->DataConstructor = [](const Cell& name) -> std::shared_ptr<Activity> {
    // The dash keeps the row that holds the parameter names from becoming an activity itself.
    if (!name || name->empty() || *name == "-") return nullptr;
    auto a = std::make_shared<Activity>();
    a->Id = *name;
    return a;
  };
  activities->SetParam = [](auto& scheme, const std::shared_ptr<Activity>& a,
                            const std::string& name,
                            const Cell& value) { scheme.Serializer->SetParam(*a, name, value); };
  activities->OnReadFinished = [&](auto&, const std::vector<std::shared_ptr<Activity>>& list) {
    std::string line;
    for (auto& a : list) line += a->Id + "=" + std::to_string(a->Rounds) + " ";
    trace.push_back(line);
  };
  ReadRowLeveledScheme<Level> levels;
  levels.DataConstructor = [](const std::string&) { return std::make_shared<Level>(); };
  levels.Schemes.push_back(activities);
  levels.OnReadFinished = [](auto&, auto&) {};
  CsvSerializer::ReadCsv(levels, "L,A,P\nL1,-,Rounds\n,a,1\n,b,2\n");
  EXPECT_EQ(trace, (std::vector<std::string>{"a=1 b=2 "}));

  // The same settings used as the outermost scheme have no parent row to count from, and the read
  // is refused.
  ReadObjectsFromRowsScheme<Activity> alone = *activities;
  EXPECT_THROW(CsvSerializer::ReadCsv(alone, "L,A,P\nL1,a,1\n"), System::InvalidOperationException);
}

TEST_F(CsvSchemesTest, FailuresEndTheRead) {
  ReadObjectsFromRowsScheme<Sample> samples;
  samples.DataConstructor = [](const Cell& name) {
    return name && !name->empty() ? std::make_shared<Sample>() : nullptr;
  };
  samples.SetParam = [](auto& scheme, const std::shared_ptr<Sample>& s, const std::string& name,
                        const Cell& value) { scheme.Serializer->SetParam(*s, name, value); };
  int finished = 0;
  samples.OnReadFinished = [&](auto&, auto&) { ++finished; };
  EXPECT_THROW(CsvSerializer::ReadCsv(samples, "Name,Count,Flag\ns,1,yes\n"),
               System::FormatException);
  // The finish callback is skipped when a value cannot be converted, so a caller is not handed a
  // partial list.
  EXPECT_EQ(finished, 0);
  // An end column beyond the two that the table has is an error and is not cut down to the table's
  // width.
  samples.ParameterColumnEnd = 5;
  EXPECT_THROW(CsvSerializer::ReadCsv(samples, "Name,Count\ns,1\n"),
               System::IndexOutOfRangeException);
  // The end column must be cleared first, or the read would fail on it before showing what a
  // missing SetParam does.
  samples.ParameterColumnEnd.reset();
  samples.SetParam = nullptr;
  EXPECT_THROW(CsvSerializer::ReadCsv(samples, "Name,Count\ns,1\n"), System::NullReferenceException);
}

// ---- the stand-alone readers ----

class CsvReadersTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSerializationTestTypes(); }
};

TEST_F(CsvReadersTest, ObjectsFromRowsByTypeName) {
  CsvSerializer serializer(std::make_shared<DefaultNamedTypeCreator>(), {});
  // Column 0 names the type to create and the parameters start in column 1. The row with no type
  // and the row with an unknown one are left out without an error, so four rows give two objects.
  // An empty cell leaves the member at its default.
  auto objects = serializer.ReadObjectsFromRows<Activity>(
      "Type,Rounds,Speed,Skip\n"
      "Activity,3,1.5,x\n"
      ",4,5,x\n"
      "Activity,5,,x\n"
      "Unknown,6,6,x\n",
      0, 1, std::nullopt, {"Skip"});
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->Rounds, 3);
  EXPECT_EQ(objects[0]->Speed, 1.5f);
  EXPECT_EQ(objects[1]->Rounds, 5);
  EXPECT_EQ(objects[1]->Speed, 0.0f);
}

TEST_F(CsvReadersTest, ReadCallbacksComeFirst) {
  std::vector<std::string> seen;
  auto callback = std::make_shared<NamedSerializerReadCallback>(
      [&](NamedSerializer&, INamedSerializable& obj, std::string_view name,
          const std::optional<std::string>& value) -> std::pair<bool, PropertyReader::ErrorCode> {
        seen.push_back(std::string(name) + "=" + value.value_or("<absent>"));
        // False lets the normal conversion go ahead, so Rounds still becomes 3. True claims the
        // value, so the 1 in the table does not overwrite the 42 set here.
        if (name != "Speed") return {false, PropertyReader::ErrorCode::None};
        dynamic_cast<Activity&>(obj).Speed = 42.0f;
        return {true, PropertyReader::ErrorCode::None};
      });
  auto objects = CsvSerializer::ReadObjectsFromRows<Activity>(
      "Type,Rounds,Speed\nany,3,1\n",
      [](std::string_view, const System::TypeInfo*& type) {
        // The creator ignores the name in the cell and reports the type through the reference
        // parameter along with the object.
        type = &System::TypeOf<Activity>();
        return System::ObjectPtr::From(std::make_shared<Activity>());
      },
      0, {}, 1, std::nullopt, {callback});
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->Rounds, 3);
  EXPECT_EQ(objects[0]->Speed, 42.0f);
  // Both parameters pass through the callback as raw text, in column order.
  EXPECT_EQ(seen, (std::vector<std::string>{"Rounds=3", "Speed=1"}));
}

TEST_F(CsvReadersTest, ParameterRowsIntoOneObject) {
  CsvSerializer serializer;
  auto activity = std::make_shared<Activity>();
  // A value other than the default, so that the empty Speed cell can be seen to leave the member
  // alone.
  activity->Speed = 2.0f;
  serializer.ReadObject(activity, "Param,Value\nRounds,3\nSpeed,\nTags,\"a,b\"\n", 1, 0);
  EXPECT_EQ(activity->Rounds, 3);
  EXPECT_EQ(activity->Speed, 2.0f);
  EXPECT_EQ(activity->Tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(serializer.ReadObject(activity, "Param,Value\nRounds,4\n", 0, 0),
               System::InvalidOperationException);
}

TEST_F(CsvReadersTest, KeyValueLinesAndColumnNames) {
  std::vector<std::string> pairs;
  CsvSerializer::ReadKeyValueLines("key,value\na,1\nb,\nc,3\n",
                                   [&](const std::string& k, const std::string& v) {
                                     pairs.push_back(k + "=" + v);
                                   });
  // The header line is not passed on, and neither is a key whose value is empty.
  EXPECT_EQ(pairs, (std::vector<std::string>{"a=1", "c=3"}));
  EXPECT_THROW(CsvSerializer::ReadKeyValueLines("key\na\n", [](auto&, auto&) {}),
               System::IndexOutOfRangeException);
  EXPECT_EQ(CsvSerializer::GetColumnNames("a,b\nc,d\n", 0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(CsvSerializer::GetColumnNames("a,b\nc,d\n", 1), (std::vector<std::string>{"c", "d"}));
  // Rows are counted from 0 with the header as row 0, and asking for a row past the end gives
  // nullopt instead of an exception.
  EXPECT_EQ(CsvSerializer::GetColumnNames("a,b\nc,d\n", 2), std::nullopt);
}

TEST_F(CsvReadersTest, Columns) {
  std::vector<std::string> lines;
  CsvSerializer::ReadColumnsWithCallback(
      "h0,h1,h2\nn0,n1,n2\nv0,v1,v2\nw0,w1,w2\nx0,x1,x2\n",
      [&](std::int32_t row, const std::vector<std::string>& headers,
          const std::vector<std::string>& values) {
        lines.push_back(std::to_string(row) + " " + System::Join("|", headers) + " " +
                        System::Join("|", values));
      },
      1, 4, 1, std::nullopt, {"n2"});
  // Row 1 supplies the headers and rows 2 and 3 the values, since the end row 4 is not included.
  // Values start at column 1 and leave out n2, giving only v1 and w1, yet the callback still
  // receives all three headers.
  EXPECT_EQ(lines, (std::vector<std::string>{"2 n0|n1|n2 v1", "3 n0|n1|n2 w1"}));
}

TEST_F(CsvReadersTest, ObjectsLaidOutInColumns) {
  CsvSerializer serializer;
  // Each column from C1 on is one object and each row one member. An empty cell takes the value
  // from the object to its left, so C3 gets the speed 1.5 of C2.
  auto objects = serializer.ReadColumnLeveledObjects<Activity>(
      "Name,C1,C2,C3\nRounds,1,,3\nSpeed,0.5,1.5,\nTags,a,b,c\n",
      [] { return std::make_shared<Activity>(); }, 1, 2);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1]->Rounds, 1);  // copied from the object on the left
  EXPECT_EQ(objects[2]->Rounds, 3);
  EXPECT_EQ(objects[2]->Speed, 1.5f);
  EXPECT_TRUE(objects[0]->Tags.empty());  // row 3 is past rowEnd
  EXPECT_THROW(serializer.ReadColumnLeveledObjects<Activity>(
                   "a\n", [] { return std::make_shared<Activity>(); }, 0, 1),
               System::ArgumentOutOfRangeException);
}

TEST_F(CsvReadersTest, ColumnSetsIntoAnArrayMember) {
  auto first = std::make_shared<Level>();
  auto second = std::make_shared<Level>();
  // Data rows are matched to the given objects by position. The four columns after Level form two
  // sets of Rounds and Speed, and each set becomes one element of the Activities array.
  CsvSerializer::ReadColumnSetsToPropertyOfObjects<Activity>(
      "Level,Rounds,Speed,Rounds,Speed\nL1,1,0.5,2,\nL2,3,,,\n",
      {first, second}, "Activities",
      [](std::string_view, const System::TypeInfo*&) {
        return System::ObjectPtr::From(std::make_shared<Activity>());
      },
      1, std::nullopt, std::nullopt, 1, 2, {}, {});
  ASSERT_EQ(first->Activities.size(), 2u);
  EXPECT_EQ(first->Activities[0]->Rounds, 1);
  EXPECT_EQ(first->Activities[0]->Speed, 0.5f);
  EXPECT_EQ(first->Activities[1]->Rounds, 2);
  // All cells of the second set are empty for L2, but the set still adds an activity.
  ASSERT_EQ(second->Activities.size(), 2u);
  EXPECT_EQ(second->Activities[0]->Rounds, 3);
}

TEST_F(CsvReadersTest, RowLeveledObjects) {
  // Objects in column 0, their levels on the rows below with column 0 empty.
  CsvReader reader("Name,Level,Rounds\nA,,\n,x,1\n,y,2\nB,,\n,z,3\n");
  std::vector<std::string> trace;
  auto objects = CsvSerializer::ReadRowLeveledObjects<Level, Activity>(
      reader, 0, 1,
      [&](const std::shared_ptr<Level>& level, const std::vector<std::shared_ptr<Activity>>& list) {
        std::string line = (level ? level->Id : "<none>") + ":";
        for (auto& a : list) line += " " + a->Id + std::to_string(a->Rounds);
        trace.push_back(line);
        // The level can be null here, because the group before the first name is reported as well,
        // even when it is empty.
        if (level) level->Activities = list;
      },
      [](const std::string& name) {
        auto l = std::make_shared<Level>();
        l->Id = name;
        return l;
      },
      [](CsvReader&, const std::shared_ptr<Level>&) {},
      [](const std::string& name) {
        auto a = std::make_shared<Activity>();
        a->Id = name;
        return a;
      },
      [](CsvReader& r, const std::shared_ptr<Activity>& a) {
        // The reader stands on the activity's row during this call, so other columns of that row
        // can be read directly.
        a->Rounds = System::ParseInt32(r.GetField(2));
      });
  EXPECT_EQ(objects.size(), 2u);
  // A group is reported when the next name appears or the rows end, which is why the empty
  // nameless group comes first and B last.
  EXPECT_EQ(trace, (std::vector<std::string>{"<none>:", "A: x1 y2", "B: z3"}));

  CsvSerializer serializer(std::make_shared<DefaultNamedTypeCreator>(), {});
  std::vector<std::string> levels;
  auto items = serializer.ReadRowLeveledObjects<Level, Activity>(
      "Level,Activity,Rounds,Speed\n"
      "Level,Activity,1,0.5\n"
      ",Activity,,2\n"
      "Level,Activity,3,\n",
      [&](const std::shared_ptr<Level>&, const std::vector<std::shared_ptr<Activity>>& list) {
        std::string line;
        for (auto& a : list) line += std::to_string(a->Rounds) + "/" + System::FormatSingle(a->Speed) + " ";
        levels.push_back(line);
      },
      0, 1, 2, std::nullopt, {}, true);
  EXPECT_EQ(items.size(), 1u);  // one name: the rows stay with the first item
  // Empty cells take the value of the activity before: the second row keeps Rounds 1 and sets
  // Speed 2, and the third sets Rounds 3 and keeps Speed 2.
  EXPECT_EQ(levels, (std::vector<std::string>{"1/0.5 1/2 3/2 "}));
}

}  // namespace
}  // namespace Quarn::Serialization::Fon
