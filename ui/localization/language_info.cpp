/*
 * Holds the texts of one language in a hash map that AddString fills and GetString reads. The
 * first GetString on an unloaded language hands it to Localizator::LoadLanguage, which has the
 * providers call back with texts and then marks it as loaded.
 */
#include "core/logger_switch.h"

#include "ui/localization/language_info.h"

#include "platform/engine/device/engine_log.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"
#include "ui/localization/localizator.h"
#include "ui/localization/localizator_config.h"

namespace Quarn::Engine::Localization {

LanguageInfo::LanguageInfo(std::string name, bool isRightToLeft, std::string tag)
    : _name(std::move(name)), _isRightToLeft(isRightToLeft), _tag(std::move(tag)) {}

std::vector<std::string> LanguageInfo::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_strings.size());
  for (const auto& [key, text] : _strings) keys.push_back(key);
  return keys;
}

std::string LanguageInfo::GetString(const std::string& key) {
  // LoadLanguage marks the language even when no table had its column, so this happens once per
  // language.
  if (!_isLoaded) Localizator::LoadLanguage(*this);
  const auto it = _strings.find(key);
  return it == _strings.end() ? std::string() : it->second;
}

void LanguageInfo::AddString(const std::string& tid, const std::string& text) {
  // try_emplace leaves an existing text alone, so the line below can still report before it is
  // replaced.
  auto [it, inserted] = _strings.try_emplace(tid, text);
  if (inserted) return;
  auto config = LocalizatorConfig::Instance();
  if (config && config->LogDuplicates) Eng::Debug::LogError("Duplicated " + tid + " " + text);
  it->second = text;
}

void LanguageInfo::GetMissingCharachters(const Eng::FontAsset& font, std::set<char32_t>& characters) const {
  for (const auto& [key, text] : _strings) {
    std::string kept;
    bool beyond = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t start = pos;
      const char32_t c = System::DecodeUtf8(text, pos);
      if (System::IsWhiteSpace(c)) continue;
      if (c > 0xFFFF) beyond = true;
      // Copies the whole UTF-8 sequence, which may be several bytes long.
      kept.append(text, start, pos - start);
    }
    // One such character drops the whole text, including others the font may lack.
    if (beyond) continue;
    std::vector<char32_t> missing;
    if (!font.HasCharacters(kept, missing)) characters.insert(missing.begin(), missing.end());
  }
}

}  // namespace Quarn::Engine::Localization
