/*
 * Enters the UI graphics in the module builder it is given: first the enums nested in the
 * sliceable image, then that image, then the banner and parallelogram classes. Enums are listed
 * here value by value under string names, while classes are passed as bare types. An enumerator
 * added to the image's header therefore stays unregistered until it is also added here.
 */
#include "ui/graphics/graphics_types.h"

#include "platform/runtime/type_registry.h"
#include "ui/graphics/colored_mesh_banner.h"
#include "ui/graphics/colored_ui_banner.h"
#include "ui/graphics/sliceable_image.h"
#include "ui/graphics/ui_parallelogram.h"

namespace Quarn::UI::detail {

void RegisterGraphicsTypes(System::ModuleBuilder& module) {
  using Quarn::Engine::UI::SliceableImage;
  // The part before the plus sign repeats the name the class gives itself in SYSTEM_CLASS, and the
  // part after it is the nested enum. Renaming the class means changing all eight enum strings in
  // this function as well.
  module.Enum<SliceableImage::Type>("Quarn.Engine.UI.SliceableImage+Type",
                                    {{"Simple", SliceableImage::Type::Simple},
                                     {"Sliced", SliceableImage::Type::Sliced},
                                     {"Tiled", SliceableImage::Type::Tiled},
                                     {"Filled", SliceableImage::Type::Filled}});
  module.Enum<SliceableImage::SliceType>("Quarn.Engine.UI.SliceableImage+SliceType",
                                         {{"Usual", SliceableImage::SliceType::Usual},
                                          {"Horizontal", SliceableImage::SliceType::Horizontal},
                                          {"Vertical", SliceableImage::SliceType::Vertical},
                                          {"HorizontalFull", SliceableImage::SliceType::HorizontalFull}});
  module.Enum<SliceableImage::FillMethod>("Quarn.Engine.UI.SliceableImage+FillMethod",
                                          {{"Horizontal", SliceableImage::FillMethod::Horizontal},
                                           {"Vertical", SliceableImage::FillMethod::Vertical},
                                           {"Radial90", SliceableImage::FillMethod::Radial90},
                                           {"Radial180", SliceableImage::FillMethod::Radial180},
                                           {"Radial360", SliceableImage::FillMethod::Radial360}});
  // The image keeps its fill origin as a plain int, so the five origin enums are only ways to read
  // that number. Which one applies depends on the fill method: 1 is Right for a horizontal fill,
  // Top for a vertical one and TopLeft for Radial90.
  module.Enum<SliceableImage::OriginHorizontal>("Quarn.Engine.UI.SliceableImage+OriginHorizontal",
                                                {{"Left", SliceableImage::OriginHorizontal::Left},
                                                 {"Right", SliceableImage::OriginHorizontal::Right}});
  module.Enum<SliceableImage::OriginVertical>("Quarn.Engine.UI.SliceableImage+OriginVertical",
                                              {{"Bottom", SliceableImage::OriginVertical::Bottom},
                                               {"Top", SliceableImage::OriginVertical::Top}});
  module.Enum<SliceableImage::Origin90>("Quarn.Engine.UI.SliceableImage+Origin90",
                                        {{"BottomLeft", SliceableImage::Origin90::BottomLeft},
                                         {"TopLeft", SliceableImage::Origin90::TopLeft},
                                         {"TopRight", SliceableImage::Origin90::TopRight},
                                         {"BottomRight", SliceableImage::Origin90::BottomRight}});
  module.Enum<SliceableImage::Origin180>("Quarn.Engine.UI.SliceableImage+Origin180",
                                         {{"Bottom", SliceableImage::Origin180::Bottom},
                                          {"Left", SliceableImage::Origin180::Left},
                                          {"Top", SliceableImage::Origin180::Top},
                                          {"Right", SliceableImage::Origin180::Right}});
  // The sides run in a different order from Origin180: there 1 is Left and 3 is Right, here 1 is
  // Right and 3 is Left. The two lists cannot be swapped or merged.
  module.Enum<SliceableImage::Origin360>("Quarn.Engine.UI.SliceableImage+Origin360",
                                         {{"Bottom", SliceableImage::Origin360::Bottom},
                                          {"Right", SliceableImage::Origin360::Right},
                                          {"Top", SliceableImage::Origin360::Top},
                                          {"Left", SliceableImage::Origin360::Left}});
  module.Types<SliceableImage>();

  using namespace Halcyra::App::Components::UI;
  module.Types<ColoredUIBanner, ColoredMeshBanner, UIParallelogram>();
}

}  // namespace Quarn::UI::detail
