#pragma once
// The drawing settings of the number tracing activity, held inline by the
// activity's template: the distance between two stamps of a stroke line and
// the most lines one digit may hold.
#include <cstdint>

#include "platform/runtime/described.h"

namespace Halcyra::App::Classroom::Activities::DrawingNumber {

struct ClassroomActivityDrawingConfig {
  SYSTEM_STRUCT(ClassroomActivityDrawingConfig,
                "Halcyra.App.Classroom.Activities.DrawingNumber.ClassroomActivityDrawingConfig")
  static void Describe(auto& t) {
    t.Field("_meshPointStep", &ClassroomActivityDrawingConfig::_meshPointStep)
        .Field("_maxLinesCountPerLayer", &ClassroomActivityDrawingConfig::_maxLinesCountPerLayer);
  }

  float MeshPointStep() const { return _meshPointStep; }
  std::int32_t MaxLinesCountPerLayer() const { return _maxLinesCountPerLayer; }

  float _meshPointStep = 2.0f;
  std::int32_t _maxLinesCountPerLayer = 1000;
};

}  // namespace Halcyra::App::Classroom::Activities::DrawingNumber
