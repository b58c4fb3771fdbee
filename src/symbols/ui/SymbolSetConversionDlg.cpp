// SymbolSetConversionDlg.cpp — the conversion dialog's rows, chooser, tables and the command.
#include "symbols/ui/SymbolSetConversionDlg.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/CrtFile.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSetTranslation.h"

// Its names are written in full: a using-directive would reach the later units
// of a unity batch, where its row type meets the symbol table of that name.

namespace {

// Row colours used by PaintRow: green for a converted row, blue for a checked or otherwise
// undropped row without conversion, grey and red for the icon frames.
const QColor MoneyGreen(192, 220, 192);
const QColor SkyBlue(166, 202, 240);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

QImage IconImage(const TBaseSym* sm) { return SymbolIcon::IconToImage(sm->IconBits); }

}

// With mouse tracking on, Qt sends move events even when no button is down, so the dialog keeps
// hearing the pointer's position.
TConversionRowImage::TConversionRowImage(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// Only copies Canvas to the screen. The dialog paints into Canvas and must call update() for a
// change to appear.
void TConversionRowImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Canvas);
}

void TConversionRowImage::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

// The position is reported before the click because OnClick carries no coordinates; the dialog's
// ImageClick reads the last ones stored.
void TConversionRowImage::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
    if (OnClick && event->button() == Qt::LeftButton)
        OnClick();
}

// Builds the widgets and wires them. SymbolList is the table being edited, and row i of it belongs
// to CheckBoxList[i] and to the painted row i on Image->Canvas. A click on a row's new-icon place
// opens SymbolChooserGrid over the rows, and the picked symbol is written back to SymbolList.
// Changes of table, symbol set, language or row all end in UpdateSymbolList, which repaints from
// SymbolList. Command converts the map by that list after OK.
TSymbolSetConversionDlg::TSymbolSetConversionDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymbolSetConversionDlg"));
    auto* all = new QVBoxLayout(this);

    NewSymbolSetGb = new QGroupBox(this);
    auto* set = new QGridLayout(NewSymbolSetGb);
    SymbolSetFilenameL = new QLabel(NewSymbolSetGb);
    SymbolSetFilenameCb = new QComboBox(NewSymbolSetGb);
    LanguageL = new QLabel(NewSymbolSetGb);
    LanguageCb = new QComboBox(NewSymbolSetGb);
    set->addWidget(SymbolSetFilenameL, 0, 0);
    set->addWidget(SymbolSetFilenameCb, 0, 1);
    set->addWidget(LanguageL, 1, 0);
    set->addWidget(LanguageCb, 1, 1);
    all->addWidget(NewSymbolSetGb);

    CrtFileGb = new QGroupBox(this);
    auto* crt = new QGridLayout(CrtFileGb);
    CrtFilenameL = new QLabel(CrtFileGb);
    CrtFilenameCb = new QComboBox(CrtFileGb);
    LoadBtn = new QPushButton(CrtFileGb);
    SaveAsBtn = new QPushButton(CrtFileGb);
    crt->addWidget(CrtFilenameL, 0, 0);
    crt->addWidget(CrtFilenameCb, 0, 1);
    crt->addWidget(LoadBtn, 0, 2);
    crt->addWidget(SaveAsBtn, 0, 3);
    all->addWidget(CrtFileGb);

    Isom2000ToIsom2017AdjustmentsCb = new QCheckBox(this);
    Isom2000ToIsom2017AdjustmentsCb->setChecked(true);
    ScaleSymbolsCb = new QCheckBox(this);
    all->addWidget(Isom2000ToIsom2017AdjustmentsCb);
    all->addWidget(ScaleSymbolsCb);

    SymbolSetGb = new QGroupBox(this);
    auto* rows = new QGridLayout(SymbolSetGb);
    CurrentSymbolSetL = new QLabel(SymbolSetGb);
    NewSymbolSetL = new QLabel(SymbolSetGb);
    ScrollBox1 = new QScrollArea(SymbolSetGb);
    // Rows gets its size by hand when the data is loaded, so the scroll area must not stretch it.
    ScrollBox1->setWidgetResizable(false);
    Rows = new QWidget;
    Image = new TConversionRowImage(Rows);
    ScrollBox1->setWidget(Rows);
    // A child of the scroll area but in no layout, so it can float over the rows wherever
    // ImageClick moves it.
    SymbolChooserGrid = new THintGrid(ScrollBox1);
    // The hint handler, FillSymbolChooser and SymbolChooserGridMouseDown turn cells into list
    // indexes with this same 10, so the number can only be changed in all of them together.
    SymbolChooserGrid->setColumnCount(10);
    SymbolChooserGrid->horizontalHeader()->hide();
    SymbolChooserGrid->verticalHeader()->hide();
    SymbolChooserGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SymbolChooserGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SymbolChooserGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SymbolChooserGrid->setShowGrid(false);
    SymbolChooserGrid->setStyleSheet(QStringLiteral("QTableWidget { border: 3px solid black; }"));
    SymbolChooserGrid->hide();
    rows->addWidget(CurrentSymbolSetL, 0, 0);
    rows->addWidget(NewSymbolSetL, 0, 1);
    rows->addWidget(ScrollBox1, 1, 0, 1, 2);
    all->addWidget(SymbolSetGb, 1);

    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    resize(760, 640);

    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    connect(SaveAsBtn, &QPushButton::clicked, this, [this] { SaveAsBtnClick(); });
    // activated fires for the user's choice only. Filling the lists and setting their index from
    // code while loading therefore doesn't run these handlers.
    connect(CrtFilenameCb, &QComboBox::activated, this, [this](int) { CrtFilenameCbChange(); });
    connect(SymbolSetFilenameCb, &QComboBox::activated, this, [this](int) { SymbolSetFilenameCbChange(); });
    connect(LanguageCb, &QComboBox::activated, this, [this](int) { LanguageCbChange(); });
    // The signal gives row then column, while the handler takes column then row, hence the swap.
    connect(SymbolChooserGrid, &QTableWidget::cellPressed, this,
            [this](int row, int col) { SymbolChooserGridMouseDown(col, row); });
    Image->OnMouseMove = [this](QPoint p) {
        xCoo = p.x();
        yCoo = p.y();
    };
    Image->OnClick = [this] { ImageClick(); };
    SymbolChooserGrid->OnGridHint = [this](THintGrid*, int col, int row, QString& hint) {
        ReportInternalErrors("TSymbolSetConversionDlg.SymbolChooserGridGridHint", [&] {
            // Row 2, column 3 is entry 23. Cells past the end of the list, or a missing symbol
            // set, get an empty hint.
            const size_t i = size_t(row * 10 + col);
            const TBaseSym* sm = NewSymbolSetKmd && i < SymbolChooserList.size()
                                     ? NewSymbolSetKmd->Symbols->FindSymbol(SymbolChooserList[i])
                                     : nullptr;
            hint = sm ? sm->GetNumberAndDescription() : QString();
        });
    };
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSymbolSetConversionDlg.FormCreate"));
}

// Command releases the set and clears the pointer when it finishes; this covers a set that is
// still held when the dialog goes away.
TSymbolSetConversionDlg::~TSymbolSetConversionDlg()
{
    if (NewSymbolSetKmd)
        ReleaseMap(NewSymbolSetKmd);
}

void TSymbolSetConversionDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1247;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SymbolSetConversion);
    NewSymbolSetGb->setTitle(s_NewSymbolSet);
    SymbolSetFilenameL->setText(s_FileName + QLatin1Char(':'));
    LanguageL->setText(s_Language + QLatin1Char(':'));
    CrtFileGb->setTitle(s_CrtFile);
    CrtFilenameL->setText(s_FileName + QLatin1Char(':'));
    LoadBtn->setText(s_Load + QStringLiteral("..."));
    SaveAsBtn->setText(s_SaveAs + QStringLiteral("..."));
    Isom2000ToIsom2017AdjustmentsCb->setText(s_Isom2000ToIsom2017Adjustments);
    ScaleSymbolsCb->setText(s_ScaleSymbols);
    ScaleSymbolsCb->setChecked(false);
    SymbolSetGb->setTitle(s_SymbolSet);
    CurrentSymbolSetL->setText(s_CurrentSymbolSet + QLatin1Char(':'));
    NewSymbolSetL->setText(s_NewSymbolSet + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TSymbolSetConversionDlg::IsFunctionEnabled()
{
    return MapIsOpen && CurrentKmd && !(CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting);
}

int TSymbolSetConversionDlg::Scaled(int pixels) const { return TDpiAware::GetScaledPixelsByMonitor(pixels, this); }

// At the unscaled sizes the old icon spans 370 to 392, the new icon 400 to 422, and the new
// symbol's text starts at 430. Painting and the hit test in ImageClick both use these values, so
// they must stay the same between the two.
void TSymbolSetConversionDlg::SetPixelByDpi()
{
    ReportInternalErrors("TSymbolSetConversionDlg.SetPixelByDpi", [this] {
        DpiAwarePxLeftOldIcon = Scaled(370);
        DpiAwarePxLeftNewIcon = Scaled(400);
        DpiAwarePxLeftNewText = Scaled(430);
        DpiAwareIconSize = Scaled(22);
    });
}

void TSymbolSetConversionDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    SetPixelByDpi();
}

// The pixel sizes are set before loading, since the rows are placed by them.
void TSymbolSetConversionDlg::FormShow()
{
    ReportInternalErrors("TSymbolSetConversionDlg.FormShow", [this] {
        CheckBoxList.clear();
        SymbolChooserList.clear();
        SetPixelByDpi();
        LoadDataFromParameterStrings();
        OKBtn->setFocus();
    });
}

// Rows outlives each showing, so its check boxes have to be deleted one by one. Clearing the
// vector afterwards leaves no pointer to a deleted box.
void TSymbolSetConversionDlg::FreeRows()
{
    for (QCheckBox* cb : CheckBoxList)
        delete cb;
    CheckBoxList.clear();
}

// The one-pixel outline covers size + 1 pixels each way. Around a 22-pixel icon, a size of 23
// starting one pixel further out leaves the icon uncovered, and with no brush the inside stays as
// painted.
void TSymbolSetConversionDlg::DrawFrame(QPainter& canvas, QColor colour, int x, int y, int size)
{
    ReportInternalErrors("TSymbolSetConversionDlg.DrawFrame", [&] {
        canvas.setPen(colour);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(x, y, size, size);
    });
}

// Builds the rows first, then picks the conversion table and the symbol set, and only at the end
// runs UpdateSymbolList, which needs all three to fill in the new symbols.
void TSymbolSetConversionDlg::LoadDataFromParameterStrings()
{
    TKmd* map = CurrentKmd;
    if (!map)
        return;
    FreeRows();
    SymbolChooserGrid->hide();
    ScrollBox1->verticalScrollBar()->setValue(0);
    // The loop below reads symbol i of the map for row i, so the rows must follow the order of the
    // map's symbol list, one for each symbol.
    SymbolList = SymbolSetConversion::BuildRows(*map);
    const int count = int(SymbolList.size());
    // At the unscaled sizes the width is at least 430 + 300 = 730, and more if the viewport is
    // wider. Each row takes 23 pixels after a margin of 5, so 100 rows give a height of 2305.
    const int width = std::max(ScrollBox1->viewport()->width(), DpiAwarePxLeftNewText + Scaled(300));
    const int height = (DpiAwareIconSize + 1) * count + 5;
    Rows->resize(width, height);
    Image->setGeometry(0, 0, width, height);
    Image->Canvas = QImage(width, height, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so it has to be filled before anything is drawn.
    Image->Canvas.fill(Qt::white);
    {
        // The block ends this painter before UpdateSymbolList opens others on the same image, as
        // an image takes one active painter at a time.
        QPainter p(&Image->Canvas);
        for (int i = 0; i < count; ++i) {
            const TBaseSym* sm = map->Symbols->SymList.GetSym(i);
            const int y = (DpiAwareIconSize + 1) * i + 5;
            auto* cb = new QCheckBox(Rows);
            cb->setText(sm->GetNumberAndDescription() + QStringLiteral(" (")
                        + QString::number(ObjectIteration::GetNumOfObjectsWithSymbol(sm->SymNum)) + QLatin1Char(' ') + s_Objects
                        + QLatin1Char(')'));
            cb->setObjectName(QStringLiteral("cb%1").arg(i));
            cb->setGeometry(Scaled(10), y, Scaled(350), Scaled(20));
            cb->setAutoFillBackground(true);
            // The row number is captured by value. Only a user's click gets here, since setChecked
            // doesn't emit clicked.
            connect(cb, &QCheckBox::clicked, this, [this, i] { CheckBoxClick(i); });
            cb->show();
            CheckBoxList.push_back(cb);
            TDpiAware::DrawScaledIconBitmapOnCanvas(
                [sm](QPainter& painter, int size) { painter.drawImage(QRect(0, 0, size, size), IconImage(sm)); }, p,
                DpiAwarePxLeftOldIcon, y - 1, 22, DpiAwareIconSize);
            DrawFrame(p, Grey, DpiAwarePxLeftOldIcon - 1, y - 2, DpiAwareIconSize + 1);
        }
    }
    // Image covers the whole of Rows, so the boxes have to be raised above it, or it would hide
    // them and take their clicks.
    Image->raise();
    for (QCheckBox* cb : CheckBoxList)
        cb->raise();

    const double scale = map->ScaleCs->MapScale;
    const SymbolSetConversion::TDefaults d = SymbolSetConversion::DefaultChoices(scale, map->Symbols->GetIofSpecification(false));
    CrtFilenameCb->clear();
    CrtFilenameCb->addItems(SymbolSetConversion::CrtFileNames(SymbolSetConversion::CrtFolder()));
    // findText gives -1 if the suggested file isn't in the folder; the list then shows no choice
    // and currentText is empty.
    CrtFilenameCb->setCurrentIndex(CrtFilenameCb->findText(d.CrtFileName));
    CrtFilename = SymbolSetConversion::CrtFolder() + CrtFilenameCb->currentText();
    CrtFile::LoadCrtFile(CrtFilename, true);

    SymbolSetFilenameCb->clear();
    SymbolSetFilenameCb->addItems(SymbolSetConversion::SymbolSetFileNames(SymbolSetConversion::SymbolSetFolder()));
    SymbolSetFilenameCb->setCurrentIndex(SymbolSetFilenameCb->findText(d.SymbolSetFileName));
    // The default can only clear this box. Otherwise its state stays as the user left it, starting
    // from checked.
    if (!d.Adjustments)
        Isom2000ToIsom2017AdjustmentsCb->setChecked(false);
    SymbolSetFile = SymbolSetConversion::SymbolSetFolder() + SymbolSetFilenameCb->currentText();
    OpenNewSymbolSet(QStringLiteral("LoadDataFromParameterStrings"));
    UpdateSymbolList(true, NewSymbolSetKmd != nullptr, -1);
}

// Replaces the opened symbol set. The pointer and the English strings are cleared before the new
// file is tried, so after a failure NewSymbolSetKmd is null and the other methods take that to
// mean no set.
void TSymbolSetConversionDlg::OpenNewSymbolSet(const QString& handler)
{
    TKmd* map = CurrentKmd;
    if (NewSymbolSetKmd)
        ReleaseMap(NewSymbolSetKmd);
    NewSymbolSetKmd = nullptr;
    EnglishLanguagePs.clear();
    TKmd* set = nullptr;
    const bool ok = QFileInfo(SymbolSetFile).isFile() && OpenKmd(SymbolSetFile, SymbolSetFile, true, true, set, true);
    // Makes the user's map current again whether the opening succeeded or not, because
    // IsFunctionEnabled and the conversion work on CurrentKmd.
    SetCurrentKmd(map);
    if (!ok) {
        FormInternalErrorMessage(this, handler + QStringLiteral(".Cannot load kmd file!"),
                                 QStringLiteral("\r\n") + SymbolSetFile);
        return;
    }
    NewSymbolSetKmd = set;
    // Taken right after opening, before UpdateSymbolList applies a translation to the set, so that
    // English can be restored later.
    EnglishLanguagePs = SymbolSetConversion::EnglishLanguagePs(*set);
}

// Refills the language list from the symbol set. Each item's data is its index in TranslationList,
// or -1 for English, so the choice can be resolved after sorting.
void TSymbolSetConversionDlg::FillLanguages(bool setOpened)
{
    const int remembered = LanguageCb->currentIndex();
    LanguageCb->clear();
    std::vector<std::pair<QString, int>> items{{QStringLiteral("English"), -1}};
    if (NewSymbolSetKmd) {
        const TNumStringList& list = NewSymbolSetKmd->Symbols->TranslationList;
        for (int i = 0; i < list.Count(); ++i)
            items.emplace_back(GetFirstField(list.Strings(i)), i);
    }
    // English alone leaves nothing to choose. The list is disabled, and Command then passes -1 as
    // the translation.
    if (items.size() == 1) {
        LanguageCb->addItem(items[0].first, items[0].second);
        LanguageCb->setEnabled(false);
        return;
    }
    // The tags travel with the names: English (-1), Deutsch (0), Suomi (1) become Deutsch (0),
    // English (-1), Suomi (1).
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, tag] : items)
        LanguageCb->addItem(name, tag);
    // The same set gives the same sorted items, so the old index still means the same language. A
    // newly opened set skips this and picks its language afresh.
    if (!setOpened && remembered >= 0 && remembered < LanguageCb->count()) {
        LanguageCb->setCurrentIndex(remembered);
        return;
    }
    LanguageCb->setEnabled(true);
    // Starts at English, then moves to an entry that ends in the interface language's name in
    // brackets. If several match, the last one stays.
    LanguageCb->setCurrentIndex(std::max(0, LanguageCb->findData(-1)));
    const QString ending = QLatin1Char('(') + SymbolSetTranslation::InterfaceLanguageName() + QLatin1Char(')');
    for (int i = 0; i < LanguageCb->count(); ++i)
        if (LanguageCb->itemText(i).endsWith(ending))
            LanguageCb->setCurrentIndex(i);
}

// The common way back to the screen after any change. tableLoaded and setOpened say what is new;
// with either set, the conversion table is applied to all rows again. With both false, the rows
// keep the user's own choices. A row of 0 or more repaints just that row, and -1 repaints all.
void TSymbolSetConversionDlg::UpdateSymbolList(bool tableLoaded, bool setOpened, int row)
{
    if (!IsFunctionEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportInternalErrors("TSymbolSetConversionDlg.UpdateSymbolList", [&] {
        // The list must be filled first, since the language read below comes from its current
        // item.
        FillLanguages(setOpened);
        if (LanguageCb->count() > 1 && NewSymbolSetKmd) {
            TSymbolSetTranslation t(NewSymbolSetKmd);
            const int tag = LanguageCb->currentData().toInt();
            // Translating changes the names held in the opened set, so it has to happen before the
            // rows are painted with them.
            t.CurrentLanguagePs =
                tag < 0 ? EnglishLanguagePs : NewSymbolSetKmd->Symbols->TranslationList.Strings(tag);
            t.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
        }
        if (tableLoaded || setOpened) {
            if (NewSymbolSetKmd) {
                SymbolSetConversion::ApplyTable(SymbolList, *NewSymbolSetKmd, CrtFile::CrtSymbolTable);
            } else {
                // Without a symbol set each row keeps its number and object type but loses its
                // target and its check mark.
                for (auto& r : SymbolList)
                    r = {r.SymbolNumber, 0, r.ObjectType, false};
            }
            for (size_t i = 0; i < SymbolList.size() && i < CheckBoxList.size(); ++i) {
                // The box only mirrors the list here, so its signals are held back while it is
                // set.
                const QSignalBlocker quiet(CheckBoxList[i]);
                CheckBoxList[i]->setChecked(SymbolList[i].Checked);
            }
        }
        if (row < 0) {
            {
                // Wipes everything from the new-icon column to the right edge. The block ends this
                // painter before PaintRow opens its own on the same canvas.
                QPainter p(&Image->Canvas);
                p.fillRect(QRect(DpiAwarePxLeftNewIcon, 0, Image->Canvas.width(), Image->Canvas.height()), Qt::white);
            }
            for (int i = 0; i < int(SymbolList.size()); ++i)
                PaintRow(i);
        } else if (row < int(SymbolList.size())) {
            PaintRow(row);
        }
        Image->update();
        UpdateScaleSymbolsCheckBox();
    });
    QApplication::restoreOverrideCursor();
}

// Paints one row from SymbolList alone. A converted row is green on both sides; a dropped one is
// white on both; the remaining state is blue on the left and white on the right.
void TSymbolSetConversionDlg::PaintRow(int row)
{
    const SymbolSetConversion::TSymbols& r = SymbolList[size_t(row)];
    const SymbolSetConversion::TRowState state = SymbolSetConversion::RowState(r);
    // Row 2 at the unscaled size has y = 23 * 2 + 5 = 51, the same formula that placed its check
    // box.
    const int y = (DpiAwareIconSize + 1) * row + 5;
    const QColor left = state == SymbolSetConversion::TRowState::Dropped ? Qt::white : state == SymbolSetConversion::TRowState::Converted ? MoneyGreen : SkyBlue;
    const QColor right = state == SymbolSetConversion::TRowState::Converted ? MoneyGreen : Qt::white;
    QPainter p(&Image->Canvas);
    p.fillRect(QRect(QPoint(0, y - 2), QPoint(DpiAwarePxLeftOldIcon - 2, y + DpiAwareIconSize - 1)), left);
    // Starts at 400 + 22 + 6 = 428, just left of the text at 430, so the former symbol's name is
    // gone before a new one is written.
    p.fillRect(QRect(QPoint(DpiAwarePxLeftNewIcon + DpiAwareIconSize + 6, y - 2),
                     QPoint(Image->Canvas.width() - 1, y + DpiAwareIconSize - 1)),
               right);
    if (size_t(row) < CheckBoxList.size()) {
        QPalette pal = CheckBoxList[size_t(row)]->palette();
        pal.setColor(QPalette::Window, left);
        CheckBoxList[size_t(row)]->setPalette(pal);
    }
    const TBaseSym* sm = state == SymbolSetConversion::TRowState::Converted && NewSymbolSetKmd
                             ? NewSymbolSetKmd->Symbols->FindSymbol(r.NewSymbolNumber)
                             : nullptr;
    // Clears the icon together with its frame, 24 by 24 pixels, so no part of a former symbol
    // remains.
    p.fillRect(QRect(DpiAwarePxLeftNewIcon - 1, y - 2, DpiAwareIconSize + 2, DpiAwareIconSize + 2), Qt::white);
    if (sm) {
        TDpiAware::DrawScaledIconBitmapOnCanvas(
            [sm](QPainter& painter, int size) { painter.drawImage(QRect(0, 0, size, size), IconImage(sm)); }, p,
            DpiAwarePxLeftNewIcon, y - 1, 22, DpiAwareIconSize);
        DrawFrame(p, Grey, DpiAwarePxLeftNewIcon - 1, y - 2, DpiAwareIconSize + 1);
        QFont font(QStringLiteral("Segoe UI"), 10);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(DpiAwarePxLeftNewText, y, Image->Canvas.width() - DpiAwarePxLeftNewText, DpiAwareIconSize),
                   Qt::AlignLeft | Qt::AlignTop, sm->GetNumberAndDescription());
    } else {
        // The red frame marks a row with no new symbol to show, which includes a target number
        // that the opened set doesn't contain.
        DrawFrame(p, Red, DpiAwarePxLeftNewIcon - 1, y - 2, DpiAwareIconSize + 1);
    }
}

// Scaling is offered only when the two map scales differ. Disabling the box doesn't uncheck it,
// which is why Command tests both states.
void TSymbolSetConversionDlg::UpdateScaleSymbolsCheckBox()
{
    ScaleSymbolsCb->setText(s_ScaleSymbols);
    ScaleSymbolsCb->setEnabled(false);
    if (!NewSymbolSetKmd || !CurrentKmd)
        return;
    const double setScale = NewSymbolSetKmd->ScaleCs->MapScale, mapScale = CurrentKmd->ScaleCs->MapScale;
    ScaleSymbolsCb->setText(s_ScaleSymbols + QStringLiteral(" (") + QString::number(SymbolSetConversion::ScalePercent(setScale, mapScale))
                            + QStringLiteral("%)"));
    ScaleSymbolsCb->setEnabled(setScale != mapScale);
}

// Lists the new set's symbols of the same object type as the clicked row. NewSymbolSetKmd must be
// non-null and CheckBoxIndex a valid row; ImageClick sees to both before it calls this.
void TSymbolSetConversionDlg::FillSymbolChooser()
{
    SymbolChooserList.clear();
    const TSymList& list = NewSymbolSetKmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i)->Otp == SymbolList[size_t(CheckBoxIndex)].ObjectType)
            SymbolChooserList.push_back(list.GetSym(i)->SymNum);
    // The extra row leaves at least one empty cell, which the user presses to remove a row's new
    // symbol. 23 symbols give 3 rows, and 20 also give 3, the last one wholly empty.
    const int rows = int(SymbolChooserList.size()) / 10 + 1;
    SymbolChooserGrid->clear();
    SymbolChooserGrid->setRowCount(rows);
    for (int c = 0; c < 10; ++c)
        SymbolChooserGrid->setColumnWidth(c, DpiAwareIconSize);
    for (int r = 0; r < rows; ++r)
        SymbolChooserGrid->setRowHeight(r, DpiAwareIconSize);
    SymbolChooserGrid->setIconSize(QSize(DpiAwareIconSize - 2, DpiAwareIconSize - 2));
    for (size_t i = 0; i < SymbolChooserList.size(); ++i) {
        const TBaseSym* sm = NewSymbolSetKmd->Symbols->FindSymbol(SymbolChooserList[i]);
        auto* item = new QTableWidgetItem;
        if (sm)
            item->setIcon(QIcon(QPixmap::fromImage(IconImage(sm))));
        SymbolChooserGrid->setItem(int(i) / 10, int(i) % 10, item);
    }
    // The 6 added to the width is the 3-pixel border on both sides.
    SymbolChooserGrid->resize(DpiAwareIconSize * 10 + 6, (DpiAwareIconSize + 1) * rows + 3);
}

void TSymbolSetConversionDlg::ImageClick()
{
    ReportInternalErrors("TSymbolSetConversionDlg.ImageClick", [this] {
        // While the chooser is open, a click on the rows only closes it; the next click can open
        // it for another row.
        if (!SymbolChooserGrid->isHidden()) {
            SymbolChooserGrid->hide();
            return;
        }
        if (xCoo < DpiAwarePxLeftNewIcon || xCoo > DpiAwarePxLeftNewIcon + DpiAwareIconSize || !NewSymbolSetKmd)
            return;
        // At the unscaled size, a yCoo of 75 gives (75 - 6) / 23 = 3. Values below 6 are tested
        // separately because integer division rounds toward zero and would put them in row 0.
        const int row = (yCoo - 6) / (DpiAwareIconSize + 1);
        if (yCoo < 6 || row < 0 || row >= int(SymbolList.size()))
            return;
        CheckBoxIndex = row;
        FillSymbolChooser();
        const int scroll = ScrollBox1->verticalScrollBar()->value();
        // yCoo counts from the top of all rows, while the chooser is placed within the scroll
        // area. With yCoo 900 and a scroll of 800, y is 100. In the lower half the chooser opens
        // upward, to keep it in view.
        int y = yCoo - scroll;
        if (y >= ScrollBox1->height() / 2)
            y -= SymbolChooserGrid->height();
        SymbolChooserGrid->move(xCoo, y);
        SymbolChooserGrid->scrollToTop();
        SymbolChooserGrid->show();
        SymbolChooserGrid->raise();
        SymbolChooserGrid->update();
    });
}

// A press on a symbol assigns it to the row that opened the chooser and checks that row. A press
// on an empty cell sets the target to 0 and leaves the check mark alone.
void TSymbolSetConversionDlg::SymbolChooserGridMouseDown(int col, int row)
{
    ReportInternalErrors("TSymbolSetConversionDlg.SymbolChooserGridMouseDown", [&] {
        if (CheckBoxIndex < 0 || CheckBoxIndex >= int(SymbolList.size()))
            return;
        SymbolSetConversion::TSymbols& r = SymbolList[size_t(CheckBoxIndex)];
        const size_t i = size_t(row * 10 + col);
        if (i < SymbolChooserList.size()) {
            r.NewSymbolNumber = SymbolChooserList[i];
            r.Checked = true;
            const QSignalBlocker quiet(CheckBoxList[size_t(CheckBoxIndex)]);
            CheckBoxList[size_t(CheckBoxIndex)]->setChecked(true);
        } else {
            r.NewSymbolNumber = 0;
        }
        SymbolChooserGrid->hide();
        // Both flags are false, so the table isn't applied again and the choice just made
        // survives.
        UpdateSymbolList(false, false, -1);
    });
}

void TSymbolSetConversionDlg::CheckBoxClick(int row)
{
    ReportInternalErrors("TSymbolSetConversionDlg.CheckBoxClick", [&] {
        SymbolChooserGrid->hide();
        if (row < 0 || row >= int(SymbolList.size()))
            return;
        // The list has to take the new state before the repaint, because PaintRow reads the list
        // and not the box.
        SymbolList[size_t(row)].Checked = CheckBoxList[size_t(row)]->isChecked();
        UpdateSymbolList(false, false, row);
    });
}

void TSymbolSetConversionDlg::LanguageCbChange()
{
    // With both flags false, the chosen language is kept and applied while the row choices stay
    // untouched.
    ReportInternalErrors("TSymbolSetConversionDlg.LoadDataFromParameterStrings", [this] { UpdateSymbolList(false, false, -1); });
}

void TSymbolSetConversionDlg::CrtFilenameCbChange()
{
    CrtFilename = SymbolSetConversion::CrtFolder() + CrtFilenameCb->currentText();
    CrtFile::LoadCrtFile(CrtFilename, true);
    // Applying the newly loaded table sets all rows again, replacing choices made by hand; the
    // language stays as it was.
    UpdateSymbolList(true, false, -1);
}

void TSymbolSetConversionDlg::SymbolSetFilenameCbChange()
{
    try {
        SymbolSetFile = SymbolSetConversion::SymbolSetFolder() + SymbolSetFilenameCb->currentText();
        OpenNewSymbolSet(QStringLiteral("SymbolSetFilenameCbChange"));
        // A newly opened set has the table already loaded applied to it, and its language is
        // picked anew.
        UpdateSymbolList(false, NewSymbolSetKmd != nullptr, -1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SymbolSetFilenameCbChange.Filename: "),
                                 QStringLiteral("\r\n") + SymbolSetFile + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TSymbolSetConversionDlg::LoadBtnClick()
{
    try {
        // The file dialog works on a copy, so cancelling leaves CrtFilename as it was.
        QString name = CrtFilename;
        if (!FileSysDlg().OpenFileDialog(s_LoadCrtFile, s_CrtFiles + QStringLiteral(" (*.crt;*.kmdCrt)"),
                                         QStringLiteral("*.crt;*.kmdCrt"), name, this))
            return;
        CrtFilename = name;
        CrtFile::LoadCrtFile(CrtFilename, true);
        UpdateSymbolList(true, false, -1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TSymbolSetConversionDlg::SaveAsBtnClick()
{
    try {
        QString name = CrtFilename;
        if (!FileSysDlg().SaveFileDialog(s_SaveCrtFile, s_CrtFiles + QStringLiteral(" (*.kmdCrt)"),
                                         QStringLiteral("*.kmdCrt"), name, this))
            return;
        // Writes the rows as they now stand, including changes made by hand, and not the table as
        // it was loaded.
        if (!SymbolSetConversion::SaveTable(SymbolList, name))
            FormInternalErrorMessage(this, QStringLiteral("SaveAsBtnClick"), QStringLiteral("\r\n") + name);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SaveAsBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TSymbolSetConversionDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    // Remembered because symbol sets are opened while the dialog runs; the same map is made
    // current again before converting and after cleaning up.
    TKmd* map = CurrentKmd;
    const bool ok = ShowModal() == QDialog::Accepted;
    if (ok) {
        if (!NewSymbolSetKmd) {
            FormInternalErrorMessage(this, QStringLiteral("Command: Cannot load kmd file!"),
                                     QStringLiteral("\r\n") + SymbolSetFile);
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            SetCurrentKmd(map);
            SymbolSetConversion::TOptions options;
            options.Adjustments = Isom2000ToIsom2017AdjustmentsCb->isChecked();
            // A box that was checked for an earlier set may be disabled for this one, so its check
            // mark counts only while it is enabled.
            options.ScaleSymbols = ScaleSymbolsCb->isEnabled() && ScaleSymbolsCb->isChecked();
            options.Translation = LanguageCb->isEnabled() ? LanguageCb->currentData().toInt() : -1;
            SymbolSetConversion::Convert(*map, *NewSymbolSetKmd, SymbolList, options);
            QApplication::restoreOverrideCursor();
        }
    }
    // From here on the clean-up runs after OK and Cancel alike.
    SymbolChooserList.clear();
    SymbolChooserGrid->hide();
    FreeRows();
    // Comes before the refresh and the redraw, which follow with the user's map as the current
    // one.
    SetCurrentKmd(map);
    SymBox::RefreshSymbolBox();
    RedrawScreen();
    try {
        if (NewSymbolSetKmd)
            ReleaseMap(NewSymbolSetKmd);
        // Cleared after the release so that neither the destructor nor the next opening releases
        // the same set again.
        NewSymbolSetKmd = nullptr;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command.UnloadKmd"), QString::fromUtf8(e.what()));
    }
}

TSymbolSetConversionDlg& SymbolSetConversionDlg()
{
    // Created at the first call, once QApplication exists, and reused for later conversions.
    static TSymbolSetConversionDlg* dlg = new TSymbolSetConversionDlg;
    return *dlg;
}
