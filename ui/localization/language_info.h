#pragma once
// One language of the localization tables: its name, tag and direction as
// the tables' header rows give them, and the texts of its column once read.
// A language is a reference type: text components remember the object they
// last drew with and compare it by identity, so it is held in a shared_ptr
// and never copied.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "platform/engine/ui/font_asset.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Localization {

class LanguageInfo {
  SYSTEM_CLASS(LanguageInfo, "Quarn.Engine.Localization.LanguageInfo", System::Object)


 public:
  LanguageInfo(std::string name, bool isRightToLeft, std::string tag);
  LanguageInfo(const LanguageInfo&) = delete;
  LanguageInfo& operator=(const LanguageInfo&) = delete;

  // The header cell of the language's column.
  const std::string& Name() const { return _name; }
  // The right-to-left flag of the third header row.
  bool IsRightToLeft() const { return _isRightToLeft; }
  // The second header row's cell (free text, possibly empty).
  const std::string& Tag() const { return _tag; }
  // True once the language's column has been read.
  bool IsLoaded() const { return _isLoaded; }
  // The keys that have a text (in no particular order).
  std::vector<std::string> Keys() const;

  // The key's text; "" when the key has none. A language not loaded yet is
  // first loaded through the localizator (a whole table parse per provider).
  std::string GetString(const std::string& key);
  // Stores the text under the key, replacing an earlier one; with the
  // configuration's LogDuplicates set, an earlier text is reported as the
  // error line "Duplicated <key> <text>".
  void AddString(const std::string& tid, const std::string& text);
  void MarkLoaded() { _isLoaded = true; }
  // Adds to `characters` every character the font lacks of the language's
  // texts, white space left out; a text holding a character beyond the
  // 16-bit range (a surrogate pair) is skipped.
  void GetMissingCharachters(const Eng::FontAsset& font, std::set<char32_t>& characters) const;

 private:
  std::string _name;
  bool _isRightToLeft = false;
  std::string _tag;
  bool _isLoaded = false;
  std::unordered_map<std::string, std::string> _strings;
};

}  // namespace Quarn::Engine::Localization
