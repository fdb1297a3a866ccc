/*
 * Checks LogUtil by calling its writers on a device owned by the test and comparing the engine
 * log's entries by level, text and context id. The fixture makes that device current for the
 * length of one test, so the log, the logging switch and the line collector do not carry over
 * between tests. Lines() reads the log and empties it, so a comparison covers only what was
 * written since the previous read. The small types at the top are the kinds of object the facade
 * tells apart: with a name, without one, engine object or not. Markup, colours, stack traces and
 * byte counts write nothing and are checked by their return values.
 */
#include "core/log_util.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn {
namespace {

using Eng::LogType;

// Has a name but is no engine object, so its lines read "[Net] ..." and carry context 0.
struct NetService final : ILogMessager {
  std::optional<std::string> LogName() const override { return "Net"; }
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }
};
// The absent name forces the fallback to the type name, which is expected without its namespace:
// "[RoomService] ...".
struct RoomService final : ILogMessager {
  std::optional<std::string> LogName() const override { return std::nullopt; }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color::Red(); }
};
class ScoreView final : public Eng::Object {};
// An engine object that also logs under a name: its lines carry it as context.
class NetComponent final : public Eng::Object, public ILogMessager {
 public:
  std::optional<std::string> LogName() const override { return "Net"; }
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }
};
// Neither an engine object nor polymorphic, so AsEngineObject settles on a null context at compile
// time; a dynamic_cast from this type would not compile.
struct Plain {};
class ScoreBoard final : public Eng::Behaviour {};
class LessonSettings final : public Eng::DataAsset {};

class LogUtilTest : public ::testing::Test {
 protected:
  LogUtilTest() : _scope(_device) {}

  // One log entry reduced to what the tests compare. A context of 0 stands for a line written
  // without a context object.
  struct Line {
    LogType type;
    std::string message;
    int context;
    bool operator==(const Line&) const = default;
  };
  // Clears the log after copying it, so a second call returns only newer lines. Tests that call it
  // several times rely on this, and a missed call leaves old lines in the next comparison.
  std::vector<Line> Lines() {
    std::vector<Line> out;
    for (auto& e : _device.Log().Entries()) out.push_back({e.type, e.message, e.contextId});
    _device.Log().Clear();
    return out;
  }
  // Lets a failed comparison print the level, text and context id instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << Eng::LogTypeName(l.type) << " '" << l.message << "' ctx " << l.context;
  }

  // Must stay declared before _scope: members are built in this order and destroyed in reverse, so
  // the device exists for as long as the scope refers to it.
  Eng::Device _device;
  Eng::Device::Scope _scope;
};

TEST_F(LogUtilTest, PlainLinesAndTheirLevels) {
  ScoreView view;
  const int ctx = view.GetInstanceID();
  Plain plain;
  // Each row pairs one call with the single line it must produce. The lambdas that pass view or
  // plain capture by reference, so both must outlive the loop below.
  struct Case {
    std::function<void()> call;
    Line line;
  } cases[] = {
      {[] { LogUtil::Log("ready"); }, {LogType::Log, "[Log] ready", 0}},
      {[] { LogUtil::DebugLog("ready"); }, {LogType::Log, "[Log] ready", 0}},
      {[&] { LogUtil::DebugLog("ready", &view); }, {LogType::Log, "[Log] ready", ctx}},
      {[] { LogUtil::DebugLogFormat("{0}+{1:F2}", 1, 2.5f); }, {LogType::Log, "[Log] 1+2.50", 0}},
      {[] { LogUtil::LogPrefix("P ", "t"); }, {LogType::Log, "P t", 0}},
      {[&] { LogUtil::DebugLogPrefix("P ", "t", &view); }, {LogType::Log, "P t", ctx}},
      {[&] { LogUtil::DebugLogPrefix("P ", "t", &plain); }, {LogType::Log, "P t", 0}},
      {[&] { LogUtil::LogPrefix(&view, "P ", "t"); }, {LogType::Log, "P t", ctx}},
      {[] { LogUtil::LogWarning("slow"); }, {LogType::Warning, "[Log] slow", 0}},
      {[&] { LogUtil::LogWarning(&view, "hi"); }, {LogType::Warning, "[Log] hi", ctx}},
      {[&] { LogUtil::DebugLogWarning(&view, "hi"); }, {LogType::Warning, "[Log] hi", ctx}},
      {[&] { LogUtil::LogWarningPrefix("W ", "t", &view); }, {LogType::Warning, "W t", ctx}},
      {[] { LogUtil::DebugLogWarningFormat("{0}", "x"); }, {LogType::Warning, "[Log] x", 0}},
      {[] { LogUtil::DebugLogWarningFormatPrefix("W ", "{0}{0}", 7); }, {LogType::Warning, "W 77", 0}},
      {[] { LogUtil::LogError("bad"); }, {LogType::Error, "[Error] bad", 0}},
      {[&] { LogUtil::DebugLogError("bad", &view); }, {LogType::Error, "[Error] bad", ctx}},
      {[&] { LogUtil::LogErrorPrefix("E ", "t", &view); }, {LogType::Error, "E t", ctx}},
      {[] { LogUtil::DebugLogErrorPrefix("E ", "t"); }, {LogType::Error, "E t", 0}},
  };
  // Reading the log after each call ties a line to its row. Comparing with a one-element vector
  // also fails when a call writes nothing or writes twice.
  for (auto& c : cases) {
    c.call();
    EXPECT_EQ(Lines(), std::vector<Line>{c.line}) << c.line;
  }
  LogUtil::DebugEmpty();
  EXPECT_TRUE(Lines().empty());
}

TEST_F(LogUtilTest, LinesOfALogMessager) {
  NetService net;
  RoomService room;
  NetComponent component;
  const int ctx = component.GetInstanceID();
  // The parameter is a const ILogMessager*, which also fixes the overload: passing a NetComponent*
  // directly would be ambiguous, since it converts equally well to Eng::Object and to
  // ILogMessager.
  struct Case {
    std::function<void(const ILogMessager*)> call;
    LogType type;
    std::string named, unnamed;
  } cases[] = {
      {[](auto* m) { LogUtil::Log(m, "up"); }, LogType::Log, "[Net] up", "[RoomService] up"},
      {[](auto* m) { LogUtil::DebugLog(m, "up", Eng::Color::Red()); }, LogType::Log, "[Net] up",
       "[RoomService] up"},
      {[](auto* m) { LogUtil::LogError(m, "x"); }, LogType::Error, "[Net] x", "[RoomService] x"},
      {[](auto* m) { LogUtil::LogWarning(m, "y"); }, LogType::Warning, "Net y", "[RoomService] y"},
      {[](auto* m) { LogUtil::DebugLogError(m, "z"); }, LogType::Error, "Net z", "[RoomService] z"},
      {[](auto* m) { LogUtil::DebugLogWarning(m, "w"); }, LogType::Warning, "[Net] w",
       "[RoomService] w"},
  };
  for (auto& c : cases) {
    c.call(&net);
    c.call(&room);
    c.call(&component);
    // The lines come in call order: net, room, component. The third has the same text as the first
    // but the component's id, so a messager that is also an engine object becomes the context.
    // LogWarning and DebugLogError drop the brackets for a present name only ("Net y" against
    // "[RoomService] y").
    EXPECT_EQ(Lines(), (std::vector<Line>{{c.type, c.named, 0}, {c.type, c.unnamed, 0},
                                          {c.type, c.named, ctx}}));
  }
  // A typed null pointer picks the messager overload; a bare nullptr would fit the engine object
  // overload just as well.
  const ILogMessager* none = nullptr;
  EXPECT_THROW(LogUtil::Log(none, "x"), System::NullReferenceException);
  EXPECT_THROW(LogUtil::LogWarning(none, "x"), System::NullReferenceException);
}

TEST_F(LogUtilTest, TimeLinesUseTheRealTimeSinceStartUp) {
  NetService net;
  RoomService room;
  LogUtil::LogTime(&net, "tick");  // at 0 s "####.##" gives nothing
  // The clock moves only by stepped frames, so the times are exact: one frame of 0.25 s, then 49
  // more make 50 * 0.25 = 12.5 s, and a last frame of 1/3 s gives 12.8333 s.
  _device.Clock().SetFrameDelta(0.25);
  _device.StepFrame();
  LogUtil::LogTime(&room, "tick");
  _device.StepFrames(49);  // 12.5 s
  LogUtil::LogTime(&net, "tick");
  _device.Clock().SetFrameDelta(1.0 / 3.0);
  _device.StepFrame();  // 12.8333 s
  LogUtil::LogTimeAndPrefix("pre", "text");
  // "#" prints no digit for a leading or trailing zero, hence ".25" rather than "0.25" and "12.5"
  // rather than "12.50"; the third decimal of 12.8333 is rounded away.
  EXPECT_EQ(Lines(), (std::vector<Line>{{LogType::Log, "[] Net tick", 0},
                                        {LogType::Log, "[.25] RoomService tick", 0},
                                        {LogType::Log, "[12.5] Net tick", 0},
                                        {LogType::Log, "[12.83] pre text", 0}}));
}

TEST_F(LogUtilTest, LinesOfAnEngineObject) {
  ScoreView view;
  const int ctx = view.GetInstanceID();
  // The colour argument leaves no trace in the text: the expected line equals that of the call
  // without one.
  LogUtil::Log(&view, "hi", Eng::Color::Red());
  LogUtil::DebugLog(&view, "hi");
  LogUtil::LogWithTypePrefix(&view, "hi");
  LogUtil::LogError(&view, "no");
  LogUtil::DebugLogErrorWithTypePrefix(&view, "no", Eng::Color::Red());
  // This call and the next write nothing, so seven calls leave five lines.
  LogUtil::DebugLogError(&view, "silent");
  LogUtil::DebugLogErrorPrefix(&view, "P", "silent");
  EXPECT_EQ(Lines(), (std::vector<Line>{{LogType::Log, "[ScoreView] hi", ctx},
                                        {LogType::Log, "[ScoreView] hi", ctx},
                                        {LogType::Log, "[ScoreView] hi", ctx},
                                        {LogType::Error, "[ScoreView] no", ctx},
                                        {LogType::Error, "[ScoreView] no", ctx}}));
  const Eng::Object* none = nullptr;
  // The type name is needed for the prefix, so a null object throws instead of logging without a
  // context.
  EXPECT_THROW(LogUtil::Log(none, "x"), System::NullReferenceException);
  EXPECT_THROW(LogUtil::DebugLogPrefixBegin(none), System::NullReferenceException);
}

TEST_F(LogUtilTest, TheSwitchSilencesAllButTheListedWriters) {
  ScoreView view;
  NetService net;
  LogUtil::SetLoggingDisabled(true);
  LogUtil::Log("a");
  LogUtil::DebugLog(&view, "a");
  LogUtil::Log(&net, "a");
  LogUtil::LogWarning(&net, "a");
  LogUtil::LogTime(&net, "a");
  LogUtil::DebugLogError("a");
  LogUtil::DebugLogPrefix("p", "a");
  // This overload, with the check first, obeys the switch; the one taking the object first, used
  // further down, does not.
  LogUtil::Assert(false, "a");
  LogUtil::DebugLogFormat("{5}");  // the switch is looked at first: no format error
  LogUtil::DebugLog2("{0:!C(1,0,0)}", 1);
  EXPECT_TRUE(Lines().empty());
  // These write regardless.
  LogUtil::LogWarningPrefix("w ", "1");
  LogUtil::DebugLogWarningPrefix("w ", "2");
  LogUtil::DebugLogWarningFormat("{0}", 3);
  LogUtil::LogTimeAndPrefix("t", "4");
  LogUtil::Assert(&view, false, "5");
  // One line for each of the five calls above. Moving a writer from one group to the other changes
  // this count.
  EXPECT_EQ(Lines().size(), 5u);
  // The assertion formats render first, so a bad format still fails.
  EXPECT_THROW(LogUtil::LogFailedAssertFormat("p", "{1}", 0), System::FormatException);
  EXPECT_TRUE(Lines().empty());
  // The switch belongs to the device.
  {
    // While this inner scope lives the other device is current, and its switch is still off. After
    // the block the fixture's device is current again, so the reset below reaches the right
    // switch.
    Eng::Device other;
    Eng::Device::Scope scope(other);
    EXPECT_FALSE(LogUtil::LoggingDisabled());
  }
  LogUtil::SetLoggingDisabled(false);
  LogUtil::Log("b");
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(LogUtilTest, LineCollector) {
  ScoreView view;
  LogUtil::DebugLogPrefixBegin("Items: ");
  LogUtil::DebugLogEnd(", ", ".");  // no items: nothing
  EXPECT_TRUE(Lines().empty());
  LogUtil::DebugLogAdd(&view, "a");
  // The overload without an object collects nothing, which is why the batch below reads "a, b" and
  // not "a, ignored, b".
  LogUtil::DebugLogAdd("ignored");
  LogUtil::DebugLogAdd(&view, "b");
  LogUtil::DebugLogEnd(", ", ".");
  LogUtil::DebugLogAdd(&view, "c");  // the prefix stays for the next batch
  // The object given when ending the batch becomes the line's context. The separator does not
  // appear, as there is only one item.
  LogUtil::DebugLogEnd(&view, "|", "!");
  // Replaces the prefix with "[ScoreView]", without a trailing space, so the item follows
  // directly: "[ScoreView]d".
  LogUtil::DebugLogPrefixBegin(&view);
  LogUtil::DebugLogAdd(&view, "d");
  LogUtil::DebugLogEnd(" ", "");
  EXPECT_EQ(Lines(), (std::vector<Line>{{LogType::Log, "Items: a, b.", 0},
                                        {LogType::Log, "Items: c!", view.GetInstanceID()},
                                        {LogType::Log, "[ScoreView]d", 0}}));
  // Ending a batch clears it also while the switch is set.
  LogUtil::DebugLogAdd(&view, "e");
  LogUtil::SetLoggingDisabled(true);
  // "e" is dropped here rather than kept: the batch written after the switch is cleared holds "f"
  // alone, still under the "[ScoreView]" prefix.
  LogUtil::DebugLogEnd(",", "");
  LogUtil::SetLoggingDisabled(false);
  LogUtil::DebugLogAdd(&view, "f");
  LogUtil::DebugLogEnd(",", "");
  EXPECT_EQ(Lines(), (std::vector<Line>{{LogType::Log, "[ScoreView]f", 0}}));
}

TEST_F(LogUtilTest, Markup) {
  EXPECT_EQ(LogUtil::CreateLogPrefix(std::nullopt), "");
  EXPECT_EQ(LogUtil::CreateLogPrefix(std::string("P"), Colors::red), "P");
  EXPECT_EQ(LogUtil::CreateLogPrefix(std::string("P"), Eng::Color::Red()), "P");
  EXPECT_EQ(LogUtil::CreateLogPrefixBracketed(std::string("ServiceContainer"), Colors::lime),
            "[ServiceContainer] ");
  EXPECT_EQ(LogUtil::CreateLogPrefixBracketed(std::string("ServiceContainer"), Eng::Color()),
            "[ServiceContainer] ");
  EXPECT_EQ(LogUtil::Colored("a", Colors::darkblue), "<color=darkblue>a</color>");
  // Channels are truncated, not rounded: 0.5 * 255 = 127.5 becomes 127, which is 7F and not 80.
  EXPECT_EQ(LogUtil::Colored("a", Eng::Color(0.5f, 0.5f, 0.5f, 1.0f)), "<color=#7F7F7F>a</color>");
  EXPECT_EQ(LogUtil::ColoredRed("a"), "<color=#FF0000>a</color>");
  EXPECT_EQ(LogUtil::ColoredOrange("a"), "<color=#F24C19>a</color>");
  // The helpers in this list return the text unchanged by contract. Only Colored with a Colors
  // value or an Eng::Color adds a tag, and the red and orange shorthands do too.
  for (const std::string& same :
       {LogUtil::Bold("a"), LogUtil::Italics("a"), LogUtil::Sized("a", 12),
        LogUtil::BoldColored("a", Colors::red), LogUtil::BoldColored("a", Eng::Color::Red()),
        LogUtil::BoldColoredDebug("a", Colors::red), LogUtil::ColoredDebug("a", Colors::red),
        LogUtil::ColoredDebug("a", Eng::Color::Red()), LogUtil::Colored("a", "#FF0000"),
        LogUtil::Colored("a", Eng::Color32(255, 0, 0, 255))}) {
    EXPECT_EQ(same, "a");
  }
  NetService net;
  NetComponent component;
  ScoreView view;
  EXPECT_TRUE(LogUtil::ColorForEngineType(&net).Equals(Eng::Color::White()));
  // The cast picks the messager overload, which gives the blue to an engine object of whatever
  // kind. The engine object overload below is narrower: view is neither a component nor a data
  // asset and gets white.
  EXPECT_TRUE(LogUtil::ColorForEngineType(static_cast<const ILogMessager*>(&component))
                  .Equals({0.3f, 0.3f, 1.0f, 1.0f}));
  EXPECT_TRUE(LogUtil::ColorForEngineType(static_cast<const Eng::Object*>(nullptr))
                  .Equals(Eng::Color::White()));
  EXPECT_TRUE(LogUtil::ColorForEngineType(&view).Equals(Eng::Color::White()));
}

TEST_F(LogUtilTest, RichTextItems) {
  // Item 0 is tagged; item 1 has no format and renders by default; in item 2 "bold" changes
  // nothing and a lower-case "c" works as well, with 0.5 giving 7F; item 3 has no "!", so the
  // usual F1 turns 1.25 into 1.3; item 4 names an unknown markup and keeps its text.
  LogUtil::DebugLog2("{0:!C(1,0,0)} and {1} and {2:!bold;c(0,0.5,1)} {3:F1} {4:!x}", "red", 2,
                     "b", 1.25f, 7);
  EXPECT_EQ(Lines(), (std::vector<Line>{
                         {LogType::Log,
                          "[Log] <color=#FF0000>red</color> and 2 and <color=#007FFF>b</color> 1.3 7",
                          0}}));
  const auto& f = LogUtil::Formatter();
  EXPECT_EQ(f.GetFormat(typeid(System::ICustomFormatter)), &f);
  // Roles other than the custom formatter get null.
  EXPECT_EQ(f.GetFormat(typeid(int)), nullptr);
  System::FormatArg arg(std::string_view("t"));
  // Declining is shown by an empty optional, not by the plain text: the caller then renders the
  // item itself. The cases from the bare "!C(1,0)" on are accepted and return text.
  EXPECT_EQ(f.Format(std::string_view("!C(1,0,0)"), arg, nullptr), std::nullopt);  // another provider
  EXPECT_EQ(f.Format(std::nullopt, arg, &f), std::nullopt);
  EXPECT_EQ(f.Format(std::string_view(""), arg, &f), std::nullopt);
  EXPECT_EQ(f.Format(std::string_view("C(1,0,0)"), arg, &f), std::nullopt);  // no "!"
  // Parsing is lenient: repeated "!", "C" and brackets are tolerated, and the unreadable part "x"
  // counts as 0, so this is again (1,0,0).
  EXPECT_EQ(f.Format(std::string_view("!!CC((1,x,0)))"), arg, &f), "<color=#FF0000>t</color>");
  EXPECT_EQ(f.Format(std::string_view("!C(1,0)"), arg, &f), "t");  // two parts: ignored
  // Empty segments and unknown names are skipped, which leaves the argument's text as it was.
  EXPECT_EQ(f.Format(std::string_view("!;;other"), arg, &f), "t");
}

TEST_F(LogUtilTest, Assertions) {
  ScoreView view;
  LogUtil::Assert(false, "x");
  LogUtil::Assert(true, "never");
  LogUtil::Assert(false, "y", &view);
  LogUtil::Assert(&view, false, "z");
  // The absent prefix selects "[Assert Fail] "; the next call replaces it with its own.
  LogUtil::LogFailedAssertFormat(&view, std::nullopt, "n={0}", 3);
  LogUtil::LogFailedAssertFormat(std::string("P: "), "n={0}", 4);
  // From here to LogFailedValueAssert the calls do nothing, even with failing checks or a null
  // value, so no line of theirs is expected below.
  LogUtil::AssertFormat(false, "{0}", 1);
  LogUtil::AssertFormat(&view, false, "{0} {1} {2} {3}", 1, 2, 3, 4);
  LogUtil::AssertNotNull(nullptr, "name", "prefix");
  LogUtil::AssertValue(false, 3, "name", "prefix");
  LogUtil::AssertValueCheck(3, 4, "name", "prefix");
  LogUtil::LogFailedValueAssert(&view, "prefix", "name", 5);
  // Needs its static type: the message takes "ScoreView" from the pointer type, with const
  // removed, as there is no object to ask.
  const ScoreView* missing = nullptr;
  LogUtil::AssertComponentField(&view, missing, "view");
  LogUtil::AssertComponentField(&view, &view, "present");
  const int ctx = view.GetInstanceID();
  // The double space in the last line is intended: the prefix ends with one and " Component"
  // starts with another.
  EXPECT_EQ(Lines(), (std::vector<Line>{
                         {LogType::Error, "[Assert Fail] x", 0},
                         {LogType::Error, "[Assert Fail] y", ctx},
                         {LogType::Error, "[Assert Fail] z", ctx},
                         {LogType::Error, "[Assert Fail] n=3", ctx},
                         {LogType::Error, "P: n=4", 0},
                         {LogType::Error, "[Assert Fail]  Component ScoreView for field :view is null!", ctx},
                     }));
}

TEST_F(LogUtilTest, ComponentsAndDataAssets) {
  auto board = Eng::SceneObject::Create("Board")->AddComponent<ScoreBoard>();
  auto settings = Eng::DataAsset::CreateInstance<LessonSettings>();
  const int ctx = board->GetInstanceID();
  LogUtil::Log(board.Get(), "hi", Eng::Color::Red());
  LogUtil::LogWarning(board.Get(), "hi");
  EXPECT_EQ(Lines(), (std::vector<Line>{{LogType::Log, "[ScoreBoard] hi", ctx},
                                        {LogType::Warning, "[Log] hi", ctx}}));

  // The same overload tells three kinds apart: a component, a data asset, and other engine objects
  // such as the scene object, which get white.
  EXPECT_TRUE(LogUtil::ColorForEngineType(board.Get()).Equals({0.4f, 0.6f, 1.0f, 1.0f}));
  EXPECT_TRUE(LogUtil::ColorForEngineType(settings.Get()).Equals({0.3f, 0.3f, 1.0f, 1.0f}));
  const Eng::Object* sceneObject = board->GetSceneObject().Get();
  EXPECT_TRUE(LogUtil::ColorForEngineType(sceneObject).Equals(Eng::Color::White()));

  // A component field whose object is gone counts as missing; one marked for
  // destruction is still there until the sweep.
  Eng::Handle<ScoreBoard> field = board;
  Eng::Object::Destroy(board.Get());
  // Both forms of reference are tried before the sweep: the handle is tested by its conversion to
  // bool, the raw pointer by IsAlive where the type has it.
  LogUtil::AssertComponentField(settings.Get(), field, "board");
  LogUtil::AssertComponentField(settings.Get(), field.Get(), "board");
  EXPECT_TRUE(Lines().empty());
  // The frame step carries out the pending destruction; from then on the handle tests false and
  // the assertion writes its line.
  _device.StepFrame();
  LogUtil::AssertComponentField(settings.Get(), field, "board");
  // A handle that was never assigned is reported like one whose object is gone, and the type name
  // still comes from the handle's element type.
  Eng::Handle<ScoreBoard> never;
  LogUtil::AssertComponentField(settings.Get(), never, "other");
  const std::string line = "[Assert Fail]  Component ScoreBoard for field :";
  EXPECT_EQ(Lines(), (std::vector<Line>{{LogType::Error, line + "board is null!", settings->GetInstanceID()},
                                        {LogType::Error, line + "other is null!", settings->GetInstanceID()}}));
}

// Builds an exception with a fixed trace, so the expected texts do not depend on a real call
// stack.
System::Exception WithTrace(const std::string& message, const std::string& trace,
                            std::exception_ptr inner = nullptr) {
  System::Exception e(message, std::move(inner));
  e.SetStackTrace(trace);
  return e;
}

TEST_F(LogUtilTest, StackTraceChains) {
  // Built from the inside out, because an outer exception takes a pointer to its finished inner
  // one: A holds B, and B holds C.
  auto c = std::make_exception_ptr(WithTrace("C", "at C;"));
  auto b = std::make_exception_ptr(WithTrace("B", "at B;", c));
  auto a = WithTrace("A", "at A;", b);
  // count limits the inner exceptions, not the total: 0 gives A's own trace, 1 adds B's in front,
  // 2 adds C's before that. 50 exceeds the depth and just stops at the end of the chain. In the
  // message form only A's message appears; B and C contribute their traces alone.
  struct Case {
    int count;
    const char* trace;
    const char* message;
  } cases[] = {{0, "at A;", "A\nat A;"},
               {1, "at B;at A;", "at B;A\nat A;"},
               {2, "at C;at B;at A;", "at C;at B;A\nat A;"},
               {50, "at C;at B;at A;", "at C;at B;A\nat A;"}};
  for (auto& k : cases) {
    EXPECT_EQ(LogUtil::ToFullStackTrace(a, k.count), k.trace) << k.count;
    EXPECT_EQ(LogUtil::ToFullErrorMessage(a, k.count), k.message) << k.count;
  }
  // An exception without a trace gives an empty text, not an error.
  EXPECT_EQ(LogUtil::ToFullStackTrace(System::InvalidOperationException("plain"), 50), "");
  EXPECT_EQ(LogUtil::ToFullStackTrace(std::make_exception_ptr(a), 1), "at B;at A;");
  // A null pointer is rejected even though an exception without a trace is accepted.
  EXPECT_THROW(LogUtil::ToFullStackTrace(std::exception_ptr(), 50), System::ArgumentException);
  EXPECT_THROW(LogUtil::ToFullErrorMessage(std::exception_ptr(), 50), System::ArgumentException);
  EXPECT_EQ(LogUtil::FormatBytes(0), "0 B");
  // 1 << 20 is 1024 * 1024 bytes, so units step by 1024, and a whole number is shown without
  // decimals.
  EXPECT_EQ(LogUtil::FormatBytes(1 << 20), "1 MB");
}

}  // namespace
}  // namespace Quarn
