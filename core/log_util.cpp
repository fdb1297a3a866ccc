/*
 * Builds prefixed log lines, colour markup and exception texts, and hands the lines to the
 * engine's debug log at one of three levels. Lines go out through Write, which does not look at
 * the disable switch, so each caller decides whether to test it first. The switch and a line
 * collector live in a slot of the current device, so devices do not share them. The collector runs
 * as Begin, any number of Add calls, then End, which joins the items into a single line.
 */
#include "core/log_util.h"

#include <vector>

#include "core/collections/array_ext.h"
#include "core/color_utils.h"
#include "core/text_util.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn {

namespace {

// The per-device part of the facade: the switch and the line collector.
struct LogUtilState {
  bool loggingDisabled = false;
  // Set by Begin and left in place by End, so items added without a new Begin go out under the
  // previous prefix.
  std::optional<std::string> debugMessagePrefix;
  // Emptied by both Begin and End; an empty list makes End write nothing.
  std::vector<std::string> debugMessageItems;
};

LogUtilState& State() { return Eng::Device::Current().Slot<LogUtilState>(); }

constexpr Eng::Color kEngineBlue{0.3f, 0.3f, 1.0f, 1.0f};
constexpr Eng::Color kComponentBlue{0.4f, 0.6f, 1.0f, 1.0f};
constexpr Eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The requires test lets this compile for object types without a Kind(), which get white like null
// and the other kinds.
template <class O>
Eng::Color KindColor(const O* object) {
  if (object == nullptr) return kWhite;
  if constexpr (requires { object->Kind(); }) {
    using Kind = decltype(object->Kind());
    switch (object->Kind()) {
      case Kind::DataAsset: return kEngineBlue;
      case Kind::Component: return kComponentBlue;
      default: return kWhite;
    }
  } else {
    return kWhite;
  }
}

// A cross cast: it gives null when the messager is null or is not also an engine object, and the
// line is then written without a context.
const Eng::Object* ContextOf(const ILogMessager* messager) {
  return dynamic_cast<const Eng::Object*>(messager);
}

// Called before the switch is read, so a null messager throws even while logging is disabled.
const ILogMessager& Require(const ILogMessager* messager) {
  if (!messager) throw System::NullReferenceException();
  return *messager;
}

std::string MessagerTypeName(const ILogMessager& messager) { return System::TypeNameOf(messager); }

// "[" + Name + "] " + text, or the type name in the brackets without a Name.
std::string Bracketed(const ILogMessager& messager, const std::string& text) {
  auto name = messager.LogName();
  return "[" + (name ? *name : MessagerTypeName(messager)) + "] " + text;
}
// Name + " " + text, or the bracketed type name without a Name.
std::string Unbracketed(const ILogMessager& messager, const std::string& text) {
  auto name = messager.LogName();
  // Only the type name fallback is bracketed: a messager named Board gives "Board text", an
  // unnamed one "[Type] text".
  if (!name) return "[" + MessagerTypeName(messager) + "] " + text;
  return *name + " " + text;
}

// The pattern keeps at most two decimals and drops trailing zeros: 12.5 seconds, who "Board" and
// text "ready" give "[12.5] Board ready".
std::string TimeLine(const std::string& who, const std::string& text) {
  return System::Format("[{0:####.##}] {1} {2}", Eng::Time::RealtimeSinceStartup(), who, text);
}

}  // namespace

// ---------------------------------------------------------------------------
// State, writing, names

bool LogUtil::LoggingDisabled() {
  // Uses the lookups that may return null, so asking needs neither a device nor a slot; without
  // them logging counts as enabled.
  auto* device = Eng::Device::CurrentOrNull();
  if (!device) return false;
  auto* state = device->FindSlot<LogUtilState>();
  return state && state->loggingDisabled;
}

void LogUtil::SetLoggingDisabled(bool value) { State().loggingDisabled = value; }

// Does not consult the switch. A caller that should fall silent with it has to test
// LoggingDisabled first.
void LogUtil::Write(Level level, const std::string& line, const Eng::Object* context) {
  switch (level) {
    case Level::Info: Eng::Debug::Log(line, context); break;
    case Level::Warning: Eng::Debug::LogWarning(line, context); break;
    case Level::Error: Eng::Debug::LogError(line, context); break;
  }
}

std::string LogUtil::TypeName(const Eng::Object* object) {
  if (!object) throw System::NullReferenceException();
  return System::TypeNameOf(*object);
}

// The colour is ignored. No space follows the bracket, so a caller that wants one has to add it.
std::string LogUtil::TypeToPrefix(const Eng::Object* object, std::optional<Eng::Color>) {
  return "[" + TypeName(object) + "]";
}

// ---------------------------------------------------------------------------
// RTFFormatter

const System::ICustomFormatter* LogUtil::RTFFormatter::GetFormat(
    const std::type_info& formatType) const {
  return formatType == typeid(System::ICustomFormatter) ? this : nullptr;
}

std::optional<std::string> LogUtil::RTFFormatter::Format(std::optional<std::string_view> format,
                                                         const System::FormatArg& arg,
                                                         const void* provider) const {
  // nullopt declines the argument. Only specs that start with '!' and come through this very
  // formatter are handled.
  if (provider != this || !format || format->empty() || format->front() != '!') {
    return std::nullopt;
  }
  // Upper-casing makes the keywords case-insensitive: "!bold;c(1,0,0)" becomes "!BOLD;C(1,0,0)".
  std::string spec = System::ToUpperInvariant(*format);
  // A spec made of '!' alone erases to nothing, and the argument then comes back as its plain
  // text.
  spec.erase(0, spec.find_first_not_of('!'));
  std::string text = arg.Text({});
  // Segments apply from left to right, each working on the previous one's result; unknown ones are
  // skipped.
  for (const auto& segment : System::Split(spec, ';')) {
    if (segment.empty()) continue;
    if (segment == "BOLD") {
      text = Bold(text);
    } else if (segment.front() == 'C') {
      std::string body = segment;
      // Strips the leading run of C and ( characters, then the trailing run of ), so "C(1,0,0)"
      // leaves "1,0,0". The npos tests cover a segment with nothing but those characters, which
      // ends as an empty body.
      const auto start = body.find_first_not_of("C(");
      body = start == std::string::npos ? std::string() : body.substr(start);
      const auto end = body.find_last_not_of(')');
      body = end == std::string::npos ? std::string() : body.substr(0, end + 1);
      auto parts = System::Split(body, ',');
      // Any other number of parts leaves the text uncoloured.
      if (parts.size() == 3) {
        float rgb[3];
        // A part that is not a number counts as 0, so "C(1,X,0)" is plain red.
        for (int i = 0; i < 3; ++i) rgb[i] = System::TryParseSingle(parts[i]).value_or(0.0f);
        text = Colored(text, Eng::Color(rgb[0], rgb[1], rgb[2], 1.0f));
      }
    }
  }
  return text;
}

const LogUtil::RTFFormatter& LogUtil::Formatter() {
  static const RTFFormatter formatter;  // stateless, shared by every device
  return formatter;
}

// ---------------------------------------------------------------------------
// Plain lines

void LogUtil::Log(const std::string& text) { DebugLog(text); }

void LogUtil::DebugLog(const std::string& text) { DebugLog(text, nullptr); }

void LogUtil::DebugLog(const std::string& text, const Eng::Object* context) {
  if (LoggingDisabled()) return;
  Write(Level::Info, EngineEditorPrefix + text, context);
}

void LogUtil::LogPrefix(const std::string& prefix, const std::string& text) {
  DebugLogPrefix(prefix, text);
}

// Prefix and text are joined with nothing between them, so any space has to be part of the prefix.
void LogUtil::DebugLogPrefix(const std::string& prefix, const std::string& text) {
  if (LoggingDisabled()) return;
  Write(Level::Info, prefix + text, nullptr);
}

void LogUtil::LogPrefix(const Eng::Object* object, const std::string& prefix,
                        const std::string& text) {
  DebugLogPrefix(object, prefix, text);
}

void LogUtil::DebugLogPrefix(const Eng::Object* object, const std::string& prefix,
                             const std::string& text) {
  if (LoggingDisabled()) return;
  Write(Level::Info, prefix + text, object);
}

void LogUtil::LogWarning(const std::string& text) { DebugLogWarning(text); }

void LogUtil::DebugLogWarning(const std::string& text) {
  if (LoggingDisabled()) return;
  Write(Level::Warning, EngineEditorPrefix + text, nullptr);
}

void LogUtil::LogWarning(const Eng::Object* object, const std::string& text) {
  DebugLogWarning(object, text);
}

void LogUtil::DebugLogWarning(const Eng::Object* object, const std::string& text) {
  if (LoggingDisabled()) return;
  Write(Level::Warning, EngineEditorPrefix + text, object);
}

// Written without testing the switch, unlike the error form LogErrorPrefix, so these warnings
// appear even while logging is disabled.
void LogUtil::LogWarningPrefix(const std::string& prefix, const std::string& text,
                               const Eng::Object* context) {
  Write(Level::Warning, prefix + text, context);
}

void LogUtil::DebugLogWarningPrefix(const std::string& prefix, const std::string& text,
                                    const Eng::Object* context) {
  Write(Level::Warning, prefix + text, context);
}

void LogUtil::LogError(const std::string& text) { DebugLogError(text); }

void LogUtil::DebugLogError(const std::string& text) { DebugLogError(text, nullptr); }

// Errors carry their own fixed prefix; info lines and warnings share the other one.
void LogUtil::DebugLogError(const std::string& text, const Eng::Object* context) {
  if (LoggingDisabled()) return;
  Write(Level::Error, EngineEditorErrorPrefix + text, context);
}

void LogUtil::LogErrorPrefix(const std::string& prefix, const std::string& text,
                             const Eng::Object* context) {
  DebugLogErrorPrefix(prefix, text, context);
}

void LogUtil::DebugLogErrorPrefix(const std::string& prefix, const std::string& text,
                                  const Eng::Object* context) {
  if (LoggingDisabled()) return;
  Write(Level::Error, prefix + text, context);
}

// Does not test the switch either; LogTime is the timed form that obeys it.
void LogUtil::LogTimeAndPrefix(const std::string& prefix, const std::string& text) {
  Write(Level::Info, TimeLine(prefix, text), nullptr);
}

// ---------------------------------------------------------------------------
// Lines of an ILogMessager

void LogUtil::Log(const ILogMessager* messager, const std::string& text) {
  DebugLog(messager, text);
}

void LogUtil::DebugLog(const ILogMessager* messager, const std::string& text,
                       std::optional<Eng::Color>) {
  const auto& m = Require(messager);
  if (LoggingDisabled()) return;
  Write(Level::Info, Bracketed(m, text), ContextOf(messager));
}

void LogUtil::LogError(const ILogMessager* messager, const std::string& text) {
  const auto& m = Require(messager);
  if (LoggingDisabled()) return;
  Write(Level::Error, Bracketed(m, text), ContextOf(messager));
}

// Puts the name in brackets, "[Board] text", whereas LogWarning for a messager writes "Board
// text". For errors it is the other way round: LogError brackets the name and DebugLogError does
// not.
void LogUtil::DebugLogWarning(const ILogMessager* messager, const std::string& text) {
  const auto& m = Require(messager);
  if (LoggingDisabled()) return;
  Write(Level::Warning, Bracketed(m, text), ContextOf(messager));
}

void LogUtil::LogWarning(const ILogMessager* messager, const std::string& text) {
  const auto& m = Require(messager);
  if (LoggingDisabled()) return;
  Write(Level::Warning, Unbracketed(m, text), ContextOf(messager));
}

void LogUtil::DebugLogError(const ILogMessager* messager, const std::string& text) {
  const auto& m = Require(messager);
  if (LoggingDisabled()) return;
  Write(Level::Error, Unbracketed(m, text), ContextOf(messager));
}

void LogUtil::LogTime(const ILogMessager* messager, const std::string& text) {
  const auto& m = Require(messager);
  if (LoggingDisabled()) return;
  auto name = m.LogName();
  Write(Level::Info, TimeLine(name ? *name : MessagerTypeName(m), text), ContextOf(messager));
}

// ---------------------------------------------------------------------------
// Lines of an engine object

void LogUtil::Log(const Eng::Object* object, const std::string& text,
                  std::optional<Eng::Color> color) {
  LogWithTypePrefix(object, text, color);
}

void LogUtil::DebugLog(const Eng::Object* object, const std::string& text,
                       std::optional<Eng::Color> color) {
  LogWithTypePrefix(object, text, color);
}

void LogUtil::LogWithTypePrefix(const Eng::Object* object, const std::string& text,
                                std::optional<Eng::Color> color) {
  // Built before the switch is read, so a null object throws even while logging is disabled.
  std::string line = TypeToPrefix(object, color) + " " + text;
  if (LoggingDisabled()) return;
  Write(Level::Info, line, object);
}

void LogUtil::LogError(const Eng::Object* object, const std::string& text,
                       std::optional<Eng::Color> color) {
  DebugLogErrorWithTypePrefix(object, text, color);
}

void LogUtil::DebugLogErrorWithTypePrefix(const Eng::Object* object, const std::string& text,
                                          std::optional<Eng::Color>) {
  std::string line = "[" + TypeName(object) + "] " + text;
  if (LoggingDisabled()) return;
  Write(Level::Error, line, object);
}

void LogUtil::DebugLogError(const Eng::Object*, const std::string&) {}

void LogUtil::DebugLogErrorPrefix(const Eng::Object*, const std::string&, const std::string&) {}

// ---------------------------------------------------------------------------
// Line collector

void LogUtil::DebugLogPrefixBegin(const std::string& prefix) {
  auto& state = State();
  state.debugMessagePrefix = prefix;
  // Drops the items of an earlier collection that did not reach End.
  state.debugMessageItems.clear();
}

void LogUtil::DebugLogPrefixBegin(const Eng::Object*, const std::string& prefix) {
  DebugLogPrefixBegin(prefix);
}

// The type prefix ends at its bracket, so whatever ToLogString returns for the items follows it
// directly.
void LogUtil::DebugLogPrefixBegin(const Eng::Object* object,
                                  std::optional<Eng::Color> color) {
  DebugLogPrefixBegin(TypeToPrefix(object, color));
}

// Collects whether or not logging is disabled; the switch is tested in End. The object is ignored.
void LogUtil::DebugLogAdd(const Eng::Object*, const std::string& message) {
  State().debugMessageItems.push_back(message);
}

void LogUtil::DebugLogAdd(const std::string&) {}

void LogUtil::DebugLogEnd(const Eng::Object* object, const std::string& separator,
                          const std::string& endText) {
  auto& state = State();
  if (state.debugMessageItems.empty()) return;
  std::string line = state.debugMessagePrefix.value_or("") +
                     Collections::ArrayExt::ToLogString(state.debugMessageItems, nullptr,
                                                        separator) +
                     endText;
  // Cleared before the switch test, so a disabled logger does not carry these items into the next
  // line.
  state.debugMessageItems.clear();
  if (LoggingDisabled()) return;
  Write(Level::Info, line, object);
}

void LogUtil::DebugLogEnd(const std::string& separator, const std::string& endText) {
  DebugLogEnd(nullptr, separator, endText);
}

// ---------------------------------------------------------------------------
// Markup

std::string LogUtil::CreateLogPrefix(const std::optional<std::string>& text) {
  return text.value_or("");
}
std::string LogUtil::CreateLogPrefix(const std::optional<std::string>& text, Eng::Color) {
  return text.value_or("");
}
std::string LogUtil::CreateLogPrefix(const std::optional<std::string>& text, Colors) {
  return text.value_or("");
}
// A missing text gives "[] "; the trailing space is part of the prefix.
std::string LogUtil::CreateLogPrefixBracketed(const std::optional<std::string>& text, Colors) {
  return "[" + text.value_or("") + "] ";
}
std::string LogUtil::CreateLogPrefixBracketed(const std::optional<std::string>& text,
                                              Eng::Color) {
  return "[" + text.value_or("") + "] ";
}

std::string LogUtil::Colored(const std::string& message, Colors color) {
  // The message is passed as an argument, so braces inside it are not read as placeholders.
  return System::Format("<color={0}>{1}</color>", color, message);
}
std::string LogUtil::Colored(const std::string& message, Eng::Color color) {
  return "<color=" + ColorUtils::ToRGBHex(color) + ">" + message + "</color>";
}
std::string LogUtil::ColoredRed(const std::string& message) {
  return Colored(message, Eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
}
std::string LogUtil::ColoredOrange(const std::string& message) {
  return Colored(message, Eng::Color(0.95f, 0.3f, 0.1f, 1.0f));
}
std::string LogUtil::Colored(const std::string& message, const std::string&) { return message; }
std::string LogUtil::Colored(const std::string& message, Eng::Color32) { return message; }
std::string LogUtil::ColoredDebug(const std::string& message, Colors) { return message; }
std::string LogUtil::ColoredDebug(const std::string& message, Eng::Color) { return message; }
std::string LogUtil::BoldColored(const std::string& message, Colors) { return message; }
std::string LogUtil::BoldColored(const std::string& message, Eng::Color) { return message; }
std::string LogUtil::BoldColoredDebug(const std::string& message, Colors) { return message; }
std::string LogUtil::BoldColoredDebug(const std::string& message, Eng::Color) {
  return message;
}
std::string LogUtil::Bold(const std::string& message) { return message; }
std::string LogUtil::Italics(const std::string& message) { return message; }
std::string LogUtil::Sized(const std::string& message, int) { return message; }

// Decided by the cast alone: any messager that is an engine object gets the engine blue, without
// looking at its kind as the overload below does.
Eng::Color LogUtil::ColorForEngineType(const ILogMessager* messager) {
  return ContextOf(messager) ? kEngineBlue : kWhite;
}

Eng::Color LogUtil::ColorForEngineType(const Eng::Object* object) {
  return KindColor(object);
}

// ---------------------------------------------------------------------------
// Assertions

void LogUtil::Assert(const Eng::Object* object, bool check, const std::string& text) {
  // This overload writes a failed check even while logging is disabled; the one below obeys the
  // switch.
  if (check) return;
  Write(Level::Error, EngineEditorAssertFailPrefix + text, object);
}

void LogUtil::Assert(bool check, const std::string& text, const Eng::Object* context) {
  if (check || LoggingDisabled()) return;
  Write(Level::Error, EngineEditorAssertFailPrefix + text, context);
}

// ---------------------------------------------------------------------------
// Exceptions and sizes

namespace {

// Exceptions outside the runtime's own hierarchy yield no trace; the static empty string gives the
// returned reference something that outlives the call.
const std::string& StackTraceOf(const std::exception& e) {
  static const std::string kNone;
  if (auto* own = dynamic_cast<const System::Exception*>(&e)) return own->StackTrace();
  return kNone;
}

// Tries the runtime's inner exception first and std::nested_exception second; null ends the chain.
std::exception_ptr InnerOf(const std::exception& e) {
  if (auto* own = dynamic_cast<const System::Exception*>(&e)) return own->InnerException();
  if (auto* nested = dynamic_cast<const std::nested_exception*>(&e)) return nested->nested_ptr();
  return nullptr;
}

// Puts the traces of up to count inner exceptions in front of result.
void PrependInnerTraces(const std::exception& exception, int count, std::string& result) {
  // Each trace goes to the very front, so the deepest ends up first: outer trace O with inner A,
  // whose inner is B, gives "BAO" for a count of 2 and "AO" for 1. A count of 0 or less adds
  // nothing.
  std::exception_ptr inner = InnerOf(exception);
  for (int taken = 0; taken < count && inner; ++taken) {
    try {
      std::rethrow_exception(inner);
    } catch (const std::exception& e) {
      result.insert(0, StackTraceOf(e));
      // Replacing inner drops this reference to the exception, but the running handler keeps e
      // alive until the block ends.
      inner = InnerOf(e);
    } catch (...) {
      break;  // not an exception object: no trace and no chain to follow
    }
  }
}

// Runs f inside the handler, where e is still alive, and returns the text by value. A null pointer
// is refused, and a thrown object that is not a std::exception is replaced by a default
// System::Exception so that f has something to read.
template <class F>
std::string WithException(const std::exception_ptr& exception, F f) {
  if (!exception) throw System::ArgumentException();
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return f(e);
  } catch (...) {
    return f(System::Exception());
  }
}

}  // namespace

std::string LogUtil::ToFullStackTrace(const std::exception& exception, int count) {
  std::string result = StackTraceOf(exception);
  PrependInnerTraces(exception, count, result);
  return result;
}

std::string LogUtil::ToFullStackTrace(const std::exception_ptr& exception, int count) {
  return WithException(exception,
                       [count](const std::exception& e) { return ToFullStackTrace(e, count); });
}

std::string LogUtil::ToFullErrorMessage(const std::exception& exception, int count) {
  std::string result = std::string(exception.what()) + "\n" + StackTraceOf(exception);
  // Inner traces go in front of the message as well: message M, trace T and inner trace A give A
  // directly followed by M, a newline and T.
  PrependInnerTraces(exception, count, result);
  return result;
}

std::string LogUtil::ToFullErrorMessage(const std::exception_ptr& exception, int count) {
  return WithException(exception,
                       [count](const std::exception& e) { return ToFullErrorMessage(e, count); });
}

std::string LogUtil::FormatBytes(std::int64_t byteCount) { return TextUtil::FormatBytes(byteCount); }

}  // namespace Quarn
