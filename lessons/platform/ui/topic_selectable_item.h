#pragma once
// A selectable list item that carries an id (a topic, a difficulty or an
// option of a catalogue row); its Name is the id's localised text.
#include <optional>
#include <string>

#include "platform/runtime/type_registry.h"
#include "ui/binding/list_element_source.h"

namespace Dedoreruz::UI {

class TopicSelectableItem : public UIBinding::Sources::SelectableItem {
  SYSTEM_CLASS(TopicSelectableItem, "Dedoreruz.UI.TopicSelectableItem", UIBinding::Sources::SelectableItem)

 public:
  std::optional<std::string> Id;

  static void Describe(auto& t) { t.Field("Id", &TopicSelectableItem::Id); }
};

}  // namespace Dedoreruz::UI
