#pragma once
// A reference to an object through one of its interfaces, where the object
// may be an engine object (owned by the engine, reached by a handle that
// reads as none once it is swept) or a plain object living in a
// std::shared_ptr (kept alive by the reference, or only watched by a weak
// one). Interfaces that both kinds implement (binding sources and contexts,
// tasks) are held this way.
//
//   InterfaceRef<IBindingSource> a = component;          // by handle
//   InterfaceRef<IBindingSource> b = std::make_shared<ViewModel>();
//   if (a) a->GetProperties();  // none once the component is swept
//
// Two references are equal when they designate the same object (identity
// through the interface), whatever their kind; a reference to a swept or
// expired object equals none.
#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  // An engine object implementing I: held by handle, never kept alive.
  template <class T>
    requires(std::derived_from<T, I> && std::derived_from<T, Object>)
  InterfaceRef(T* object) : _ptr(object), _object(object) {}
  template <class T>
    requires(std::derived_from<T, I> && std::derived_from<T, Object>)
  InterfaceRef(const Handle<T>& object) : _ptr(object.Unchecked()), _object(object) {}
  // A shared object implementing I: kept alive by this reference.
  template <class T>
    requires(std::derived_from<T, I>)
  InterfaceRef(std::shared_ptr<T> object) : _ptr(object.get()), _owner(std::move(object)) {}

  // Any object implementing I by pointer: an engine object is held by
  // handle; any other object must be reachable through `keepAlive` (which
  // may be empty for an object whose lifetime the caller guarantees).
  static InterfaceRef FromPointer(I* object, std::shared_ptr<void> keepAlive = {}) {
    InterfaceRef ref;
    if (!object) return ref;
    ref._ptr = object;
    if (auto* engineObject = dynamic_cast<Object*>(object)) {
      ref._object = Handle<Object>(engineObject);
    } else if (keepAlive) {
      ref._owner = std::shared_ptr<I>(std::move(keepAlive), object);
    }
    return ref;
  }

  // The same object, not kept alive: a shared object is only watched.
  InterfaceRef Weak() const {
    InterfaceRef ref = *this;
    if (_owner) {
      ref._weak = _owner;
      ref._isWeak = true;
      ref._owner.reset();
    }
    return ref;
  }

  // The object, or nullptr (none, swept or expired).
  I* Get() const noexcept {
    if (_object.IsAssigned()) return _object ? _ptr : nullptr;
    if (_isWeak) return _weak.expired() ? nullptr : _ptr;
    return _ptr;
  }
  I* operator->() const {
    I* p = Get();
    if (!p) throw System::NullReferenceException("The object is none or has been destroyed.");
    return p;
  }
  I& operator*() const { return *operator->(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }

  // The engine object, when the reference designates one that is alive.
  Object* EngineObject() const noexcept { return _object.Get(); }
  bool IsEngineObject() const noexcept { return _object.IsAssigned(); }
  // The owning pointer of a shared object held strongly (else empty).
  const std::shared_ptr<I>& Shared() const noexcept { return _owner; }
  // A shared pointer to a shared object (strong or still alive weak one).
  std::shared_ptr<I> LockShared() const noexcept { return _owner ? _owner : _weak.lock(); }

  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }

  bool operator==(const InterfaceRef& other) const noexcept { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const noexcept { return Get() == nullptr; }
  bool Is(const I* object) const noexcept { return object && Get() == object; }

 private:
  I* _ptr = nullptr;
  Handle<Object> _object;
  std::shared_ptr<I> _owner;
  std::weak_ptr<I> _weak;
  bool _isWeak = false;
};

}  // namespace Eng
