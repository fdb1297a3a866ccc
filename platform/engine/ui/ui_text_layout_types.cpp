// Registration of the text alignments and font styles (called by
// RegisterEngineTypes, before the UI controls).
#include "platform/engine/ui/text_alignment.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

// Hands the module three enums, each as a table of name and enumerator pairs. The tables are
// written out by hand: an enumerator added to one of the C++ enums stays out of its registration
// until it gets a pair here. The values come from the enumerators themselves, so renumbering an
// enum needs no edit, while the strings are separate literals that do not follow a renamed
// enumerator.
void RegisterUiTextLayoutTypes(System::ModuleBuilder& module) {
  using A = TextAlignmentOptions;
  // Six rows of six: top, middle, bottom, baseline, midline and capline, each with left, centre,
  // right, justified, flush and geo-aligned, then Converted on its own. The middle row's names
  // carry no row prefix, so plain Left belongs with Center and Right, apart from MidlineLeft.
  module.Enum<A>("Engine.TextAlignmentOptions",
                 {{"TopLeft", A::TopLeft}, {"Top", A::Top}, {"TopRight", A::TopRight},
                  {"TopJustified", A::TopJustified}, {"TopFlush", A::TopFlush},
                  {"TopGeoAligned", A::TopGeoAligned}, {"Left", A::Left}, {"Center", A::Center},
                  {"Right", A::Right}, {"Justified", A::Justified}, {"Flush", A::Flush},
                  {"CenterGeoAligned", A::CenterGeoAligned}, {"BottomLeft", A::BottomLeft},
                  {"Bottom", A::Bottom}, {"BottomRight", A::BottomRight},
                  {"BottomJustified", A::BottomJustified}, {"BottomFlush", A::BottomFlush},
                  {"BottomGeoAligned", A::BottomGeoAligned}, {"BaselineLeft", A::BaselineLeft},
                  {"Baseline", A::Baseline}, {"BaselineRight", A::BaselineRight},
                  {"BaselineJustified", A::BaselineJustified}, {"BaselineFlush", A::BaselineFlush},
                  {"BaselineGeoAligned", A::BaselineGeoAligned}, {"MidlineLeft", A::MidlineLeft},
                  {"Midline", A::Midline}, {"MidlineRight", A::MidlineRight},
                  {"MidlineJustified", A::MidlineJustified}, {"MidlineFlush", A::MidlineFlush},
                  {"MidlineGeoAligned", A::MidlineGeoAligned}, {"CaplineLeft", A::CaplineLeft},
                  {"Capline", A::Capline}, {"CaplineRight", A::CaplineRight},
                  {"CaplineJustified", A::CaplineJustified}, {"CaplineFlush", A::CaplineFlush},
                  {"CaplineGeoAligned", A::CaplineGeoAligned}, {"Converted", A::Converted}});
  // The combined style has a pair of its own beside Bold and Italic.
  module.Enum<FontStyle>("Engine.FontStyle", {{"Normal", FontStyle::Normal},
                                               {"Bold", FontStyle::Bold},
                                               {"Italic", FontStyle::Italic},
                                               {"BoldAndItalic", FontStyle::BoldAndItalic}});
  using T = TextAnchor;
  // Three rows of three, upper to lower and left to right in each. This is a separate enum from
  // the alignments above, with its own spelling: MiddleCenter here, Center there.
  module.Enum<T>("Engine.TextAnchor", {{"UpperLeft", T::UpperLeft},
                                       {"UpperCenter", T::UpperCenter},
                                       {"UpperRight", T::UpperRight},
                                       {"MiddleLeft", T::MiddleLeft},
                                       {"MiddleCenter", T::MiddleCenter},
                                       {"MiddleRight", T::MiddleRight},
                                       {"LowerLeft", T::LowerLeft},
                                       {"LowerCenter", T::LowerCenter},
                                       {"LowerRight", T::LowerRight}});
}

}  // namespace Eng::detail
