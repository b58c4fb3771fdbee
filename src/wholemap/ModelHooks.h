#pragma once
// The top of the model. The core (platform, foundation, languages, settings,
// geometry, symbols, document, coords) knows nothing of the features above
// it: where it must reach one (a document's course setting, layout, elevation
// model, ...), it declares a hook or a registry, and each feature installs
// its routines there. This runs every such install, after the document's and
// the renderer's own; the program, the test programs, the benchmarks and the
// fuzzers call it once at start.
void InstallModelHooks();
