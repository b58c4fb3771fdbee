// DemWizardFixture.h — the cone every run of the elevation products starts
// from: a regular XYZ file written by python3, and the settings of a run that
// makes the model, plain and smoothed contours, hypsometric map, hill shading
// and slope from it.
#pragma once
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "terrain/DemImport.h"

namespace ZelkTest {

// 61 × 61 points of 1 m from 600000 / 200000, 500 m at the centre falling by
// half a metre a metre. False when python3 is missing or fails.
inline bool WriteConeXyz(const QString& path)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return false;
    const QString script = QStringLiteral(
        "import math,sys\n"
        "with open(sys.argv[1],'w') as f:\n"
        "  for r in range(60,-1,-1):\n"
        "    for c in range(61):\n"
        "      f.write('%.2f %.2f %.2f\\n' % (600000+c, 200000+r, 500-0.5*math.hypot(r-30,c-30)))\n");
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}) == 0;
}

// The product settings of the cone run (the model's settings come from the
// analysis): contours every 2.5 m with index lines every 12.5 m, smoothed
// contours at 5 m, hypsometric map, hill shading and slope, none loaded as a
// background map.
inline void SetConeProducts(TDemImportParameter& par, const QString& base)
{
    par.IsCreateContourLines = par.IsCreateHypsometricMap = par.IsCreateHillshading = par.IsCreateSlopeGradient =
        true;
    TDemCreateContourLinesRecord& c = par.CreateContourLines;
    c.CreateNotSmoothedContours = true;
    c.EquidistanceOriginal = 250;
    c.EquidistanceLevel1 = 250;
    c.EquidistanceLevel2 = 1250;
    c.SymbolNumberLevel1 = 101000;
    c.SymbolNumberLevel2 = 102000;
    c.CreateSmoothedContoursUsingTpi = true;
    c.EquidistanceTpiOriginal = 500;
    c.EquidistanceTpiLevel1 = 500;
    c.SymbolNumberTpiLevel1 = 101001;
    par.CreateHypsometricMap.LoadAsBackgroundMap = false;
    par.CreateHypsometricMap.Filename = base + QStringLiteral("_HypsometricMap.tif");
    par.CreateHillshading.LoadAsBackgroundMap = false;
    par.CreateHillshading.Filename = base + QStringLiteral("_HillShading.tif");
    par.CreateSlopeGradient.LoadAsBackgroundMap = false;
    par.CreateSlopeGradient.Filename = base + QStringLiteral("_SlopeGradient.tif");
}

// The files a cone run writes beside base, the combined smoothing model aside.
inline QStringList ConeRunFiles(const QString& base)
{
    QStringList files{base + QStringLiteral(".kmdDem")};
    for (const char* p : {"_HypsometricMap", "_HillShading", "_SlopeGradient"})
        files << base + QString::fromLatin1(p) + QStringLiteral(".tif")
              << base + QString::fromLatin1(p) + QStringLiteral(".tfw");
    return files;
}

}  // namespace ZelkTest
