// BackgroundRenderHooks.h — the renderer's questions about background maps,
// answered by the background-map part.
#pragma once

void InstallBackgroundRenderHooks();
