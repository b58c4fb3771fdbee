// ExchangeFeatureHooks.h — what the imports and exports answer for the
// sketch layer and the elevation products below them.
#pragma once

// The sketch image goes through the raster export; a point-cloud picture
// goes on the document's list of exported files.
void InstallExchangeFeatureHooks();
