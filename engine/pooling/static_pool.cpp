/*
 * Keeps the pool registry as one state slot of the current device, so switching devices switches
 * pools and holder. Template pools pair an ordered entry list with an index keyed by the
 * template's life block.
 */
#include "engine/pooling/static_pool.h"

#include <functional>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Pooling {

std::size_t PoolKey::Hash() const {
  std::size_t h = std::hash<const void*>()(_identity);
  h ^= _type.hash_code() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  if (_isText) h ^= std::hash<std::string>()(_text) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

namespace detail {

StaticPoolState& State() { return Eng::Device::Current().Slot<StaticPoolState>(); }

const TemplateEntry* TemplatePools::Find(const Eng::Object& templateObject) const {
  auto it = _index.find(templateObject.Life().get());
  return it == _index.end() ? nullptr : &_entries[it->second];
}

void TemplatePools::Add(const Eng::Object& templateObject, std::shared_ptr<IPool> pool,
                        std::function<void()> destroyFree) {
  // The size is read before the push, so it is the new entry's position: 0 for the first template.
  // Callers run Find first, because emplace would keep the old index for a duplicate.
  _index.emplace(templateObject.Life().get(), _entries.size());
  _entries.push_back({Eng::Handle<Eng::Object>(const_cast<Eng::Object*>(&templateObject)),
                      std::move(pool), std::move(destroyFree)});
}

void ParentUnderHolder(Eng::Transform& transform) {
  transform.SetParent(State().poolObjectTransform.Get(), true);
}

}  // namespace detail

void StaticPool::Initialize() {
  auto holder = Eng::SceneObject::Create("[Static Pool]");
  detail::State().poolObjectTransform = holder->GetTransform();
  Eng::Object::DontDestroyOnLoad(holder.Get());
}

}  // namespace Quarn::Pooling
