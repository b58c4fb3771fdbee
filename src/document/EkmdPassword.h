// EkmdPassword.h — the password check of an encrypted map being loaded as a
// background map: which loads are refused, the tries, and the key it sets.
// The dialog that asks is the interface's (ui/EkmdPasswordDlg).
#pragma once
#include <functional>
#include <QByteArray>
#include <QString>

class TKmd;

namespace EkmdPassword {

// Asks for the password of kmd; false when the user cancels. typed gets what
// was typed. The interface installs the dialog; without it nothing is asked
// and the load fails.
using TAskPasswordHook = std::function<bool(TKmd& kmd, QString& typed)>;
TAskPasswordHook SetAskPasswordHook(TAskPasswordHook hook);

// The document whose password is being asked, while Command runs.
TKmd* ActKmd();

// True when kmd may be loaded: its encryption is one we read, it is opened
// as a background map, and the password was given within four tries (or the
// map has none). Nothing else opens a map file meanwhile.
bool Command(TKmd& kmd);
bool AskPassword(TKmd& kmd, QString& typed);
// Checks typed (UTF-8 bytes) against the map's verifier; a right password
// becomes the document's key, a wrong one is reported.
bool CheckPassword(const QByteArray& typed, TKmd& kmd);
bool IsCryptVersionSupported(TKmd& kmd);

}
