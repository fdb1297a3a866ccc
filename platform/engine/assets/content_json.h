#pragma once
// The JSON side of the content pack, for the readers of content files only
// (content.cpp and the pack): what a file's one parse gives.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/content.h"
#include "platform/engine/assets/content_pack.h"

namespace Eng {

struct ContentPack::Parsed {
  // Template, Scene or DataAsset for a JSON object of that one key; Text for
  // any other JSON, and for a file that is not JSON (then `error` says why:
  // "malformed JSON: <the parser's message>").
  Content::FileKind kind = Content::FileKind::Text;
  nlohmann::ordered_json root;
  std::string error;
};

namespace detail {
// The file's bytes (empty when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& file);
// The text without a leading UTF-8 byte order mark.
std::string StripBom(std::string text);
// What a parsed content file holds.
Content::FileKind KindOfJson(const nlohmann::ordered_json& j);
}  // namespace detail

}  // namespace Eng
