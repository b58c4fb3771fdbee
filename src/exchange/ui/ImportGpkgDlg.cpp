// ImportGpkgDlg.cpp — the GeoPackage import's three pages.
#include "exchange/ui/ImportGpkgDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ConvertLayers.h"
#include "exchange/GeoPackage.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"

namespace {

QString IgdLink(const QString& file) {
    return QStringLiteral("<a href=\"file\">") + file.toHtmlEscaped() + QStringLiteral("</a>");
}

}  // namespace

TImportGpkgDlg::TImportGpkgDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImportGpkgDlg"));
    HelpContext = 1121;
    UpdateStartupProgress();
    auto* top = new QVBoxLayout(this);

    Panel0 = new QWidget(this);
    Panel0->setProperty("Tag", 0);
    auto* p0 = new QVBoxLayout(Panel0);
    ImportFile1L = new QLabel(Panel0);
    ImportFileE = new QLabel(Panel0);
    ImportFileE->setCursor(Qt::PointingHandCursor);
    connect(ImportFileE, &QLabel::linkActivated, this, [this] { ImportFileEClick(); });
    SelectTheDatasetsToImportL = new QLabel(Panel0);
    SelectLv = new QTreeWidget(Panel0);
    SelectLv->setColumnCount(2);
    SelectLv->setRootIsDecorated(false);
    SelectLv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelectLv->setSelectionBehavior(QAbstractItemView::SelectRows);
    SelectLv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectLv->setColumnWidth(0, 250);
    SelectAllBtn = new QPushButton(Panel0);
    DeselectAllBtn = new QPushButton(Panel0);
    connect(SelectAllBtn, &QPushButton::clicked, this, [this] { SelectAllBtnClick(); });
    connect(DeselectAllBtn, &QPushButton::clicked, this, [this] { DeselectAllBtnClick(); });
    auto* sel = new QHBoxLayout;
    sel->addWidget(SelectAllBtn);
    sel->addWidget(DeselectAllBtn);
    sel->addStretch();
    p0->addWidget(ImportFile1L);
    p0->addWidget(ImportFileE);
    p0->addWidget(SelectTheDatasetsToImportL);
    p0->addWidget(SelectLv);
    p0->addLayout(sel);
    top->addWidget(Panel0);

    Panel1 = new QWidget(this);
    Panel1->setProperty("Tag", 1);
    auto* p1 = new QVBoxLayout(Panel1);
    ImportFile2L = new QLabel(Panel1);
    ImportFile2E = new QLabel(Panel1);
    ImportFile2E->setCursor(Qt::PointingHandCursor);
    connect(ImportFile2E, &QLabel::linkActivated, this, [this] { ImportFileEClick(); });
    ChooseFieldForLayerInformationL = new QLabel(Panel1);
    // The grid's own header stands for the one-row header grid.
    ImportGrid = new QTableWidget(0, 4, Panel1);
    ImportGrid->verticalHeader()->hide();
    ImportGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ImportGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ImportGrid->setColumnWidth(0, 250);
    ImportGrid->setColumnWidth(1, 150);
    ImportGrid->setColumnWidth(2, 230);
    ImportGrid->setColumnHidden(3, true);
    connect(ImportGrid, &QTableWidget::cellPressed, this, [this](int r, int c) { ImportGridMouseDown(r, c); });
    LayerCb = new QComboBox(ImportGrid->viewport());
    LayerCb->setEditable(true);
    LayerCb->hide();
    CrtFileGb = new QGroupBox(Panel1);
    auto* crt = new QHBoxLayout(CrtFileGb);
    CrtFilenameL = new QLabel(CrtFileGb);
    CrtFilenameB = new QLabel(CrtFileGb);
    LoadCftFileBtn = new QPushButton(CrtFileGb);
    connect(LoadCftFileBtn, &QPushButton::clicked, this, [this] { LoadCftFileBtnClick(); });
    crt->addWidget(CrtFilenameL);
    crt->addWidget(CrtFilenameB, 1);
    crt->addWidget(LoadCftFileBtn);
    p1->addWidget(ImportFile2L);
    p1->addWidget(ImportFile2E);
    p1->addWidget(ChooseFieldForLayerInformationL);
    p1->addWidget(ImportGrid);
    p1->addWidget(CrtFileGb);
    top->addWidget(Panel1);

    ProcessingPanel = new QWidget(this);
    ProcessingPanel->setProperty("Tag", 2);
    auto* p2 = new QVBoxLayout(ProcessingPanel);
    ProcessingMemo = new QPlainTextEdit(ProcessingPanel);
    ProcessingMemo->setReadOnly(true);
    p2->addWidget(ProcessingMemo);
    top->addWidget(ProcessingPanel);

    NextBtn = new QPushButton(this);
    NextBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    top->addLayout(FormButtons::Row({NextBtn, CancelBtn, HelpBtn}));

    FormLoader1.OnLoadStrings = [this](TFormLoader*) { FormLoader1LoadStrings(); };
    SetFormLoader(&FormLoader1);
}

bool TImportGpkgDlg::IsFunctionEnabled() { return MapIsOpen && CurrentKmd; }

bool TImportGpkgDlg::CheckGeoPackage(const QString& sFilename) {
    if (!sFilename.endsWith(QLatin1String(".gpkg"), Qt::CaseInsensitive))
        return false;
    QFile f(sFilename);
    if (!f.open(QIODevice::ReadOnly)) {
        FormInternalErrorMessage(QStringLiteral("ImportGpkgDlg"), QStringLiteral("CheckGeoPackage"),
                                 QLatin1Char('\n') + f.errorString());
        return false;
    }
    return f.read(6) == "SQLite";
}

void TImportGpkgDlg::Command(const QString& file) {
    try {
        if (!IsFunctionEnabled() || !CheckGeoPackage(file))
            return;
        GpkgFilename = file;
        if (!QFileInfo(file).isFile())
            return;
        SelectLv->clear();
        ImportGrid->setRowCount(0);
        ShowModal();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QLatin1Char('\n') + ExceptionText(e));
    }
}

void TImportGpkgDlg::FormShow() {
    CurrentPanel = 0;
    NextCloses = false;
    LoadData();
    ShowCurrentPanel();
    resize(670, height());
    NextBtn->setEnabled(true);
    NextBtn->setFocus();
}

void TImportGpkgDlg::FormLoader1LoadStrings() {
    setWindowTitle(s_ImportGeoPackage);
    ImportFile1L->setText(s_GpkgFile + QLatin1Char(':'));
    ImportFile2L->setText(s_GpkgFile + QLatin1Char(':'));
    SelectTheDatasetsToImportL->setText(s_SelectTheDatasetsToImport + QLatin1Char(':'));
    SelectLv->setHeaderLabels({s_GpkgDataset, s_Description});
    DeselectAllBtn->setText(s_DeselectAll);
    SelectAllBtn->setText(s_SelectAll);
    ChooseFieldForLayerInformationL->setText(s_ChooseFieldForLayerInformation + QLatin1Char(':'));
    CrtFileGb->setTitle(s_CrtFile);
    CrtFilenameL->setText(s_FileName + QLatin1Char(':'));
    LoadCftFileBtn->setText(s_Load + QStringLiteral("..."));
    ImportGrid->setHorizontalHeaderLabels({s_GpkgDataset, s_Datatype, s_FieldForLayerInformation, QString()});
    NextBtn->setText(NextCloses ? s_Close : s_NextBtn);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TImportGpkgDlg::ShowCurrentPanel() {
    for (QWidget* p : {Panel0, Panel1, ProcessingPanel})
        p->setVisible(p->property("Tag").toInt() == CurrentPanel);
    SelectAllBtn->setEnabled(!NextCloses);
    DeselectAllBtn->setEnabled(!NextCloses);
    CancelBtn->setEnabled(!NextCloses);
    NextBtn->setText(NextCloses ? s_Close : (CurrentPanel == 2 ? s_Import : s_NextBtn));
}

void TImportGpkgDlg::LoadData() {
    try {
        switch (CurrentPanel) {
        case 0: {
            CrtFile.clear();
            CrtFilenameB->clear();
            ImportFileE->setText(IgdLink(GpkgFilename));
            SelectLv->clear();
            DataSets.clear();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            GeoPackageSys::GetDatsets(GpkgFilename, DataSets);
            QApplication::restoreOverrideCursor();
            int64_t records = 0;
            for (const TGeoPackageDataset& d : DataSets) {
                auto* item = new QTreeWidgetItem(SelectLv);
                item->setText(0, d.TableName);
                const int n = d.NumberOfRecords;
                records += n;
                if (n > 0) {
                    // A table of several kinds names them all, not its first feature's alone.
                    const QString kinds = d.MixedKinds.isEmpty() ? GeoPackageSys::WkbDataTypeToString(d.Datatype)
                                                                 : d.MixedKinds.join(QStringLiteral(", "));
                    item->setText(1, kinds + QStringLiteral(" (") +
                                         QString::number(n) + QLatin1Char(' ') + s_Objects + QLatin1Char(')'));
                    item->setSelected(true);
                } else {
                    item->setText(1, QStringLiteral("0 ") + s_Objects);
                }
            }
            NextCloses = records == 0;
            break;
        }
        case 1: {
            ImportFile2E->setText(IgdLink(GpkgFilename));
            LayerCb->hide();
            ImportGrid->setRowCount(0);
            for (size_t i = 0; i < DataSets.size(); ++i) {
                const TGeoPackageDataset& d = DataSets[i];
                if (!d.DoImport)
                    continue;
                const int row = ImportGrid->rowCount();
                ImportGrid->insertRow(row);
                const QString kind = d.MixedKinds.isEmpty() ? GeoPackageSys::WkbDataTypeToString(d.Datatype)
                                                            : d.MixedKinds.join(QStringLiteral(", "));
                const QString cells[4] = {d.TableName, kind, d.Layer,
                                          QString::number(i)};
                for (int c = 0; c < 4; ++c)
                    ImportGrid->setItem(row, c, new QTableWidgetItem(cells[c]));
            }
            break;
        }
        case 2:
            ProcessingMemo->clear();
            NextBtn->setText(s_Import);
            NextBtn->setFocus();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadData"), QLatin1Char('\n') + ExceptionText(e));
    }
}

void TImportGpkgDlg::Pause() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < PauseMs) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(10);
    }
}

void TImportGpkgDlg::NextBtnClick() {
    if (NextCloses) {
        accept();
        return;
    }
    if (CurrentPanel == 0) {
        QStringList captions;
        for (QTreeWidgetItem* item : SelectLv->selectedItems())
            captions << item->text(0);
        if (captions.isEmpty()) {
            ErrorMessage(QStringLiteral("No item selected!"), QString(), 0);
            return;
        }
        bool swedish = false;
        for (TGeoPackageDataset& d : DataSets) {
            d.DoImport = captions.contains(d.TableName);
            if (d.DoImport && d.FieldNames.contains(QStringLiteral("objekttyp"))) {
                d.Layer = QStringLiteral("objekttyp");
                swedish = swedish || d.Datatype == 3006;
            }
        }
        if (swedish) {
            const bool large = CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->MapScale > 5000;
            const QString crt = Platform::ProgramDataFolder() + QStringLiteral("/Crt/") +
                                (large ? QStringLiteral("SE-Topografi 10 to ISOM 2017.kmdCrt")
                                       : QStringLiteral("SE-Topografi 10 to ISSprOM 2019.kmdCrt"));
            // Only a table that is there: a missing one would fail once per table.
            if (QFileInfo(crt).isFile() || !SwedishCrtMustExist) {
                CrtFile = crt;
                CrtFilenameB->setText(QFileInfo(CrtFile).fileName());
            }
        }
        CurrentPanel = 1;
    } else if (CurrentPanel == 1) {
        if (!LayerCb->isHidden())
            SaveEdit();
        for (int r = 0; r < ImportGrid->rowCount(); ++r) {
            const size_t i = ImportGrid->item(r, 3)->text().toULongLong();
            if (i < DataSets.size())
                DataSets[i].Layer = ImportGrid->item(r, 2)->text();
        }
        CurrentPanel = 2;
    } else {
        NextBtn->setEnabled(false);
        ProcessingMemo->appendPlainText(QStringLiteral("*** ") + s_ImportStarted);
        for (const TGeoPackageDataset& d : DataSets) {
            if (!d.DoImport)
                continue;
            TGeoPackageImport r;
            r.GpkgFilename = GpkgFilename;
            r.TableName = d.TableName;
            r.EastingMin = d.EastingMin, r.EastingMax = d.EastingMax;
            r.NorthingMin = d.NorthingMin, r.NorthingMax = d.NorthingMax;
            r.SrsId = d.SrsId;
            r.Datatype = d.Datatype;
            r.Layer = d.Layer;
            int32_t grid = 0;
            if (!CooSys::GetGridZoneFromEpsgCode(d.SrsId, grid))
                grid = 0;
            r.GridZone = grid;
            r.CrtFilename = CrtFile;
            r.ObjectsImported = 0;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            GeoPackage::Command(r);
            QApplication::restoreOverrideCursor();
            ProcessingMemo->appendPlainText(QStringLiteral("- ") + d.TableName + QStringLiteral(": ") +
                                            MergeMessageParts(s_ObjectsImported, QString::number(r.ObjectsImported)));
            ProcessingMemo->repaint();
            Pause();
        }
        ProcessingMemo->appendPlainText(QStringLiteral("*** ") + s_ImportFinished);
        ProcessingMemo->repaint();
        CancelBtn->setText(s_Close);
        Pause();
        DataSets.clear();
        accept();
        RedrawScreen();
        return;
    }
    LoadData();
    ShowCurrentPanel();
    // The import starts with the click on the layer page.
    if (CurrentPanel == 2)
        NextBtnClick();
}

void TImportGpkgDlg::SelectAllBtnClick() { SelectLv->selectAll(); }
void TImportGpkgDlg::DeselectAllBtnClick() { SelectLv->clearSelection(); }

void TImportGpkgDlg::LoadCftFileBtnClick() {
    CrtFile.clear();
    QString name = CurrentKmd ? QFileInfo(CurrentKmd->FileName).absolutePath() + QStringLiteral("/*.kmdCrt")
                              : QStringLiteral("*.kmdCrt");
    std::vector<ConvertLayer::TRow> rows;
    if (FileSysDlg().OpenFileDialog(s_LoadCrtFile, s_CrtFiles + QStringLiteral(" (*.kmdCrt *.crt)"),
                                    QStringLiteral("*.kmdCrt"), name, this) &&
        ConvertLayer::LoadRows(name, rows)) {
        CrtFile = name;
        CrtFilenameB->setText(QFileInfo(name).fileName());
        return;
    }
    CrtFilenameB->clear();
}

void TImportGpkgDlg::ImportFileEClick() {
    QString error;
    if (!Platform::OpenWithAssociatedProgram(GpkgFilename, error))
        ErrorMessage(error, GpkgFilename, 0);
}

void TImportGpkgDlg::ImportGridMouseDown(int row, int column) {
    ActRow = row;
    ActCol = column;
    if (!LayerCb->isHidden())
        SaveEdit();
    if (ActCol == 2)
        ShowEdit();
}

void TImportGpkgDlg::ShowEdit() {
    try {
        if (ActCol < 0 || ActRow < 0 || ActRow >= ImportGrid->rowCount())
            return;
        EditedRow = ActRow;
        EditedCol = ActCol;
        if (EditedCol != 2)
            return;
        const size_t i = ImportGrid->item(ActRow, 3)->text().toULongLong();
        if (i >= DataSets.size())
            return;
        LayerCb->setGeometry(ImportGrid->visualItemRect(ImportGrid->item(ActRow, 2)));
        LayerCb->clear();
        LayerCb->addItems(DataSets[i].FieldNames);
        LayerCb->setCurrentText(ImportGrid->item(ActRow, 2)->text().trimmed());
        LayerCb->show();
        LayerCb->setFocus();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ShowEdit"), QLatin1Char('\n') + ExceptionText(e));
    }
}

void TImportGpkgDlg::SaveEdit() {
    try {
        if (EditedRow < 0 || EditedRow >= ImportGrid->rowCount()) {
            LayerCb->hide();
            return;
        }
        const QString old = ImportGrid->item(EditedRow, 2)->text();
        if (!LayerCb->isHidden() && EditedCol == 2) {
            const QString text = LayerCb->currentText().trimmed();
            ImportGrid->item(EditedRow, 2)->setText(text);
            // The first row's choice goes to every empty row whose table has that column.
            if (EditedRow == 0 && old.isEmpty())
                for (int r = 1; r < ImportGrid->rowCount(); ++r) {
                    const size_t i = ImportGrid->item(r, 3)->text().toULongLong();
                    if (ImportGrid->item(r, 2)->text().isEmpty() && i < DataSets.size() &&
                        DataSets[i].FieldNames.contains(text))
                        ImportGrid->item(r, 2)->setText(text);
                }
        }
        LayerCb->hide();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SaveEdit"), QLatin1Char('\n') + ExceptionText(e));
    }
}

TImportGpkgDlg& ImportGpkgDlg() {
    static TImportGpkgDlg* d = new TImportGpkgDlg(QApplication::activeWindow());
    return *d;
}
