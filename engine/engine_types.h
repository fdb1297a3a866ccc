#pragma once
// Start-up registration of the engine integration layer's types (module
// "Halcyra.Lib"): task kinds (so they can be created by run-time type and
// copied), the task host's component, pooled components and containers.
// It calls the core library's and the engine's registrations first; later
// calls do nothing. Call it at start-up and in tests that copy tasks or look
// types up.
namespace Halcyra::Lib {

void RegisterEngineLayerTypes();

}  // namespace Halcyra::Lib
