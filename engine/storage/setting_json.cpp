/*
 * Carries floating-point values to and from JSON for the templates in setting_json.h, with texts
 * for the values that a JSON number cannot express.
 */
#include "engine/storage/setting_json.h"

#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"

namespace Quarn::Engine::Settings::detail {

Json RealToJson(double value, bool single) {
  if (std::isnan(value)) return Json("NaN");
  if (std::isinf(value)) return Json(value > 0 ? "Infinity" : "-Infinity");
  // A float widened directly would dump its double digits: 0.1f would give 0.10000000149011612
  // instead of 0.1.
  if (!single) return Json(value);
  // The float's shortest text, read as a double, dumps as that same text.
  const std::string text = System::FormatSingle(static_cast<float>(value), "R");
  return Json(System::ParseDouble(text));
}

double RealFromJson(const Json& j) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) {
    const auto& text = j.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  // Null, booleans and any other text end here; the three names match exactly.
  throw System::FormatException("A JSON number was expected.");
}

}  // namespace Quarn::Engine::Settings::detail
