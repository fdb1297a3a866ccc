#pragma once
// The coloured-material cache: copies of a template material with two colour
// properties set, taken from the static pool's copies of that template and
// kept in a dictionary the caller owns.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine/material.h"

namespace Quarn::Engine::EngineUtil {

using MaterialCache = std::unordered_map<std::int32_t, ::Engine::Handle<::Engine::Material>>;

// The material's instance id XOR (hash of colorA + hash of colorB), with
// 32-bit wrap-around.
std::int32_t MaterialHash(const ::Engine::Material& mat, const ::Engine::Color& colorA,
                          const ::Engine::Color& colorB);

// The cached copy for (template, colorA, colorB); on a miss, a copy from the
// static pool with colorNameA set to colorA, then colorNameB to colorB,
// stored in the cache.
::Engine::Handle<::Engine::Material> GetFromPool(MaterialCache& pool,
                                                 const ::Engine::Material& templateMaterial,
                                                 const std::string& colorNameA,
                                                 const ::Engine::Color& colorA,
                                                 const std::string& colorNameB,
                                                 const ::Engine::Color& colorB);

}  // namespace Quarn::Engine::EngineUtil
