// CdIofText.h — control descriptions in written words: as temporary text
// objects of the map and as plain text.
#pragma once
#include <cstdint>
#include <QString>

namespace CdIofText {

bool MakeTextCd(int32_t leg, int32_t startNumber, int32_t part, int32_t x, int32_t y, bool makeObjects,
                bool forPreview, int32_t& width, int32_t& height);
bool MakeAllTextCd(int32_t x, int32_t y, int32_t yMin, int32_t& index, bool background);
QString TextCdAsString();
QString AllTextCdAsString();
int32_t GetTextCdHeight();
int32_t GetAllTextCdHeight();

// The lines of the body of the resolved course (no trailing line break).
QString BodyText(bool lookUpMarkers);

}
