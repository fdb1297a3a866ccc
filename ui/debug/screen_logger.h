#pragma once
// The on-screen log: collects every message of the engine's log (from any
// thread, through the threaded log callback) and shows them in a
// semi-transparent immediate-mode box with kind filters, copy buttons and a
// clear button. One per device, reached through ScreenLogger::Instance().
//
// Threads: HandleLog runs on the logging thread; the queue (and the
// collection switches it reads, copied from the component at enable and at
// every update) is touched only under the one lock of the shared state. The
// rest runs on the main thread. A message's time is the device's local
// clock: read directly on the device's own thread, else the last reading
// the main thread published (at enable and every update).
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/ui/imgui.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/adapters/draw_area.h"
#include "ui/debug/gui_list_view.h"

namespace Quarn::Engine {

class ScreenLogger : public Eng::Behaviour {
  SYSTEM_CLASS(ScreenLogger, "Quarn.Engine.ScreenLogger", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("ShowLog", &ScreenLogger::ShowLog)
        .Field("ShowInEditor", &ScreenLogger::ShowInEditor)
        .Field("Height", &ScreenLogger::Height)
        .Field("Width", &ScreenLogger::Width)
        .Field("Margin", &ScreenLogger::Margin)
        .Field("AnchorPosition", &ScreenLogger::AnchorPosition)
        .Field("FontSize", &ScreenLogger::FontSize)
        .Field("BackgroundOpacity", &ScreenLogger::BackgroundOpacity)
        .Field("BackgroundColor", &ScreenLogger::BackgroundColor)
        .Field("LogMessages", &ScreenLogger::LogMessages)
        .Field("LogWarnings", &ScreenLogger::LogWarnings)
        .Field("LogErrors", &ScreenLogger::LogErrors)
        .Field("MessageColor", &ScreenLogger::MessageColor)
        .Field("WarningColor", &ScreenLogger::WarningColor)
        .Field("ErrorColor", &ScreenLogger::ErrorColor)
        .Field("StackTraceMessages", &ScreenLogger::StackTraceMessages)
        .Field("StackTraceWarnings", &ScreenLogger::StackTraceWarnings)
        .Field("StackTraceErrors", &ScreenLogger::StackTraceErrors)
        .Field("padding", &ScreenLogger::padding);
  }

  enum class LogAnchor { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

  struct LogLine {
    std::string Text;
  };

  class LogMessage {
   public:
    LogMessage(std::int64_t time, std::string message, std::optional<std::string> stacktrace,
               Eng::LogType type)
        : Time(time), Message(std::move(message)), Stacktrace(std::move(stacktrace)), Type(type) {}

    std::int64_t Time;  // local date-time, 100-ns ticks
    std::string Message;
    std::optional<std::string> Stacktrace;
    Eng::LogType Type;
    std::vector<LogLine> MessageLines;
    std::vector<LogLine> StacktraceLines;
    float Height = 0.0f;

    // Splits and cuts the lines once (nothing while Height is not 0).
    void Layout(float lineHeight);
    void Draw(const ScreenLogger& logger, UI::DrawArea& area) const;

   private:
    float _lineHeight = 0.0f;
  };
  using LogMessagePtr = std::shared_ptr<LogMessage>;

  // Settings.
  bool ShowLog = true;
  bool ShowInEditor = true;
  float Height = 0.5f;
  float Width = 0.5f;
  int Margin = 20;
  LogAnchor AnchorPosition = LogAnchor::BottomLeft;
  int FontSize = 14;
  float BackgroundOpacity = 0.5f;
  Eng::Color BackgroundColor = Eng::Color::Black();
  bool LogMessages = true;
  bool LogWarnings = true;
  bool LogErrors = true;
  Eng::Color MessageColor = Eng::Color::White();
  Eng::Color WarningColor = Eng::Color::Yellow();
  Eng::Color ErrorColor{1.0f, 0.5f, 0.5f, 1.0f};
  bool StackTraceMessages = false;
  bool StackTraceWarnings = false;
  bool StackTraceErrors = true;
  int padding = 5;

  System::Event<> CopyPressed;
  System::Event<> FullCopyPressed;

  // Finds or creates the device's logger; none when that fails.
  static Eng::Handle<ScreenLogger> Instance();
  static bool& IsPersistent();

  // The messages of the last `logCount` listed messages, oldest first, each
  // followed by a line break.
  std::string Copy(int logCount) const;

  // The filters of the three toggle buttons.
  bool ShowsLog() const { return _log; }
  bool ShowsWarnings() const { return _waring; }
  bool ShowsErrors() const { return _error; }
  const UI::GuiListView<LogMessagePtr>* ListView() const { return _guiListView.get(); }
  // The messages queued so far (a copy, taken under the lock).
  std::vector<LogMessagePtr> QueuedMessages() const;
  float LineHeight() const { return _lineHeight; }
  float SwitchButtonHeight() const { return _switchButtonHeight; }

  // Receives one log message (any thread).
  void HandleLog(const std::string& message, const std::string& stackTrace,
                 Eng::LogType type);

  struct Shared;

 protected:
  static void Receive(Shared& shared, const std::string& message, const std::string& stackTrace,
                      Eng::LogType type);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnGui();
  void BuildStyles();
  void SwitchButton(const std::string& text, bool on, float width);
  void PublishSettings();

  bool _log = true, _waring = true, _error = true;
  bool _isInited = false;
  bool destroying = false;
  float _lineHeight = 0.0f, _switchButtonHeight = 0.0f;
  std::unique_ptr<UI::GuiListView<LogMessagePtr>> _guiListView;
  std::string _testSizeContent = "X";
  std::shared_ptr<Shared> _shared;
  std::shared_ptr<System::IDisposable> _logSubscription;
  int _guiPass = 0;
};

// Keeps the last messages of the main-thread log in memory.
class ConsoleLogger {
 public:
  struct LogMessage {
    std::string Message;
    std::string StackTrace;
    Eng::LogType Type;
  };
  explicit ConsoleLogger(int logMaxSize);
  ~ConsoleLogger();
  ConsoleLogger(const ConsoleLogger&) = delete;
  ConsoleLogger& operator=(const ConsoleLogger&) = delete;

  int LogMaxSize() const { return _logMaxSize; }
  void SetLogMaxSize(int value) { _logMaxSize = value; }
  const std::deque<LogMessage>& Messages() const { return _queue; }

 private:
  int _logMaxSize;
  std::deque<LogMessage> _queue;
  System::SubscriptionPtr _subscription;
};

namespace detail {
void RegisterScreenLoggerTypes(System::ModuleBuilder& module);
}

}  // namespace Quarn::Engine
