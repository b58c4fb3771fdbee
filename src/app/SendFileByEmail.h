// SendFileByEmail.h — sending the map by e-mail. Not built yet: there are no
// old work folders to remove.
#pragma once

class TSendFileByEmailDlg {
public:
    static void DeleteOldTemporaryFiles() {}
};
