// CsExchangeHooks.h — what the exports and imports ask of the course setting.
#pragma once

// The course symbols of a KML export and the course objects a map import
// brings into a course-setting map.
void InstallCsExchangeHooks();
