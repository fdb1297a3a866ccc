/*
 * Describes videos with one address per quality, and sets up the stored viewing state. GetUrl
 * clamps the asked quality to the address list and percent-encodes the address it finds. The
 * viewing state holds one stored setting per value, all under a shared prefix. The registration at
 * the end makes the types known to the module's type registry.
 */
#include "appservices/controllers/video_records.h"

#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::Video {

namespace {

// The address text with the characters an address may not hold
// percent-encoded (letters, digits and the address punctuation stay).
std::string EscapeUriString(const std::string& text) {
  // The percent sign is not kept, so the text must come in unescaped: "%20" would turn into
  // "%2520".
  static const std::string kept = "-_.~!#$&'()*+,/:;=?@[]";
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned so that c >> 4 stays within 0 to 15, the range of hex. A space,
  // 0x20, gives digits 2 and 0, hence "%20".
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      kept.find(static_cast<char>(c)) != std::string::npos;
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

VideoData::VideoData(std::string titleKey, ItemType type, std::vector<std::string> qualities)
    : _type(type), _qualities(std::move(qualities)) {
  TitleKey = std::move(titleKey);
}

Eng::Handle<VideoData> VideoData::Create(const std::string& titleKey, ItemType type,
                                         const std::vector<std::string>& qualities) {
  auto video = Eng::DataAsset::CreateInstance<VideoData>();
  video->TitleKey = titleKey;
  video->_type = type;
  video->_qualities = qualities;
  return video;
}

std::string VideoData::GetUrl(int quality) const {
  // This check must come first, because size() - 1 would wrap round on an empty list.
  if (_qualities.empty()) throw System::ArgumentOutOfRangeException("Qualities not defined in video");
  // Negative values become 0 before the cast, which would otherwise turn -1 into a huge index and
  // pick the last entry. With two addresses, quality 2 gives min(2, 1) = 1.
  const std::size_t index =
      quality < 0 ? 0 : std::min(static_cast<std::size_t>(quality), _qualities.size() - 1);
  return EscapeUriString(_qualities[index]);
}

VideoStateData::VideoStateData(const std::string& prefix)
    : _shownEpisodes(std::make_unique<Setting<std::vector<int>>>(prefix + ".ShownEpisodes", std::vector<int>{},
                                                                 nullptr)),
      _savedVideoTime(std::make_unique<Setting<std::map<int, int>>>(prefix + ".SavedVideoTime",
                                                                    std::map<int, int>{}, nullptr)),
      _lastShownVideoIndex(std::make_unique<Setting<int>>(prefix + ".LastShownVideoIndex", -1, nullptr)),
      _quality(std::make_unique<Setting<VideoData::VideoQuality>>(prefix + ".VideoQuality",
                                                                  VideoData::VideoQuality::SD, nullptr)),
      _subtitlesEnabled(std::make_unique<Setting<bool>>(prefix + ".SubtitlesEnabled", false, nullptr)) {}

void VideoStateData::Reset() {
  _shownEpisodes->Reset();
  _savedVideoTime->Reset();
  _lastShownVideoIndex->Reset();
  _quality->Reset();
}

namespace detail {

void RegisterVideoTypes(System::ModuleBuilder& module) {
  module.Types<SelectionInformer, SelectionController>();
  // The plus sign in the name separates an outer type from the one nested in it.
  module.Enum<VideoData::VideoQuality>("Halcyra.Gamelib.Video.VideoData+VideoQuality",
                                       {{"Low", VideoData::VideoQuality::Low},
                                        {"SD", VideoData::VideoQuality::SD},
                                        {"HD", VideoData::VideoQuality::HD}});
  module.Types<VideoData, VideoItemSettings, VideoSettings, VideoStateData>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::Video
