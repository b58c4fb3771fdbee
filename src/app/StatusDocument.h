// StatusDocument.h — what the status bar reads of the current document: the
// main window binds it, so the coordinates, zoom, view mode, hide states and
// edit-object facts follow the document window the user works in.
#pragma once
#include "forms/Status.h"

namespace StatusDocument {

// The current document, as the status bar's panels ask for it.
Status::TDocumentState State();
// Binds State to the status bar; Uninstall takes it away again.
void Install();
void Uninstall();

}
