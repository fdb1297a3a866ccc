/*
 * Defines a class hierarchy in which the message, inner exception and stack text live in one base
 * and derived classes add a type name, a default message and sometimes one more string.
 * Constructors hand the message up to that base, while TypeName() is virtual, so a handler that
 * catches a base class by reference still sees the name of the object thrown. Most of the plain
 * kinds are stamped out by a macro that is undefined again after use; kinds with extra data or
 * another constructor shape are written by hand below it.
 */
#pragma once
// The standard exception kinds the application raises and catches. Messages
// and parameter names are part of the observable contract, so they are kept
// apart: Message() is the text as given, ParamName() the parameter (if any).
#include <exception>
#include <string>
#include <utility>

namespace System {

class Exception : public std::exception {
 public:
  // Leaves the message empty and the inner exception null; the derived kinds pass a default text
  // instead.
  Exception() = default;
  // Both arguments are taken by value and moved into place, so a caller can give up a temporary
  // without a copy. A null inner means there is no cause.
  explicit Exception(std::string message, std::exception_ptr inner = nullptr)
      : _message(std::move(message)), _inner(std::move(inner)) {}

  // The pointer leads into _message, so it is valid only while this exception object lives. A text
  // with an embedded NUL looks cut short here but is whole in Message().
  const char* what() const noexcept override { return _message.c_str(); }
  const std::string& Message() const noexcept { return _message; }
  // To look at the cause, test for null first and then pass it to std::rethrow_exception inside a
  // try block.
  const std::exception_ptr& InnerException() const noexcept { return _inner; }
  // Full type name as the runtime library writes it ("System.ArgumentException").
  virtual const char* TypeName() const noexcept { return "System.Exception"; }
  // The stack text recorded with the exception; empty when none was (C++
  // does not capture one by itself).
  const std::string& StackTrace() const noexcept { return _stackTrace; }
  // Changes this object only. A handler has to catch by reference for the text to stay with the
  // exception that a plain "throw;" passes on.
  void SetStackTrace(std::string stackTrace) { _stackTrace = std::move(stackTrace); }

 private:
  std::string _message;
  // Shared ownership: copies of this exception refer to the same inner exception object.
  std::exception_ptr _inner;
  std::string _stackTrace;
};

// Base must already be defined and accept (message, inner), because both constructors forward to
// it. The default text travels up as an ordinary message: OverflowException() passes its own text
// through ArithmeticException and SystemException to Exception, so the most derived default wins.
// The expansion ends in a semicolon, so the uses below carry none.
#define SYSTEM_EXCEPTION_KIND(Name, Base, FullName, DefaultMessage)      \
  class Name : public Base {                                             \
   public:                                                               \
    Name() : Base(DefaultMessage) {}                                     \
    explicit Name(std::string message, std::exception_ptr inner = nullptr) \
        : Base(std::move(message), std::move(inner)) {}                  \
    const char* TypeName() const noexcept override { return FullName; }  \
  };

// Order matters from here on, since a kind can only derive from one expanded above it. The Base
// argument also decides which handlers match: a catch of ArithmeticException takes both
// OverflowException and DivideByZeroException.
SYSTEM_EXCEPTION_KIND(SystemException, Exception, "System.SystemException",
                      "System error.")
SYSTEM_EXCEPTION_KIND(InvalidOperationException, SystemException,
                      "System.InvalidOperationException",
                      "Operation is not valid due to the current state of the object.")
SYSTEM_EXCEPTION_KIND(IndexOutOfRangeException, SystemException,
                      "System.IndexOutOfRangeException",
                      "Index was outside the bounds of the array.")
SYSTEM_EXCEPTION_KIND(InvalidCastException, SystemException,
                      "System.InvalidCastException",
                      "Specified cast is not valid.")
SYSTEM_EXCEPTION_KIND(KeyNotFoundException, SystemException,
                      "System.Collections.Generic.KeyNotFoundException",
                      "The given key was not present in the dictionary.")
SYSTEM_EXCEPTION_KIND(NotSupportedException, SystemException,
                      "System.NotSupportedException",
                      "Specified method is not supported.")
SYSTEM_EXCEPTION_KIND(NotImplementedException, SystemException,
                      "System.NotImplementedException",
                      "The method or operation is not implemented.")
SYSTEM_EXCEPTION_KIND(FormatException, SystemException, "System.FormatException",
                      "One of the identified items was in an invalid format.")
SYSTEM_EXCEPTION_KIND(ArithmeticException, SystemException,
                      "System.ArithmeticException",
                      "Overflow or underflow in the arithmetic operation.")
SYSTEM_EXCEPTION_KIND(OverflowException, ArithmeticException,
                      "System.OverflowException",
                      "Arithmetic operation resulted in an overflow.")
SYSTEM_EXCEPTION_KIND(DivideByZeroException, ArithmeticException,
                      "System.DivideByZeroException",
                      "Attempted to divide by zero.")
SYSTEM_EXCEPTION_KIND(NullReferenceException, SystemException,
                      "System.NullReferenceException",
                      "Object reference not set to an instance of an object.")
SYSTEM_EXCEPTION_KIND(IOException, SystemException, "System.IO.IOException",
                      "I/O error occurred.")
SYSTEM_EXCEPTION_KIND(FileNotFoundException, IOException, "System.IO.FileNotFoundException",
                      "Unable to find the specified file.")
SYSTEM_EXCEPTION_KIND(DirectoryNotFoundException, IOException,
                      "System.IO.DirectoryNotFoundException",
                      "Attempted to access a path that is not on the disk.")

#undef SYSTEM_EXCEPTION_KIND

// Argument errors carry the name of the offending parameter.
class ArgumentException : public SystemException {
 public:
  ArgumentException() : SystemException("Value does not fall within the expected range.") {}
  // A single string is the message here, while in ArgumentNullException and
  // ArgumentOutOfRangeException the first string is the parameter name.
  explicit ArgumentException(std::string message, std::string paramName = {},
                             std::exception_ptr inner = nullptr)
      : SystemException(std::move(message), std::move(inner)),
        _paramName(std::move(paramName)) {}
  // Empty when no name was given; the name is not added to Message() or what().
  const std::string& ParamName() const noexcept { return _paramName; }
  const char* TypeName() const noexcept override { return "System.ArgumentException"; }

 private:
  std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
 public:
  // The arguments are swapped on the way to the base: ArgumentNullException("list") has
  // ParamName() "list" and the default message. No inner exception can be passed, so
  // InnerException() is null.
  explicit ArgumentNullException(std::string paramName,
                                 std::string message = "Value cannot be null.")
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* TypeName() const noexcept override { return "System.ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  // Both arguments have defaults, so this also serves as the default constructor, with an empty
  // parameter name.
  explicit ArgumentOutOfRangeException(
      std::string paramName = {},
      std::string message = "Specified argument was out of the range of valid values.")
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* TypeName() const noexcept override {
    return "System.ArgumentOutOfRangeException";
  }
};

// Adding a key that a dictionary already holds.
class DuplicateKeyException : public ArgumentException {
 public:
  // The message comes first again, as in ArgumentException. With no TypeName() override, this
  // class reports "System.ArgumentException"; only a C++ catch clause or cast tells the two apart.
  explicit DuplicateKeyException(
      std::string message = "An item with the same key has already been added.",
      std::string paramName = {})
      : ArgumentException(std::move(message), std::move(paramName)) {}
};

// Derives from InvalidOperationException, so a handler for that kind placed earlier in a try block
// takes this one too.
class ObjectDisposedException : public InvalidOperationException {
 public:
  // The message is fixed; the object's name is reachable only through ObjectName() and does not
  // show in what().
  explicit ObjectDisposedException(std::string objectName)
      : InvalidOperationException("Cannot access a disposed object."),
        _objectName(std::move(objectName)) {}
  const std::string& ObjectName() const noexcept { return _objectName; }
  const char* TypeName() const noexcept override { return "System.ObjectDisposedException"; }

 private:
  std::string _objectName;
};

// The type name and message of any exception object, for logs.
std::string ExceptionTypeName(const std::exception& e);

}  // namespace System
