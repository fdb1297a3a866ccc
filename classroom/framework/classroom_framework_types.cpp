/*
 * Publishes the classroom framework's types to the runtime type registry, all under the module
 * "Halcyra.App.Classroom". A single registration body runs from top to bottom and uses three
 * forms: enums with a full name and a string for each value, classes passed as template arguments,
 * and generic definitions given by name alone. The groups start with activity data and results, go
 * on through level descriptors, configuration and the level screen, and end with props, tracing
 * and painting. The shared widgets are handed to a separate function that receives the same module
 * object.
 */
#include "classroom/framework/classroom_framework_types.h"

#include "classroom/framework/activities/level_descriptors.h"
#include "classroom/framework/activities/tobble_sounds.h"
#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/data/classroom_activity_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/numberpath/mathpath.h"
#include "classroom/framework/numberpath/number_props.h"
#include "classroom/framework/painting/paint_number.h"
#include "classroom/framework/painting/painters.h"
#include "classroom/framework/props/activity_props.h"
#include "classroom/framework/props/number_sounds.h"
#include "classroom/framework/props/selectable_ten_frame.h"
#include "classroom/framework/props/two_drums_lightable_text_number.h"
#include "classroom/framework/services/classroom_service.h"
#include "classroom/framework/tracing/math_drawing_number_activity.h"
#include "classroom/framework/widgets/widget_types.h"
#include "lessons/platform/lessons_platform_types.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom {

// The last argument names the lesson platform's registration. ClassroomActivityDescriptor and
// ClassroomActivitiesFolderCollector, both registered below, list Dedoreruz::Lessons interfaces
// among their bases, so this module builds on types of that layer.
SYSTEM_TYPE_REGISTRATION(RegisterClassroomFrameworkTypes, "Halcyra.App.Classroom", module,
                         Dedoreruz::RegisterLessonsPlatformTypes) {
  using namespace Data;
  using namespace Activities;
  using namespace Level::UI;
  using Level::View::ClassroomActivityBase;
  using ResultType = ClassroomActivityResult::ResultType;

  // Activity data and results.
  module.Enum<ResultType>("Halcyra.App.Classroom.Data.ClassroomActivityResult+ResultType",
                          {{"Passed", ResultType::Passed},
                           {"Failed", ResultType::Failed},
                           {"Completed", ResultType::Completed}});
  // Classes need no name string in this call, while the enum above must spell out its own name and
  // its values, because a C++ enum carries no names at run time.
  module.Types<ClassroomActivityData, ClassroomActivityResult, ClassroomActivityResultData>();

  // Level descriptor events and conditions.
  module.Types<IClassroomLevelDescriptorCondition, IHaveIntResultClassroomActivity, LevelDescriptor,
               LevelDescriptorEvent::LevelDescriptorConditionChildAssetProperty,
               LevelDescriptorEvent::LevelDescriptorChildAssetProperty, LevelDescriptorEvent,
               StartingPhraseLevelDescriptor, StartingPhraseRandomLevelDescriptor,
               StartingPhraseInsertParameterLevelDescriptor, EndingPhraseLevelDescriptor,
               EndingPhraseInsertParameterLevelDescriptor, EndingPhraseInsertResultLevelDescriptor,
               GoodbyeSuccessPhraseOverrideLevelDescriptor, GoodbyePhraseOverrideLevelDescriptor,
               GoodbyeFailPhraseOverrideLevelDescriptor, PlayPhraseLevelDescriptor,
               IfResultClassroomLevelDescriptorCondition, IfResultEqualClassroomLevelDescriptorCondition,
               ParameterCompareClassroomLevelDescriptorCondition,
               TaskPropertyClassroomLevelDescriptorCondition>();

  // Configuration and descriptors.
  module.GenericDefinition("Halcyra.App.Classroom.Activities.ClassroomActivityDescriptor+Property`1");
  // StringProperty, IntProperty and BoolProperty derive from Property<std::string>,
  // Property<std::int32_t> and Property<bool>, closed forms of the generic definition named just
  // above. The "`1" in that name is the number of type parameters.
  module.Types<ClassroomActivityDescriptor::StringProperty, ClassroomActivityDescriptor::IntProperty,
               ClassroomActivityDescriptor::BoolProperty, ClassroomActivityDescriptor::DebugLevelDescriptor,
               LevelDescriptorEventChildAssetProperty, ClassroomActivityDescriptor,
               ClassroomActivitiesFolderCollector, Config::ClassroomActivityConfig, TobbleSounds>();

  // The activity base and the classroom service it uses.
  module.Types<IClassroomService>();
  // Each string is paired with its own enumerator, so a value comes from the enum's declaration
  // and not from its position in this list.
  module.Enum<ClassroomActivityBase::DragState>(
      "Halcyra.App.Classroom.Level.View.ClassroomActivityBase+DragState",
      {{"Begin", ClassroomActivityBase::DragState::Begin},
       {"End", ClassroomActivityBase::DragState::End},
       {"Drag", ClassroomActivityBase::DragState::Drag}});
  // The nested DragState is published above as a type of its own, with "+" joining it to the name
  // of this class.
  module.Types<ClassroomActivityBase>();

  // The level screen.
  module.Enum<ClassroomLevelViewMode>("Halcyra.App.Classroom.Level.UI.ClassroomLevelViewInformer+Mode",
                                      {{"Fail", ClassroomLevelViewMode::Fail},
                                       {"Normal", ClassroomLevelViewMode::Normal},
                                       {"Hidden", ClassroomLevelViewMode::Hidden},
                                       {"HiddenExceptExit", ClassroomLevelViewMode::HiddenExceptExit},
                                       {"Video", ClassroomLevelViewMode::Video},
                                       {"TutorialVideo", ClassroomLevelViewMode::TutorialVideo}});
  // This name has no "+" and so stands for a top-level type. The view mode above differs:
  // ClassroomLevelViewMode in C++ is published as "ClassroomLevelViewInformer+Mode", and a search
  // by the C++ name would not match that string.
  module.Enum<ClassroomLevelState>("Halcyra.App.Classroom.Level.UI.ClassroomLevelState",
                                   {{"Empty", ClassroomLevelState::Empty},
                                    {"Passed", ClassroomLevelState::Passed},
                                    {"Completed", ClassroomLevelState::Completed},
                                    {"Failed", ClassroomLevelState::Failed},
                                    {"EndEmpty", ClassroomLevelState::EndEmpty},
                                    {"Current", ClassroomLevelState::Current}});
  // Published as a type nested in the bubble informer, although the code here reaches it as plain
  // BubbleDirectionType. Renaming the C++ enum leaves the published name as it is.
  module.Enum<BubbleDirectionType>(
      "Halcyra.App.Classroom.Level.UI.ClassroomLevelBubbleInformer+DirectionType",
      {{"Right", BubbleDirectionType::Right}, {"Left", BubbleDirectionType::Left}});
  // ClassroomLevelBubbleInformer and ClassroomLevelViewInformer are the outer types that the enum
  // names above refer to before the "+". Those names are literals, so a change to an informer's
  // published name has to be repeated there by hand.
  module.Types<ClassroomLevelItemInformer, ClassroomLevelBubbleInformer, ClassroomLevelViewInformer,
               ClassroomLevelViewController>();

  // The shared interaction widgets.
  detail::RegisterClassroomWidgetTypes(module);

  // Number props.
  module.Types<SelectableTenFrame, TwoDrumsLightableTextNumber, NumberSounds>();

  // Activity props.
  module.Types<Stone, DropPointStone, Buoy, PathBuoy, Stick, Wagon, Window, Card, Crystal, ColorNumber, HiddenObject,
               LiveHiddenObject>();

  // The number path, the number props, the monkey's sounds and the bubble dots.
  module.Types<Mathpath, AnimatedMixedNumber, PlateNumber, Gear, MonkeySounds, BubbleTextUtil::NumbersPattern,
               NumbersPattern>();

  // Number tracing: the drawing settings, the traceable digit layer, the
  // digit template and the activity.
  module.Types<DrawingNumber::ClassroomActivityDrawingConfig, DrawingNumber::MathDrawingNumberLayerComponent,
               DrawingNumber::MathDrawingNumberDescriptor, MathDrawingNumberActivity>();

  // Painting: the pencil, the painters and the paint pot.
  module.Types<PainterBase::DrawingPencil, PainterBase, FillPainter, PaintNumber>();

  // The results outbox (its closed types publish themselves).
  module.GenericDefinition("Halcyra.App.Classroom.ClassroomSavesMessenger`1");
}

}  // namespace Halcyra::App::Classroom
