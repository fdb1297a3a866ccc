/*
 * Turns bundle names into file handlers, choosing between the copy in the build and the one at the
 * update address. Initialize starts reading the embedded manifest, whose ready action fills
 * _streamingAssetsManifest, while SetCurrentManifest supplies the other manifest and its address.
 * GetAssetBundleHandler needs both and compares their hashes. Names pass a plain-name check and
 * percent-encoding before they join a bundle address. A separate helper re-binds material shaders
 * by name.
 */
#include "appservices/files/asset_bundles.h"

#include "appservices/config/config.h"
#include "appservices/services/settings/settings_json.h"
#include "core/log_util.h"
#include "core/services/service_container.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/utf16.h"

namespace Halcyra::Gamelib::AssetBundles {

namespace {

using Halcyra::Gamelib::Core::Files::AssetBundleFileHandler;
using Halcyra::Gamelib::Core::Files::BinaryFileHandler;

// The streaming-assets folder as an address: build-local, never downloaded.
std::string StreamingAssetsUrl() {
  std::string path = Eng::Application::StreamingAssetsPath();
  if (path.rfind("file://", 0) == 0 || path.rfind("jar:", 0) == 0) return path;
  return "file://" + path;
}

// A joined address: one "/" between the parts.
std::string JoinUrl(const std::string& base, const std::string& segment) {
  // Only the end of the base is looked at: "a" and "a/" joined with "b" both give "a/b", while an
  // empty base gives "b" without a leading slash.
  if (base.empty()) return segment;
  return base.back() == '/' ? base + segment : base + "/" + segment;
}

// A bundle name from a manifest: a plain name, never a path.
const std::string& CheckedBundleName(const std::string& name) {
  bool plain = !name.empty() && name.find("..") == std::string::npos;
  // The unsigned type matters: as negative chars, the bytes of non-ASCII UTF-8 letters would fall
  // below 0x20 and be refused.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) plain = false;
  if (!plain) throw System::ArgumentException("Bundle name '" + name + "' is not a plain name");
  return name;
}

// The name as one address segment: RFC 3986 unreserved characters kept,
// every other byte percent-encoded.
std::string EncodeSegment(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      // The high four bits pick the first digit and the low four the second, so a space (0x20)
      // becomes "%20" and the two UTF-8 bytes C3 A9 become "%C3%A9".
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string AssetBundleDescriptionReference::BundleName() const {
  std::string name = Path();
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  // Only the last extension goes, so "a.v2.asset" gives "a.v2"; a dot in first place is kept,
  // since cutting there would leave an empty name.
  if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

AssetBundleJsonManifest AssetBundleJsonManifest::Parse(const std::string& text) {
  std::string body = text;
  // The three UTF-8 bytes of U+FEFF. An empty body compares unequal to them, so the loop below
  // ends on empty text too.
  static const std::string mark = "\xEF\xBB\xBF";
  while (body.compare(0, mark.size(), mark) == 0) body.erase(0, mark.size());
  try {
    return Quarn::AppServices::SettingsJson::FromJson<AssetBundleJsonManifest>(body);
  } catch (const nlohmann::json::exception& e) {
    throw System::FormatException(std::string("The bundle manifest is not readable: ") + e.what());
  }
}

// The pointer leads into Items, so it holds only until that vector is changed or its manifest
// replaced.
const AssetBundleJsonManifestItem* AssetBundleJsonManifest::Find(const std::string& name) const {
  for (const auto& item : Items)
    if (item.Description.Name == name) return &item;
  return nullptr;
}

AssetsManager::AssetsManager(const std::string& cacheDirectoryName)
    : _remoteBundles(std::make_unique<Halcyra::Gamelib::Core::Files::RemoteBundleStorage>(
          Eng::Path::Combine(Eng::Application::PersistentDataPath(), cacheDirectoryName))) {}

void AssetsManager::Initialize() {
  ServiceBase::Initialize();
  _account = PermanentServices()->GetService<IUpdateBundlesUrlProvider>();
  LoadStreamingAssetsManifest();
}

void AssetsManager::LoadStreamingAssetsManifest() {
  auto handler =
      _remoteBundles->GetFile<BinaryFileHandler>(JoinUrl(StreamingAssetsUrl(), kEmbeddedManifestName), std::nullopt);
  // The embedded manifest is set only when this action runs; until then GetAssetBundleHandler
  // throws InvalidOperationException.
  handler->Start(Halcyra::Gamelib::Core::Files::MakeReadyAction(
      [this](Halcyra::Gamelib::Core::Files::IFileHandler& ready) {
        auto& file = dynamic_cast<BinaryFileHandler&>(ready);
        const auto& bytes = file.Data();
        // The text is a copy of the bytes, and the manifest is built from that copy, so neither
        // depends on the file's data once it is marked unused. Absent data becomes an empty text
        // instead of being dereferenced.
        std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        _streamingAssetsManifest = AssetBundleJsonManifest::Parse(text);
        file.MarkUnused();
        Quarn::LogUtil::Log(this, "Streaming assets manifest loaded");
      }));
}

// GetAssetBundleHandler and GetStreamingAssetsBundle drop the result, so there the call matters
// for its exception when no environment config is selected.
bool AssetsManager::EmulateBundleLoading() const {
  auto& config = Halcyra::Core::Config::Require();
  if (!config.EnvConfig()) throw System::NullReferenceException();
  return config.EmulateBundleLoadingInEditor();
}

bool AssetsManager::UseLocalBundles() const {
  auto& config = Halcyra::Core::Config::Require();
  if (!config.EnvConfig()) throw System::NullReferenceException();
  return config.GetBundleAssetsSourceInEditor() == Halcyra::Core::BundleAssetsSourceInEditor::LocalBundles;
}

// Manifest and address change together, because GetAssetBundleHandler takes the hash from one and
// the download address from the other.
void AssetsManager::SetCurrentManifest(AssetBundleJsonManifest manifest, std::string updateUrl) {
  _currentManifest = std::move(manifest);
  _currentUpdateUrl = std::move(updateUrl);
}

std::shared_ptr<AssetBundleFileHandler> AssetsManager::GetAssetBundleHandler(const std::string& name) {
  (void)EmulateBundleLoading();
  if (!_currentManifest || !_streamingAssetsManifest)
    throw System::InvalidOperationException("The bundle manifests are not loaded yet");
  const AssetBundleJsonManifestItem* entry = _currentManifest->Find(name);
  if (!entry) throw System::ArgumentException("Bundle '" + name + "' not found in manifest");
  // Checked here because the remote branch below only encodes the name; GetStreamingAssetsBundle
  // repeats the check for its direct callers.
  CheckedBundleName(name);
  const AssetBundleJsonManifestItem* embedded = _streamingAssetsManifest->Find(name);
  // The comparison is exact text. If both manifests hold "ab" for the name, the build's bundle
  // serves; if the current one holds "cd", the bundle comes from the update address under "cd".
  if (embedded && embedded->Description.Hash128 == entry->Description.Hash128)
    return GetStreamingAssetsBundle(name);
  return _remoteBundles->GetFile<AssetBundleFileHandler>(JoinUrl(_currentUpdateUrl, EncodeSegment(name)),
                                                         entry->Description.Hash128);
}

std::shared_ptr<AssetBundleFileHandler> AssetsManager::GetStreamingAssetsBundle(const std::string& name) {
  (void)EmulateBundleLoading();
  // The suffix is added before encoding and survives it, as a dot and letters are unreserved:
  // "letters a" becomes "letters%20a.bundle".
  return _remoteBundles->GetFile<AssetBundleFileHandler>(
      JoinUrl(StreamingAssetsUrl(), EncodeSegment(CheckedBundleName(name) + ".bundle")), std::nullopt);
}

std::string AssetsManager::CreateStreamingAssetsUri(const std::string& name) {
  return JoinUrl(StreamingAssetsUrl(), name);
}

std::string AssetsManager::GetHashFromUpdatePath(const std::string& updateUrl) {
  const auto last = updateUrl.rfind('/');
  // A slash at index 0 has nothing before it, and subtracting 1 from 0 would wrap round and search
  // the whole string again, hence the zero tests.
  const auto second = last == std::string::npos || last == 0 ? std::string::npos : updateUrl.rfind('/', last - 1);
  const auto third =
      second == std::string::npos || second == 0 ? std::string::npos : updateUrl.rfind('/', second - 1);
  if (third == std::string::npos) throw System::ArgumentOutOfRangeException("updateUrl");
  // In "base/bundles/2.4-beta/android/" the slashes used are at 29, 21 and 12, so 8 characters are
  // taken from index 13. The closing slash counts: without it the result would be "bundles".
  std::string hash = updateUrl.substr(third + 1, second - third - 1);
  for (char& c : hash)
    if (c == '.' || c == '-') c = '_';
  return hash;
}

void ShaderRecover::RecoverShader(Eng::Material* material) {
  // Empty material slots arrive here as null from the loops in RecoverShaders and are passed over.
  if (!material) return;
  material->SetShader(Eng::Shader::Find(material->ShaderName()));
}

void ShaderRecover::RecoverShaders(Eng::SceneObject& asset) {
  // A material may turn up both as the single shared one and in the list; it is then simply looked
  // up again by its shader name.
  for (const auto& renderer : asset.GetComponentsInChildren<Eng::Renderer>(true)) {
    RecoverShader(renderer->SharedMaterial().Get());
    for (const auto& material : renderer->SharedMaterials()) RecoverShader(material.Get());
  }
  for (const auto& skeleton : asset.GetComponentsInChildren<Anim::SkeletonRenderer>(true))
    for (const auto& material : skeleton->_materials) RecoverShader(material.Get());
}

namespace detail {

void RegisterAssetBundleTypes(System::ModuleBuilder& module) {
  module.Types<AssetBundleDescription, AssetBundleDescriptionReference, AssetBundleJsonDescription, AssetBundleJsonManifestItem,
               AssetBundleJsonManifest, IUpdateBundlesUrlProvider, IAssetLoader, AssetsManager>();
  // The "+" in the name marks an enum nested in a class, and its pairs must follow AssetCacheState
  // when that gains a value.
  module.Enum<AssetsHelpService::AssetCacheState>(
      "Halcyra.Gamelib.AssetBundles.AssetsHelpService+AssetCacheState",
      {{"Unknown", AssetsHelpService::AssetCacheState::Unknown},
       {"Cached", AssetsHelpService::AssetCacheState::Cached}});
  module.Types<AssetsHelpService>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::AssetBundles
