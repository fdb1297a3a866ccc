#pragma once
// A text or binary file of the content, loaded by resource path.
#include <string>

#include "platform/engine/scene/object.h"
#include "platform/runtime/described.h"

namespace Eng {

class TextAsset : public Object {
  SYSTEM_CLASS(TextAsset, "Engine.TextAsset", Object)

 public:
  TextAsset() = default;
  explicit TextAsset(std::string bytes) : _bytes(std::move(bytes)) {}

  // The file's bytes as they are.
  const std::string& Bytes() const noexcept { return _bytes; }
  // The bytes as UTF-8 text, without a leading byte-order mark.
  std::string Text() const;
  void SetBytes(std::string bytes) { _bytes = std::move(bytes); }

 private:
  std::string _bytes;
};

}  // namespace Eng
