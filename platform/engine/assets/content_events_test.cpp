// Engine events wired in templates: the content form of an event field's
// configured listeners, what clones keep, and the errors.
#include <gtest/gtest.h>

#include "platform/engine/assets/content.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/type_registry.h"

namespace ContentEventTests {

// Parses JSON templates whose event fields list listeners, clones them, invokes the events and
// checks which component each listener reaches and with what argument. Ringer holds the events,
// and Bell's methods are the targets, each adding a line to the shared trace. Tests call Take to
// empty that trace just before invoking, so the next Take holds only the lines the event caused.
// The types must be registered before a template is parsed, since templates refer to them by name.
// The last test parses malformed listeners and compares the whole error message.
enum class Tone { Low = 0, High = 1 };

// Rings its events when told to.
class Ringer : public Eng::Behaviour {
  SYSTEM_CLASS(Ringer, "ContentEventTests.Ringer", Eng::Behaviour)
  static void Describe(auto& t) {
    // These names are the keys in a template's "fields", the names FindMember looks up and part of
    // the expected error texts, so renaming one means changing all three.
    t.Field("onTap", &Ringer::onTap).Field("onRing", &Ringer::onRing).Field("_label", &Ringer::_label);
  }

 public:
  Eng::EngineEvent<> onTap;
  // The int is what a listener without a fixed "argument" receives: Invoke(3) gives "Ring x3",
  // while a listener with argument 7 still gives "Ring x7".
  Eng::EngineEvent<int> onRing;
  std::string _label;
};

// Writes each call to the trace.
class Bell : public Eng::Behaviour {
  SYSTEM_CLASS(Bell, "ContentEventTests.Bell", Eng::Behaviour)
  static void Describe(auto& t) {
    // A listener's "method" string is matched against these names. The parameter types differ so
    // that number, text, bool, enum and object reference arguments each get converted from JSON.
    t.Method("Ring", &Bell::Ring)
        .Method("RingTimes", &Bell::RingTimes)
        .Method("Say", &Bell::Say)
        .Method("Loud", &Bell::Loud)
        .Method("Pitch", &Bell::Pitch)
        .Method("Show", &Bell::Show)
        .Method("Pair", &Bell::Pair);
  }

 public:
  void Ring() { Add("Ring"); }
  void RingTimes(int times) { Add("Ring x" + std::to_string(times)); }
  void Say(std::string text) { Add("Say " + text); }
  void Loud(bool on) { Add(on ? "Loud on" : "Loud off"); }
  void Pitch(Tone tone) { Add(tone == Tone::High ? "Pitch High" : "Pitch Low"); }
  // The handle is tested before Name() is read, so an empty reference writes "none" instead of
  // being dereferenced.
  void Show(Eng::Handle<Eng::SceneObject> object) { Add("Show " + (object ? object->Name() : "none")); }
  // Two parameters are more than either event passes, which gives the argument count error its
  // case: onRing passes 1, Pair takes 2.
  void Pair(int a, int b) { Add("Pair " + std::to_string(a) + "," + std::to_string(b)); }

 private:
  void Add(const std::string& line) {
    // The owner's name is read at call time, so a renamed clone shows up under its new name. The
    // suffix makes a comparison fail if a listener still points at the template's Bell instead of
    // the clone's.
    Eng::Testing::CurrentTrace().Add(Owner()->Name() + "." + line +
                                     (Owner()->IsTemplate() ? " (template)" : ""));
  }
};

SYSTEM_TYPE_REGISTRATION(RegisterContentEventTypes, "ContentEventTests", module, Eng::RegisterEngineTypes) {
  // Enum arguments are written by name: "High" becomes Tone::High, and "Middle", absent from this
  // table, is an error.
  module.Enum<Tone>("ContentEventTests.Tone", {{"Low", Tone::Low}, {"High", Tone::High}});
  module.Types<Ringer, Bell>();
}

}  // namespace ContentEventTests

namespace Eng {
namespace {

using ContentEventTests::Bell;
using ContentEventTests::Ringer;
using Lines = std::vector<std::string>;

class ContentEventsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ContentEventTests::RegisterContentEventTypes(); }
  Device device{Testing::FixedStepOptions()};
  // Declared after the device it refers to, so it is destroyed first; swapping the two members
  // would break both construction and teardown.
  Device::Scope scope{device};
  Lines Take() { return Testing::CurrentTrace().Take(); }

  // A root with a Ringer whose fields are `fields`, a Bell on the root and
  // one on the child "Door".
  static std::string Template(const std::string& fields) {
    // `fields` is spliced in as a complete JSON object and must bring its own braces. In it, the
    // ref "" means the root Hall and "Door" means its child.
    return R"({"template": {"name": "Hall", "components": [{"type": "Ringer", "fields": )" + fields +
           R"(}, {"type": "Bell"}], "children": [{"name": "Door", "components": [{"type": "Bell"}]}]}})";
  }
};

TEST_F(ContentEventsTest, ListenersFromContentCallTheClonesOwnTargetsWithFixedOrEventArguments) {
  auto hall = Content::ParseTemplate(Template(R"({
      "onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "Ring"},
                {"target": {"ref": "Door", "type": "Bell"}, "method": "Say", "argument": "hello"},
                {"target": {"ref": "Door", "type": "Bell"}, "method": "Loud", "argument": true},
                {"target": {"ref": "", "type": "Bell"}, "method": "Pitch", "argument": "High"},
                {"target": {"ref": "", "type": "Bell"}, "method": "Show", "argument": {"ref": "Door"}}],
      "onRing": [{"target": {"ref": "Door", "type": "Bell"}, "method": "RingTimes"},
                 {"target": {"ref": "Door", "type": "Bell"}, "method": "RingTimes", "argument": 7},
                 {"target": {"ref": "", "type": "Bell"}, "method": "Ring"}]})"),
                                   "content/Tests/Hall.json");
  ASSERT_TRUE(hall);
  auto source = hall->GetComponent<Ringer>();
  EXPECT_EQ(source->onTap.GetPersistentEventCount(), 5);
  // Parsing has already resolved the path to the template's own Bell, so cloning has to redirect
  // this target to the matching Bell in the copy.
  EXPECT_EQ(source->onRing.ConfiguredListeners()[0].target.Get(),
            hall->GetTransform()->Find("Door")->Owner()->GetComponent<Bell>().Get());

  auto clone = Instantiate(*hall);
  auto ringer = clone->GetComponent<Ringer>();
  Take();
  ringer->onTap.Invoke();
  ringer->onRing.Invoke(3);
  // Lines follow the order of the listener arrays. The last one shows that a method without
  // parameters can listen to onRing, with the 3 dropped.
  EXPECT_EQ(Take(), (Lines{"Hall.Ring", "Door.Say hello", "Door.Loud on", "Hall.Pitch High", "Hall.Show Door",
                           "Door.Ring x3", "Door.Ring x7", "Hall.Ring"}));

  // A clone of the clone calls its own objects too, and code listeners run
  // after the configured ones.
  auto second = Instantiate(*clone);
  // Both clones would otherwise write "Hall" and "Door", and the trace could not tell whose Bell
  // was called.
  second->SetName("Lobby");
  second->GetTransform()->Find("Door")->Owner()->SetName("Gate");
  auto again = second->GetComponent<Ringer>();
  auto code = again->onRing.AddListener([](int n) { Testing::CurrentTrace().Add("code " + std::to_string(n)); });
  Take();
  again->onRing.Invoke(1);
  EXPECT_EQ(Take(), (Lines{"Gate.Ring x1", "Gate.Ring x7", "Lobby.Ring", "code 1"}));
  EXPECT_TRUE(device.Log().Messages(LogType::Error).empty());
}

TEST_F(ContentEventsTest, WritingTheFieldReplacesConfiguredListenersAndKeepsCodeListeners) {
  // The handle ParseTemplate returns is a temporary that lives until the end of this statement, so
  // it outlasts the Instantiate call.
  auto hall = Instantiate(*Content::ParseTemplate(Template(R"({"onTap": []})"), "content/Tests/Hall.json"));
  auto ringer = hall->GetComponent<Ringer>();
  auto bell = hall->GetComponent<Bell>();
  auto code = ringer->onTap.AddListener([] { Testing::CurrentTrace().Add("code"); });
  const auto* member = System::TypeOf<Ringer>().FindMember("onTap");
  ASSERT_EQ(member->Kind(), System::ValueKind::EngineEvent);
  // The leading 0 is the parameter count, matching EngineEvent<>. The nullopt means no fixed
  // argument.
  EngineEventListeners listeners{0, {{Handle<Object>(bell.Get()), "Ring", std::nullopt}}};
  // The any must hold exactly an EngineEventListeners, the type the read below casts back to;
  // any_cast does no conversions.
  member->SetValue(ringer.Get(), std::any(listeners));
  Take();
  ringer->onTap.Invoke();
  EXPECT_EQ(Take(), (Lines{"Hall.Ring", "code"}));
  auto read = std::any_cast<EngineEventListeners>(member->GetValue(ringer.Get()));
  EXPECT_EQ(read.parameterCount, 0);
  ASSERT_EQ(read.listeners.size(), 1u);
  EXPECT_EQ(read.listeners[0].method, "Ring");
  // onRing has no listeners here, yet reports 1, so the count comes from the event's own type and
  // not from its list.
  EXPECT_EQ(std::any_cast<EngineEventListeners>(System::TypeOf<Ringer>().FindMember("onRing")->GetValue(ringer.Get()))
                .parameterCount,
            1);

  // A target outside the cloned tree stays the same object in the clone.
  auto outside = SceneObject::Create("Outside")->AddComponent<Bell>();
  // Replaces the "Ring" listener on Hall's own Bell, so "Hall.Ring" must not appear below.
  ringer->onTap.SetConfiguredListeners({{Handle<Object>(outside.Get()), "Ring", std::nullopt}});
  auto copy = Instantiate(*hall);
  Take();
  copy->GetComponent<Ringer>()->onTap.Invoke();
  // The missing "code" line also shows that listeners added in code stay with the original and are
  // not cloned.
  EXPECT_EQ(Take(), (Lines{"Outside.Ring"}));
}

TEST_F(ContentEventsTest, BadListenersFailTheWholeTemplateNamingTheField) {
  struct Case {
    const char* fields;
    const char* error;
  };
  // Messages read file, object, type and field, then index and key, then the problem:
  // "onTap[0].method" is the "method" of the first listener. A target without "type" is the scene
  // object itself, so "Ring" is then looked up on Engine.SceneObject and not found.
  const Case cases[] = {
      {R"({"onTap": {"target": {"ref": ""}, "method": "Ring"}})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap: expected an array of listeners, got "
       "{\"target\":{\"ref\":\"\"},\"method\":\"Ring\"}"},
      {R"({"onTap": [{"method": "Ring"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0]: a listener needs a \"target\""},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0]: a listener needs a \"method\" name"},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "Ring", "when": 1}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0]: when: unknown key"},
      {R"({"onTap": [{"target": {"asset": "Tests/Engine/Ball"}, "method": "Ring"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].target: a listener's target is "
       "{\"ref\": path} in the same template"},
      {R"({"onTap": [{"target": {"ref": "Window", "type": "Bell"}, "method": "Ring"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].target: no object at \"Window\""},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "Chime"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].method: 'ContentEventTests.Bell' has no "
       "method 'Chime'"},
      {R"({"onTap": [{"target": {"ref": ""}, "method": "Ring"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].method: 'Engine.SceneObject' has no "
       "method 'Ring'"},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "RingTimes"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].method: 'RingTimes' takes 1 arguments; "
       "the event passes 0"},
      {R"({"onRing": [{"target": {"ref": "", "type": "Bell"}, "method": "Pair"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onRing[0].method: 'Pair' takes 2 arguments; the "
       "event passes 1"},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "Ring", "argument": 1}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].argument: 'Ring' takes 0 arguments; a "
       "fixed argument needs a method of one"},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "RingTimes", "argument": "two"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].argument: expected a whole number, got "
       "\"two\""},
      {R"({"onTap": [{"target": {"ref": "", "type": "Bell"}, "method": "Pitch", "argument": "Middle"}]})",
       "content/Tests/Hall.json: Hall: ContentEventTests.Ringer.onTap[0].argument: 'ContentEventTests.Tone' has no "
       "value 'Middle'"},
  };
  for (const auto& c : cases) {
    try {
      Content::ParseTemplate(Template(c.fields), "content/Tests/Hall.json");
      // Reached only when parsing accepts the bad listener; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << c.fields;
    } catch (const ContentError& e) {
      // The fields are printed on a mismatch because all cases share this one line.
      EXPECT_EQ(e.Message(), c.error) << c.fields;
    }
  }
  // Nothing of a failed template is left behind.
  EXPECT_TRUE(FindAllSceneObjects(true).empty());
}

}  // namespace
}  // namespace Eng
