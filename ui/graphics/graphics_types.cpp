#include "ui/graphics/graphics_types.h"

#include "platform/runtime/type_registry.h"
#include "ui/graphics/colored_mesh_banner.h"
#include "ui/graphics/colored_ui_banner.h"
#include "ui/graphics/sliceable_image.h"
#include "ui/graphics/ui_parallelogram.h"

namespace Quarn::UI::detail {

void RegisterGraphicsTypes(System::ModuleBuilder& module) {
  using Quarn::Engine::UI::SliceableImage;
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
  module.Enum<SliceableImage::Origin360>("Quarn.Engine.UI.SliceableImage+Origin360",
                                         {{"Bottom", SliceableImage::Origin360::Bottom},
                                          {"Right", SliceableImage::Origin360::Right},
                                          {"Top", SliceableImage::Origin360::Top},
                                          {"Left", SliceableImage::Origin360::Left}});
  module.Class<SliceableImage, Eng::MaskableGraphic, Eng::ILayoutElement, Eng::ICanvasRaycastFilter>(
      "Quarn.Engine.UI.SliceableImage", [](auto& t) {
        t.Field("UseCustomPpu", &SliceableImage::UseCustomPpu)
            .Field("PPU", &SliceableImage::PPU)
            .Field("Slice", &SliceableImage::Slice)
            .Field("ArrowTargets", &SliceableImage::ArrowTargets)
            .Field("m_Sprite", &SliceableImage::m_Sprite)
            .Field("m_OverrideSprite", &SliceableImage::m_OverrideSprite)
            .Field("m_Type", &SliceableImage::m_Type)
            .Field("m_PreserveAspect", &SliceableImage::m_PreserveAspect)
            .Field("m_FillCenter", &SliceableImage::m_FillCenter)
            .Field("m_FillMethod", &SliceableImage::m_FillMethod)
            .Field("m_FillAmount", &SliceableImage::m_FillAmount)
            .Field("m_FillClockwise", &SliceableImage::m_FillClockwise)
            .Field("m_FillOrigin", &SliceableImage::m_FillOrigin)
            .Field("m_EventAlphaThreshold", &SliceableImage::m_EventAlphaThreshold);
      });

  using namespace Halcyra::App::Components::UI;
  module.Class<ColoredUIBanner, Eng::Graphic>("Halcyra.App.Components.UI.ColoredUIBanner", [](auto& t) {
    t.Field("_triangleHeightRatio", &ColoredUIBanner::_triangleHeightRatio)
        .Field("_underlineHeight", &ColoredUIBanner::_underlineHeight)
        .Field("_color", &ColoredUIBanner::_color)
        .Field("_underlineColor", &ColoredUIBanner::_underlineColor);
  });
  module.Class<ColoredMeshBanner, Eng::Behaviour>("Halcyra.App.Components.UI.ColoredMeshBanner", [](auto& t) {
    t.Field("material", &ColoredMeshBanner::material)
        .Field("TriangleHeightCoef", &ColoredMeshBanner::TriangleHeightCoef)
        .Field("TriangleLineWidth", &ColoredMeshBanner::TriangleLineWidth)
        .Field("BannerColor", &ColoredMeshBanner::BannerColor)
        .Field("LineColor", &ColoredMeshBanner::LineColor);
  });
  module.Class<UIParallelogram, Eng::Graphic>("Halcyra.App.Components.UI.UIParallelogram", [](auto& t) {
    t.Field("_offset", &UIParallelogram::_offset).Field("_texture", &UIParallelogram::_texture);
  });
}

}  // namespace Quarn::UI::detail
