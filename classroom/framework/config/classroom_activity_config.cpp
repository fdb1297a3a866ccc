/*
 * Looks up activity descriptors and common sounds, copies debug levels into task parameters and
 * spreads a fill fraction over stars. The configuration builds two caches from the same collector,
 * a sorted list and a map by name, each on its first use. Neither is reset here, so later changes
 * to the collector do not show up in them.
 */
#include "classroom/framework/config/classroom_activity_config.h"

#include "classroom/framework/activities/level_descriptors.h"
#include "classroom/framework/services/classroom_service.h"
#include "core/collections/array_ext.h"
#include "core/collections/array_ext_random.h"
#include "core/log_util.h"
#include "core/services/service_container.h"

namespace Halcyra::App::Classroom::Activities {

std::optional<std::vector<Eng::Handle<LevelDescriptorEvent>>>
ClassroomActivityDescriptor::LevelDescriptors() const {
  if (!_levelDescriptorsEvents) return std::nullopt;
  return _levelDescriptorsEvents->Items();
}

void ClassroomActivityDescriptor::FillProperties(Data::PropertyDictionary& props, std::int32_t i) const {
  // Must come before the looping lookup, since an index modulo zero levels has no meaning.
  if (_debugLevels.empty()) {
    Quarn::LogUtil::LogError(this, "Activity: " + Name() + " - has no debug levels!");
    return;
  }
  // With 3 levels, index 4 picks level 1. A null entry leaves props untouched.
  const auto level = Quarn::Collections::ArrayExt::GetLooping(_debugLevels, i);
  if (!level) return;
  for (const auto& property : level->DebugStringProperties()) {
    if (!property) continue;
    props.Set(property->Name(), std::any(property->Value()));
    // Only the 360 key is tested: if it is present, the 540 and 720 defaults are not added either.
    if (!props.ContainsKey("tutorialQuality360")) {
      props.Set("tutorialQuality360", std::any(std::string("Math/Block1/Classroom_Math1_DoNext_360p_600kbps.mp4")));
      props.Set("tutorialQuality540", std::any(std::string("Math/Block1/Classroom_Math1_DoNext_540p_1000kbps.mp4")));
      props.Set("tutorialQuality720", std::any(std::string("Math/Block1/Classroom_Math1_DoNext_720p_2000kbps.mp4")));
    }
  }
}

}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Config {

const std::vector<Eng::Handle<ClassroomActivityConfig::Descriptor>>&
ClassroomActivityConfig::ActivityDescriptors() {
  // An empty optional means not built yet; a missing collector still caches an empty list.
  if (!_cachedConfigs) {
    std::vector<Eng::Handle<Descriptor>> descriptors;
    if (_activitiesCollector)
      for (const auto& descriptor : _activitiesCollector->Assets())
        if (descriptor) descriptors.push_back(descriptor);
    // Null handles were dropped above, so the comparator can dereference both sides. A positive
    // difference puts a after b: orders 5 and 2 give 3.
    Quarn::Collections::ArrayExt::Quicksort(
        descriptors, [](const Eng::Handle<Descriptor>& a, const Eng::Handle<Descriptor>& b) {
          return a->DebugOrder() - b->DebugOrder();
        });
    _cachedConfigs = std::move(descriptors);
  }
  return *_cachedConfigs;
}

Eng::Handle<ClassroomActivityConfig::Descriptor> ClassroomActivityConfig::GetActivityDescriptor(
    const std::string& activityName) {
  if (!_cachedActivities) {
    // Created before the collector check, so the lookup below has a map even without a collector.
    _cachedActivities.emplace();
    if (_activitiesCollector) {
      for (const auto& descriptor : _activitiesCollector->Assets()) {
        if (!descriptor) continue;
        // emplace never overwrites, which is what keeps the first descriptor of a name.
        if (!_cachedActivities->emplace(descriptor->Name(), descriptor).second)
          Quarn::LogUtil::LogError(this, "Activity: " + descriptor->Name() +
                                             " - second descriptor of that name ignored!");
      }
    }
  }
  if (auto it = _cachedActivities->find(activityName); it != _cachedActivities->end())
    return it->second;
  Quarn::LogUtil::LogError(this, "Activity: " + activityName + " - not found!");
  return nullptr;
}

Eng::Handle<Quarn::Sound::AudioClipSound> ClassroomActivityConfig::GetCommonSound(
    const std::string& soundId) const {
  // Searched afresh on each call, and a miss is not logged.
  for (const auto& sound : _commonSounds)
    if (sound && sound->Name() == soundId) return sound;
  return nullptr;
}

}  // namespace Halcyra::App::Classroom::Config

namespace Code::Classroom {

std::shared_ptr<Halcyra::App::Classroom::IClassroomService> ClassroomUtils::Service() {
  return Quarn::Service::ServiceContainer::PermanentServices()
      ->GetService<Halcyra::App::Classroom::IClassroomService>();
}

void ClassroomUtils::GetIndividualStarsPercent(
    float starsPercent, std::int32_t starsCount,
    const std::function<void(std::int32_t, float)>& callback) {
  // Also keeps the division below away from zero.
  if (starsCount < 1) return;
  const float share = 1.0f / static_cast<float>(starsCount);
  // For 0.5 over 3 stars the share is about 0.333: star 0 gets 1, star 1 gets (0.5 - 0.333) /
  // 0.333, about 0.5, and star 2 gets 0 because it starts at 0.667.
  for (std::int32_t k = 0; k < starsCount; ++k) {
    const float low = share * static_cast<float>(k);
    float fill;
    if (starsPercent <= 0.0f)
      fill = 0.0f;
    else if (starsPercent <= low)
      fill = 0.0f;
    else if (starsPercent - low > share)
      fill = 1.0f;
    else
      fill = (starsPercent - low) / share;
    if (callback) callback(k, fill);
  }
}

}  // namespace Code::Classroom
