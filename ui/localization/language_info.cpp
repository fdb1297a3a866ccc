#include "core/logger_switch.h"

#include "ui/localization/language_info.h"

#include "platform/engine/device/engine_log.h"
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
  if (!_isLoaded) Localizator::LoadLanguage(*this);
  const auto it = _strings.find(key);
  return it == _strings.end() ? std::string() : it->second;
}

void LanguageInfo::AddString(const std::string& tid, const std::string& text) {
  auto [it, inserted] = _strings.try_emplace(tid, text);
  if (inserted) return;
  auto config = LocalizatorConfig::Instance();
  if (config && config->LogDuplicates) Eng::Debug::LogError("Duplicated " + tid + " " + text);
  it->second = text;
}

}  // namespace Quarn::Engine::Localization
