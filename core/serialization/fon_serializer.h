#pragma once
// Fon: the compact text notation for trees of named-serializable objects.
// A text is a sequence of object chains separated by ',' or ';'. An object
// is a type name optionally followed by a parameter group '(' ... ')';
// inside it parameters are separated by ',', positional values first and
// named ones (name = value) after them. A value is plain text (trimmed), a
// '[' ... ']' array of plain values or of objects, or an object. Objects
// joined by '>' put each following object inside the one before it; joined by
// '<' each preceding object goes inside the one after it; a chain uses one of
// the two. Example: A(3, Name = X) > B(Rate = 2.5, Kinds = [P, Q]).
//
// The serializer tokenizes the text (Parsing::Parser), has the property
// reader build the objects through a lexer callback, and reports reading
// errors through OnError; with no OnError subscriber a reading error ends the
// read as an exception would.
#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/serialization/named_string_value_serializer.h"
#include "core/serialization/property_reader.h"
#include "core/serialization/syntax_symbols.h"
#include "platform/runtime/event.h"

namespace Quarn::Serialization::Fon {

class FonSerializer;

// Objects that accept nested content. No type implements it.
class IFonContainer {
  SYSTEM_INTERFACE(IFonContainer, "Quarn.Serialization.Fon.IFonContainer")

 public:
  virtual ~IFonContainer() = default;
  virtual void SetContent(const std::any& content, FonSerializer& serializer) = 0;
};

class FonSerializer : public NamedStringValueSerializer {
  SYSTEM_CLASS(FonSerializer, "Quarn.Serialization.Fon.FonSerializer", NamedStringValueSerializer)

 public:
  // '=' ';' ',' '>' '<' '[' ']' '(' ')', one shared instance.
  static const SyntaxSymbols& Syntax();

  // Maps the property reader's effects to the named serialization model.
  class DefaultLexerCallback : public PropertyReader::ILexerCallback {
   public:
    explicit DefaultLexerCallback(FonSerializer& serializer) : _serializer(serializer) {}

    // Consulted before every named parameter (the value is then handed over
    // as a text, or none; any other value is an InvalidCastException).
    ReadCallbackPtr SetContentsCallback;

    // NameTypeCreator's object for the name; ObjectLoaded is raised also when
    // there is none.
    PropertyReader::ObjectRef Construct(std::string_view name,
                                        const System::TypeInfo*& type) override;
    // Does nothing.
    PropertyReader::ErrorCode SetIndexedProperty(const PropertyReader::ObjectRef& container,
                                                 std::int32_t propertyIndex,
                                                 const std::any& value) override;
    // A text becomes the current string, anything else the current object
    // value; then the container sets the parameter; the result is Error.
    PropertyReader::ErrorCode SetNamedProperty(const PropertyReader::ObjectRef& container,
                                               std::string_view propertyName,
                                               const std::any& value) override;
    // An IFonContainer takes the content; anything else ignores it.
    PropertyReader::ErrorCode SetContents(const PropertyReader::ObjectRef& container,
                                          const std::any& content) override;
    // Raises OnError; without a subscriber, throws FormatException.
    void OnError(const std::shared_ptr<PropertyReader::ReaderError>& error) override;

   private:
    FonSerializer& _serializer;
  };

  explicit FonSerializer(std::shared_ptr<INameTypeCreator> nameTypeCreator);

  // The text of the latest read.
  const std::string& Text() const { return _text; }

  System::Event<FonSerializer&, const System::ObjectPtr&> ObjectLoaded;
  System::Event<FonSerializer&, const PropertyReader::ReaderError&> OnError;
  System::Event<FonSerializer&, std::exception_ptr, const std::string&> OnException;

  // The first object chain of the text; none for an absent text, a result
  // that is not a T, or any failure while reading (silently).
  template <class T>
  std::shared_ptr<T> ReadObject(const std::optional<std::string>& text,
                                PropertyReader::ILexerCallback* lexerCallback = nullptr);
  // Every object chain of the text; none for an absent or empty text, and on
  // any failure (reported through OnException when subscribed). Every chain
  // must give a T.
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> ReadObjects(
      const std::optional<std::string>& text, DefaultLexerCallback* lexerCallback = nullptr);

  // For IFonContainer implementations: a T gives one element, a sequence its
  // elements that are T; anything else Error = WrongValue and none.
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> TryGetValidArrayContents(const std::any& content);

 private:
  std::shared_ptr<Parsing::ParsingResult> Tokenize();
  PropertyReader::ObjectRef ReadFirst(PropertyReader::ILexerCallback* lexerCallback,
                                      const std::vector<Parsing::Token>& tokens);
  std::vector<PropertyReader::ObjectRef> ReadAll(DefaultLexerCallback* lexerCallback,
                                                 const std::vector<Parsing::Token>& tokens);
  void ReportException(const char* what);

  std::string _text;
};

namespace detail {
struct DisposeOnExit {
  std::shared_ptr<Parsing::ParsingResult> result;
  ~DisposeOnExit() {
    if (result) result->Dispose();
  }
};
}  // namespace detail

template <class T>
std::shared_ptr<T> FonSerializer::ReadObject(const std::optional<std::string>& text,
                                             PropertyReader::ILexerCallback* lexerCallback) {
  if (!text) return nullptr;
  _text = *text;
  detail::DisposeOnExit tokens{Tokenize()};
  try {
    return std::dynamic_pointer_cast<T>(ReadFirst(lexerCallback, tokens.result->Tokens));
  } catch (...) {
    return nullptr;
  }
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> FonSerializer::ReadObjects(
    const std::optional<std::string>& text, DefaultLexerCallback* lexerCallback) {
  if (!text || text->empty()) return std::nullopt;
  _text = *text;
  detail::DisposeOnExit tokens;
  try {
    tokens.result = Tokenize();
  } catch (...) {
    ReportException("Exception parsing text! Text: ");
    return std::nullopt;
  }
  try {
    std::vector<std::shared_ptr<T>> out;
    for (auto& object : ReadAll(lexerCallback, tokens.result->Tokens)) {
      auto typed = std::dynamic_pointer_cast<T>(object);
      if (!typed) throw System::InvalidCastException();
      out.push_back(std::move(typed));
    }
    return out;
  } catch (...) {
    ReportException("Exception reading text! Text: ");
    return std::nullopt;
  }
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> FonSerializer::TryGetValidArrayContents(
    const std::any& content) {
  if (auto one = std::dynamic_pointer_cast<T>(PropertyReader::AsNamed(content)))
    return std::vector<std::shared_ptr<T>>{one};
  if (auto* objects = std::any_cast<std::vector<System::ObjectPtr>>(&content)) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& object : *objects)
      if (auto typed = std::dynamic_pointer_cast<T>(PropertyReader::AsNamed(std::any(object))))
        out.push_back(std::move(typed));
    return out;
  }
  Error = ErrorCode::WrongValue;
  return std::nullopt;
}

}  // namespace Quarn::Serialization::Fon
