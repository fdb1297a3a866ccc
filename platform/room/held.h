#pragma once
// How the room layer holds what it calls back (observed components, callback
// targets, the owners of remote-call handlers): an engine object through its
// handle, anything else weakly through its shared_ptr. A held reference reads
// as none once that object is gone, so nobody has to remember to take it out
// before destroying it.
#include <memory>
#include <type_traits>

#include "platform/engine/scene/object.h"

namespace Net {

template <class I>
class Held {
 public:
  Held() = default;

  // An engine object that is also an I.
  template <class T>
    requires(std::is_base_of_v<Eng::Object, T> && std::is_base_of_v<I, T>)
  static Held Of(T* object) {
    Held held;
    if (!object) return held;
    held._object = Eng::Handle<Eng::Object>(static_cast<Eng::Object*>(object));
    held._raw = static_cast<I*>(object);
    return held;
  }
  // Anything else, held weakly.
  static Held Of(const std::shared_ptr<I>& object) {
    Held held;
    held._weak = object;
    held._raw = object.get();
    held._weakly = true;
    return held;
  }

  // The object while it exists, else nullptr.
  I* Get() const {
    if (!_raw) return nullptr;
    if (_weakly) return _weak.expired() ? nullptr : _raw;
    return _object ? _raw : nullptr;
  }
  bool IsAlive() const { return Get() != nullptr; }
  // Identity for removal (valid to compare even after the object is gone).
  bool Is(const I* object) const { return object && object == _raw; }

 private:
  Eng::Handle<Eng::Object> _object;
  std::weak_ptr<I> _weak;
  I* _raw = nullptr;
  bool _weakly = false;
};

}  // namespace Net
