#pragma once
// References the task runner hands around.
//
// TaskContext is "any caller-chosen object": a plain reference
// (std::shared_ptr, kept alive like a reference of the runtime we mirror) or
// an engine object (kept by handle). Contexts compare by reference identity:
// the same plain object (whatever base pointer it was given through) or the
// same engine object, alive or swept. An empty context is none, and two
// empty contexts are the same (none is none). ToString() is the context's
// own text form: the value text of a plain object (System::ValueText:
// numbers invariant, texts as they are, objects by their ToString()), that
// of a live engine object, and "" for none.
//
// TaskRef is how hosts and helpers hold a task of any kind: an engine object
// (plain tasks, pooled components) by handle, so that a swept task reads as
// none; any other task (container tasks) by shared ownership.
#include <any>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "core/pooling/pooled.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/value_text.h"

namespace Vimo {

class ITask;

class TaskContext {
 public:
  TaskContext() = default;
  TaskContext(std::nullptr_t) {}
  template <class T>
  TaskContext(std::shared_ptr<T> object) {
    if (!object) return;
    if constexpr (std::is_polymorphic_v<T>) {
      _identity = dynamic_cast<const void*>(object.get());
    } else {
      _identity = object.get();
    }
    _value = std::move(object);
    _text = &TextOf<T>;
  }
  template <class T>
    requires std::derived_from<T, Eng::Object>
  TaskContext(const Eng::Handle<T>& object) {
    if (!object.IsAssigned()) return;
    _identity = object.LifeBlock().get();
    _object = Eng::Handle<Eng::Object>(object);
  }
  template <class T>
    requires std::derived_from<T, Eng::Object>
  TaskContext(T* object) : TaskContext(Eng::Handle<T>(object)) {}

  bool IsNull() const noexcept { return _identity == nullptr; }
  explicit operator bool() const noexcept { return !IsNull(); }
  // Reference identity.
  bool operator==(const TaskContext& other) const noexcept {
    return _identity == other._identity;
  }
  bool operator==(std::nullptr_t) const noexcept { return IsNull(); }

  // The plain object given as a std::shared_ptr<T> of exactly this T, or none.
  template <class T>
  std::shared_ptr<T> Get() const {
    if (auto* p = std::any_cast<std::shared_ptr<T>>(&_value)) return *p;
    return nullptr;
  }
  // The engine object (none when it is swept or the context is plain).
  Eng::Handle<Eng::Object> Object() const { return _object; }
  template <class T>
  Eng::Handle<T> ObjectAs() const {
    return _object.As<T>();
  }
  std::string ToString() const {
    if (_text) return _text(_value);
    if (const Eng::Object* object = _object.Get()) return System::ValueText(*object);
    return {};
  }

 private:
  template <class T>
  static std::string TextOf(const std::any& value) {
    if constexpr (std::is_void_v<T>) {
      return "System.Object";
    } else {
      return System::ValueText(std::any_cast<const std::shared_ptr<T>&>(value));
    }
  }

  const void* _identity = nullptr;
  std::string (*_text)(const std::any&) = nullptr;
  std::any _value;
  Eng::Handle<Eng::Object> _object;
};

class TaskRef {
 public:
  TaskRef() = default;
  TaskRef(std::nullptr_t) {}
  template <class T>
    requires(std::derived_from<T, ITask> && std::derived_from<T, Eng::Object>)
  TaskRef(const Eng::Handle<T>& task) : _task(task.Unchecked()), _object(task) {}
  template <class T>
    requires(std::derived_from<T, ITask> && std::derived_from<T, Eng::Object>)
  TaskRef(T* task) : TaskRef(Eng::Handle<T>(task)) {}
  template <class T>
    requires(std::derived_from<T, ITask> && !std::derived_from<T, Eng::Object>)
  TaskRef(std::shared_ptr<T> task) : _task(task.get()), _owner(std::move(task)) {}
  // A pooled plain task by pointer (it lives in a std::shared_ptr).
  template <class T>
    requires(std::derived_from<T, ITask> && std::derived_from<T, Quarn::Pooling::Pooled> &&
             !std::derived_from<T, Eng::Object>)
  TaskRef(T* task) {
    if (!task) return;
    _owner = std::dynamic_pointer_cast<T>(task->shared_from_this());
    _task = task;
  }

  // The task, or nullptr (none, or an engine task that has been swept).
  ITask* Get() const noexcept {
    if (_object.IsAssigned()) return _object ? _task : nullptr;
    return _task;
  }
  ITask* operator->() const {
    ITask* t = Get();
    if (!t) throw System::NullReferenceException("The task is none or has been destroyed.");
    return t;
  }
  ITask& operator*() const { return *operator->(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  // True when the reference was given a task (alive or swept).
  bool IsSet() const noexcept { return _task != nullptr; }
  // The same task (identity; a swept task keeps its identity).
  bool operator==(const TaskRef& other) const noexcept { return _task == other._task; }
  bool operator==(std::nullptr_t) const noexcept { return Get() == nullptr; }
  bool Is(const ITask* task) const noexcept { return _task == task && task != nullptr; }

  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }
  // The engine object of an engine task (for log contexts), else none.
  const Eng::Object* EngineObject() const noexcept { return _object.Get(); }

 private:
  ITask* _task = nullptr;
  Eng::Handle<Eng::Object> _object;
  std::shared_ptr<ITask> _owner;
};

}  // namespace Vimo
