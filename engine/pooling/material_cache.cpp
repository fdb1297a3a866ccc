// EngineUtil's coloured-material cache, which stands on the static pool.
#include "engine/engine_util.h"
#include "engine/pooling/static_pool.h"

namespace Quarn::Engine {

// The colour hashes are added as unsigned values because signed overflow is undefined in C++,
// while unsigned sums wrap. With instance id 12 and colour hashes 3 and 5, the sum is 8 and 12 ^ 8
// gives key 4.
std::int32_t EngineUtil::MaterialHash(const Eng::Material& mat, const Eng::Color& colorA,
                                      const Eng::Color& colorB) {
  const auto colors = static_cast<std::uint32_t>(colorA.GetHashCode()) +
                      static_cast<std::uint32_t>(colorB.GetHashCode());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(mat.GetInstanceID()) ^ colors);
}

EngineUtil::H<Eng::Material> EngineUtil::GetFromPool(
    MaterialCache& pool, const Eng::Material& templateMaterial, const std::string& colorNameA,
    const Eng::Color& colorA, const std::string& colorNameB, const Eng::Color& colorB) {
  const std::int32_t key = MaterialHash(templateMaterial, colorA, colorB);
  // A hit returns before the static pool or either colour property is touched.
  if (auto it = pool.find(key); it != pool.end()) return it->second;
  // The colours go onto this copy, so the template keeps its own properties.
  auto material = Pooling::StaticPool::CloneFromPool(templateMaterial);
  material->SetColor(colorNameA, colorA);
  material->SetColor(colorNameB, colorB);
  pool.emplace(key, material);
  return material;
}

}  // namespace Quarn::Engine
