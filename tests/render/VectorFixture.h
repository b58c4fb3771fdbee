// VectorFixture.h — a vector file device set up for one test: the output
// file in a fresh folder, the export's transformation, and the lines read
// back. Everything it sets is put back when it ends.
#pragma once
#include <QFile>
#include <QStringList>

#include "coords/Scale.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpPdf.h"
#include "exchange/VectorExport.h"
#include "foundation/FileClass.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Redraw.h"
#include "document/WorkState.h"
#include "support/TestSupport.h"

namespace RenderTest {

class TVectorFile {
public:
    // EPS and SVG draw at 1/256 (0.01 mm and mm); PDF at scale ratio / 256.
    explicit TVectorFile(int32_t device, LRect window = LRect{0, 0, 100 * 25600, 100 * 25600})
        : SavedZoomX(ZoomX), SavedZoomY(ZoomY), SavedOffsetX(OffsetX), SavedOffsetY(OffsetY) {
        Path = Folder.File(QStringLiteral("out.txt"));
        File.fCreate(Path);
        VectorExport::OutputFile = &File;
        VectorExport::VectorColor = TCmyk{0, 0, 0, 255};
        VectorExport::SvgUnflipped = false;
        VectorExport::PatternNameList.clear();
        ExpPdf::PageContent.clear();
        ExpDxf::HandleCounter = 0x27;
        ExpDxf::LayerName = QStringLiteral("0");
        ExpDxf::UnitFactor = 0.01;
        ExpDxf::Decimals = 3;
        ExpDxf::RealWorldMode = false;
        GraphSys::OutputDevice = device;
        GraphSys::OutputDC = nullptr;
        GraphSys::MapScale = 10000;
        GraphSys::OutputScale = 10000;
        ZoomX = ZoomY = 1.0 / 256;
        OffsetX = window.x1;
        OffsetY = window.y1;
        GraphSys::WindowRect = window;
        GraphSys::ViewRect = window;
        GraphSys::CurColor = TCmyk{0, 0, 0, 255};
        GraphSys::ActColor = 0;
        GraphSys::MinFlattenTolerance = 0;
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
        GraphSys::SetHatchAreas(false);
        GraphSys::TrimShortEnds = false;
        UserAbort = false;
        GraphSys::SetupDC();
    }
    ~TVectorFile() {
        GraphSys::FreeDC();
        VectorExport::OutputFile = nullptr;
        File.fClose();
        VectorExport::PatternNameList.clear();
        VectorExport::SvgUnflipped = false;
        ExpPdf::PageContent.clear();
        GraphSys::OutputDevice = GraphSys::odScreen;
        GraphSys::MapScale = 15000;
        GraphSys::OutputScale = 0;
        ZoomX = SavedZoomX;
        ZoomY = SavedZoomY;
        OffsetX = SavedOffsetX;
        OffsetY = SavedOffsetY;
        ::ColorOutputMode = 0;
    }
    TVectorFile(const TVectorFile&) = delete;
    TVectorFile& operator=(const TVectorFile&) = delete;

    // Everything written so far, as bytes.
    QByteArray Bytes() {
        if (GraphSys::OutputDevice == GraphSys::odPdf)
            return ExpPdf::PageContent;
        GraphSys::FlushGraphOutput();
        QFile f(Path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // The lines written since the last call.
    QStringList Lines() {
        const QByteArray all = Bytes();
        QStringList lines = QString::fromUtf8(all.mid(Taken)).split(QStringLiteral("\r\n"));
        Taken = all.size();
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }

    ZelkTest::TTempFolder Folder;
    QString Path;
    TFileClass File;

private:
    qsizetype Taken = 0;
    double SavedZoomX, SavedZoomY;
    int32_t SavedOffsetX, SavedOffsetY;
};

}
