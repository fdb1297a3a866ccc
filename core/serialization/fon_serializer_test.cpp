/*
 * Tests the Fon reading path in three layers: the tokenizer alone, the property reader driven by a
 * recording callback, and the whole serializer building registered types. The fixtures build on
 * this order: FonSerializerTest derives from PropertyReaderTest, which supplies the device scope
 * and the type registration. The reader tests compare a trace of callback calls, so they pin the
 * order of effects as well as the values. Many expected strings hold start and length positions in
 * the input, so changing an input text by one character means recounting them.
 */
#include "core/serialization/fon_serializer.h"

#include <gtest/gtest.h>

#include "core/serialization/parser.h"
#include "core/serialization/serialization_test_types.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/string_util.h"

namespace Quarn::Serialization {
namespace {

using namespace Testing;
using Parsing::Token;

// ---- the tokenizer ----

std::string Describe(const std::vector<Token>& tokens, std::string_view text) {
  // Writes each token as its content, then @start:length. A group shows its nested tokens in
  // braces, and its length includes both brackets: in "a(b[c])" the round group is @1:6 and the
  // square one @3:3. A group without a nested list prints "-", which keeps "()" apart from "( )",
  // whose list exists but is empty.
  std::string out;
  for (auto& t : tokens) {
    if (!out.empty()) out += " ";
    if (t.IsPlain()) {
      out += "'" + t.GetText(text) + "'";
    } else if (t.Special == u'(' || t.Special == u'[') {
      out += std::string(1, static_cast<char>(t.Special)) + "{";
      out += t.Tokens ? Describe(*t.Tokens, text) : std::string("-");
      out += "}";
    } else {
      out += std::string(1, static_cast<char>(t.Special));
    }
    out += "@" + std::to_string(t.Start) + ":" + std::to_string(t.Length);
  }
  return out;
}

class ParserTest : public ::testing::Test {
 protected:
  std::string Tokens(std::string_view text) {
    auto result = Parsing::Parser::Instance().Parse(text, {u','}, {{u'(', u')'}, {u'[', u']'}});
    // Describe has to finish before Dispose, which empties the token list.
    std::string out = Describe(result->Tokens, text);
    result->Dispose();
    return out;
  }
  // The scope is built from the device, so it is declared after it; members are destroyed in
  // reverse order, which ends the scope first.
  Eng::Device device;
  Eng::Device::Scope scope{device};
};

// Besides nesting, the cases fix how blanks count: a text of blanks alone gives no token, while "
// x " keeps its spaces inside the token. Separators are tokens of their own, so "a,,b" gives two
// commas with nothing between them.
TEST_F(ParserTest, Tokens) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"a(b[c]), d", "'a'@0:1 ({'b'@2:1 [{'c'@4:1}@3:3}@1:6 ,@7:1 ' d'@8:2"},
      {"a(b", "'a'@0:1 '(b'@1:2"},  // an unmatched bracket is plain text
      {"a)b", "'a)b'@0:3"},
      {"   ", ""},
      {" x ", "' x '@0:3"},
      {"()", "({-}@0:2"},
      {"( )", "({}@0:3"},
      {"f((x), y)", "'f'@0:1 ({({'x'@3:1}@2:3 ,@5:1 ' y'@6:2}@1:8"},
      {"a,,b", "'a'@0:1 ,@1:1 ,@2:1 'b'@3:1"},
      {"(a]", "'(a]'@0:3"},  // brackets of another pair do not close
      {"é(ü)", "'é'@0:1 ({'ü'@2:1}@1:3"},  // positions count UTF-16 units
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tokens(c.text), c.tokens);
  }
}

// The order of the checks matters: the pool count is read while a result is in use, after its
// return, and again once the next Parse has taken it out.
TEST_F(ParserTest, ResultsArePooled) {
  auto& parser = Parsing::Parser::Instance();
  EXPECT_EQ(&parser, &Parsing::Parser::Instance());
  auto first = parser.Parse("a,b", {u','}, {});
  // Three tokens, since the comma counts as one beside "a" and "b".
  EXPECT_EQ(first->Tokens.size(), 3u);
  EXPECT_EQ(parser.PooledCount(), 0u);
  first->Dispose();
  first->Dispose();  // a second dispose does not pool it twice
  EXPECT_TRUE(first->Tokens.empty());
  EXPECT_EQ(parser.PooledCount(), 1u);
  auto second = parser.Parse("x", {}, {});
  // The same address shows that the disposed result was reused and no new one was made.
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(parser.PooledCount(), 0u);
  second->Dispose();
}

// ---- the property reader, through a recording callback ----

struct Node : NamedSerializableBase {
  SYSTEM_CLASS(Node, "Tests.Fon.Node", NamedSerializableBase)
  static void Describe(auto& t) { t.Field("Name", &Node::Name).Field("Size", &Node::Size); }
  // Recorder::Construct stores the requested type name here, so a trace can tell one node from
  // another.
  std::string Name;
  std::int32_t Size = 0;
};

struct Box : NamedSerializableBase, Fon::IFonContainer {
  SYSTEM_CLASS(Box, "Tests.Fon.Box", NamedSerializableBase, Fon::IFonContainer)
  std::vector<std::shared_ptr<Activity>> Content;
  // Appends to what the box already holds. Content that is neither an Activity nor a list of
  // objects leaves the box unchanged and sets WrongValue on the serializer, which the lexer
  // callback then returns.
  void SetContent(const std::any& content, Fon::FonSerializer& serializer) override {
    if (auto items = serializer.TryGetValidArrayContents<Activity>(content))
      Content.insert(Content.end(), items->begin(), items->end());
  }
};

void RegisterFonTestTypes() {
  // The static initializer runs once per process, although the fixture constructor calls this for
  // each test.
  static const bool registered = [] {
    RegisterSerializationTestTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Fon");
    module.Types<Node, Box>();
    return true;
  }();
  (void)registered;
}

// Stands in for the real lexer callback: it logs each call as one line of trace and collects
// errors apart in messages. It makes plain nodes and doesn't store parameter values in them, so
// the reader can be tested without member tables. Both lists grow until a test clears them, also
// across several reads.
class Recorder : public PropertyReader::ILexerCallback {
 public:
  std::vector<std::string> trace;
  std::vector<std::string> messages;
  // The fixture sets this before each read, because an error needs the source text to turn its
  // positions into a message.
  std::string text;
  // The result of both parameter setters. Setting WrongValue makes each parameter fail, which
  // shows where the reader places its errors; SetContents does not use it.
  PropertyReader::ErrorCode answer = PropertyReader::ErrorCode::None;

  static std::string NameOf(const PropertyReader::ObjectRef& object) {
    auto* node = dynamic_cast<Node*>(object.get());
    return node ? node->Name : std::string("<none>");
  }
  // The shape of the text tells the value's type: plain for a string, [a|b] for a list of strings,
  // {B;C;} for a list of objects and "obj B" for a single object.
  static std::string ValueOf(const std::any& value) {
    if (auto* t = std::any_cast<std::string>(&value)) return *t;
    if (auto* list = std::any_cast<std::vector<std::string>>(&value))
      return "[" + System::Join("|", *list) + "]";
    if (auto* objects = std::any_cast<std::vector<System::ObjectPtr>>(&value)) {
      std::string out = "{";
      for (auto& o : *objects) out += NameOf(o.As<INamedSerializable>()) + ";";
      return out + "}";
    }
    if (std::any_cast<System::ObjectPtr>(&value))
      return "obj " + NameOf(PropertyReader::AsNamed(value));
    return "?";
  }

  PropertyReader::ObjectRef Construct(std::string_view name,
                                      const System::TypeInfo*& type) override {
    // Logged before the name is checked, so failed creations show in the trace as well.
    trace.push_back("new " + std::string(name));
    // Two ways to fail: "Bad" leaves the type unset, as for an unknown name, while "Stuck" sets
    // the type but gives no object. The reader words its message by that difference.
    if (name == "Bad") return nullptr;
    if (name == "Stuck") {
      type = &System::TypeOf<Node>();
      return nullptr;
    }
    auto node = std::make_shared<Node>();
    node->Name = std::string(name);
    type = &System::TypeOf<Node>();
    return node;
  }
  PropertyReader::ErrorCode SetIndexedProperty(const PropertyReader::ObjectRef& container,
                                               std::int32_t index, const std::any& value) override {
    trace.push_back(NameOf(container) + "[" + std::to_string(index) + "]=" + ValueOf(value));
    return answer;
  }
  PropertyReader::ErrorCode SetNamedProperty(const PropertyReader::ObjectRef& container,
                                             std::string_view name, const std::any& value) override {
    trace.push_back(NameOf(container) + "." + std::string(name) + "=" + ValueOf(value));
    return answer;
  }
  PropertyReader::ErrorCode SetContents(const PropertyReader::ObjectRef& container,
                                        const std::any& content) override {
    trace.push_back(NameOf(container) + " holds " + ValueOf(content));
    return PropertyReader::ErrorCode::None;
  }
  void OnError(const std::shared_ptr<PropertyReader::ReaderError>& error) override {
    // Errors that have no message text are logged as their kind and positions in angle brackets,
    // so they can still be compared exactly.
    messages.push_back(error->ToMessage(text).value_or("<" + Kind(*error) + ">"));
  }
  static std::string Kind(const PropertyReader::ReaderError& e) {
    if (auto* x = dynamic_cast<const PropertyReader::SetParameterError*>(&e))
      return "SetParameterError " + std::to_string(x->ValueStartIndex) + ":" +
             std::to_string(x->ValueLength);
    if (auto* x = dynamic_cast<const PropertyReader::WrongOrderParameterError*>(&e))
      return "WrongOrderParameterError " + std::to_string(x->StartIndex) + ":" +
             std::to_string(x->Length);
    if (auto* x = dynamic_cast<const PropertyReader::EnterAndExitError*>(&e))
      return "EnterAndExitError " + std::to_string(x->EnterStartIndex) + " " +
             std::to_string(x->ExitStartIndex);
    return "?";
  }
};

class PropertyReaderTest : public ::testing::Test {
 protected:
  // Registration comes before any test body, since the serializer tests create Activity, Box and
  // others by name.
  PropertyReaderTest() { RegisterFonTestTypes(); }

  // Returns the name of the object that Read hands back, which for a chain is not always the one
  // written first.
  std::string ReadFirst(const std::string& text) {
    recorder.text = text;
    auto tokens = Tokenize(text);
    auto result = PropertyReader::Read(recorder, Fon::FonSerializer::Syntax(), text, tokens);
    return Recorder::NameOf(result);
  }
  std::vector<std::string> ReadAll(const std::string& text) {
    recorder.text = text;
    auto tokens = Tokenize(text);
    std::vector<std::string> names;
    for (auto& o : PropertyReader::ReadMany(recorder, Fon::FonSerializer::Syntax(), text, tokens,
                                            1000, 0))
      names.push_back(Recorder::NameOf(o));
    return names;
  }
  std::vector<Token> Tokenize(const std::string& text) {
    auto& syntax = Fon::FonSerializer::Syntax();
    auto result = Parsing::Parser::Instance().Parse(text, syntax.SpecialSymbols, syntax.Brackets);
    // Copies the list before Dispose clears the pooled one, so the tokens outlive the result they
    // came from.
    auto tokens = result->Tokens;
    result->Dispose();
    return tokens;
  }

  Eng::Device device;
  Eng::Device::Scope scope{device};
  Recorder recorder;
};

TEST_F(PropertyReaderTest, EnterChainPutsEachObjectIntoTheOneBefore) {
  // B gets its parameters before it is put into A, and the result is the outer object, A. Array
  // elements keep the blanks around them, hence "[P| Q]".
  EXPECT_EQ(ReadFirst("A(3, Name = X) > B(Rate = 2.5, Kinds = [P, Q])"), "A");
  EXPECT_EQ(recorder.trace,
            (std::vector<std::string>{"new A", "A[1]=3", "A.Name=X", "new B", "B.Rate=2.5",
                                      "B.Kinds=[P| Q]", "A holds obj B"}));
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PropertyReaderTest, ExitChainPutsTheFirstObjectIntoTheSecond) {
  // With '<' the later object is the outer one, so B is returned, and it receives A after its own
  // parameters are set.
  EXPECT_EQ(ReadFirst("A(1) < B(2)"), "B");
  EXPECT_EQ(recorder.trace,
            (std::vector<std::string>{"new A", "A[0]=1", "new B", "B[1]=2", "B holds obj A"}));
}

TEST_F(PropertyReaderTest, MixedMarksStopTheChain) {
  EXPECT_EQ(ReadFirst("A(1) > B(2) < C(3)"), "B");
  // The positions are those of the two marks: '>' at 5 and '<' at 12. C is never constructed, so
  // the last trace entry is still A taking B.
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"<EnterAndExitError 5 12>"}));
  EXPECT_EQ(recorder.trace.back(), "A holds obj B");
}

TEST_F(PropertyReaderTest, ParameterErrors) {
  // " 5" starts at 11, just after the comma, and its length of 2 includes the blank. The read of
  // the parameters stops there, so 6 gives no second error.
  ReadFirst("A(Name = X, 5, 6)");
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"<WrongOrderParameterError 11:2>"}));
  EXPECT_EQ(recorder.trace, (std::vector<std::string>{"new A", "A.Name=X"}));

  recorder.messages.clear();
  // The message quotes the source untrimmed, so the blank after Name stands before " = "; a value
  // of blanks alone shows as nothing.
  ReadFirst("A(Size, Name = )");
  EXPECT_EQ(recorder.messages,
            (std::vector<std::string>{"Error setting named parameter Node. Name  = !"}));

  recorder.messages.clear();
  recorder.answer = PropertyReader::ErrorCode::WrongValue;
  // With each setter failing, errors come in the order of the calls: the values inside B and C at
  // 28 and 33 are reported before Items, because the array's objects are built before the array is
  // set. The empty group of C is reported as a whole, with length 2.
  ReadFirst("A(7, Size = abc, Items = [B(1), C()])");
  EXPECT_EQ(recorder.messages,
            (std::vector<std::string>{"<SetParameterError 2:1>",
                                      "Error setting named parameter Node. Size  =  abc!",
                                      "<SetParameterError 28:1>", "<SetParameterError 33:2>",
                                      "Error setting named parameter Node. Items  = [B(1), C()]!"}));
}

TEST_F(PropertyReaderTest, TypeCreationErrors) {
  // The blanks around the name are gone by the time Construct compares it with "Bad".
  EXPECT_EQ(ReadFirst(" Bad (1)"), "<none>");
  EXPECT_EQ(ReadFirst("Stuck"), "<none>");
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Can not find type Bad",
                                                         "Can not create type Tests.Fon.Node"}));
}

TEST_F(PropertyReaderTest, Arrays) {
  // Items lists B and C but not D, because "C > D" is one element whose D already sits inside C.
  // The last array, [z], starts at 51 and spans 3 characters, which is where the order error
  // points.
  ReadFirst("A([x, y], Items = [B(1), C > D], Last = [ p , q ], [z])");
  EXPECT_EQ(recorder.trace,
            (std::vector<std::string>{"new A", "A[0]=[x| y]", "new B", "B[0]=1", "new C",
                                      "C[1]=>", "new D", "C holds obj D", "A.Items={B;C;}",
                                      "A.Last=[ p | q ]"}));
  // A positional value after a named one stops the parameters.
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"<WrongOrderParameterError 51:3>"}));
  // An array with nothing between its brackets ends the read.
  EXPECT_THROW(ReadFirst("A([])"), System::NullReferenceException);
}

TEST_F(PropertyReaderTest, ManyChains) {
  // An unknown type costs its own chain only: Bad leaves no entry in the result and E is still
  // read. D is missing from the names because it is the content of C.
  EXPECT_EQ(ReadAll("A, B(1); C > D, Bad, E"),
            (std::vector<std::string>{"A", "B", "C", "E"}));
  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Can not find type Bad"}));
}

// ---- the Fon serializer ----

class FonSerializerTest : public PropertyReaderTest {
 protected:
  // Created anew for each test with no subscribers, so a test that adds no OnError handler sees
  // reading errors end the read.
  Fon::FonSerializer fon{std::make_shared<DefaultNamedTypeCreator>()};
};

TEST_F(FonSerializerTest, ReadsObjectsThroughTheMemberTables) {
  std::vector<std::string> errors;
  // Having a subscriber is what lets the read go on past Missing and the second Rounds.
  fon.OnError += [&](Fon::FonSerializer& s, const PropertyReader::ReaderError& e) {
    errors.push_back(e.ToMessage(s.Text()).value_or("?"));
  };
  int loaded = 0;
  fon.ObjectLoaded += [&](Fon::FonSerializer&, const System::ObjectPtr&) { ++loaded; };
  // The second Rounds fails to parse "x" and leaves the 3 set by the first one, so a rejected
  // value does not reset a field.
  auto activity = fon.ReadObject<Activity>(
      "Activity(Rounds = 3, Speed = 2.5e2, Tags = [a, b], Missing = 1, Rounds = x)");
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->Rounds, 3);
  EXPECT_EQ(activity->Speed, 250.0f);
  EXPECT_EQ(activity->Tags, (std::vector<std::string>{"a", " b"}));
  EXPECT_EQ(errors,
            (std::vector<std::string>{"Error setting named parameter Activity. Missing  =  1!",
                                      "Error setting named parameter Activity. Rounds  =  x!"}));
  // One object was constructed; the entries of Tags are plain text and raise no event.
  EXPECT_EQ(loaded, 1);

  // The nested Activity arrives as an object, not a text, so it takes the SetCurrentObjectValue
  // branch of the lexer callback.
  auto holder = fon.ReadObject<Holder>("Holder(Child = Activity(Rounds = 4))");
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->Child, nullptr);
  EXPECT_EQ(holder->Child->Rounds, 4);

  // Content in brackets reaches Box::SetContent as a list of objects, while the single Activity
  // further down arrives as one object; TryGetValidArrayContents turns both into a vector.
  auto box = fon.ReadObject<Box>("Box > [Activity(Rounds = 1), Activity(Rounds = 2)]");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Content.size(), 2u);
  EXPECT_EQ(box->Content[1]->Rounds, 2);
  box = fon.ReadObject<Box>("Box > Activity(Rounds = 5)");
  ASSERT_EQ(box->Content.size(), 1u);
  EXPECT_EQ(box->Content[0]->Rounds, 5);
}

// A ';' right before a group among the parameters reads nothing; the read
// passes over it (it used to stay on that token for ever).
TEST_F(FonSerializerTest, AnInstructionSplitterBeforeAGroupInTheParametersEnds) {
  std::vector<std::int32_t> errorStarts;
  fon.OnError += [&](Fon::FonSerializer&, const PropertyReader::ReaderError& e) {
    // An error of another kind is stored as -1, so it would fail the comparison and not pass
    // unseen.
    auto* error = dynamic_cast<const PropertyReader::SetParameterError*>(&e);
    errorStarts.push_back(error ? error->ValueStartIndex : -1);
  };
  // "Activity" takes positions 0 to 7 and the bracket 8, so the ';' is at 9. Rounds after it must
  // still be set.
  auto activity = fon.ReadObject<Activity>("Activity(;(1), Rounds = 2)");
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->Rounds, 2);
  // The ";" sets no parameter: one error, at its place.
  EXPECT_EQ(errorStarts, (std::vector<std::int32_t>{9}));
  // The same pattern nested and without a type name: the read has to come to an end and give no
  // object.
  EXPECT_EQ(fon.ReadObject<Activity>(";(;(;(x)))"), nullptr);
}

TEST_F(FonSerializerTest, ReadObjectFailsSilently) {
  // An absent text returns before anything is tokenized.
  EXPECT_EQ(fon.ReadObject<Activity>(std::nullopt), nullptr);
  // No OnError subscriber: a reading error ends the read.
  EXPECT_EQ(fon.ReadObject<Activity>("Activity(Missing = 1)"), nullptr);
  // A reader that raises.
  EXPECT_EQ(fon.ReadObject<Sample>("Sample(Flag = maybe)"), nullptr);
  // A result of another type.
  EXPECT_EQ(fon.ReadObject<Level>("Activity"), nullptr);
  std::vector<std::string> errors;
  fon.OnError += [&](Fon::FonSerializer& s, const PropertyReader::ReaderError& e) {
    errors.push_back(e.ToMessage(s.Text()).value_or("?"));
  };
  int loaded = 0;
  // Adds 10 for an empty object and 1 for a real one, so the total of 10 below means one event,
  // raised without an object.
  fon.ObjectLoaded += [&](Fon::FonSerializer&, const System::ObjectPtr& o) { loaded += o ? 1 : 10; };
  EXPECT_EQ(fon.ReadObject<Activity>("Nothing(1)"), nullptr);
  EXPECT_EQ(errors, (std::vector<std::string>{"Can not find type Nothing"}));
  EXPECT_EQ(loaded, 10);
  // The reads run one after another and reuse a single result, so the pool holds one, also after
  // reads that ended in an exception.
  EXPECT_EQ(Parsing::Parser::Instance().PooledCount(), 1u);  // every result went back
}

TEST_F(FonSerializerTest, ReadObjects) {
  // Both ';' and ',' separate chains, and a type name without a parameter group is a complete
  // object.
  auto all = fon.ReadObjects<Activity>("Activity(Rounds = 1); Activity(Rounds = 2), Activity");
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[1]->Rounds, 2);
  // An empty text gives none just as an absent one does, and not an empty vector.
  EXPECT_EQ(fon.ReadObjects<Activity>(""), std::nullopt);

  std::vector<std::string> reports;
  fon.OnException += [&](Fon::FonSerializer&, std::exception_ptr e, const std::string& message) {
    EXPECT_NE(e, nullptr);
    reports.push_back(message);
  };
  EXPECT_EQ(fon.ReadObjects<Sample>("Sample(Flag = maybe)"), std::nullopt);
  // One chain that gives no Activity fails the whole call; the Activity already read before it is
  // dropped too.
  EXPECT_EQ(fon.ReadObjects<Activity>("Activity, Level"), std::nullopt);
  // Each message carries the full text of its own read. Nothing follows "Error: " because the
  // stack trace text is empty here.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "Exception reading text! Text: Sample(Flag = maybe) Error: ",
                         "Exception reading text! Text: Activity, Level Error: "}));
}

TEST_F(FonSerializerTest, LexerCallbackHooks) {
  Fon::FonSerializer::DefaultLexerCallback callback(fon);
  std::vector<std::string> offered;
  // Returns whether the field was handled and the code to report. Only Speed is claimed, so Rounds
  // goes on to the container's SetParameter.
  callback.SetContentsCallback = std::make_shared<NamedSerializerReadCallback>(
      [&](NamedSerializer&, INamedSerializable&, std::string_view name,
          const std::optional<std::string>& value) -> std::pair<bool, PropertyReader::ErrorCode> {
        offered.push_back(std::string(name) + "=" + value.value_or("<none>"));
        return {name == "Speed", PropertyReader::ErrorCode::None};
      });
  auto all = fon.ReadObjects<Activity>("Activity(Rounds = 2, Speed = 9)", &callback);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ((*all)[0]->Rounds, 2);
  EXPECT_EQ((*all)[0]->Speed, 0.0f);  // taken over by the callback
  // Both fields are offered, the unclaimed one too, and names and values arrive without the blanks
  // around '='.
  EXPECT_EQ(offered, (std::vector<std::string>{"Rounds=2", "Speed=9"}));
  // A null container is accepted because positional values are ignored before the container is
  // looked at.
  EXPECT_EQ(callback.SetIndexedProperty(nullptr, 0, std::any()), PropertyReader::ErrorCode::None);
  // A plain string is neither an Activity nor a list of objects, so the result is none and Error
  // is set, which the next line reads.
  EXPECT_EQ(fon.TryGetValidArrayContents<Activity>(std::any(std::string("x"))), std::nullopt);
  EXPECT_EQ(fon.Error, NamedSerializer::ErrorCode::WrongValue);
}

}  // namespace
}  // namespace Quarn::Serialization
