#pragma once
// What classroom activities need of the classroom content service (found in
// the permanent service layer under this interface).
#include <optional>
#include <string>

#include "core/services/service.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Config {
class ClassroomActivityConfig;
}
namespace Halcyra::App::Classroom::Level::View {
class ClassroomActivityBase;
}

namespace Halcyra::App::Classroom {

class IClassroomService : public virtual Quarn::Service::IService {
  SYSTEM_INTERFACE(IClassroomService, "Halcyra.App.Classroom.IClassroomService",
                   Quarn::Service::IService)

 public:
  // Language of the voice assets.
  virtual std::optional<std::string> LanguageName() const = 0;
  virtual std::optional<std::string> SectionName() const = 0;
  // Whether the level screen offers its pass button.
  virtual bool CanSkipActivity() const = 0;
  // Whether a reset may start work on mistakes.
  virtual bool CanStartWorkOnMistakes() const = 0;
  virtual Eng::Handle<Config::ClassroomActivityConfig> ActivityConfig() const = 0;
  virtual void OnPlayTutorialVideo(Level::View::ClassroomActivityBase* activity) = 0;
  // The voice asset stored under upper(assetName + "_" + language): a sound
  // asset or an audio clip; none when there is none.
  virtual Eng::Handle<Eng::Object> LoadLocalizedSound(const std::string& assetName,
                                                      bool isSoundObject) = 0;
  // Plays the configuration's common sound of that name.
  virtual void PlaySound(const std::string& assetName) = 0;
  virtual void ResetProgress() = 0;
};

}  // namespace Halcyra::App::Classroom
