#pragma once
// Materials: recorded render settings (there is no renderer). A material
// has a name, a shader name, a render queue, colour and float properties by
// name ("_Color" is the main colour) and a main texture with its offset.
// Materials are engine assets owned by the device's world; Clone gives an
// independent copy.
//
// Shaders by name: Shader::Find(name) gives the device's own shader of that
// name (the same object on every call; made on the first). A material's
// shader object is the device's one unless something else was set, such as
// the copy an asset bundle brings (Shader::Create), which is what shader
// recovery replaces by the device's shader of the same name.
#include <map>
#include <memory>
#include <string>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/described.h"

namespace Eng {

class Shader : public Object {
  SYSTEM_CLASS(Shader, "Engine.Shader", Object)

 public:
  // The device's shader of that name; none for an empty name.
  static Handle<Shader> Find(const std::string& name);
  // A shader of that name that is not the device's own (an asset bundle's copy).
  static Handle<Shader> Create(const std::string& name);
};

// The rendering pipeline's comparison functions (depth and stencil tests);
// content also uses them to name a comparison of two numbers.
enum class CompareFunction {
  Disabled = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};

class Material : public Object {
  SYSTEM_CLASS(Material, "Engine.Material", Object)

 public:
  static constexpr const char* kMainColor = "_Color";
  static constexpr int kGeometryQueue = 2000;

  // A new material owned by the current device's world.
  static Handle<Material> Create(std::string name = "Material", std::string shader = {});
  // An independent copy (same name, shader and properties).
  Handle<Material> Clone() const;

  const std::string& ShaderName() const noexcept { return _shader; }
  void SetShaderName(std::string shader) { _shader = std::move(shader); }
  // The shader object: the one set, else the device's shader of the name.
  Handle<Eng::Shader> Shader() const;
  // Sets the object and takes its name as the shader name.
  void SetShader(Handle<Eng::Shader> shader);
  // The drawing queue (2000, the opaque geometry queue, unless set).
  int RenderQueue() const noexcept { return _renderQueue; }
  void SetRenderQueue(int queue) noexcept { _renderQueue = queue; }

  bool HasProperty(const std::string& name) const;
  // A colour property; black with zero alpha when it was never set.
  Color GetColor(const std::string& name) const;
  void SetColor(const std::string& name, Color color) { _colors[name] = color; }
  float GetFloat(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { _floats[name] = value; }
  Color MainColor() const { return GetColor(kMainColor); }
  void SetMainColor(Color color) { SetColor(kMainColor, color); }
  // The main texture (none unless set).
  const Handle<Texture>& MainTexture() const noexcept { return _mainTexture; }
  void SetMainTexture(Handle<Texture> texture) { _mainTexture = std::move(texture); }
  // Where the main texture starts, in texture units ((0, 0) unless set).
  Vector2 MainTextureOffset() const noexcept { return _mainTextureOffset; }
  void SetMainTextureOffset(Vector2 offset) noexcept { _mainTextureOffset = offset; }

 private:
  std::string _shader;
  Handle<Eng::Shader> _shaderObject;
  int _renderQueue = kGeometryQueue;
  std::map<std::string, Color> _colors;
  std::map<std::string, float> _floats;
  Handle<Texture> _mainTexture;
  Vector2 _mainTextureOffset;
};

}  // namespace Eng
