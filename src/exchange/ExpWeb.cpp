// ExpWeb.cpp — shared steps of the GPS and globe exports.
#include "exchange/ExpWeb.h"

#include <exception>

#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"

namespace ExpWeb {

QString XmlText(const QString& text) {
    QString s;
    s.reserve(text.size());
    // Goes by UTF-16 units, so both halves of a surrogate pair pass and characters beyond 0xFFFF
    // stay whole. The filter runs before the encoding because entities cannot make these control
    // characters valid in XML 1.0.
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                s += c;
    return EncodeStringForXML(s);
}

bool EnsureRealWorldGrid(TKmd& kmd) {
    if (!kmd.ScaleCs)
        return false;
    if (kmd.ScaleCs->IsRealWorldAndGridDefined())
        return true;
    ErrorMessage(s_NoRealWorldCoordinateAndOrCoordinateSystemError, QString(), 0);
    CooSystem::Command(false);
    // The chooser's outcome is read from the document: a grid zone other than 0 counts as a
    // choice. The parameter strings are saved so that they agree with the changed flag.
    if (kmd.ScaleCs->GridZone != 0 && !kmd.ScaleCs->IsRealWorldCord) {
        kmd.ScaleCs->IsRealWorldCord = true;
        kmd.ScaleCs->SaveDataInParameterStrings();
    }
    // Tested again, so a chooser left without a choice gives false.
    return kmd.ScaleCs->IsRealWorldAndGridDefined();
}

// ScaleCs is dereferenced untested here and in MapToWgs84, so EnsureRealWorldGrid must have
// returned true first.
bool GridToWgs84(TKmd& kmd, double east, double north, double& lat, double& lon) {
    double h = 0;
    lat = lon = 0;
    return TheCooTransformation().CalculateCooInverse(east, north, 0, lat, lon, h, kmd.ScaleCs->GridZone);
}

bool MapToWgs84(TKmd& kmd, const TPoint& p, double& lat, double& lon) {
    // The bits outside CoordinateMask hold point flags and would otherwise shift the position.
    const TFPoint rw = Zelk2RealWorld(*kmd.ScaleCs, TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
    return GridToWgs84(kmd, rw.x, rw.y, lat, lon);
}

bool WriteTextLines(const QString& fileName, const QStringList& lines, bool byteOrderMark, const QString& routine,
                    const QString& shownName) {
    QByteArray data;
    if (byteOrderMark)
        data = QByteArray("\xEF\xBB\xBF");
    // The file is built in memory first, so that WriteFileReplacing gets it in one piece. An empty
    // list gives an empty file, or just the byte-order mark.
    for (const QString& l : lines) {
        data += l.toUtf8();
        data += "\r\n";
    }
    QString reason;
    int code = 0;
    if (!Platform::WriteFileReplacing(fileName, data, reason, code)) {
        // The user's file and the plain reason (a full disk, no right to write); the routine goes to the log.
        SilentErrorLog(routine + QStringLiteral(": ") + fileName + QStringLiteral(": ") + reason);
        FileFailureMessage(s_CannotWrite, shownName.isEmpty() ? fileName : shownName, code);
        return false;
    }
    return true;
}

}
