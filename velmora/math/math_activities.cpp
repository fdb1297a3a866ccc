/*
 * Gathers the math activity kinds in one type list and uses it both to register their classes and
 * to add their scripted answers, so a new activity needs its kind in the list and its answer
 * header included. A kind names a controller and a Register function, as the number stickers
 * header shows, where ChildAnswerTo is chosen by a type tag of that controller.
 */
#include "velmora/math/math_activities.h"

#include "velmora/english/english_activities.h"
#include "velmora/math/berries_in_mixer/berries_in_mixer_answer.h"
#include "velmora/math/common/velmora_math_activity.h"
#include "velmora/math/colour_by_number/colour_by_number_answer.h"
#include "velmora/math/connect_pairs/connect_pairs_answer.h"
#include "velmora/math/conveyor/conveyor_answer.h"
#include "velmora/math/count_items/count_items_answer.h"
#include "velmora/math/count_sea_creatures/count_sea_creatures_answer.h"
#include "velmora/math/dice_cup/dice_cup_answer.h"
#include "velmora/math/find_the_way/find_the_way_answer.h"
#include "velmora/math/kites/kites_answer.h"
#include "velmora/math/number_stickers/number_stickers_answer.h"
#include "velmora/math/paint_identical_forms/paint_identical_forms_answer.h"
#include "velmora/math/paint_objects/paint_objects_answer.h"
#include "velmora/math/paint_objects/velmora_paint_objects_activity.h"
#include "velmora/math/pick_balloon/pick_balloon_answer.h"
#include "velmora/math/place_magnets/place_magnets_answer.h"
#include "velmora/math/place_right_position/place_right_position_answer.h"
#include "velmora/math/place_right_position_flowers/place_right_position_flowers_answer.h"
#include "velmora/math/sandbox/sandbox_answer.h"
#include "velmora/math/tennis/tennis_answer.h"
#include "velmora/math/velmora_math_types.h"

namespace Halcyra::Velmora {

namespace Math::Activities {
// One line per activity.
using MathActivities = Dedoreruz::Velmora::Answers::PartnerActivityList<
    CountItems::CountItemsKind,
    FindNumberOnSticker::FindNumberOnStickerKind,
    ColorByNumber::ColorByNumberKind,
    CountSeaCreatures::CountSeaCreaturesKind,
    FindWayToObjects::FindTheWayKind,
    FindNumbersCubes::FindNumbersCubesKind,
    FindBucketInSandbox::FindBucketInSandboxKind,
    PickBalloon::PickBalloonKind,
    Kites::KitesKind,
    PlaceToRightPosition::PlaceToRightPositionKind,
    PlaceToRightPositionWithFlower::PlaceToRightPositionWithFlowersKind,
    PlaceMagnets::PlaceMagnetsKind,
    ConnectPairs::ConnectPairsKind,
    Tennis::TennisKind,
    PaintObjects::PaintObjectsKind,
    Paint4IdenticalForms::Paint4IdenticalFormsKind,
    CountBerriesInMixer::CountBerriesInMixerKind,
    Conveyor::ConveyorKind>;
}  // namespace Math::Activities

// One call covers the English kinds together with their answers, while math takes two: the types
// first, then the answers from the list. Without the AddAnswers call this function would register
// the math classes but leave the scripted child without their answers.
void RegisterVelmoraCourseActivitiesWithAnswers() {
  RegisterVelmoraActivitiesWithAnswers();
  RegisterVelmoraMathTypes();
  Math::Activities::MathActivities::AddAnswers();
}

namespace detail {
// Adds types to the caller's module and leaves answers alone. The shared paint description is
// registered beside the list because it belongs to two kinds, not to one kind's own Register.
void RegisterMathActivities(System::ModuleBuilder& module) {
  Math::Activities::RegisterMathCommonTypes(module);
  // The paint description that two kinds share.
  module.Types<Math::Activities::PaintObjects::VelmoraPaintObjectsActivity>();
  Math::Activities::MathActivities::Register(module);
}
}  // namespace detail

}  // namespace Halcyra::Velmora
