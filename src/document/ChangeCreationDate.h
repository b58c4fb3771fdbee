// ChangeCreationDate.h — setting the creation date of the selected objects.
#pragma once

namespace ChangeCreationDate {

// A document is open, no course preview, no symbol editor, at least one object.
bool IsFunctionEnabled();
// Gives the selected objects the creation date (the file's day count). One
// object also gets the modification date now; several keep theirs. The saves
// form one undo action. Nothing without a selection.
void SetCreationDate(double date);

}
