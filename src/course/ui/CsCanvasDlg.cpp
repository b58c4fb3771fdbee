// CsCanvasDlg.cpp — the canvases dialog.
#include "course/ui/CsCanvasDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Canvases.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "course/ui/CsCanvasDefineExtentDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ScreenWinState.h"
#include "exchange/ExpCourseMaps.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformDC.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolStatusManager.h"
#include "symbols/SymbolSys.h"
#include "window/Work.h"

namespace {

// Edits the canvases of a course-setting document, meaning named sets of export rectangle, scale,
// description size, assigned courses and visible symbols and maps, and exports through a generated
// script. Command runs the dialog modally: LoadData fills the controls from the model, ShowPage
// stores the page being left before it shows another, and the model goes into the parameter
// strings once the dialog is accepted. ShownCanvas and LastShowedPanel say whose data the controls
// hold, so they must change in step with them. Defining a rectangle ends the dialog with CloseTag
// 1, and the rectangle window later calls Command again.
constexpr int CanvasHelpContext = 1357;

// The common gate: a document is returned only if a map is open, it is a course setting and it has
// a canvases object. Callers therefore use Cs and Canvases without testing them again.
TKmd* CanvasDoc() {
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting && kmd->Cs->Canvases ? kmd : nullptr;
}

QPushButton* CanvasButton(QWidget* parent, QBoxLayout* row) {
    auto* b = new QPushButton(parent);
    row->addWidget(b);
    return b;
}

// A number without a symbol in the document is shown alone; otherwise the description is followed
// by how many objects use it, such as "(12 ...)".
QString CanvasSymbolText(const TKmd& kmd, int32_t number) {
    const PBaseSym sym = kmd.Symbols ? kmd.Symbols->FindSymbol(number) : nullptr;
    if (!sym)
        return SymToStr(number);
    return sym->GetNumberAndDescription() + QStringLiteral(" (") + QString::number(ObjectIteration::GetNumOfObjectsWithSymbol(number))
           + QLatin1Char(' ') + s_Objects + QLatin1Char(')');
}

// Symbol 0 stands for a background map and gets a drawn sheet. A number whose symbol is not found
// stays a blank white square, so a list row always has an icon.
QImage CanvasEntryIcon(const TKmd* kmd, int32_t symbol, bool hidden) {
    QImage icon(SymbolIcon::IconSize, SymbolIcon::IconSize, QImage::Format_RGB32);
    icon.fill(Qt::white);
    const PBaseSym sym = kmd && kmd->Symbols && symbol ? kmd->Symbols->FindSymbol(symbol) : nullptr;
    if (sym) {
        icon = SymbolIcon::IconToImage(sym->IconBits).convertToFormat(QImage::Format_RGB32);
    } else if (!symbol) {
        // A background map: a framed sheet.
        QPainter p(&icon);
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(QColor(235, 225, 190));
        p.drawRect(3, 4, 15, 13);
    }
    // The cross is painted last so that it covers whichever icon was chosen.
    if (hidden) {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(0, 0, SymbolIcon::IconSize - 1, SymbolIcon::IconSize - 1);
        p.drawLine(0, SymbolIcon::IconSize - 1, SymbolIcon::IconSize - 1, 0);
    }
    return icon;
}

// The outline of the applied canvas over the work window: a line with a pale band outside it.
void DrawRedCanvas() {
    ReportInternalErrors("CsCanvasSys.DrawRedCanvas()", [] {
        TKmd* kmd = CurrentKmd;
        LRect r;
        if (!kmd || !kmd->Cs || !kmd->Cs->Canvases || !kmd->Cs->Canvases->RedCanvasExtent(r))
            return;
        Platform::TDeviceContext* dc = Work::EditDC();
        if (!dc)
            return;
        const QPoint a = Zelk2ScreenPoint(TPoint{r.x1, r.y1}), b = Zelk2ScreenPoint(TPoint{r.x2, r.y2});
        // Draws eleven nested outlines, each one pixel further out. Only the innermost is bright;
        // the ten around it form the band. On white paper the dim pen turns 255 into 191 in green
        // and blue, which gives pale red.
        for (int i = 0; i <= 10; ++i) {
            // Under XOR, cyan gives red on white paper.
            dc->SetPen(i == 0 ? qRgb(0, 255, 255) : qRgb(0, 64, 64), 1, Platform::TPenShape::Round);
            const QPoint p[5] = {{a.x() - i, a.y() + i}, {a.x() - i, b.y() - i}, {b.x() + i, b.y() - i}, {b.x() + i, a.y() + i},
                                 {a.x() - i, a.y() + i}};
            dc->Polyline(p, 5);
        }
        // A plain white pen is left behind, so that later drawing does not inherit the band's
        // colour.
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    });
}

}

// The order in which pages are added is a contract: the row in SideMenu, the index in Pages, the
// pg constants and the titles in FormLoader1LoadStrings all use the same number. Move a page in
// one place and the others have to follow.
TCsCanvasDlg::TCsCanvasDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsCanvasDlg"));
    resize(926, 622);
    auto* all = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    SideMenu = new QListWidget(this);
    SideMenu->setFixedWidth(200);
    // The rows are created empty here and get their texts in FormLoader1LoadStrings, which expects
    // all six to exist.
    for (int i = 0; i < 6; ++i)
        SideMenu->addItem(QString());
    body->addWidget(SideMenu);
    Pages = new QStackedWidget(this);
    body->addWidget(Pages, 1);
    all->addLayout(body, 1);

    // Page 0, canvases.
    auto* p0 = new QWidget(Pages);
    auto* l0 = new QHBoxLayout(p0);
    auto* left = new QVBoxLayout;
    CanvasesLb = new QListWidget(p0);
    left->addWidget(CanvasesLb);
    auto* lb = new QHBoxLayout;
    CanvasesNewBtn = CanvasButton(p0, lb);
    CanvasesDeleteBtn = CanvasButton(p0, lb);
    CanvasesRenameBtn = CanvasButton(p0, lb);
    left->addLayout(lb);
    l0->addLayout(left);
    NameGb = new QGroupBox(p0);
    auto* g = new QGridLayout(NameGb);
    ExtentCb = new QComboBox(NameGb);
    CanvasExtentDefineBtn = new QPushButton(NameGb);
    ExportScaleCb = new QComboBox(NameGb);
    ExportScaleCb->setEditable(true);
    CdSymbolsSizeB = new QDoubleSpinBox(NameGb);
    // setValue clamps to this range, so a stored size of 12 is shown as 10 and also written back
    // as 10 when the canvas is saved.
    CdSymbolsSizeB->setRange(2, 10);
    CdSymbolsSizeB->setDecimals(2);
    CdMaxLengthB = new QSpinBox(NameGb);
    CdMaxLengthB->setRange(3, 999);
    CanvasCoursesClassesClb = new QListWidget(NameGb);
    g->addWidget(new QLabel(s_Extent + QLatin1Char(':'), NameGb), 0, 0);
    g->addWidget(ExtentCb, 0, 1);
    g->addWidget(CanvasExtentDefineBtn, 0, 2);
    g->addWidget(new QLabel(s_ExportScale + QStringLiteral(": 1:"), NameGb), 1, 0);
    g->addWidget(ExportScaleCb, 1, 1);
    g->addWidget(new QLabel(s_ControlDescriptionBoxSize + QLatin1Char(':'), NameGb), 2, 0);
    g->addWidget(CdSymbolsSizeB, 2, 1);
    g->addWidget(new QLabel(s_MaximumLength + QLatin1Char(':'), NameGb), 3, 0);
    g->addWidget(CdMaxLengthB, 3, 1);
    g->addWidget(new QLabel(s_Rows, NameGb), 3, 2);
    g->addWidget(new QLabel(s_UseForCourses + QLatin1Char(':'), NameGb), 4, 0);
    g->addWidget(CanvasCoursesClassesClb, 5, 0, 1, 3);
    l0->addWidget(NameGb, 1);
    Pages->addWidget(p0);

    // Page 1, usage.
    auto* p1 = new QWidget(Pages);
    auto* l1 = new QGridLayout(p1);
    UsageUsedSymbolsGrid = new QListWidget(p1);
    UsageNotUsedSymbolsGrid = new QListWidget(p1);
    UsageUsedBmLb = new QListWidget(p1);
    UsageNotUsedBmLb = new QListWidget(p1);
    l1->addWidget(new QLabel(s_UsedSymbols + QLatin1Char(':'), p1), 0, 0);
    l1->addWidget(new QLabel(s_AvailableButNotUsedSymbols + QLatin1Char(':'), p1), 0, 1);
    l1->addWidget(UsageUsedSymbolsGrid, 1, 0);
    l1->addWidget(UsageNotUsedSymbolsGrid, 1, 1);
    l1->addWidget(new QLabel(s_UsedLayoutMaps + QLatin1Char(':'), p1), 2, 0);
    l1->addWidget(new QLabel(s_AvailableButNotUsedLayoutMaps + QLatin1Char(':'), p1), 2, 1);
    l1->addWidget(UsageUsedBmLb, 3, 0);
    l1->addWidget(UsageNotUsedBmLb, 3, 1);
    for (QListWidget* w : {UsageUsedSymbolsGrid, UsageNotUsedSymbolsGrid, UsageUsedBmLb, UsageNotUsedBmLb})
        w->setToolTip(s_DragAndDropSymbolBetweenListsUsedAndNotUsed);
    Pages->addWidget(p1);

    // Page 2, visibility.
    auto* p2 = new QWidget(Pages);
    auto* l2 = new QHBoxLayout(p2);
    VisibilityLb = new QListWidget(p2);
    VisibilityLb->setFixedWidth(180);
    l2->addWidget(VisibilityLb);
    auto* right = new QVBoxLayout;
    VisibilitySymbolGrid = new QTableWidget(0, 2, p2);
    VisibilityBackgroundMapsGrid = new QTableWidget(0, 2, p2);
    for (QTableWidget* t : {VisibilitySymbolGrid, VisibilityBackgroundMapsGrid}) {
        t->horizontalHeader()->setVisible(false);
        t->verticalHeader()->setVisible(false);
        t->horizontalHeader()->setStretchLastSection(true);
        t->setColumnWidth(0, 40);
        t->setIconSize(QSize(SymbolIcon::IconSize, SymbolIcon::IconSize));
        t->verticalHeader()->setDefaultSectionSize(SymbolIcon::IconSize + 3);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Cells cannot be typed into, which leaves the double click free to switch an entry
        // between visible and hidden.
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setToolTip(s_DoubleClickToToggleBetweenStatusVisibleAndHidden);
    }
    right->addWidget(new QLabel(s_Symbols + QLatin1Char(':'), p2));
    right->addWidget(VisibilitySymbolGrid);
    right->addWidget(new QLabel(s_BackgroundMapsLayoutMaps + QLatin1Char(':'), p2));
    right->addWidget(VisibilityBackgroundMapsGrid);
    l2->addLayout(right, 1);
    Pages->addWidget(p2);

    // Page 3, PDF export.
    auto* p3 = new QWidget(Pages);
    auto* l3 = new QVBoxLayout(p3);
    auto* folder = new QHBoxLayout;
    folder->addWidget(new QLabel(s_ExportPath + QLatin1Char(':'), p3));
    PdfExportFolderE = new QLineEdit(p3);
    folder->addWidget(PdfExportFolderE, 1);
    PdfExportFolderBtn = CanvasButton(p3, folder);
    PdfExportFolderBtn->setText(QStringLiteral("..."));
    l3->addLayout(folder);
    auto* run = new QHBoxLayout;
    PdfExportBtn = CanvasButton(p3, run);
    AbortBtn = CanvasButton(p3, run);
    ExportOpenExportFolderBtn = CanvasButton(p3, run);
    run->addStretch();
    l3->addLayout(run);
    ExportLb = new QListWidget(p3);
    l3->addWidget(ExportLb, 1);
    Pages->addWidget(p3);

    // Page 4, XML; page 5, settings.
    auto* p4 = new QWidget(Pages);
    auto* l4 = new QHBoxLayout(p4);
    LoadXmlBtn = CanvasButton(p4, l4);
    SaveXmlBtn = CanvasButton(p4, l4);
    l4->addStretch();
    Pages->addWidget(p4);
    auto* p5 = new QWidget(Pages);
    auto* l5 = new QVBoxLayout(p5);
    ActivateCanvasesCb = new QCheckBox(p5);
    SettingsCoursesRb = new QRadioButton(p5);
    SettingsClassesRb = new QRadioButton(p5);
    l5->addWidget(ActivateCanvasesCb);
    l5->addWidget(SettingsCoursesRb);
    l5->addWidget(SettingsClassesRb);
    l5->addStretch();
    Pages->addWidget(p5);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    HelpBtn = CanvasButton(this, buttons);
    CloseBtn = CanvasButton(this, buttons);
    CloseBtn->setDefault(true);
    all->addLayout(buttons);

    connect(SideMenu, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != Pages->currentIndex())
            ShowPage(row);
    });
    // The signal comes when the row has already changed, so the handler cannot ask the list which
    // canvas the controls belong to. ShownCanvas remembers that.
    connect(CanvasesLb, &QListWidget::currentRowChanged, this, [this] { CanvasesLbClick(); });
    connect(CanvasesNewBtn, &QPushButton::clicked, this, [this] {
        CanvasesSaveLastSelectedItem();
        QString proposal;
        // Takes the first unused number: with "Canvas 1" and "canvas 2" present it proposes
        // "Canvas 3". MatchFixedString ignores case, as the test in NewCanvas does.
        for (int i = 1;; ++i) {
            proposal = QStringLiteral("Canvas %1").arg(i);
            if (!CanvasesLb->findItems(proposal, Qt::MatchFixedString).size())
                break;
        }
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Canvas"), QStringLiteral("Enter new canvas name:"),
                                                   QLineEdit::Normal, proposal, &ok).trimmed();
        if (ok && !name.isEmpty() && !NewCanvas(name))
            ErrorMessage(QStringLiteral("Canvas name '") + name + QStringLiteral("' already exists!"), QString(), 0, false);
    });
    connect(CanvasesDeleteBtn, &QPushButton::clicked, this, [this] { DeleteCanvas(); });
    connect(CanvasesRenameBtn, &QPushButton::clicked, this, [this] {
        TCanvas* c = Canvas(CanvasesLb->currentRow());
        if (!c)
            return;
        bool ok = false;
        const QString name = QInputDialog::getText(this, s_Rename, QString(), QLineEdit::Normal, c->Name, &ok).trimmed();
        // An unchanged name is passed over in silence. A change of case alone is allowed, because
        // RenameCanvas does not compare the canvas with itself.
        if (ok && !name.isEmpty() && name != c->Name && !RenameCanvas(name))
            ErrorMessage(QStringLiteral("Canvas name '") + name + QStringLiteral("' already exists!"), QString(), 0, false);
    });
    connect(CanvasExtentDefineBtn, &QPushButton::clicked, this, [this] { CanvasExtentDefineBtnClick(); });
    connect(CanvasCoursesClassesClb, &QListWidget::itemChanged, this, [this] { PaintCourseItems(); });
    auto move = [this](QListWidget* from, bool symbol, bool used) {
        connect(from, &QListWidget::itemDoubleClicked, this, [this, symbol, used](QListWidgetItem* item) {
            SetUsed(symbol, item->data(Qt::UserRole).toString(), used);
        });
    };
    for (QListWidget* w : {UsageUsedSymbolsGrid, UsageNotUsedSymbolsGrid, UsageUsedBmLb, UsageNotUsedBmLb}) {
        w->setDragEnabled(true);
        w->setIconSize(QSize(SymbolIcon::IconSize, SymbolIcon::IconSize));
        w->setDragDropMode(QAbstractItemView::DragDrop);
        // An item view receives its drag events through the viewport, so a filter on the list
        // itself would not see them.
        w->viewport()->installEventFilter(this);
    }
    move(UsageNotUsedSymbolsGrid, true, true);
    move(UsageUsedSymbolsGrid, true, false);
    move(UsageNotUsedBmLb, false, true);
    move(UsageUsedBmLb, false, false);
    connect(VisibilityLb, &QListWidget::currentRowChanged, this, [this] { VisibilityLbClick(); });
    connect(VisibilitySymbolGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ToggleVisibility(true, row); });
    connect(VisibilityBackgroundMapsGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ToggleVisibility(false, row); });
    connect(PdfExportFolderBtn, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getExistingDirectory(this, s_ExportPath, PdfExportFolderE->text());
        if (!f.isEmpty())
            PdfExportFolderE->setText(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
    });
    connect(PdfExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    // The flag does not interrupt anything by itself. AddExportStatus reads it at the next status
    // line, and that return value asks the export to stop.
    connect(AbortBtn, &QPushButton::clicked, this, [this] {
        DoAbort = true;
        AbortBtn->setEnabled(false);
    });
    connect(ExportOpenExportFolderBtn, &QPushButton::clicked, this, [this] {
        // Only an existing folder, and only through the desktop's own file manager.
        const QString f = PdfExportFolderE->text().trimmed();
        if (QFileInfo(f).isDir())
            QDesktopServices::openUrl(QUrl::fromLocalFile(f));
    });
    connect(LoadXmlBtn, &QPushButton::clicked, this, [this] {
        TKmd* kmd = CanvasDoc();
        // Proposes a file beside the document. completeBaseName cuts only the last suffix, so
        // "a.b.ext" leads to "a.b.xml".
        QString name = kmd ? QFileInfo(kmd->FileName).absolutePath() + QLatin1Char('/') + QFileInfo(kmd->FileName).completeBaseName()
                                 + QStringLiteral(".xml")
                           : QString();
        if (FileSysDlg().OpenFileDialog(s_XmlFiles, s_XmlFiles + QStringLiteral(" (*.xml)"), QStringLiteral("*.xml"), name, this))
            LoadXmlFrom(name);
    });
    connect(SaveXmlBtn, &QPushButton::clicked, this, [this] {
        TKmd* kmd = CanvasDoc();
        QString name = kmd && !kmd->FileName.isEmpty() ? QFileInfo(kmd->FileName).absolutePath() + QLatin1Char('/')
                                                             + QFileInfo(kmd->FileName).completeBaseName() + QStringLiteral(".xml")
                                                       : QString();
        if (FileSysDlg().SaveFileDialog(s_XmlFiles, s_XmlFiles + QStringLiteral(" (*.xml)"), QStringLiteral("*.xml"), name, this))
            SaveXmlTo(name);
    });
    // If the page cannot be stored, the dialog stays open. Accepting is what makes Command write
    // to the document; the index of -1 makes the next opening start at the first canvas.
    connect(CloseBtn, &QPushButton::clicked, this, [this] {
        if (!SaveDataOnPage())
            return;
        BackupCanvasItemIndexWhenDefiningCanvas = -1;
        accept();
    });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("CsCanvasDlg.FormCreate"));
}

void TCsCanvasDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = CanvasHelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Canvases);
    const QString pages[] = {s_Canvases, s_Usage, s_Visibility, s_PdfExport, s_XmlScript, s_Settings};
    for (int i = 0; i < 6; ++i)
        SideMenu->item(i)->setText(pages[i]);
    CanvasesNewBtn->setText(s_New + QStringLiteral("..."));
    CanvasesRenameBtn->setText(s_Rename + QStringLiteral("..."));
    CanvasesDeleteBtn->setText(s_Delete);
    CanvasExtentDefineBtn->setText(s_Define);
    PdfExportBtn->setText(s_Export);
    AbortBtn->setText(s_Abort);
    ExportOpenExportFolderBtn->setText(s_OpenExportFolder);
    LoadXmlBtn->setText(s_LoadFromXML);
    SaveXmlBtn->setText(s_SaveAsXML);
    ActivateCanvasesCb->setText(s_ActivateCanvasesInCoursePreviewAndExport);
    SettingsCoursesRb->setText(s_Courses);
    SettingsClassesRb->setText(s_Classes);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

TCanvases* TCsCanvasDlg::Model() const {
    TKmd* kmd = CanvasDoc();
    return kmd ? kmd->Cs->Canvases.get() : nullptr;
}

// Any index is allowed: outside the list, -1 included, the result is null. Callers can therefore
// pass a list's current row directly.
TCanvas* TCsCanvasDlg::Canvas(int index) const {
    TCanvases* m = Model();
    return m && index >= 0 && index < int(m->List.size()) ? m->List[size_t(index)].get() : nullptr;
}

bool TCsCanvasDlg::IsFunctionEnabled() { return CanvasDoc() != nullptr; }

void TCsCanvasDlg::FormShow() {
    LoadData();
    ShowPage(pgCanvases);
    CloseBtn->setFocus();
}

// Reads the model anew from the parameter strings and refills the controls of all pages, so edits
// that were not written there are dropped.
void TCsCanvasDlg::LoadData() {
    TKmd* kmd = CanvasDoc();
    TCanvases* m = Model();
    if (!kmd || !m)
        return;
    ReportInternalErrors("CsCanvasDlg.LoadData", [&] {
        m->LoadDataFromParameterStrings();
        // The controls still show the previous session. Without this, the first CanvasesLbClick
        // would save their contents into whichever canvas now has the old index.
        ShownCanvas = -1;
        // Silent while filling, since the handler would look for rectangle names in ExtentCb
        // before that box has been filled.
        CanvasesLb->blockSignals(true);
        CanvasesLb->clear();
        for (const auto& c : m->List)
            CanvasesLb->addItem(c->Name);
        CanvasesLb->blockSignals(false);
        ExtentCb->clear();
        for (int i = 0; i < kmd->PrintAndExportRectangleList.Count(); ++i)
            ExtentCb->addItem(GetFirstField(kmd->PrintAndExportRectangleList.Strings(i)));
        const double mapScale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
        SetScale(ExportScaleCb, mapScale);
        CdSymbolsSizeB->setValue(GetFloatField(kmd->Cs->OptionsPs, u's', 6));
        CdMaxLengthB->setValue(GetIntField(kmd->Cs->OptionsPs, u'i', 20));
        CanvasCoursesClassesClb->clear();
        NameGb->setTitle(s_CurrentCanvas + QLatin1Char(':'));
        if (!m->List.empty()) {
            const int back = BackupCanvasItemIndexWhenDefiningCanvas;
            // True when the dialog comes back from the rectangle window and the canvas it was
            // opened for still has a valid index.
            const bool again = back >= 0 && back < int(m->List.size());
            // The rectangle saved meanwhile becomes the canvas's.
            if (again && !ChangedExtentWhenDefiningCanvas.isEmpty())
                m->List[size_t(back)]->ExportRectangleName = ChangedExtentWhenDefiningCanvas;
            CanvasesLb->setCurrentRow(again ? back : 0);
            // Called directly as well, because setCurrentRow sends no signal if the row is already
            // current.
            CanvasesLbClick();
        }
        // Both values carry one return from the rectangle window. They are cleared so that a later
        // opening does not apply them again.
        ChangedExtentWhenDefiningCanvas.clear();
        BackupCanvasItemIndexWhenDefiningCanvas = -1;
        UsageSymbols.clear();
        UsedSymbolKeys.clear();
        if (kmd->Symbols)
            for (int i = 0; i < kmd->Symbols->SymList.Count(); ++i) {
                const PBaseSym s = kmd->Symbols->SymList.GetSym(i);
                // Symbols skipped here are not offered on the usage page. Both ends of the number
                // range are included.
                if (s->IsControlDescriptionSymbol() || (s->SymNum >= 15000 && s->SymNum <= 20100))
                    continue;
                UsageSymbols << QString::number(s->SymNum);
            }
        for (int32_t n : m->UsedSymbols)
            UsedSymbolKeys << QString::number(n);
        UsageBackgroundMaps.clear();
        for (int i = 0; kmd->Bm && i < kmd->Bm->BackgroundMapList.Count(); ++i)
            UsageBackgroundMaps << GetFirstField(kmd->Bm->BackgroundMapList.Strings(i));
        // The usage page works on these key lists. The model receives them in SaveDataOnPage when
        // the page is left.
        UsedMapKeys = m->UsedBackgroundMaps;
        FillUsage();
        if (m->ExportFolder.isEmpty())
            m->ExportFolder = QFileInfo(kmd->FileName).absolutePath();
        // A stored folder that does not exist is replaced by the document's folder in the field
        // only. The model keeps the stored one until the export page is saved.
        PdfExportFolderE->setText(QFileInfo(m->ExportFolder).isDir() ? m->ExportFolder : QFileInfo(kmd->FileName).absolutePath());
        ExportLb->clear();
        ActivateCanvasesCb->setChecked(m->Activate);
        SettingsCoursesRb->setChecked(m->IsCourses);
        SettingsClassesRb->setChecked(!m->IsCourses);
    });
}

// Rebuilds all four lists from the offered and used keys, which destroys the earlier items: no
// item pointer may be kept across this call. Each item carries its plain key in UserRole, because
// the visible symbol text also holds a description and a count.
void TCsCanvasDlg::FillUsage() {
    TKmd* kmd = CanvasDoc();
    if (!kmd)
        return;
    for (QListWidget* w : {UsageUsedSymbolsGrid, UsageNotUsedSymbolsGrid, UsageUsedBmLb, UsageNotUsedBmLb})
        w->clear();
    for (const QString& s : UsageSymbols) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(CanvasEntryIcon(kmd, s.toInt(), false))),
                                         CanvasSymbolText(*kmd, s.toInt()));
        item->setData(Qt::UserRole, s);
        (UsedSymbolKeys.contains(s) ? UsageUsedSymbolsGrid : UsageNotUsedSymbolsGrid)->addItem(item);
    }
    for (const QString& b : UsageBackgroundMaps) {
        auto* item = new QListWidgetItem(b);
        item->setData(Qt::UserRole, b);
        (UsedMapKeys.contains(b) ? UsageUsedBmLb : UsageNotUsedBmLb)->addItem(item);
    }
}

// Serves both questions of a drag. With drop false it only tells whether the target takes items
// from this source; with drop true it also moves the selected ones.
bool TCsCanvasDlg::DropOnUsageList(QListWidget* target, QObject* source, bool drop) {
    // Each list takes only the items of its partner: used symbols and
    // not-used symbols, used and not-used background maps.
    struct TPair { QListWidget* Target; QListWidget* Source; bool Symbol; bool Used; };
    // Each row names the target, the accepted source, whether symbols are meant, and the new used
    // state. Dropping on the used symbols from the unused ones gives true, true.
    const TPair pairs[] = {{UsageUsedSymbolsGrid, UsageNotUsedSymbolsGrid, true, true},
                           {UsageNotUsedSymbolsGrid, UsageUsedSymbolsGrid, true, false},
                           {UsageUsedBmLb, UsageNotUsedBmLb, false, true},
                           {UsageNotUsedBmLb, UsageUsedBmLb, false, false}};
    for (const TPair& p : pairs) {
        if (target != p.Target || source != p.Source)
            continue;
        if (drop) {
            // The keys are copied as text now, because the first SetUsed deletes the items they
            // come from.
            QStringList keys;
            for (QListWidgetItem* item : p.Source->selectedItems())
                keys << item->data(Qt::UserRole).toString();
            // The lists are rebuilt once the drag has ended.
            QTimer::singleShot(0, this, [this, keys, p] {
                for (const QString& k : keys)
                    SetUsed(p.Symbol, k, p.Used);
            });
        }
        return true;
    }
    return false;
}

bool TCsCanvasDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
        return TOForm::eventFilter(watched, event);
    for (QListWidget* w : {UsageUsedSymbolsGrid, UsageNotUsedSymbolsGrid, UsageUsedBmLb, UsageNotUsedBmLb}) {
        if (watched != w->viewport())
            continue;
        // Drag enter and drag move events derive from QDropEvent in Qt, so one cast fits all three
        // types. For a drag from another program source() is null and matches no pair.
        auto* drop = static_cast<QDropEvent*>(event);
        if (DropOnUsageList(w, drop->source(), t == QEvent::Drop)) {
            // After a move action the source view would remove the dragged rows itself. Reporting
            // a copy leaves the lists to SetUsed.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            event->ignore();
        }
        // Returning true also for a refused drag keeps the view's own drop code from inserting
        // rows.
        return true;
    }
    return TOForm::eventFilter(watched, event);
}

// Moves one key into or out of the used list and redraws the page; the model is not touched here.
void TCsCanvasDlg::SetUsed(bool symbol, const QString& key, bool used) {
    QStringList& keys = symbol ? UsedSymbolKeys : UsedMapKeys;
    // Removing the key first means that adding it twice cannot create a duplicate.
    keys.removeAll(key);
    if (used)
        keys << key;
    // The order of the offered list, as the page shows it.
    const QStringList& offered = symbol ? UsageSymbols : UsageBackgroundMaps;
    // With 101, 102 and 103 offered and 103 used, adding 101 gives 101, 103. A used key that is no
    // longer offered drops out in this step.
    QStringList ordered;
    for (const QString& k : offered)
        if (keys.contains(k))
            ordered << k;
    keys = ordered;
    FillUsage();
}

// Every change of page passes through here. The page being left is stored first, and if that fails
// the switch does not happen.
void TCsCanvasDlg::ShowPage(int page) {
    ReportInternalErrors("CsCanvasDlg.ShowPage", [&] {
        if (!SaveDataOnPage())
            return;
        Pages->setCurrentIndex(page);
        // Selecting the row would otherwise call ShowPage again from inside itself.
        SideMenu->blockSignals(true);
        SideMenu->setCurrentRow(page);
        SideMenu->blockSignals(false);
        TCanvases* m = Model();
        // Filled on each visit, because canvases may have been added or renamed and the used
        // entries changed on other pages.
        if (page == pgVisibility && m) {
            VisibilityLb->blockSignals(true);
            VisibilityLb->clear();
            for (const auto& c : m->List)
                VisibilityLb->addItem(c->Name);
            VisibilityLb->blockSignals(false);
            // Emptied beforehand, so that no old rows remain when there are no canvases.
            VisibilitySymbolGrid->setRowCount(0);
            VisibilityBackgroundMapsGrid->setRowCount(0);
            if (!m->List.empty()) {
                VisibilityLb->setCurrentRow(0);
                VisibilityLbClick();
            }
        } else if (page == pgPdfExport) {
            AbortBtn->setEnabled(false);
            PdfExportBtn->setFocus();
        } else if (page == pgCanvases && m && m->List.empty()) {
            CanvasesNewBtn->setFocus();
        }
        // Set last: from here on SaveDataOnPage reads this page's controls. Set earlier, it would
        // make the save above store the wrong page.
        LastShowedPanel = page;
    });
}

// Stores only the page named by LastShowedPanel. The visibility page needs no case because
// ToggleVisibility writes straight to the model. False means there is no model or an exception
// occurred, and callers that test it stay where they are.
bool TCsCanvasDlg::SaveDataOnPage() {
    TCanvases* m = Model();
    if (!m)
        return false;
    try {
        switch (LastShowedPanel) {
        case pgCanvases:
            CanvasesSaveLastSelectedItem();
            break;
        case pgUsage: {
            m->UsedBackgroundMaps = UsedMapKeys;
            m->UsedSymbols.clear();
            for (const QString& s : UsedSymbolKeys)
                m->UsedSymbols.push_back(s.toInt());
            // Every canvas lists exactly the used entries; a new one starts hidden.
            for (const auto& c : m->List) {
                // Carries visibility over by name. From 101 visible and 102 hidden, the keys 101
                // and 103 give 101 visible and 103 hidden. An entry removed from use and added
                // again later therefore starts hidden, whatever it was before.
                auto rebuild = [](const std::vector<TCanvasEntry>& old, const QStringList& keys) {
                    std::vector<TCanvasEntry> out;
                    for (const QString& k : keys) {
                        bool visible = false;
                        for (const TCanvasEntry& e : old)
                            if (e.Name == k)
                                visible = e.Visible;
                        out.push_back({k, visible});
                    }
                    return out;
                };
                c->BackgroundMaps = rebuild(c->BackgroundMaps, UsedMapKeys);
                c->SymbolStatus = rebuild(c->SymbolStatus, UsedSymbolKeys);
            }
            break;
        }
        case pgPdfExport:
            m->ExportFolder = PdfExportFolderE->text().trimmed();
            break;
        case pgSettings:
            m->Activate = ActivateCanvasesCb->isChecked();
            m->IsCourses = SettingsCoursesRb->isChecked();
            break;
        default:
            break;
        }
        return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SaveDataOnPage"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
        return false;
    }
}

// Writes the controls into the canvas they were filled from, which need not be the row now
// selected, and then makes the selected row the shown one. If the row has changed, the caller has
// to fill the controls next, or the following save would copy one canvas's values into another.
// With ShownCanvas at -1 nothing is written.
void TCsCanvasDlg::CanvasesSaveLastSelectedItem() {
    TCanvas* c = Canvas(ShownCanvas);
    if (c) {
        c->ExportRectangleName = ExtentCb->currentText();
        double scale = 0;
        // Text that is no number stores a scale of 0; fractions are rounded to the nearest whole
        // number.
        c->Scale = TryTextToFloatNoThousands(ExportScaleCb->currentText(), scale) ? int32_t(std::lround(scale)) : 0;
        c->CdSymbolsSize = CdSymbolsSizeB->value();
        c->CdMaxLength = CdMaxLengthB->value();
        c->CoursesClasses.clear();
        for (int i = 0; i < CanvasCoursesClassesClb->count(); ++i)
            if (CanvasCoursesClassesClb->item(i)->checkState() == Qt::Checked)
                c->CoursesClasses << (i == 0 ? AllControlsName : CanvasCoursesClassesClb->item(i)->text());
    }
    ShownCanvas = CanvasesLb->currentRow();
}

// Saves the canvas shown so far, then loads the selected one. The order matters, since loading
// overwrites the controls that still hold the old canvas's edits.
void TCsCanvasDlg::CanvasesLbClick() {
    ReportInternalErrors("CsCanvasDlg.CanvasesLbClick", [this] {
        CanvasesSaveLastSelectedItem();
        TCanvas* c = Canvas(CanvasesLb->currentRow());
        TKmd* kmd = CanvasDoc();
        TCanvases* m = Model();
        if (!c || !kmd || !m)
            return;
        NameGb->setTitle(s_CurrentCanvas + QStringLiteral(": ") + c->Name);
        // A name that is not among the document's rectangles leaves the box without a selection.
        ExtentCb->setCurrentIndex(ExtentCb->findText(c->ExportRectangleName));
        ExportScaleCb->setEditText(QString::number(c->Scale));
        CdSymbolsSizeB->setValue(c->CdSymbolsSize);
        CdMaxLengthB->setValue(c->CdMaxLength);
        // Setting a check state sends itemChanged, which would colour the list while it is still
        // being built.
        CanvasCoursesClassesClb->blockSignals(true);
        CanvasCoursesClassesClb->clear();
        QStringList names{AllControlsName};
        const TNumStringList& list = m->IsCourses ? kmd->Cs->CourseList : kmd->Cs->ClassList;
        for (int i = 0; i < list.Count(); ++i)
            names << GetFirstField(list.Strings(i));
        for (int i = 0; i < names.size(); ++i) {
            auto* item = new QListWidgetItem(i == 0 ? s_AllControls : names[i], CanvasCoursesClassesClb);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(c->CourseAssigned(names[i]) ? Qt::Checked : Qt::Unchecked);
            // The internal name is kept beside the visible text, because PaintCourseItems asks the
            // other canvases by that name.
            item->setData(Qt::UserRole, names[i]);
        }
        CanvasCoursesClassesClb->blockSignals(false);
        PaintCourseItems();
    });
}

// Colours each course by the number of canvases that use it, so that gaps and double assignments
// stand out. It runs again after each tick.
void TCsCanvasDlg::PaintCourseItems() {
    TCanvases* m = Model();
    TCanvas* shown = Canvas(ShownCanvas);
    if (!m)
        return;
    // Setting a background is itself an item change and would call this method again.
    CanvasCoursesClassesClb->blockSignals(true);
    for (int i = 0; i < CanvasCoursesClassesClb->count(); ++i) {
        QListWidgetItem* item = CanvasCoursesClassesClb->item(i);
        const QString name = item->data(Qt::UserRole).toString();
        // The shown canvas counts as checked now, the others as stored.
        int n = item->checkState() == Qt::Checked ? 1 : 0;
        for (const auto& c : m->List)
            if (c.get() != shown && c->CourseAssigned(name))
                ++n;
        // The count is the index: yellow for none, green for one, salmon for two. A course ticked
        // here and assigned in one other canvas is therefore salmon; from three on the default
        // background is used.
        const QColor colours[] = {QColor(Qt::yellow), QColor(144, 238, 144), QColor(255, 160, 122)};
        item->setBackground(n < 3 ? QBrush(colours[n]) : QBrush());
        item->setForeground(QBrush(Qt::black));
    }
    CanvasCoursesClassesClb->blockSignals(false);
}

// Returns false when the name exists already, compared without regard to case, or when there is no
// document; nothing has been changed by then.
bool TCsCanvasDlg::NewCanvas(const QString& name) {
    TKmd* kmd = CanvasDoc();
    TCanvases* m = Model();
    if (!kmd || !m)
        return false;
    for (const auto& c : m->List)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    // Has to come before the reset of ShownCanvas below, or unsaved edits of the canvas shown
    // until now would be lost.
    CanvasesSaveLastSelectedItem();
    auto c = std::make_unique<TCanvas>();
    c->Name = name;
    c->Scale = kmd->ScaleCs ? int32_t(std::lround(kmd->ScaleCs->MapScale)) : 0;
    c->CdSymbolsSize = GetFloatField(kmd->Cs->OptionsPs, u's', 6);
    c->CdMaxLength = GetIntField(kmd->Cs->OptionsPs, u'i', 20);
    m->List.push_back(std::move(c));
    // The controls still hold the previous canvas. With -1 the save in CanvasesLbClick writes
    // nothing, and the new canvas keeps the defaults set above.
    ShownCanvas = -1;
    CanvasesLb->blockSignals(true);
    CanvasesLb->addItem(name);
    CanvasesLb->setCurrentRow(CanvasesLb->count() - 1);
    CanvasesLb->blockSignals(false);
    CanvasesLbClick();
    return true;
}

bool TCsCanvasDlg::RenameCanvas(const QString& name) {
    TCanvases* m = Model();
    TCanvas* c = Canvas(CanvasesLb->currentRow());
    if (!m || !c)
        return false;
    // Two canvases of one name would make the export use the first one's settings for both.
    for (const auto& other : m->List)
        if (other.get() != c && other->Name.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    c->Name = name;
    CanvasesLb->currentItem()->setText(name);
    NameGb->setTitle(s_CurrentCanvas + QStringLiteral(": ") + name);
    return true;
}

void TCsCanvasDlg::DeleteCanvas() {
    TCanvases* m = Model();
    const int row = CanvasesLb->currentRow();
    if (!m || !Canvas(row))
        return;
    // The controls belong to the canvas being removed. The next one moves up to its index and
    // would otherwise receive their contents.
    ShownCanvas = -1;
    m->List.erase(m->List.begin() + row);
    // Taking an item out can change the current row and call the handler before the list and the
    // model agree again.
    CanvasesLb->blockSignals(true);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete CanvasesLb->takeItem(row);
    CanvasesLb->setCurrentRow(m->List.empty() ? -1 : 0);
    CanvasesLb->blockSignals(false);
    if (m->List.empty()) {
        CanvasCoursesClassesClb->clear();
        NameGb->setTitle(s_CurrentCanvas + QLatin1Char(':'));
    } else {
        CanvasesLbClick();
    }
}

// Only prepares the change of windows. Accepting ends the modal run, and Command sees CloseTag 1
// and opens the rectangle window.
void TCsCanvasDlg::CanvasExtentDefineBtnClick() {
    if (!SaveDataOnPage())
        return;
    CloseTag = 1;
    // LoadData uses this index to select the same canvas when the dialog returns.
    BackupCanvasItemIndexWhenDefiningCanvas = CanvasesLb->currentRow();
    // Cleared so that closing the rectangle window without saving does not give the canvas a name
    // from an earlier run.
    ChangedExtentWhenDefiningCanvas.clear();
    accept();
}

void TCsCanvasDlg::VisibilityLbClick() {
    TCanvas* c = Canvas(VisibilityLb->currentRow());
    TKmd* kmd = CanvasDoc();
    if (!c || !kmd)
        return;
    // Column 0 holds the state "1" or "0" behind the icon; a hidden entry's icon is crossed out.
    auto fill = [kmd](QTableWidget* t, const std::vector<TCanvasEntry>& entries, bool symbols) {
        t->setRowCount(int(entries.size()));
        for (int r = 0; r < int(entries.size()); ++r) {
            const TCanvasEntry& e = entries[size_t(r)];
            const int32_t number = symbols ? e.Name.toInt() : 0;
            auto* state = new QTableWidgetItem(QIcon(QPixmap::fromImage(CanvasEntryIcon(kmd, number, !e.Visible))), QString());
            state->setData(Qt::UserRole, e.Visible ? QStringLiteral("1") : QStringLiteral("0"));
            t->setItem(r, 0, state);
            t->setItem(r, 1, new QTableWidgetItem(symbols ? CanvasSymbolText(*kmd, number) : e.Name));
        }
    };
    fill(VisibilitySymbolGrid, c->SymbolStatus, true);
    fill(VisibilityBackgroundMapsGrid, c->BackgroundMaps, false);
}

// Changes the model at once, then fills both grids again so that the icon follows. A row outside
// the list is ignored.
void TCsCanvasDlg::ToggleVisibility(bool symbol, int row) {
    TCanvas* c = Canvas(VisibilityLb->currentRow());
    if (!c)
        return;
    std::vector<TCanvasEntry>& list = symbol ? c->SymbolStatus : c->BackgroundMaps;
    if (row < 0 || row >= int(list.size()))
        return;
    list[size_t(row)].Visible = !list[size_t(row)].Visible;
    VisibilityLbClick();
}

// Called by the course export for each status line; the result says whether to go on. While the
// dialog is hidden nothing is counted or shown and the export always continues.
bool TCsCanvasDlg::AddExportStatus(const QString& s) {
    if (!isVisible())
        return true;
    ++ExportCounter;
    ExportLb->addItem(QStringLiteral("%1/%2 - ").arg(ExportCounter).arg(ExportMaxCounter) + s);
    ExportLb->scrollToBottom();
    ExportLb->repaint();
    // The export runs in this same thread, so a click on the abort button is handled only if
    // events are processed here. That has to happen before DoAbort is read.
    QApplication::processEvents();
    return !DoAbort;
}

void TCsCanvasDlg::ExportBtnClick() {
    TKmd* kmd = CanvasDoc();
    TCanvases* m = Model();
    if (!kmd || !m)
        return;
    AbortBtn->setEnabled(true);
    PdfExportBtn->setEnabled(false);
    DoAbort = false;
    // A destructor resets the buttons and the flag, so they are put right on every way out of the
    // method, an exception included.
    struct TEnd {
        TCsCanvasDlg* d;
        ~TEnd() {
            d->AbortBtn->setEnabled(false);
            d->PdfExportBtn->setEnabled(true);
            d->DoAbort = false;
        }
    } end{this};
    ReportInternalErrors("CsCanvasDlg.ExportBtnClick", [&] {
        SaveDataOnPage();
        ExportCounter = 0;
        // The total shown in the status lines: 12 courses give "1/13 - " for the first line.
        ExportMaxCounter = kmd->Cs->CourseList.Count() + 1;
        ExportLb->clear();
        ExportLb->addItem(s_ExportStarted);
        // WriteXml leaves its result in ParameterString, which is read straight afterwards.
        m->WriteXml(false);
        QString text = m->ParameterString;
        const QString file = Config::GetUniqueTemporaryFileName(QStringLiteral(".xml"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(f.errorString().toStdString());
        f.write(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        // Closed before the script runs, so that everything is on disk and the file is free to be
        // opened.
        f.close();
        if (CsCanvasRunScriptHook)
            CsCanvasRunScriptHook(file);
        // The file goes as soon as the hook returns, so the hook has to finish reading it before
        // then.
        QFile::remove(file);
        ExportLb->addItem(s_ExportFinished);
        ExportLb->scrollToBottom();
    });
}

// Writes a script that can run on its own: it opens the document first, and at the end it closes
// it with saving switched off. These additions go into a local copy, not into ParameterString.
bool TCsCanvasDlg::SaveXmlTo(const QString& fileName) {
    TKmd* kmd = CanvasDoc();
    TCanvases* m = Model();
    if (!kmd || !m)
        return false;
    SaveDataOnPage();
    m->WriteXml(true);
    QString text = m->ParameterString;
    // Finds the opening tag only with its line break directly behind it, as text to be matched
    // exactly. The path is encoded because a character such as & would break the XML.
    text.replace(QStringLiteral("<ZelkScript>\r\n"), QStringLiteral("<ZelkScript><File.Open><File>") + EncodeStringForXML(kmd->FileName)
                                                      + QStringLiteral("</File></File.Open>\r\n"));
    const QString last = QStringLiteral("</ZelkScript>\r\n");
    // The closing tag is cut off and written again behind the added commands, which keeps them
    // inside the script element.
    if (text.endsWith(last))
        text = text.left(text.size() - last.size())
               + QStringLiteral("<File.Save><Enabled>false</Enabled></File.Save><File.Close><Enabled>true</Enabled></File.Close></ZelkScript>\r\n");
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrorMessage(f.errorString(), fileName, 0, false);
        return false;
    }
    f.write(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    return true;
}

bool TCsCanvasDlg::LoadXmlFrom(const QString& fileName) {
    TCanvases* m = Model();
    QFile f(fileName);
    if (!m || !f.open(QIODevice::ReadOnly)) {
        ErrorMessage(f.errorString(), fileName, 0, false);
        return false;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Kept so that a file that cannot be parsed leaves the earlier parameter text in place.
    const QString kept = m->ParameterString;
    m->ParameterString = QString::fromUtf8(bytes);
    QString why;
    if (!m->ParseXml(&why)) {
        m->ParameterString = kept;
        ErrorMessage(why, fileName, 0, false);
        return false;
    }
    // The file's canvases are shown, and reach the document only on Close.
    LoadData();
    // ShowPage first saves the page being left. Coming from the XML page there is nothing to
    // store, so the loaded canvases are not overwritten.
    ShowPage(pgCanvases);
    return true;
}

// One run of the dialog, either from the menu or on return from the rectangle window. Rejecting it
// leaves the parameter strings unwritten, and the next LoadData reads the stored state again.
void TCsCanvasDlg::Command() {
    ReportInternalErrors("CsCanvasDlg.Command", [this] {
        TKmd* kmd = CanvasDoc();
        // A file name is required because the export folder defaults to the document's folder and
        // the saved script names the document.
        if (!kmd || (kmd->FileName.isEmpty() && !Files::EnsureFileSaved()))
            return;
        // What Close puts back.
        std::vector<std::pair<int, QString>> maps;
        for (int i = 0; kmd->Bm && i < kmd->Bm->BackgroundMapList.Count(); ++i)
            maps.push_back({i, kmd->Bm->BackgroundMapList.Strings(i)});
        const QString symbols = SymbolStatusManager::SymbolListToString();
        const double size = GetFloatField(kmd->Cs->OptionsPs, u's', 6);
        const int32_t length = GetIntField(kmd->Cs->OptionsPs, u'i', 20);
        const LRect extent = ScreenWinRect;
        // The same dialog object is reused, so what the last run left is reset before it is shown.
        // ShowPage begins by saving the page named here.
        LastShowedPanel = pgCanvases;
        CloseTag = 0;
        if (ShowModal() != QDialog::Accepted)
            return;
        TCanvases& m = *kmd->Cs->Canvases;
        // Done for both ways out, so edits made before defining a rectangle are already in the
        // strings when LoadData reads them on return.
        m.SaveDataInParameterStrings();
        if (CloseTag == 1) {
            // The rectangle window opens on the canvas's rectangle and scale, and brings this dialog back.
            const TCanvas* c = Canvas(BackupCanvasItemIndexWhenDefiningCanvas);
            double scale = 0;
            // The hidden dialog's controls still hold the canvas's values. A scale that is
            // unreadable or not above zero is replaced by the map's.
            const int32_t s = TryTextToFloatNoThousands(ExportScaleCb->currentText(), scale) && scale > 0
                                  ? int32_t(std::lround(scale))
                                  : int32_t(std::lround(kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0));
            CsCanvasDefineExtentDlg().CommandNonModal(1, c ? c->ExportRectangleName : QString(), s);
            // The rectangle window is not modal, so this run ends while it is open. Its close
            // button starts a new run.
            return;
        }
        SetFloatField(kmd->Cs->OptionsPs, u's', size, 2);
        SetIntField(kmd->Cs->OptionsPs, u'i', length);
        ScreenWinRect = extent;
        for (const auto& [i, s] : maps)
            if (kmd->Bm && i < kmd->Bm->BackgroundMapList.Count()) {
                kmd->Bm->BackgroundMapList.SetStrings(i, s);
                kmd->SavePString(kmd->Bm->BackgroundMapList.GetNum(i), s);
            }
        SymbolStatusManager::StringToSymbolList(symbols);
        // Comes after the saved values are back, so the selected course's canvas is set on them;
        // the preview is updated last and shows the result.
        m.SetCanvas(kmd->Cs->SelectedCourseIndex);
        CsPreview::ClassesSelected = false;
        RestoreFromCoursePreview();
        Preview::UpdateCsPreview();
    });
}

// Created on first use and kept until the program ends. The rectangle window relies on getting
// this same object when it calls Command.
TCsCanvasDlg& CsCanvasDlg() {
    static TCsCanvasDlg* dialog = new TCsCanvasDlg;
    return *dialog;
}

// Connects the dialog to the menu, the course export and the painting of the work window. The
// lambdas look the dialog up when they are called, so installing does not create it.
void InstallCsCanvasUi() {
    Canvases::InstallCanvasesHooks();
    FeatureMenus::Routines()[QStringLiteral("TCsCanvasDlg.Command")] = [](const QVariantList&) { CsCanvasDlg().Command(); };
    ExpCourseMaps::Hooks().AddExportStatus = [](const QString& line) { return CsCanvasDlg().AddExportStatus(line); };
    Work::PaintOverlays().Canvas = DrawRedCanvas;
    InstallCsCanvasDefineExtentUi();
}

// Takes back each connection made by InstallCsCanvasUi. The status hook and the overlay are set to
// empty, not to earlier values.
void UninstallCsCanvasUi() {
    Canvases::UninstallCanvasesHooks();
    FeatureMenus::Routines().erase(QStringLiteral("TCsCanvasDlg.Command"));
    ExpCourseMaps::Hooks().AddExportStatus = nullptr;
    Work::PaintOverlays().Canvas = nullptr;
    UninstallCsCanvasDefineExtentUi();
}
