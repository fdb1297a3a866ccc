/*
 * Collects the device's log messages, whichever thread they come from, and shows them in a
 * scrolling panel with switches by type. A message goes from the log subscription through Receive
 * into a locked queue; Update copies the messages of the switched-on types into the list view, and
 * OnGui draws it. Settings travel the other way, copied into the shared state by Update, because
 * the log handler must not touch the component. The first shown GUI pass builds the styles and the
 * line height, and the list view is created by an Update after that. ConsoleLogger is independent
 * and keeps the latest messages in a queue of its own.
 */
#include "ui/debug/screen_logger.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/engine_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Engine {

using Eng::GUI;
using Eng::GUILayout;
using Eng::GUIStyle;
using Eng::LogType;

// What the component and the log handler both use. The handler owns a reference, so a message that
// arrives while the component is going away still finds valid state.
struct ScreenLogger::Shared {
  // Guards the queue and the flags. It is not recursive, so code that holds it must not log into
  // this handler on the same thread.
  std::mutex HandleLogLockObject;
  std::deque<LogMessagePtr> queue;
  bool logMessages = true, logWarnings = true, logErrors = true;
  bool stackMessages = false, stackWarnings = false, stackErrors = true;
  Eng::Device* device = nullptr;
  // Local time of the last publish, the time stamp for messages from threads where this device is
  // not the current one.
  std::atomic<std::int64_t> localTicks{0};
};

namespace {

// The device's "static" state of the logger.
struct ScreenLoggerStatics {
  bool IsPersistent = true;
  Eng::Handle<ScreenLogger> instance;
  // Once true, Instance returns the stored handle without searching again.
  bool instantiated = false;
  GUIStyle _styleContainer, _lineStyleText, _switchButtonStyle;
};
ScreenLoggerStatics& Statics() { return Eng::Device::Current().Slot<ScreenLoggerStatics>(); }

// Counted in UTF-16 units, not in bytes.
constexpr std::size_t kMaxLineUnits = 1000;

// Keeps empty pieces: "a\n" gives "a" and "", and an empty text gives one empty line. The result
// therefore has at least one line.
std::vector<std::string> SplitAtLineFeeds(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    auto nl = text.find('\n', start);
    if (nl == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

// A line of 1000 units stays whole; a longer one is cut to its first 999.
std::string Cut(const std::string& line) {
  if (System::Utf16Length(line) > kMaxLineUnits) return System::Utf16Prefix(line, kMaxLineUnits - 1);
  return line;
}

// Ticks are 100 ns, so 10,000 make a millisecond. Hours are dropped: 3,725,004 ms is 62 minutes
// and 5.004 seconds and gives "02:05.004 ". The result is 10 characters long, the same as the
// indent of a message's further lines.
std::string TimePrefix(std::int64_t ticks) {
  constexpr std::int64_t kTicksPerMs = 10'000;
  std::int64_t ms = ticks / kTicksPerMs;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d.%03d ", static_cast<int>((ms / 60'000) % 60),
                static_cast<int>((ms / 1000) % 60), static_cast<int>(ms % 1000));
  return buffer;
}

void TurnOffInput() { EngineUtil::TurnOffGameInputForOneFrame<Eng::EventSystem>(); }

}  // namespace

// --- messages -----------------------------------------------------------------

void ScreenLogger::LogMessage::Layout(float lineHeight) {
  // A height other than 0 marks a finished layout, so the text is split once although the list
  // measures the message again and again. A later change of the line height does not reach it.
  if (Height != 0.0f) return;
  _lineHeight = lineHeight;
  MessageLines.clear();
  StacktraceLines.clear();
  auto lines = SplitAtLineFeeds(Message);
  for (std::size_t i = 0; i < lines.size(); ++i)
    MessageLines.push_back({Cut((i == 0 ? TimePrefix(Time) : std::string(10, ' ')) + lines[i])});
  // Absent when stack traces were off for this type on arrival. The indent is added after the cut,
  // so it does not count towards the limit.
  if (Stacktrace) {
    for (auto& line : SplitAtLineFeeds(*Stacktrace))
      StacktraceLines.push_back({std::string(12, ' ') + Cut(line)});
  }
  // Draw must fill exactly this height, with labels or with space, or the items below would shift
  // against the list's measurements.
  Height = _lineHeight * static_cast<float>(MessageLines.size() + StacktraceLines.size());
}

void ScreenLogger::LogMessage::Draw(const ScreenLogger& logger, UI::DrawArea& area) const {
  // One style serves the lines of all messages, so the colour is set anew before each message is
  // drawn.
  auto& style = Statics()._lineStyleText;
  switch (Type) {
    case LogType::Warning: style.normal.textColor = logger.WarningColor; break;
    case LogType::Log: style.normal.textColor = logger.MessageColor; break;
    default: style.normal.textColor = logger.ErrorColor; break;
  }
  const int count = static_cast<int>(MessageLines.size());
  int first = 0;
  // Skips message lines above the window. With lines of 20 and a window that starts 50 into the
  // item, two lines become a space of 40 and drawing starts with the third. The limit to count
  // matters when the window starts among the stack trace lines.
  if (_lineHeight > 0 && area.AreaStartX - area.StartX > _lineHeight) {
    first = std::min(count, static_cast<int>((area.AreaStartX - area.StartX) / _lineHeight));
    GUILayout::Space(static_cast<float>(first) * _lineHeight);
  }
  for (int i = first; i < count; ++i) {
    // This line starts below the window: one space stands for it and for the remaining message
    // lines.
    if (area.StartX + static_cast<float>(i) * _lineHeight > area.AreaEndX) {
      GUILayout::Space(static_cast<float>(count - i) * _lineHeight);
      break;
    }
    GUILayout::Label(MessageLines[static_cast<std::size_t>(i)].Text, style);
  }
  // Drawn in full, visible or not, so the item keeps its measured height.
  for (auto& line : StacktraceLines) GUILayout::Label(line.Text, style);
}

// --- the logger -----------------------------------------------------------------

bool& ScreenLogger::IsPersistent() { return Statics().IsPersistent; }

// Looks for a logger in the scene, then tries the prefab, then builds a plain object. Awake of the
// new component stores the handle, which is why the handle is tested after creation and not a
// return value.
Eng::Handle<ScreenLogger> ScreenLogger::Instance() {
  auto& s = Statics();
  if (!s.instantiated) {
    auto found = Eng::FindObjectOfType<ScreenLogger>();
    if (found) {
      s.instance = found;
    } else {
      auto prefab = Eng::Resources::Load<Eng::SceneObject>("ScreenLoggerPrefab");
      if (prefab) Eng::Instantiate(*prefab);
      // A prefab that brings no logger also ends in the plain object.
      if (!prefab || !s.instance) {
        if (!prefab) Eng::Debug::Log("Failed to load default Screen Logger prefab...");
        if (!s.instance) Eng::SceneObject::Create("ScreenLogger")->AddComponent<ScreenLogger>();
      }
    }
    // The flag is set on success alone, so a failed creation is tried again at the next call.
    if (!s.instance) Eng::Debug::LogError("Problem during the creation of ScreenLogger");
    else s.instantiated = true;
  }
  return s.instance;
}

void ScreenLogger::Awake() {
  auto& s = Statics();
  // The first logger wins and a later one destroys its own object. The flag makes OnEnable and
  // OnDisable skip the duplicate, which would otherwise collect and draw a second time.
  if (s.instance && s.instance.Get() != this) {
    Eng::Debug::Log("Destroying ScreenLogger, already exists...");
    destroying = true;
    Eng::Object::Destroy(Owner());
    return;
  }
  s.instance = Eng::Handle<ScreenLogger>(this);
  if (s.IsPersistent) Eng::Object::DontDestroyOnLoad(Owner());
}

// Needs the shared state to exist. A changed setting applies to messages that arrive after the
// next Update.
void ScreenLogger::PublishSettings() {
  std::lock_guard lock(_shared->HandleLogLockObject);
  _shared->logMessages = LogMessages;
  _shared->logWarnings = LogWarnings;
  _shared->logErrors = LogErrors;
  _shared->stackMessages = StackTraceMessages;
  _shared->stackWarnings = StackTraceWarnings;
  _shared->stackErrors = StackTraceErrors;
  _shared->localTicks = _shared->device->Clock().LocalNowTicks();
}

void ScreenLogger::OnEnable() {
  if (destroying) return;
  if (!_shared) {
    _shared = std::make_shared<Shared>();
    _shared->device = &Eng::Device::Current();
  }
  {
    std::lock_guard lock(_shared->HandleLogLockObject);
    // The shared state survives a disable, but enabling starts with an empty queue.
    _shared->queue = {};
  }
  // Published before subscribing, so that the first message already meets the component's settings
  // and not the defaults of Shared.
  PublishSettings();
  Eng::Handle<ScreenLogger> self(this);
  // The handler holds only the shared state, never the component.
  auto shared = _shared;
  _logSubscription = _shared->device->Log().SubscribeThreaded(
      [shared](const std::string& message, const std::string& stack, LogType type) {
        Receive(*shared, message, stack, type);
      });
  // The pass holds a handle and tests it, so it does nothing once the component is gone.
  _guiPass = GUI::AddPass([self] {
    if (self) self->OnGui();
  });
}

// The queue is left alone, so QueuedMessages still returns the collected messages until the next
// enable.
void ScreenLogger::OnDisable() {
  if (destroying) return;
  if (_logSubscription) _logSubscription->Dispose();
  _logSubscription.reset();
  GUI::RemovePass(_guiPass);
  _guiPass = 0;
}

// Feeds a message in by hand through the same filter. Before the first enable there is no shared
// state and the message is dropped.
void ScreenLogger::HandleLog(const std::string& message, const std::string& stackTrace,
                             LogType type) {
  if (_shared) Receive(*_shared, message, stackTrace, type);
}

// Works on the shared state alone, so it may run on a thread other than the component's. A message
// refused here is lost for good, unlike one hidden by the panel's switches, which stays queued and
// returns when its type is switched on.
void ScreenLogger::Receive(Shared& sharedState, const std::string& message,
                           const std::string& stackTrace, LogType type) {
  auto* shared = &sharedState;
  std::lock_guard lock(shared->HandleLogLockObject);
  bool collect = false, keepStack = false;
  switch (type) {
    // Asserts and exceptions follow the error settings.
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
      collect = shared->logErrors;
      keepStack = shared->stackErrors;
      break;
    case LogType::Warning:
      collect = shared->logWarnings;
      keepStack = shared->stackWarnings;
      break;
    case LogType::Log:
      collect = shared->logMessages;
      keepStack = shared->stackMessages;
      break;
  }
  if (!collect) return;
  // The clock is read directly if the calling thread has this device as its current one. Otherwise
  // the time published by the last Update has to do.
  std::int64_t now = Eng::Device::CurrentOrNull() == shared->device
                         ? shared->device->Clock().LocalNowTicks()
                         : shared->localTicks.load();
  shared->queue.push_back(std::make_shared<LogMessage>(
      now, message, keepStack ? std::optional<std::string>(stackTrace) : std::nullopt, type));
}

// Copies the pointers under the lock; the messages themselves are shared with the queue.
std::vector<ScreenLogger::LogMessagePtr> ScreenLogger::QueuedMessages() const {
  if (!_shared) return {};
  std::lock_guard lock(_shared->HandleLogLockObject);
  return {_shared->queue.begin(), _shared->queue.end()};
}

void ScreenLogger::Update() {
  if (!_shared) return;
  PublishSettings();
  // The list needs the line height from BuildStyles: laid out with 0, messages would have no
  // height.
  if (!_isInited) return;
  if (!_guiListView) {
    _guiListView = std::make_unique<UI::GuiListView<LogMessagePtr>>();
    _guiListView->SetScrollingToBottom(true);
    _guiListView->LayoutItem = [this](const LogMessagePtr& m) {
      m->Layout(_lineHeight);
      return m->Height;
    };
    _guiListView->DrawItem = [this](const LogMessagePtr& m, UI::DrawArea& area) {
      m->Draw(*this, area);
    };
  }
  std::lock_guard lock(_shared->HandleLogLockObject);
  // The list is rebuilt from the queue each time, so switches and new messages show at once. This
  // is cheap: the messages are shared pointers that keep their layout, and clearing does not move
  // the scroll position.
  _guiListView->Clear();
  for (auto& m : _shared->queue) {
    // Types other than warning and plain log count as errors.
    bool shown = m->Type == LogType::Warning ? _waring : m->Type == LogType::Log ? _log : _error;
    if (shown) _guiListView->Add(m);
  }
}

// Called from OnGui while _isInited is false. Colours, font size and screen size are read at that
// moment.
void ScreenLogger::BuildStyles() {
  auto& s = Statics();
  auto& skin = GUI::Skin();
  const float W = static_cast<float>(Eng::Screen::Width());
  auto background = Eng::Texture2D::Create(1, 1, "ScreenLoggerBackground");
  Eng::Color color = BackgroundColor;
  // The opacity setting replaces the alpha of the background colour.
  color.a = BackgroundOpacity;
  background->SetPixel(0, 0, color);
  s._styleContainer = GUIStyle();
  s._styleContainer.name = "ScreenLoggerBox";
  s._styleContainer.normal.background = background;
  s._styleContainer.wordWrap = false;
  s._styleContainer.padding = {padding, padding, padding, padding};
  s._lineStyleText = GUIStyle();
  s._lineStyleText.name = "ScreenLoggerLine";
  s._lineStyleText.fontSize = FontSize;
  // This changes the skin itself, so other views drawn with it get these scrollbars too. On a
  // screen 1920 wide they are 38.4 pixels thick.
  skin.verticalScrollbar.fixedWidth = W * 0.02f;
  skin.verticalScrollbarThumb.fixedWidth = W * 0.02f;
  skin.horizontalScrollbar.fixedHeight = W * 0.02f;
  skin.horizontalScrollbarThumb.fixedHeight = W * 0.02f;
  // Measured with the line style, so the font size must be set before. Layout and Draw take this
  // as the height of one line.
  _lineHeight = s._lineStyleText.CalcHeight(_testSizeContent, 300);
  // A copy, so the changes below do not reach other buttons of the skin.
  s._switchButtonStyle = skin.button;
  s._switchButtonStyle.fontSize = Eng::Screen::Height() / 40;
  s._switchButtonStyle.hover.textColor = Eng::Color::Black();
  _switchButtonHeight = s._switchButtonStyle.CalcHeight(_testSizeContent, 300);
  _isInited = true;
}

// The text is both the label and the key of the flag: a text other than "Log" or "Warn" toggles
// the errors.
void ScreenLogger::SwitchButton(const std::string& text, bool on, float width) {
  auto& style = Statics()._switchButtonStyle;
  style.normal.textColor = on ? Eng::Color::White() : Eng::Color::Gray();
  if (!GUILayout::Button(text, style, {GUILayout::Width(width)})) return;
  TurnOffInput();
  if (text == "Log") _log = !_log;
  else if (text == "Warn") _waring = !_waring;
  else _error = !_error;
}

void ScreenLogger::OnGui() {
  if (!ShowLog) return;
  if (!_isInited) BuildStyles();
  // The pass that builds the styles usually ends here, since the list view is made by Update.
  if (!_guiListView) return;
  auto& s = Statics();
  const float W = static_cast<float>(Eng::Screen::Width());
  const float H = static_cast<float>(Eng::Screen::Height());
  const float m = static_cast<float>(Margin);
  // Fractions of the screen without its margins. With a width of 1920, a margin of 10 and Width
  // 0.5, w is 950; a right anchor moves x from 10 to 960, so the panel ends at 1910.
  const float w = Width * (W - 2 * m), h = Height * (H - 2 * m);
  float x = m, y = m;
  if (AnchorPosition == LogAnchor::TopRight || AnchorPosition == LogAnchor::BottomRight)
    x += (1 - Width) * (W - 2 * m);
  if (AnchorPosition == LogAnchor::BottomLeft || AnchorPosition == LogAnchor::BottomRight)
    y += (1 - Height) * (H - 2 * m);

  // A row directly above the panel. Six buttons of a tenth of the panel's width each take up the
  // 0.6 that remain after the offset of 0.4.
  GUILayout::BeginArea(Eng::Rect(x + 0.4f * w - m, y - _switchButtonHeight, w, _switchButtonHeight));
  GUILayout::BeginHorizontal();
  SwitchButton("Log", _log, 0.1f * w);
  SwitchButton("Warn", _waring, 0.1f * w);
  SwitchButton("Err", _error, 0.1f * w);
  // The last switch may have left the shared style grey.
  s._switchButtonStyle.normal.textColor = Eng::Color::White();
  if (GUILayout::Button("Copy", s._switchButtonStyle, {GUILayout::Width(0.1f * w)})) {
    TurnOffInput();
    CopyPressed.Raise();
  }
  if (GUILayout::Button("FullCopy", s._switchButtonStyle, {GUILayout::Width(0.1f * w)})) {
    TurnOffInput();
    FullCopyPressed.Raise();
  }
  if (GUILayout::Button("C", s._switchButtonStyle, {GUILayout::Width(0.1f * w)})) {
    TurnOffInput();
    // Log handlers may be adding from other threads. The list view still holds the old messages
    // until the next Update.
    std::lock_guard lock(_shared->HandleLogLockObject);
    _shared->queue.clear();
  }
  GUILayout::EndHorizontal();
  GUILayout::EndArea();

  GUILayout::BeginArea(Eng::Rect(x, y, w, h), s._styleContainer);
  // Top and bottom padding of the container are taken off, which leaves the height available to
  // the list.
  _guiListView->Draw(h - 2.0f * static_cast<float>(padding), &GUIStyle::None(), &GUIStyle::None());
  GUILayout::EndArea();
  // The flag stays set until the next layout handles it, so scrolling the log does not also act on
  // the game's UI.
  if (_guiListView->ScrollChangedManually()) TurnOffInput();
}

// Takes the last messages of the filtered list, not of the queue, without time or stack trace. Of
// 5 items with a count of 2, items 3 and 4 are joined; a larger count gives the whole list, and
// zero or a negative one gives an empty text.
std::string ScreenLogger::Copy(int logCount) const {
  if (!_guiListView) return {};
  auto& items = _guiListView->Items();
  std::size_t count = static_cast<std::size_t>(std::max(0, logCount));
  std::size_t from = items.size() > count ? items.size() - count : 0;
  std::string out;
  for (std::size_t i = from; i < items.size(); ++i) out += items[i]->Message + "\n";
  return out;
}

// --- console logger ---------------------------------------------------------

ConsoleLogger::ConsoleLogger(int logMaxSize) : _logMaxSize(logMaxSize) {
  _subscription = Eng::Device::Current().Log().MessageReceived.Subscribe(
      [this](const std::string& message, const std::string& stack, LogType type) {
        // Added first and trimmed afterwards, so the oldest entries make room for the newest.
        _queue.push_back({message, stack, type});
        while (static_cast<int>(_queue.size()) > _logMaxSize) _queue.pop_front();
      });
}

// The handler captured this object, so it must be detached before the queue is destroyed.
ConsoleLogger::~ConsoleLogger() {
  if (_subscription) _subscription->Dispose();
}

namespace detail {
// The anchor names are listed by hand: a new anchor needs an entry here as well as its placement
// in OnGui.
void RegisterScreenLoggerTypes(System::ModuleBuilder& module) {
  module.Enum<ScreenLogger::LogAnchor>("Quarn.Engine.ScreenLogger+LogAnchor",
                                      {{"TopLeft", ScreenLogger::LogAnchor::TopLeft},
                                       {"TopRight", ScreenLogger::LogAnchor::TopRight},
                                       {"BottomLeft", ScreenLogger::LogAnchor::BottomLeft},
                                       {"BottomRight", ScreenLogger::LogAnchor::BottomRight}});
  module.Types<ScreenLogger>();
}
}  // namespace detail

}  // namespace Quarn::Engine
