/*
 * Walks a token list and builds objects from it by recursive descent, with every effect going
 * through the callback. A chain is read token by token; each name is constructed, its parameter
 * group is applied, and a parameter that is itself an object or array starts a nested chain. The
 * token index is passed by reference, so whoever started a chain goes on exactly where it stopped.
 * Errors are reported to the callback and reading mostly continues, so a returned object may be
 * only partly filled.
 */
#include "core/serialization/property_reader.h"

#include <algorithm>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Serialization {

using Parsing::Token;

namespace {

// Negative starts and empty lengths give an empty text; without this check the casts below would
// turn a negative number into a huge offset.
std::string Extent(std::string_view text, std::int32_t start, std::int32_t length) {
  if (start < 0 || length <= 0) return {};
  return System::Utf16Substring(text, static_cast<std::size_t>(start),
                                static_cast<std::size_t>(length));
}

}  // namespace

// Kinds that do not override this, such as SetParameterError, have no message, so callers must
// handle nullopt.
std::optional<std::string> PropertyReader::ReaderError::ToMessage(std::string_view) const {
  return std::nullopt;
}

std::optional<std::string> PropertyReader::TypeCreationError::ToMessage(
    std::string_view text) const {
  // A null Type means the name was not resolved; a set Type means it was found but gave no object.
  if (!Type) return "Can not find type " + System::Trim(Extent(text, StartIndex, Length));
  return "Can not create type " + Type->FullName();
}

std::optional<std::string> PropertyReader::SetNamedParameterError::ToMessage(
    std::string_view text) const {
  // For type Box, name Width and value abc this gives "Error setting named parameter Box.Width =
  // abc!". A missing value is reported with length 0 and leaves nothing between "= " and "!".
  return "Error setting named parameter " + (Type ? Type->Name() : std::string()) + "." +
         Extent(text, NameStartIndex, NameLength) + " = " +
         Extent(text, ValueStartIndex, ValueLength) + "!";
}

PropertyReader::ObjectRef PropertyReader::AsNamed(const std::any& value) {
  // The pointer form of any_cast yields null for texts and arrays instead of throwing, so any kind
  // of value may be passed in.
  if (auto* object = std::any_cast<System::ObjectPtr>(&value)) {
    return object->As<INamedSerializable>();
  }
  return nullptr;
}

std::any PropertyReader::ToValue(const ObjectRef& object) {
  return std::any(System::ObjectPtr::From(object));
}

namespace {

using ErrorCode = PropertyReader::ErrorCode;
using ObjectRef = PropertyReader::ObjectRef;

// Keeps references to the callback and syntax and a view of the text, so it must not outlive the
// call that created it. ReadChain, ReadObject and ReadParameters call each other, and the
// recursion goes as deep as the text is nested.
class ChainReader {
 public:
  ChainReader(PropertyReader::ILexerCallback& callback, const SyntaxSymbols& syntax,
              std::string_view text)
      : _callback(callback), _syntax(syntax), _text(text) {}

  // Reads one chain from token `i`. On return `i` is the next unread token:
  // the ',' or ';' that ended the chain, the token after the one that ended
  // it early, or the end of the list.
  std::any ReadChain(const std::vector<Token>& tokens, std::size_t& i) {
    // `current` is the object that the next mark applies to, while `result` is what the chain
    // returns. In "A > B > C", B is put into A and C into B; `current` moves inwards and `result`
    // stays A.
    ObjectRef current;
    std::any result;
    // The pending flags wait for the value after a mark and are cleared once it is placed. The
    // seen flags stay set, which is how a later mark of the opposite direction is detected.
    bool enterPending = false, exitPending = false, enterSeen = false, exitSeen = false;
    bool exitFlag = false;
    const Token* enterToken = nullptr;
    const Token* exitToken = nullptr;
    while (i < tokens.size()) {
      const Token& t = tokens[i];
      std::any value;
      if (t.Special == _syntax.EnterObject) {
        if (exitSeen) {
          // The '>' extent goes first whichever mark came first in the text, as the error's
          // constructor expects.
          Report<PropertyReader::EnterAndExitError>(t.Start, t.Length, exitToken->Start,
                                                    exitToken->Length);
          // Stepping past the offending mark lets ReadMany take up the remaining tokens as a new
          // chain.
          ++i;
          return Value(current);
        }
        enterToken = &t;
        enterSeen = enterPending = true;
        exitSeen = false;
        ++i;
        continue;
      }
      if (t.Special == _syntax.ExitObject) {
        if (enterSeen) {
          Report<PropertyReader::EnterAndExitError>(enterToken->Start, enterToken->Length,
                                                    t.Start, t.Length);
          ++i;
          return Value(current);
        }
        exitToken = &t;
        exitSeen = exitPending = true;
        enterSeen = false;
        ++i;
        continue;
      }
      // The splitter is left unread; ReadMany and ReadParameters step over it themselves.
      if (IsSplitter(t)) return result;
      if (t.Special == _syntax.ArrayStart) {
        if (IsArrayOfObjects(t)) {
          std::vector<System::ObjectPtr> objects;
          // The size is one past the last index, but ReadMany clips it, so the whole group is
          // read.
          for (auto& object : ReadMany(*t.Tokens, t.Tokens->size(), 0))
            objects.push_back(System::ObjectPtr::From(object));
          value = std::move(objects);
          ++i;
        } else {
          std::vector<std::string> texts;
          for (auto& inner : *t.Tokens)
            if (inner.IsPlain()) texts.push_back(inner.GetText(_text));
          ++i;
          // An array of plain texts ends the chain at once, while an array of objects goes on
          // below and can become the content of a container.
          return std::any(std::move(texts));
        }
      } else if (!t.IsPlain()) {
        ++i;
        continue;
      } else {
        const std::size_t nameIndex = i;
        const std::int32_t startIndex = PositionalStart(tokens, nameIndex, exitFlag);
        const Token* parameters = nameIndex + 1 < tokens.size() ? &tokens[nameIndex + 1] : nullptr;
        i = nameIndex + 1;
        // Steps over the parameter group, which ReadObject handles, so that the loop does not meet
        // it again.
        if (parameters && IsGroup(*parameters)) ++i;
        if (auto object = ReadObject(tokens[nameIndex], parameters, startIndex))
          value = PropertyReader::ToValue(object);
      }
      // A name that gave no object leaves the pending mark and `current` as they were: in "A > Bad
      // > C", where Bad cannot be created, C goes into A.
      if (!value.has_value()) continue;
      if (enterPending) {
        // `current` is null if no object came before the mark, so the callback can be handed a
        // null container.
        _callback.SetContents(current, value);
        current = PropertyReader::AsNamed(value);
        enterPending = false;
      } else if (exitPending) {
        ObjectRef named = PropertyReader::AsNamed(value);
        // Only a named-serializable object can take content, so an array after '<' ends the chain
        // with the result so far.
        if (!named) return result;
        // The direction is reversed here: in "A < B", A is put into B and B becomes the result.
        _callback.SetContents(named, Value(current));
        result = value;
        exitPending = false;
      } else {
        // With no mark pending the value starts afresh, so of two adjacent objects the later one
        // is the result.
        result = value;
        current = PropertyReader::AsNamed(value);
      }
    }
    return result;
  }

  std::vector<ObjectRef> ReadMany(const std::vector<Token>& tokens, std::size_t endTokenIndex,
                                  std::size_t startTokenIndex) {
    std::vector<ObjectRef> out;
    // Needed before the subtraction below, which would wrap around for an empty list.
    if (tokens.empty()) return out;
    const std::size_t last = std::min(endTokenIndex, tokens.size() - 1);
    std::size_t i = startTokenIndex;
    // The end index limits only where a chain may start; one that starts in time is read to its
    // own end. Each pass moves on, because a chain stops without reading a token only at a
    // splitter, which is then stepped over.
    while (i <= last && i < tokens.size()) {
      std::any value = ReadChain(tokens, i);
      if (auto named = PropertyReader::AsNamed(value)) out.push_back(std::move(named));
      if (i < tokens.size() && IsSplitter(tokens[i])) ++i;
    }
    return out;
  }

 private:
  static std::any Value(const ObjectRef& object) {
    // Null becomes an empty any, whereas ToValue would wrap it in an any that counts as having a
    // value.
    return object ? PropertyReader::ToValue(object) : std::any();
  }

  bool IsSplitter(const Token& t) const {
    return t.Special == _syntax.ObjectSplitter || t.Special == _syntax.InstructionSplitter;
  }
  bool IsGroup(const Token& t) const {
    return t.Special == _syntax.ArrayStart || t.Special == _syntax.ObjectStart;
  }
  bool IsObjectGroup(const Token& t) const { return t.Special == _syntax.ObjectStart; }

  template <class E, class... A>
  void Report(A... args) {
    _callback.OnError(std::make_shared<E>(args...));
  }

  std::string Text(const Token& t) const { return t.GetText(_text); }

  // Whether the group's tokens are objects: after leading ',' tokens, the
  // token after the first other one is a '(' group, a '>' or a '<'. A group
  // with nothing between its brackets ends the read.
  bool IsArrayOfObjects(const Token& group) const {
    if (!group.Tokens) throw System::NullReferenceException();
    const auto& inner = *group.Tokens;
    std::size_t k = 0;
    while (k < inner.size() && inner[k].Special == _syntax.ObjectSplitter) ++k;
    // In "[a, b]" the token after a is ',', so the group holds texts; in "[A(1), B(2)]" it is a
    // '(' group, so it holds objects.
    if (k + 1 >= inner.size()) return false;
    const Token& next = inner[k + 1];
    return IsObjectGroup(next) || next.Special == _syntax.EnterObject ||
           next.Special == _syntax.ExitObject;
  }

  // The index of the first positional parameter of the object at token i:
  // 1 when the object contains the next one ('>'), 0 when it goes into the
  // next one ('<', which also sets the chain's exit flag); a container's
  // index 0 is left for its content. Only tokens before the last are seen.
  std::int32_t PositionalStart(const std::vector<Token>& tokens, std::size_t i,
                               bool& exitFlag) const {
    const std::size_t lastIndex = tokens.size() - 1;
    // The mark directly follows a bare name, or comes second when a parameter group stands
    // between.
    for (std::size_t look : {i + 1, i + 2}) {
      if (look >= lastIndex) continue;
      if (tokens[look].Special == _syntax.EnterObject) return 1;
      if (tokens[look].Special == _syntax.ExitObject) {
        exitFlag = true;
        return 0;
      }
    }
    // In "A(x) < B(y)", A gets 0 and sets the flag; B has no mark after it and gets 1, so y is set
    // at index 1 and index 0 stays free for A.
    return exitFlag ? 1 : 0;
  }

  ObjectRef ReadObject(const Token& nameToken, const Token* parameters, std::int32_t s) {
    const System::TypeInfo* type = nullptr;
    ObjectRef object = _callback.Construct(System::Trim(Text(nameToken)), type);
    if (!object) {
      Report<PropertyReader::TypeCreationError>(type, nameToken.Start, nameToken.Length);
      return nullptr;
    }
    if (!parameters) return object;
    if (parameters->Tokens && !parameters->Tokens->empty()) {
      // Parameters are set before the chain places the object, so SetContents sees an object whose
      // parameters were already applied.
      ReadParameters(object, type, *parameters->Tokens, s);
    } else if (parameters->Length > 0) {
      // A group with text but no inner tokens counts as a single positional parameter.
      if (_callback.SetIndexedProperty(object, s, System::Trim(Text(*parameters))) !=
          ErrorCode::None)
        Report<PropertyReader::SetParameterError>(type, parameters->Start, parameters->Length);
    }
    return object;
  }

  void ReadParameters(const ObjectRef& object, const System::TypeInfo* type,
                      const std::vector<Token>& q, std::int32_t s) {
    bool namedSeen = false;
    std::size_t j = 0;
    while (j < q.size()) {
      const Token& t = q[j];
      if (t.Special == _syntax.ObjectSplitter) {
        ++j;
        continue;
      }
      if (j + 1 < q.size() && q[j + 1].Special == _syntax.Assign) {
        const std::string name = System::Trim(Text(t));
        if (j + 2 >= q.size()) {
          // The value extent is empty and sits just after the '='.
          Report<PropertyReader::SetNamedParameterError>(type, t.Start, t.Length, q[j + 1].End(),
                                                         0);
          return;
        }
        const Token& v = q[j + 2];
        namedSeen = true;
        // A value starting with '[' or followed by a '(' group is read as a chain; anything else
        // is passed on as trimmed text.
        if (v.Special == _syntax.ArrayStart || (j + 3 < q.size() && IsObjectGroup(q[j + 3]))) {
          std::size_t k = j + 2;
          std::any value = ReadChain(q, k);
          if (value.has_value() &&
              _callback.SetNamedProperty(object, name, value) != ErrorCode::None) {
            Report<PropertyReader::SetNamedParameterError>(type, t.Start, t.Length, v.Start,
                                                           q[k - 1].End() - v.Start);
          }
          j = k;
        } else {
          if (_callback.SetNamedProperty(object, name, System::Trim(Text(v))) != ErrorCode::None)
            Report<PropertyReader::SetNamedParameterError>(type, t.Start, t.Length, v.Start,
                                                           v.Length);
          j += 4;  // the name, '=', the value and the token after it
        }
        ++s;
        continue;
      }
      // Once a named parameter was seen, a positional one stops the read; the parameters set
      // before it stay set. Blank text is exempt from this rule.
      if (namedSeen && !System::IsNullOrWhiteSpace(Text(t))) {
        Report<PropertyReader::WrongOrderParameterError>(t.Start, t.Length);
        return;
      }
      if (t.Special == _syntax.ArrayStart || (j + 1 < q.size() && IsObjectGroup(q[j + 1]))) {
        std::size_t k = j;
        std::any value = ReadChain(q, k);
        // A chain that reads nothing (a ';' before the group) still moves on
        // by its token, so that the read always ends.
        k = std::max(k, j + 1);
        if (value.has_value()) {
          if (_callback.SetIndexedProperty(object, s, value) != ErrorCode::None)
            Report<PropertyReader::SetParameterError>(type, t.Start, t.Length);
        } else {
          // Without a value the error covers everything the chain consumed, from its first token
          // to the end of its last.
          Report<PropertyReader::SetParameterError>(type, t.Start, q[k - 1].End() - t.Start);
        }
        j = k;
      } else {
        if (_callback.SetIndexedProperty(object, s, System::Trim(Text(t))) != ErrorCode::None)
          Report<PropertyReader::SetParameterError>(type, t.Start, t.Length);
        j += 2;  // the value and the token after it
      }
      ++s;
    }
  }

  PropertyReader::ILexerCallback& _callback;
  const SyntaxSymbols& _syntax;
  std::string_view _text;
};

}  // namespace

PropertyReader::ObjectRef PropertyReader::Read(ILexerCallback& contentSetter,
                                               const SyntaxSymbols& syntax, std::string_view text,
                                               const std::vector<Token>& tokens) {
  ChainReader reader(contentSetter, syntax, text);
  std::size_t i = 0;
  // Only the first chain is read; the index where it stopped is dropped, and so are any tokens
  // after it.
  return AsNamed(reader.ReadChain(tokens, i));
}

std::vector<PropertyReader::ObjectRef> PropertyReader::ReadMany(
    ILexerCallback& contentSetter, const SyntaxSymbols& syntax, std::string_view text,
    const std::vector<Token>& tokens, std::int32_t endTokenIndex, std::int32_t startTokenIndex) {
  ChainReader reader(contentSetter, syntax, text);
  // Negative indexes are raised to 0 before the cast, so an end index of -1 still reads the chain
  // that starts at token 0.
  return reader.ReadMany(tokens, static_cast<std::size_t>(std::max(endTokenIndex, 0)),
                         static_cast<std::size_t>(std::max(startTokenIndex, 0)));
}

}  // namespace Quarn::Serialization
