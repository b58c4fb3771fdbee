// DemImportXml.h — the elevation import of a script: point-cloud and XYZ
// tiles into elevation models (and point-cloud files, intensity,
// classification and vegetation base maps) beside the current map, each
// tile through the wizard's whole chain with a parameter set of its own, so
// that one process per tile can share an output folder with others.
#pragma once
#include <QStringList>

class QDomElement;
class TDemImportParameter;

namespace DemImportXml {

struct TDemImportXmlFiles {
    QStringList Las;
    QStringList Xyz;
    // Files a LasImport or XyzImport names that do not exist.
    QStringList Missing;
};
// The files of every LasImport and XyzImport, in document order: a File that
// exists, then a Directory's files pattern by pattern; a File that does not
// exist goes to Missing. False (logged) when a Directory does not exist.
bool CollectFiles(const QDomElement& node, TDemImportXmlFiles& files);
// The settings of every CreateKmdDem (later ones replacing earlier ones) and
// CreateKmdLas into par; the point-cloud settings only when las.
void ReadSettings(const QDomElement& node, TDemImportParameter& par, bool las);
// Every tile in turn; false when no map is open, a Directory is missing or a
// tile fails (the tiles before it keep their files), and after the others
// when a named File is missing (each logged).
bool Command(const QDomElement& node);

}  // namespace DemImportXml
