#pragma once
// Base of everything the engine owns (scene objects, components, assets).
#include <string>

namespace Engine {

class Object {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return _instanceId; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

 private:
  int _instanceId;
  std::string _name;
};

}  // namespace Engine
