// FilesUi.h — the dialogs and windows of opening and saving map files.
#pragma once

class QMdiArea;

namespace FilesUi {

// Installs the file dialogs and the document windows into the file layer.
void Install(QMdiArea* area);

}
