#pragma once
// The records of a video section: video descriptions with one address per
// quality, the stored viewing state, the section's settings, and an empty
// controller and informer pair for a video selection screen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appservices/controllers/component_informer_base.h"
#include "appservices/controllers/controller.h"
#include "appservices/controllers/controller_factory.h"
#include "appservices/data/item_data.h"
#include "core/services/service_base.h"
#include "engine/storage/stored_setting.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Video {

class SelectionController;

class SelectionInformer : public Informers::ComponentControllerInformerBase<SelectionController> {
  SYSTEM_CLASS(SelectionInformer, "Halcyra.Gamelib.Video.SelectionInformer", Informers::ComponentInformerBase)
};

class SelectionController : public Controllers::ControllerInformerBase<SelectionInformer, SelectionController> {
  SYSTEM_CLASS(SelectionController, "Halcyra.Gamelib.Video.SelectionController",
               Controllers::ControllerBase<SelectionInformer>)

 public:
  static void Describe(auto& t) {
    t.AddAttribute(Controllers::ControllerFactory::For<SelectionInformer>())
        .AddAttribute(Controllers::ControllerFactory::Constructor<SelectionController, SelectionInformer>());
  }

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit SelectionController(SelectionInformer* informer) : ControllerInformerBase(informer) {}
};

class VideoData : public Data::ItemData {
  SYSTEM_CLASS(VideoData, "Halcyra.Gamelib.Video.VideoData", Data::ItemData)

 public:
  enum class VideoQuality : std::int32_t { Low = 0, SD = 1, HD = 2 };

  static void Describe(auto& t) { t.Field("_type", &VideoData::_type).Field("_qualities", &VideoData::_qualities); }

  VideoData() = default;
  // Sets the values on this asset.
  VideoData(std::string titleKey, ItemType type, std::vector<std::string> qualities);
  // A new asset with those values.
  static Eng::Handle<VideoData> Create(const std::string& titleKey, ItemType type,
                                       const std::vector<std::string>& qualities);

  ItemType Type() const override { return _type; }
  const std::vector<std::string>& Qualities() const { return _qualities; }
  // The address of the quality (the last one beyond the list), escaped as
  // an address text. An empty list: ArgumentOutOfRangeException "Qualities
  // not defined in video".
  std::string GetUrl(int quality) const;

 private:
  ItemType _type = ItemType::None;
  std::vector<std::string> _qualities;
};

struct VideoItemSettings {
  SYSTEM_STRUCT(VideoItemSettings, "Halcyra.Gamelib.Video.VideoItemSettings")

 public:
  static void Describe(auto& t) {
    t.Field("IsNew", &VideoItemSettings::IsNew).Field("ComingSoon", &VideoItemSettings::ComingSoon);
  }
  bool IsNew = false;
  bool ComingSoon = false;
};

struct VideoSettings {
  SYSTEM_STRUCT(VideoSettings, "Halcyra.Gamelib.Video.VideoSettings")

 public:
  static void Describe(auto& t) {
    t.Field("ServerUrl", &VideoSettings::ServerUrl)
        .Field("Videos", &VideoSettings::Videos)
        .Field("MinStartSeconds", &VideoSettings::MinStartSeconds)
        .Field("MinEndSeconds", &VideoSettings::MinEndSeconds);
  }
  std::string ServerUrl;
  std::map<std::string, VideoItemSettings> Videos;
  int MinStartSeconds = 0;
  int MinEndSeconds = 0;
};

// The stored viewing state under "<prefix>.ShownEpisodes", ".SavedVideoTime",
// ".LastShownVideoIndex", ".VideoQuality" and ".SubtitlesEnabled".
class VideoStateData : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(VideoStateData, "Halcyra.Gamelib.Video.VideoStateData", Quarn::Service::ServiceBase)

 public:
  template <class T>
  using Setting = Quarn::Engine::Settings::StoredSetting<T>;

  explicit VideoStateData(const std::string& prefix);

  Setting<std::vector<int>>& ShownEpisodes() { return *_shownEpisodes; }
  Setting<std::map<int, int>>& SavedVideoTime() { return *_savedVideoTime; }
  Setting<int>& LastShownVideoIndex() { return *_lastShownVideoIndex; }
  Setting<VideoData::VideoQuality>& Quality() { return *_quality; }
  Setting<bool>& SubtitlesEnabled() { return *_subtitlesEnabled; }
  // Every setting back to its default but SubtitlesEnabled.
  void Reset();

 private:
  std::unique_ptr<Setting<std::vector<int>>> _shownEpisodes;
  std::unique_ptr<Setting<std::map<int, int>>> _savedVideoTime;
  std::unique_ptr<Setting<int>> _lastShownVideoIndex;
  std::unique_ptr<Setting<VideoData::VideoQuality>> _quality;
  std::unique_ptr<Setting<bool>> _subtitlesEnabled;
};

namespace detail {
void RegisterVideoTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::Video
