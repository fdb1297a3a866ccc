#pragma once
// Turns the tokens of a Fon text into objects. It recognises object chains,
// parameter groups, arrays and the nesting marks, and leaves every effect to
// a callback object (ILexerCallback): creating an object from a type name,
// setting a positional or named parameter, putting content into a container,
// and receiving errors. Errors carry text positions (UTF-16 units), from
// which their messages quote the offending part of the text.
//
// Values handed to the setters are std::any holding
//   - std::string                 a trimmed text,
//   - std::vector<std::string>    an array of plain values (texts untrimmed),
//   - std::vector<System::ObjectPtr>  an array of objects,
//   - System::ObjectPtr           an object (a chain's result).
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/serialization/named_serializable.h"
#include "core/serialization/parser.h"
#include "core/serialization/syntax_symbols.h"
#include "platform/runtime/type_info.h"

namespace Quarn::Serialization {

class PropertyReader {
 public:
  // The same values as NamedSerializer::ErrorCode; anything but None returned
  // by a setter is a failure.
  enum class ErrorCode { None = 0, WrongName = 1, WrongValue = 2, CanNotWrite = 3 };

  class ReaderError {
   public:
    virtual ~ReaderError() = default;
    // The error's text, quoting `text` (the text that was read); none unless
    // the kind has one.
    virtual std::optional<std::string> ToMessage(std::string_view text) const;
  };

  // A type name that gave no object. Type is the type the creator found (when
  // it found one); the extent is the name token's.
  class TypeCreationError : public ReaderError {
   public:
    TypeCreationError(const System::TypeInfo* type, std::int32_t startIndex, std::int32_t length)
        : Type(type), StartIndex(startIndex), Length(length) {}
    const System::TypeInfo* Type;
    std::int32_t StartIndex;
    std::int32_t Length;
    std::optional<std::string> ToMessage(std::string_view text) const override;
  };

  class SetNamedParameterError : public ReaderError {
   public:
    SetNamedParameterError(const System::TypeInfo* type, std::int32_t nameStartIndex,
                           std::int32_t nameLength, std::int32_t valueStartIndex,
                           std::int32_t valueLength)
        : Type(type),
          NameStartIndex(nameStartIndex),
          NameLength(nameLength),
          ValueStartIndex(valueStartIndex),
          ValueLength(valueLength) {}
    const System::TypeInfo* Type;
    std::int32_t NameStartIndex;
    std::int32_t NameLength;
    std::int32_t ValueStartIndex;
    std::int32_t ValueLength;
    std::optional<std::string> ToMessage(std::string_view text) const override;
  };

  class SetParameterError : public ReaderError {
   public:
    SetParameterError(const System::TypeInfo* type, std::int32_t valueStartIndex,
                      std::int32_t valueLength)
        : Type(type), ValueStartIndex(valueStartIndex), ValueLength(valueLength) {}
    const System::TypeInfo* Type;
    std::int32_t ValueStartIndex;
    std::int32_t ValueLength;
  };

  class WrongOrderParameterError : public ReaderError {
   public:
    WrongOrderParameterError(std::int32_t startIndex, std::int32_t length)
        : StartIndex(startIndex), Length(length) {}
    std::int32_t StartIndex;
    std::int32_t Length;
  };

  // '>' and '<' in one chain: the extents of the '>' and of the '<' token.
  class EnterAndExitError : public ReaderError {
   public:
    EnterAndExitError(std::int32_t enterStartIndex, std::int32_t enterLength,
                      std::int32_t exitStartIndex, std::int32_t exitLength)
        : EnterStartIndex(enterStartIndex),
          EnterLength(enterLength),
          ExitStartIndex(exitStartIndex),
          ExitLength(exitLength) {}
    std::int32_t EnterStartIndex;
    std::int32_t EnterLength;
    std::int32_t ExitStartIndex;
    std::int32_t ExitLength;
  };

  using ObjectRef = std::shared_ptr<INamedSerializable>;

  class ILexerCallback {
   public:
    virtual ~ILexerCallback() = default;
    // The object for a type name, or none; `type` is the resolved type or null.
    virtual ObjectRef Construct(std::string_view name, const System::TypeInfo*& type) = 0;
    virtual ErrorCode SetIndexedProperty(const ObjectRef& container, std::int32_t propertyIndex,
                                         const std::any& value) = 0;
    virtual ErrorCode SetNamedProperty(const ObjectRef& container, std::string_view propertyName,
                                       const std::any& value) = 0;
    virtual ErrorCode SetContents(const ObjectRef& container, const std::any& content) = 0;
    virtual void OnError(const std::shared_ptr<ReaderError>& error) = 0;
  };

  // The first chain of the token list, from token 0 (none when its result is
  // not a named-serializable object).
  static ObjectRef Read(ILexerCallback& contentSetter, const SyntaxSymbols& syntax,
                        std::string_view text, const std::vector<Parsing::Token>& tokens);
  // Every chain from startTokenIndex up to min(endTokenIndex, last index); a
  // ',' or ';' ending a chain is stepped over; results that are not
  // named-serializable objects are dropped.
  static std::vector<ObjectRef> ReadMany(ILexerCallback& contentSetter,
                                         const SyntaxSymbols& syntax, std::string_view text,
                                         const std::vector<Parsing::Token>& tokens,
                                         std::int32_t endTokenIndex, std::int32_t startTokenIndex);

  // The value as a named-serializable object (an ObjectPtr of such a type);
  // null otherwise.
  static ObjectRef AsNamed(const std::any& value);
  static std::any ToValue(const ObjectRef& object);
};

}  // namespace Quarn::Serialization
