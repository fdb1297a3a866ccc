/*
 * Runs window, list panel and joystick contexts inside an engine device and compares what they do
 * with an ordered log. Subscribers and overridden hooks append lines to the engine's current test
 * trace, and TakeLog hands over the lines so far and empties it, so each check sees only what
 * happened since the last one. Work that waits for the end of a frame, such as the delayed scroll
 * and the joystick geometry, happens only when a test calls StepFrame. The panel and joystick
 * objects are built inactive, so that their fields are filled in before they are enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/device/screen.h"
#include "platform/engine/ui/ui_canvas_scaler.h"
#include "ui/binding/binding_test_support.h"
#include "ui/contexts/joystick_context.h"
#include "ui/contexts/list_ui_panel_context.h"
#include "ui/contexts/ui_window_context.h"
#include "ui/ui_types.h"

namespace UIBinding {
namespace {

using Eng::Handle;
using Eng::SceneObject;
using Eng::Vector2;
using Lines = std::vector<std::string>;

// The trace belongs to the engine's test support, so a test that ignores some lines has to take
// them before its next comparison.
Lines& Log() { return Eng::Testing::CurrentTrace().lines; }
Lines TakeLog() { return Eng::Testing::CurrentTrace().Take(); }

// Counts the calls of the initialization hook, to show that it runs once however often the window
// is shown.
class CountingWindow : public UIWindowContext {
  SYSTEM_CLASS(CountingWindow, "Tests.Contexts.CountingWindow", UIWindowContext)

 public:
  int initializations = 0;

 protected:
  void Initialization() override { ++initializations; }
};

class Row : public Base::ListElementBindingSource {
  SYSTEM_CLASS(Row, "Tests.Contexts.Row", Base::ListElementBindingSource)
};

// The using declarations make these members callable from the tests. The overrides only log, so
// the tests see when the base class calls its hooks, without any real rows.
class RowPanel : public ListUIPanelContext<Row> {
  SYSTEM_CLASS(RowPanel, "Tests.Contexts.RowPanel", ListUIPanelContext<Row>)

 public:
  using ListUIPanelContext<Row>::HandleItemSelectionChanged;
  using ListUIPanelContext<Row>::ScrollToPosition;
  using ListUIPanelContext<Row>::SetInited;
  using ListUIPanelContext<Row>::UpdateContentHeight;

 protected:
  void SetSelectedItemIndex() override { Log().push_back("SetSelectedItemIndex"); }
  void AddItems() override { Log().push_back("AddItems"); }
  void ChangeSelection(ItemPtr) override { Log().push_back("ChangeSelection"); }
};

// Names the binding test types as a prerequisite, since the types here build on the binding
// classes.
SYSTEM_TYPE_REGISTRATION(RegisterContextTestTypes, "Tests.Contexts", module,
                         Testing::RegisterBindingTestTypes) {
  module.Types<CountingWindow, Row, RowPanel>();
}

class ContextsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterContextTestTypes(); }

  // Declared before the scope that refers to it, so that it is also destroyed after it.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(ContextsTest, WindowInitialisesOnceBeforeItsFirstShow) {
  auto window = SceneObject::Create("Window")->AddComponent<CountingWindow>();
  EXPECT_FALSE(window->IsVisible());
  // The lookup by name must return the very same property object as the field, not a copy.
  ASSERT_EQ(window->GetProperty(Base::PropertyID("m_visible")), window->m_visible);
  window->m_visible->OnValueChanged.Subscribe([&](Base::Property&) {
    Log().push_back(std::string("m_visible ") + (window->m_visible->Value() ? "true" : "false"));
  });
  window->OnShow.Subscribe([&] { Log().push_back("OnShow init=" + std::to_string(window->initializations)); });
  window->OnHide.Subscribe([&] { Log().push_back("OnHide"); });

  window->Show();
  window->Show();
  // m_visible changes only on the first Show, but OnShow is raised by both. The property changes
  // before the event, and init=1 in both lines shows that initialization came before the first
  // event and was not repeated.
  EXPECT_EQ(TakeLog(), (Lines{"m_visible true", "OnShow init=1", "OnShow init=1"}));
  EXPECT_TRUE(window->m_isInited);
  EXPECT_TRUE(window->IsVisible());

  window->Hide();
  window->Hide();
  // Hiding follows the same pattern: one property change, then one OnHide for each call.
  EXPECT_EQ(TakeLog(), (Lines{"m_visible false", "OnHide", "OnHide"}));
  EXPECT_FALSE(window->IsVisible());
  window->Show();
  EXPECT_EQ(window->initializations, 1);
}

class ListPanelTest : public ContextsTest {
 protected:
  void SetUp() override {
    auto panelObject = SceneObject::Create("Panel");
    // Deactivated before the components are added, so that the panel does not wake or enable until
    // a test activates it. By then its layout and scroll references are set.
    panelObject->SetActive(false);
    layout = panelObject->AddComponent<Eng::LayoutElement>();
    scroll = panelObject->AddComponent<Eng::ScrollRect>();
    panel = panelObject->AddComponent<RowPanel>();
    panel->layout = layout;
    panel->scrollRect = scroll;
  }
  Handle<Eng::LayoutElement> layout;
  Handle<Eng::ScrollRect> scroll;
  Handle<RowPanel> panel;
};

// With these numbers the height is the padding plus 40 for each item, held at 290. Six items give
// 32 + 240 = 272 and do not scroll; seven would give 312, so the height stays at 290 and scrolling
// goes on. With padding 50, six items reach exactly 290, and that already scrolls.
TEST_F(ListPanelTest, HeightFollowsTheItemsUpToTheMaximum) {
  struct Case {
    float padding;
    int items;
    bool scrolls;
    float height;
  };
  for (const Case c : {Case{32, 0, false, 32}, Case{32, 6, false, 272}, Case{32, 7, true, 290},
                       Case{32, 20, true, 290}, Case{50, 6, true, 290} /* exactly the maximum */}) {
    SCOPED_TRACE(c.items);
    panel->padding = c.padding;
    // Starts from the opposite of the expected state, so the check passes only if the call really
    // wrote it.
    scroll->SetEnabled(!c.scrolls);
    panel->UpdateContentHeight(c.items);
    EXPECT_EQ(scroll->Enabled(), c.scrolls);
    EXPECT_FLOAT_EQ(layout->PreferredHeight(), c.height);
  }
}

TEST_F(ListPanelTest, EnablingReopensOnlyOnceInited) {
  panel->Owner()->SetActive(true);
  // The property can be found by name only after the first activation, which is what collects it.
  ASSERT_EQ(panel->GetProperty(Base::PropertyID("list")), panel->list) << "collected on awake";
  EXPECT_EQ(TakeLog(), Lines{}) << "not inited: nothing";

  panel->Owner()->SetActive(false);
  // Set while the panel is inactive, so the next activation is the first one that finds it inited
  // and opens it.
  panel->SetInited(true);
  EXPECT_TRUE(panel->Inited());
  panel->Owner()->SetActive(true);
  EXPECT_EQ(TakeLog(), (Lines{"SetSelectedItemIndex", "AddItems"}));
  EXPECT_EQ(panel->RunningRoutineCount(), 1) << "only the delayed scroll";

  // Open stops whatever ran on the panel.
  panel->StartRoutine([]() -> Eng::Routine { co_await Eng::Seconds(10); }());
  // Open stops the ten second routine started above and starts its own delayed scroll, so the
  // count is 1 and not 2.
  panel->Open();
  EXPECT_EQ(panel->RunningRoutineCount(), 1);
  device.StepFrame();
  EXPECT_EQ(panel->RunningRoutineCount(), 0) << "the delayed scroll ends at the frame's end";
  // These lines come from the explicit Open; those of the activation were taken earlier.
  EXPECT_EQ(TakeLog(), (Lines{"SetSelectedItemIndex", "AddItems"}));

  panel->OnClosePanel.Subscribe([] { Log().push_back("OnClosePanel"); });
  panel->Close();
  EXPECT_EQ(TakeLog(), Lines{"OnClosePanel"});
}

// The row must be selected and must be of the panel's own row type. ChangeSelection runs before
// the event is raised, so subscribers see the panel after its hook.
TEST_F(ListPanelTest, SelectionHandlerTakesSelectedRowsOnly) {
  panel->OnSelectionChanged.Subscribe([](const std::shared_ptr<Row>&) { Log().push_back("OnSelectionChanged"); });
  auto row = std::make_shared<Row>();
  panel->HandleItemSelectionChanged(*row);
  EXPECT_EQ(TakeLog(), Lines{}) << "a deselection is ignored";
  row->SetIsSelected(true);
  panel->HandleItemSelectionChanged(*row);
  EXPECT_EQ(TakeLog(), (Lines{"ChangeSelection", "OnSelectionChanged"}));

  // Selected, so that only its type can be the reason why it is ignored.
  auto other = std::make_shared<Testing::RowViewModel>();
  other->SetIsSelected(true);
  panel->HandleItemSelectionChanged(*other);
  EXPECT_EQ(TakeLog(), Lines{}) << "not a row of this panel";
}

// The content is 300 high in a view of 100, which leaves 200 to scroll. Without that overflow the
// position would have no range to move in. Values outside 0 to 1 end at the nearer limit: -1 gives
// 0 and 3 gives 1.
TEST_F(ListPanelTest, ScrollToPositionClampsToTheRange) {
  auto view = panel->Owner()->AddComponent<Eng::RectTransform>();
  view->SetSizeDelta({100, 100});
  auto content = SceneObject::Create("Content")->AddComponent<Eng::RectTransform>();
  content->SetParent(view.Get(), false);
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 300});
  scroll->SetContent(content);
  struct Case {
    float value, expected;
  };
  for (const Case c : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{3, 1}}) {
    panel->ScrollToPosition(c.value);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.expected, 1e-5f) << c.value;
  }
}

// --- joysticks ---------------------------------------------------------------

// Reference 800 x 600 on a 400 x 400 screen: scale max(2, 1.5) = 2. A
// 200-wide joystick with a 40-wide handle: the handle travels 80.
class JoystickTest : public ContextsTest {
 protected:
  // The screen size is set before the canvas and its scaler exist, so the scale is worked out from
  // 400 x 400.
  void SetUp() override {
    Eng::Screen::SetResolution(400, 400);
    canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Eng::CanvasScaler>();
  }
  template <class J>
  Handle<J> NewJoystick(Vector2 joystickSize = {200, 200}, Vector2 handleSize = {40, 40}) {
    auto object = SceneObject::Create("Joystick");
    // Kept inactive until the sizes, listeners and parent canvas are in place, because enabling
    // starts the wait for the frame end at which the geometry is read.
    object->SetActive(false);
    object->GetTransform()->SetParent(canvas->GetTransform(), false);
    object->GetTransform()->SetLocalPosition({50, 50, 0});
    auto joystick = object->AddComponent<J>();
    joystick->joystickSize->SetValue(joystickSize);
    joystick->handleSize->SetValue(handleSize);
    joystick->OnHandleDrag.AddListener([](Vector2 v) { Log().push_back("drag " + Text(v)); });
    joystick->OnJoystickDown.AddListener([](Vector2 v) { Log().push_back("down " + Text(v)); });
    joystick->OnJoystickUp.AddListener([](Vector2 v) { Log().push_back("up " + Text(v)); });
    // Handle moves are logged through the property, so a set to the same position leaves no line
    // in the trace.
    joystick->handlePosition->OnValueChanged.Subscribe([j = joystick.Get()](Base::Property&) {
      Log().push_back("handle " + Text(j->handlePosition->Value()));
    });
    object->SetActive(true);
    return joystick;
  }
  // Rounds to four decimals, so that log lines can be compared as exact strings despite float
  // noise.
  static std::string Text(Vector2 v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.4f, %.4f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buffer;
  }
  // Makes a new event for each call. The joystick writes the scaled position back into the event,
  // so a reused one would be scaled twice.
  static Eng::PointerEventDataPtr At(Vector2 screen) {
    auto data = std::make_shared<Eng::PointerEventData>();
    data->SetPosition(screen);
    return data;
  }
  Handle<SceneObject> canvas;
};

TEST_F(JoystickTest, GeometryIsTakenAtTheEndOfTheFrameAfterEnable) {
  auto joystick = NewJoystick<FixedJoystickContext>();
  EXPECT_FLOAT_EQ(joystick->maxMagnitude, 0.0f) << "limits are zero before the first frame end";
  // The frame has not ended yet, so the travel is still zero and a drag must not divide by it.
  joystick->OnDrag(At({90, 50}));
  EXPECT_EQ(joystick->Input(), Vector2::Zero()) << "no travel yet: no input, no division";
  TakeLog();

  device.StepFrame();
  EXPECT_FLOAT_EQ(joystick->scale, 2.0f);
  // The screen size divided by the scale is 400 / 2 = 200 for the canvas; this value is half the
  // joystick's 200. The handle's half width of 20 comes off it, leaving a travel of 80, and 80
  // squared is 6400. The centre is the local position (50, 50) times the scale.
  EXPECT_FLOAT_EQ(joystick->width, 100.0f);
  EXPECT_FLOAT_EQ(joystick->maxMagnitude, 80.0f);
  EXPECT_FLOAT_EQ(joystick->maxSqrMagnitude, 6400.0f);
  EXPECT_EQ(joystick->center, (Vector2{100, 100}));
  EXPECT_EQ(joystick->joystickTransform, joystick->GetTransform());
}

// For (74, 74) the scaled point is (148, 148), which is 48 from the centre on both axes; 48 / 80
// gives 0.6, and the smooth input is 0.36. For (20, 80) the offset (-60, 60) is about 84.9 long,
// so it is shortened to 80, giving 56.5685 on each axis. Smoothing squares each axis but keeps its
// sign, so -0.7071 becomes -0.5.
TEST_F(JoystickTest, DragsGiveInputInsideAndOnTheRim) {
  auto joystick = NewJoystick<FixedJoystickContext>();
  device.StepFrame();
  struct Case {
    Vector2 screen;
    std::string handle, input;
    Vector2 smooth;
  };
  const Case cases[] = {
      {{74, 74}, "(48.0000, 48.0000)", "(0.6000, 0.6000)", {0.36f, 0.36f}},
      {{90, 50}, "(80.0000, 0.0000)", "(1.0000, 0.0000)", {1, 0}},  // exactly on the rim
      {{110, 50}, "(80.0000, 0.0000)", "(1.0000, 0.0000)", {1, 0}},  // beyond: held on the rim
      {{20, 80}, "(-56.5685, 56.5685)", "(-0.7071, 0.7071)", {-0.5f, 0.5f}},
      {{50, 30}, "(0.0000, -40.0000)", "(0.0000, -0.5000)", {0, -0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TakeLog();
    auto data = At(c.screen);
    joystick->OnDrag(data);
    EXPECT_EQ(data->Position(), c.screen * 2.0f) << "the event sees the scaled position";
    Lines log = TakeLog();
    // The handle notifies only when it moves.
    ASSERT_FALSE(log.empty());
    // Only the last line is checked, because the case beyond the rim leaves the handle where the
    // one before put it and so logs no move.
    EXPECT_EQ(log.back(), "drag " + c.input);
    EXPECT_EQ(Text(joystick->handlePosition->Value()), c.handle);
    EXPECT_NEAR(joystick->SmoothInput().x, c.smooth.x, 1e-5f);
    EXPECT_NEAR(joystick->SmoothInput().y, c.smooth.y, 1e-5f);
  }
}

TEST_F(JoystickTest, PointerUpReportsTheLastInputThenCentres) {
  auto joystick = NewJoystick<FixedJoystickContext>();
  device.StepFrame();
  joystick->OnPointerDown(At({74, 74}));
  EXPECT_EQ(TakeLog(), (Lines{"handle (48.0000, 48.0000)", "down (0.6000, 0.6000)"}));
  joystick->OnPointerUp(At({110, 50}));
  // The release position is first applied like a drag, then reported, and only then is the handle
  // centred. Centring earlier would make the up event report zero.
  EXPECT_EQ(TakeLog(), (Lines{"handle (80.0000, 0.0000)", "up (1.0000, 0.0000)", "handle (0.0000, 0.0000)"}));
  EXPECT_EQ(joystick->Input(), Vector2::Zero());
  EXPECT_EQ(joystick->SmoothInput(), Vector2::Zero());
}

// A 40 wide joystick with a 100 wide handle has a travel of 20 - 50 = -30. A travel of zero or
// less must give no input at all, or the division would yield NaN or a reversed direction.
TEST_F(JoystickTest, UnwrittenOrOversizedHandleGivesNoInput) {
  struct Case {
    Vector2 joystickSize, handleSize;
    float maxMagnitude;
  };
  for (const Case c : {Case{{0, 0}, {0, 0}, 0}, Case{{40, 40}, {100, 100}, -30}}) {
    SCOPED_TRACE(c.maxMagnitude);
    auto joystick = NewJoystick<FixedJoystickContext>(c.joystickSize, c.handleSize);
    device.StepFrame();
    EXPECT_FLOAT_EQ(joystick->maxMagnitude, c.maxMagnitude);
    // The first point lies exactly on the centre and the second 20 scaled units to its right, so
    // both a zero and a nonzero offset are tried.
    for (Vector2 at : {Vector2{50, 50}, Vector2{60, 50}}) {
      joystick->OnDrag(At(at));
      EXPECT_EQ(joystick->Input(), Vector2::Zero());
      EXPECT_EQ(joystick->handlePosition->Value(), Vector2::Zero());
    }
    TakeLog();
  }
}

TEST_F(JoystickTest, DynamicJoystickCentresOnThePressAndReturnsOnRelease) {
  auto joystick = NewJoystick<DynamicJoystickContext>();
  // Written before the frame ends, because that is when the resting position is remembered for the
  // release.
  joystick->centerPosition->SetValue({30, 40});
  device.StepFrame();
  EXPECT_EQ(joystick->defaultPosition, (Eng::Vector3{30, 40, 0}));
  joystick->isActive->OnValueChanged.Subscribe([j = joystick.Get()](Base::Property&) {
    Log().push_back(std::string("active ") + (j->isActive->Value() ? "true" : "false"));
  });
  TakeLog();

  joystick->OnPointerDown(At({150, 120}));
  // The press becomes the new centre, so the input is zero and the handle does not move, which is
  // why no handle line appears.
  EXPECT_EQ(TakeLog(), (Lines{"active true", "down (0.0000, 0.0000)"}));
  // The centre is kept in scaled units (150 x 2, 120 x 2), while centerPosition keeps the unscaled
  // ones.
  EXPECT_EQ(joystick->center, (Vector2{300, 240}));
  EXPECT_EQ(joystick->centerPosition->Value(), (Vector2{150, 120}));

  joystick->OnDrag(At({170, 120}));
  // 170 x 2 - 300 = 40, half of the travel of 80.
  EXPECT_EQ(TakeLog(), (Lines{"handle (40.0000, 0.0000)", "drag (0.5000, 0.0000)"}));

  joystick->OnPointerUp(At({170, 120}));
  // The release point equals the last drag, so no move is logged before the up event. The joystick
  // turns inactive first, and its centre goes back to the remembered position.
  EXPECT_EQ(TakeLog(), (Lines{"active false", "up (0.5000, 0.0000)", "handle (0.0000, 0.0000)"}));
  EXPECT_EQ(joystick->centerPosition->Value(), (Vector2{30, 40}));
}

// The object has no parent canvas, so no scale can be found. The limits stay at zero even after
// the frame end, and a drag is then handled like one made before the geometry is known.
TEST_F(JoystickTest, MissingCanvasScalerStopsTheInitialisation) {
  auto object = SceneObject::Create("Lone joystick");
  auto joystick = object->AddComponent<FixedJoystickContext>();
  joystick->joystickSize->SetValue({200, 200});
  device.StepFrame();
  EXPECT_FLOAT_EQ(joystick->maxMagnitude, 0.0f);
  joystick->OnDrag(At({10, 10}));
  EXPECT_EQ(joystick->Input(), Vector2::Zero());
}

}  // namespace
}  // namespace UIBinding
