#pragma once
// The application's one logging facade: turns a text, an object that logs
// under its own name (ILogMessager) or an engine object into one line of the
// engine log (Eng::Debug, the current device's sink) at info, warning or
// error level, optionally with a context object. Besides the writers: the
// log-markup helpers (several of which return their text unchanged: that is
// their contract), an assertion family (most of which does nothing), a line
// collector, the text of an exception chain's stack traces, a byte-count
// formatter, and RTFFormatter, which applies markup to "{0:!...}" items.
//
// Mapping notes:
// - objects are passed by pointer; a null object where its name is needed
//   throws System::NullReferenceException.
// - a context is an engine object (const Eng::Object*); the forms whose
//   context may be any object take any pointer and drop what is not an
//   engine object. The forms that require an engine object or none take
//   const Eng::Object*, so another kind of object cannot reach them.
// - the switch and the line collector are per device
//   (Eng::Device::Slot); the prefixes are constants.
// - a type name is the registered short name of the object's dynamic type
//   (System::TypeNameOf), else its C++ class name without namespace.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/colors.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/type_registry.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/math/color.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

// An object that logs under its own name.
class ILogMessager {
  SYSTEM_INTERFACE(ILogMessager, "Quarn.ILogMessager")

 public:
  virtual ~ILogMessager() = default;
  // The name to log under; absent: the object's type name.
  virtual std::optional<std::string> LogName() const = 0;
  // The object's log colour (nothing here reads it).
  virtual std::optional<Eng::Color> LogColor() const = 0;
};

class LogUtil {
 public:
  static constexpr const char* EngineEditorPrefix = "[Log] ";
  static constexpr const char* EngineEditorErrorPrefix = "[Error] ";
  static constexpr const char* EngineEditorAssertFailPrefix = "[Assert Fail] ";

  // The global switch (per device). While set, the writers that honour it
  // write nothing. Nothing in the application sets it.
  static bool LoggingDisabled();
  static void SetLoggingDisabled(bool value);

  // Applies markup to composite-format items whose format starts with "!":
  // "{0:!C(1,0,0)}" wraps the argument's text in a colour tag, "{0:!BOLD}"
  // leaves it as it is (as Bold does), segments joined by ";".
  class RTFFormatter final : public System::ICustomFormatter {
   public:
    // This formatter when the custom-formatter role is asked for, else none.
    const System::ICustomFormatter* GetFormat(const std::type_info& formatType) const;
    // The argument's text with markup, or none to decline (the item then
    // gets its default rendering).
    std::optional<std::string> Format(std::optional<std::string_view> format,
                                      const System::FormatArg& arg,
                                      const void* provider) const;
    std::optional<std::string> Format(std::optional<std::string_view> format,
                                      const System::FormatArg& arg) const override {
      return Format(format, arg, this);
    }
  };
  static const RTFFormatter& Formatter();

  // ---- plain lines ----

  static void Log(const std::string& text);
  static void DebugLog(const std::string& text);
  static void DebugLog(const std::string& text, const Eng::Object* context);
  template <class... Args>
  static void DebugLogFormat(std::string_view format, const Args&... args) {
    if (LoggingDisabled()) return;
    Write(Level::Info, EngineEditorPrefix + System::Format(format, args...), nullptr);
  }
  // A formattable text rendered with the RTF formatter.
  template <class... Args>
  static void DebugLog2(std::string_view format, const Args&... args) {
    if (LoggingDisabled()) return;
    Write(Level::Info, EngineEditorPrefix + System::Format(Formatter(), format, args...), nullptr);
  }
  static void LogPrefix(const std::string& prefix, const std::string& text);
  static void DebugLogPrefix(const std::string& prefix, const std::string& text);
  // Any object as context: kept when it is an engine object, else dropped.
  template <class C>
  static void DebugLogPrefix(const std::string& prefix, const std::string& text,
                             const C* context) {
    if (LoggingDisabled()) return;
    Write(Level::Info, prefix + text, AsEngineObject(context));
  }
  static void LogPrefix(const Eng::Object* object, const std::string& prefix,
                        const std::string& text);
  static void DebugLogPrefix(const Eng::Object* object, const std::string& prefix,
                             const std::string& text);
  static void LogWarning(const std::string& text);
  static void DebugLogWarning(const std::string& text);
  static void LogWarning(const Eng::Object* object, const std::string& text);
  static void DebugLogWarning(const Eng::Object* object, const std::string& text);
  // These two write also while the switch is set.
  static void LogWarningPrefix(const std::string& prefix, const std::string& text,
                               const Eng::Object* context = nullptr);
  static void DebugLogWarningPrefix(const std::string& prefix, const std::string& text,
                                    const Eng::Object* context = nullptr);
  // Writes also while the switch is set.
  template <class... Args>
  static void DebugLogWarningFormat(std::string_view format, const Args&... args) {
    Write(Level::Warning, EngineEditorPrefix + System::Format(format, args...), nullptr);
  }
  template <class... Args>
  static void DebugLogWarningFormatPrefix(const std::string& prefix, std::string_view format,
                                          const Args&... args) {
    if (LoggingDisabled()) return;
    Write(Level::Warning, prefix + System::Format(format, args...), nullptr);
  }
  static void LogError(const std::string& text);
  static void DebugLogError(const std::string& text);
  static void DebugLogError(const std::string& text, const Eng::Object* context);
  static void LogErrorPrefix(const std::string& prefix, const std::string& text,
                             const Eng::Object* context = nullptr);
  static void DebugLogErrorPrefix(const std::string& prefix, const std::string& text,
                                  const Eng::Object* context = nullptr);
  // "[{0:####.##}] {1} {2}" with the real time since start-up; writes also
  // while the switch is set.
  static void LogTimeAndPrefix(const std::string& prefix, const std::string& text);
  static void DebugEmpty() {}

  // ---- lines of an ILogMessager ----
  // "[" + Name + "] " + text, or "[" + type name + "] " + text without a Name.

  static void Log(const ILogMessager* messager, const std::string& text);
  static void DebugLog(const ILogMessager* messager, const std::string& text,
                       std::optional<Eng::Color> color = std::nullopt);
  static void LogError(const ILogMessager* messager, const std::string& text);
  static void DebugLogWarning(const ILogMessager* messager, const std::string& text);
  // Name + " " + text (no brackets) when the Name is present.
  static void LogWarning(const ILogMessager* messager, const std::string& text);
  static void DebugLogError(const ILogMessager* messager, const std::string& text);
  // "[{0:####.##}] {1} {2}" with the real time since start-up, the Name (or
  // the type name) and the text.
  static void LogTime(const ILogMessager* messager, const std::string& text);

  // ---- lines of an engine object (its type name, the object as context) ----

  static void Log(const Eng::Object* object, const std::string& text,
                  std::optional<Eng::Color> color = std::nullopt);
  static void DebugLog(const Eng::Object* object, const std::string& text,
                       std::optional<Eng::Color> color = std::nullopt);
  static void LogWithTypePrefix(const Eng::Object* object, const std::string& text,
                                std::optional<Eng::Color> color = std::nullopt);
  static void LogError(const Eng::Object* object, const std::string& text,
                       std::optional<Eng::Color> color = std::nullopt);
  static void DebugLogErrorWithTypePrefix(const Eng::Object* object, const std::string& text,
                                          std::optional<Eng::Color> color = std::nullopt);
  // These two write nothing.
  static void DebugLogError(const Eng::Object* object, const std::string& text);
  static void DebugLogErrorPrefix(const Eng::Object* object, const std::string& prefix,
                                  const std::string& text);

  // ---- line collector (one per device) ----

  static void DebugLogPrefixBegin(const std::string& prefix);
  static void DebugLogPrefixBegin(const Eng::Object* object, const std::string& prefix);
  // Prefix "[" + type name + "]".
  static void DebugLogPrefixBegin(const Eng::Object* object,
                                  std::optional<Eng::Color> color = std::nullopt);
  static void DebugLogAdd(const Eng::Object* object, const std::string& message);
  static void DebugLogAdd(const std::string& message);
  // With items: writes prefix + items joined by separator + endText at info
  // level and clears the items (also while the switch is set); without items:
  // nothing. The prefix stays for the next batch.
  static void DebugLogEnd(const Eng::Object* object, const std::string& separator,
                          const std::string& endText);
  static void DebugLogEnd(const std::string& separator, const std::string& endText);

  // ---- markup ----

  static std::string CreateLogPrefix(const std::optional<std::string>& text);
  static std::string CreateLogPrefix(const std::optional<std::string>& text, Eng::Color color);
  static std::string CreateLogPrefix(const std::optional<std::string>& text, Colors color);
  static std::string CreateLogPrefixBracketed(const std::optional<std::string>& text,
                                              Colors color);
  static std::string CreateLogPrefixBracketed(const std::optional<std::string>& text,
                                              Eng::Color color);
  // "<color=name>message</color>".
  static std::string Colored(const std::string& message, Colors color);
  // "<color=#RRGGBB>message</color>".
  static std::string Colored(const std::string& message, Eng::Color color);
  static std::string ColoredRed(const std::string& message);
  static std::string ColoredOrange(const std::string& message);
  // These give the message back unchanged.
  static std::string Colored(const std::string& message, const std::string& colorCode);
  static std::string Colored(const std::string& message, const char* colorCode) {
    return Colored(message, std::string(colorCode ? colorCode : ""));
  }
  static std::string Colored(const std::string& message, Eng::Color32 color);
  static std::string ColoredDebug(const std::string& message, Colors color);
  static std::string ColoredDebug(const std::string& message, Eng::Color color);
  static std::string BoldColored(const std::string& message, Colors color);
  static std::string BoldColored(const std::string& message, Eng::Color color);
  static std::string BoldColoredDebug(const std::string& message, Colors color);
  static std::string BoldColoredDebug(const std::string& message, Eng::Color color);
  static std::string Bold(const std::string& message);
  static std::string Italics(const std::string& message);
  static std::string Sized(const std::string& message, int size);
  // (0.3, 0.3, 1) for an engine object, else white.
  static Eng::Color ColorForEngineType(const ILogMessager* messager);
  // (0.3, 0.3, 1) for a data asset, (0.4, 0.6, 1) for a component, else
  // white (also for none).
  static Eng::Color ColorForEngineType(const Eng::Object* object);

  // ---- assertions (none throws; failures go to the error level) ----

  // Writes also while the switch is set.
  static void Assert(const Eng::Object* object, bool check, const std::string& text);
  static void Assert(bool check, const std::string& text, const Eng::Object* context = nullptr);
  // prefix + rendered format (an absent prefix: "[Assert Fail] "). The format
  // is rendered before the switch is looked at.
  template <class... Args>
  static void LogFailedAssertFormat(const Eng::Object* context,
                                    const std::optional<std::string>& prefix,
                                    std::string_view format, const Args&... args) {
    std::string rendered = System::Format(format, args...);
    if (LoggingDisabled()) return;
    Write(Level::Error, prefix.value_or(EngineEditorAssertFailPrefix) + rendered, context);
  }
  template <class... Args>
  static void LogFailedAssertFormat(const std::optional<std::string>& prefix,
                                    std::string_view format, const Args&... args) {
    LogFailedAssertFormat(static_cast<const Eng::Object*>(nullptr), prefix, format, args...);
  }
  // "[Assert Fail]  Component T for field :name is null!" when the component
  // is none or its engine object is gone.
  template <class Ref>
  static void AssertComponentField(const Eng::Object* object, const Ref& component,
                                   const std::string& fieldName) {
    if (IsPresent(component)) return;
    if (LoggingDisabled()) return;
    using T = typename ComponentType<Ref>::type;
    Write(Level::Error,
          std::string(EngineEditorAssertFailPrefix) + " Component " +
              System::TypeNameOf(typeid(T)) + " for field " + ":" + fieldName + " is null!",
          object);
  }
  // These do nothing, whatever they are given.
  template <class... Args>
  static void AssertFormat(const Args&...) {}
  template <class... Args>
  static void AssertNotNull(const Args&...) {}
  template <class... Args>
  static void AssertNotNullFormat(const Args&...) {}
  template <class... Args>
  static void AssertValue(const Args&...) {}
  template <class... Args>
  static void AssertValueCheck(const Args&...) {}
  template <class... Args>
  static void LogFailedValueAssert(const Args&...) {}

  // ---- exceptions and sizes ----

  // The exception's stack trace with the traces of up to count inner
  // exceptions put in front, innermost first, nothing between them.
  static std::string ToFullStackTrace(const std::exception& exception, int count);
  // An absent exception is an ArgumentException.
  static std::string ToFullStackTrace(const std::exception_ptr& exception, int count);
  // The same chain in front of the exception's message, a line break and its
  // own trace.
  static std::string ToFullErrorMessage(const std::exception& exception, int count);
  static std::string ToFullErrorMessage(const std::exception_ptr& exception, int count);
  static std::string FormatBytes(std::int64_t byteCount);

 private:
  enum class Level { Info, Warning, Error };
  static void Write(Level level, const std::string& line, const Eng::Object* context);
  static std::string TypeName(const Eng::Object* object);
  // "[" + type name + "]".
  static std::string TypeToPrefix(const Eng::Object* object,
                                  std::optional<Eng::Color> color = std::nullopt);

  template <class C>
  static const Eng::Object* AsEngineObject(const C* context) {
    if constexpr (std::is_base_of_v<Eng::Object, C>) {
      return context;
    } else if constexpr (std::is_polymorphic_v<C>) {
      return dynamic_cast<const Eng::Object*>(context);
    } else {
      return nullptr;
    }
  }

  template <class Ref>
  struct ComponentType {
    using type = typename Ref::element_type;
  };
  template <class T>
  struct ComponentType<T*> {
    using type = std::remove_const_t<T>;
  };
  template <class Ref>
  static bool IsPresent(const Ref& component) {
    if constexpr (std::is_pointer_v<Ref>) {
      if (component == nullptr) return false;
      if constexpr (requires { component->IsAlive(); }) {
        return component->IsAlive();
      } else {
        return true;
      }
    } else {
      return static_cast<bool>(component);
    }
  }
};

}  // namespace Quarn
