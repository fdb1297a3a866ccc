/*
 * Turns a Fon text into objects: the parser cuts the text into tokens, the property reader walks
 * them, and the lexer callback carries out each step on the named objects. The text, Error and the
 * current value live on the serializer and are shared by these steps, so one instance serves one
 * read at a time. Tokens hold positions rather than characters, so _text must be set before
 * tokenizing and stay unchanged until the read ends.
 */
#include "core/serialization/fon_serializer.h"

#include <limits>

#include "core/log_util.h"
#include "core/serialization/parser.h"

namespace Quarn::Serialization::Fon {

const SyntaxSymbols& FonSerializer::Syntax() {
  static const SyntaxSymbols syntax(u'=', u';', u',', u'>', u'<', u'[', u']', u'(', u')');
  return syntax;
}

FonSerializer::FonSerializer(std::shared_ptr<INameTypeCreator> nameTypeCreator) {
  SetNameTypeCreator(std::move(nameTypeCreator));
}

std::shared_ptr<Parsing::ParsingResult> FonSerializer::Tokenize() {
  return Parsing::Parser::Instance().Parse(_text, Syntax().SpecialSymbols, Syntax().Brackets);
}

PropertyReader::ObjectRef FonSerializer::ReadFirst(PropertyReader::ILexerCallback* lexerCallback,
                                                   const std::vector<Parsing::Token>& tokens) {
  // Lives on the stack for this call, which is enough because the reader uses the callback only
  // while Read runs.
  DefaultLexerCallback local(*this);
  PropertyReader::ILexerCallback& callback = lexerCallback ? *lexerCallback : local;
  return PropertyReader::Read(callback, Syntax(), _text, tokens);
}

std::vector<PropertyReader::ObjectRef> FonSerializer::ReadAll(
    DefaultLexerCallback* lexerCallback, const std::vector<Parsing::Token>& tokens) {
  DefaultLexerCallback local(*this);
  PropertyReader::ILexerCallback& callback =
      lexerCallback ? static_cast<PropertyReader::ILexerCallback&>(*lexerCallback) : local;
  return PropertyReader::ReadMany(callback, Syntax(), _text, tokens,
                                  std::numeric_limits<std::int32_t>::max(), 0);
}

void FonSerializer::ReportException(const char* what) {
  // With no subscriber the stack trace is not built at all.
  if (OnException.Empty()) return;
  // Must run inside a catch block, as ReadObjects does; elsewhere current_exception is null.
  std::exception_ptr failure = std::current_exception();
  OnException.Raise(*this, failure,
                    what + _text + " Error: " + LogUtil::ToFullStackTrace(failure, 50));
}

PropertyReader::ObjectRef FonSerializer::DefaultLexerCallback::Construct(
    std::string_view name, const System::TypeInfo*& type) {
  const auto& creator = _serializer.NameTypeCreator();
  if (!creator) throw System::NullReferenceException();
  auto object = creator->Create<INamedSerializable>(name, type);
  if (!_serializer.ObjectLoaded.Empty())
    _serializer.ObjectLoaded.Raise(_serializer, object ? System::ObjectPtr::From(object)
                                                       : System::ObjectPtr());
  return object;
}

PropertyReader::ErrorCode FonSerializer::DefaultLexerCallback::SetIndexedProperty(
    const PropertyReader::ObjectRef&, std::int32_t, const std::any&) {
  // Answering None makes a positional value count as accepted, so it is dropped without an error.
  return PropertyReader::ErrorCode::None;
}

PropertyReader::ErrorCode FonSerializer::DefaultLexerCallback::SetNamedProperty(
    const PropertyReader::ObjectRef& container, std::string_view propertyName,
    const std::any& value) {
  if (!container) throw System::NullReferenceException();
  if (SetContentsCallback) {
    std::optional<std::string> text;
    // An empty value leaves text unset, which tells the callback "no value" apart from an empty
    // string.
    if (auto* t = std::any_cast<std::string>(&value)) {
      text = *t;
    } else if (value.has_value()) {
      throw System::InvalidCastException();
    }
    auto [handled, code] =
        SetContentsCallback->TryReadField(_serializer, *container, propertyName, text);
    // A handled field never reaches SetParameter, so the container keeps its old value.
    if (handled) return code;
  }
  if (auto* t = std::any_cast<std::string>(&value)) {
    _serializer.SetCurrentStringValue(*t);
  } else {
    _serializer.SetCurrentObjectValue(value);
  }
  // SetParameter reports through Error, so a code left by an earlier parameter has to be cleared
  // first.
  _serializer.Error = NamedSerializer::ErrorCode::None;
  container->SetParameter(propertyName, _serializer);
  // The cast relies on both ErrorCode enums giving the same numbers to the same meanings.
  return static_cast<PropertyReader::ErrorCode>(_serializer.Error);
}

PropertyReader::ErrorCode FonSerializer::DefaultLexerCallback::SetContents(
    const PropertyReader::ObjectRef& container, const std::any& content) {
  if (auto* target = dynamic_cast<IFonContainer*>(container.get())) {
    target->SetContent(content, _serializer);
    return static_cast<PropertyReader::ErrorCode>(_serializer.Error);
  }
  return PropertyReader::ErrorCode::None;
}

void FonSerializer::DefaultLexerCallback::OnError(
    const std::shared_ptr<PropertyReader::ReaderError>& error) {
  // The exception leaves the property reader and ends the read; with a subscriber, control returns
  // to the reader.
  if (_serializer.OnError.Empty()) {
    auto message = error ? error->ToMessage(_serializer.Text()) : std::nullopt;
    throw System::FormatException(message.value_or("Error reading the text."));
  }
  _serializer.OnError.Raise(_serializer, *error);
}

}  // namespace Quarn::Serialization::Fon
