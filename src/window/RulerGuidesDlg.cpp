// RulerGuidesDlg.cpp — the ruler guides, their tool and their dialog.
#include "window/RulerGuidesDlg.h"

#include <cmath>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformDC.h"
#include "print/PrinterSys.h"
#include "window/Rulers.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Guides live in a map's view as field strings in map coordinates, 25600 units to the millimetre,
// and are edited here as millimetres from the ruler origin. Command copies the view's state into
// the dialog, fills the two lists and runs it; on acceptance the list texts are parsed back into
// guide strings and saved, so the lists are the working data. Load changes only the dialog's
// copies. The mouse tool drags an XOR line from button down to button up, then calls Command with
// the work mode still set, which selects the direction to prefill. A paint overlay draws the
// stored guides.
QString GuidesWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The XOR line of a guide across the whole image.
void GuideLine(Platform::TDeviceContext& dc, const QImage& image, bool horizontal, const QPoint& at) {
    // Only one coordinate of the point counts: y for a horizontal line, x for a vertical one.
    // Callers may pass anything for the other. The pen is whatever the caller left in the device
    // context.
    const QPoint line[2] = {horizontal ? QPoint(0, at.y()) : QPoint(at.x(), 0),
                            horizontal ? QPoint(image.width(), at.y()) : QPoint(at.x(), image.height())};
    dc.Polyline(line, 2);
}

QString Mm2(double mm) { return FloatToFixedStr(mm, 2); }

// Scans by row, so the result is in list order from top to bottom. The pointers still belong to
// the list and are valid only until their items are deleted.
std::vector<QListWidgetItem*> SelectedOf(QListWidget* list) {
    std::vector<QListWidgetItem*> items;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            items.push_back(list->item(i));
    return items;
}

}

// Height comes before Width in each entry. With print scale 10000 and map scale 5000 the factor is
// 2, so A4 portrait becomes 594 high and 420 wide.
std::vector<PaperSize> BuildPaperSizes(double printScale, double mapScale, const std::vector<TPaperFormat>& formats) {
    std::vector<PaperSize> sizes;
    // The test for a zero map scale also guards the division below. When the scales are equal the
    // enlarged entries are left out, since the factor would be 1.
    if (printScale != 0 && printScale != mapScale && mapScale != 0) {
        const double f = printScale / mapScale;
        const QString tail = QStringLiteral(" (") + s_PrintScale + QLatin1Char(')');
        sizes.push_back({QStringLiteral("A4 ") + s_Portrait + tail, 297 * f, 210 * f});
        sizes.push_back({QStringLiteral("A4 ") + s_Landscape + tail, 210 * f, 297 * f});
        sizes.push_back({QStringLiteral("A3 ") + s_Portrait + tail, 420 * f, 297 * f});
        sizes.push_back({QStringLiteral("A3 ") + s_Landscape + tail, 297 * f, 420 * f});
    }
    for (const TPaperFormat& p : formats)
        sizes.push_back({p.Name, p.Height, p.Width});
    return sizes;
}

// The mask clears the low eight bits, which rounds down to a multiple of 256, a hundredth of a
// millimetre: 300 becomes 256. Callers must therefore round to the nearest unit first, as Command
// does.
QString RulerGuideString(bool horizontal, int32_t c) {
    QString s;
    SetBoolField(s, QLatin1Char('h'), horizontal);
    SetIntField(s, QLatin1Char('c'), c & -256);
    return s;
}

// Each widget gets a parent at creation, so Qt deletes it with the dialog. The two radio buttons
// share one group box, which makes them exclude each other. Handlers are connected after the first
// values are set, so these do not run them.
TRulerGuidesDlg::TRulerGuidesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("RulerGuidesDlg"));
    NewRulerGuidesGb = new QGroupBox(this);
    HorizontalRulerGuideRb = new QRadioButton(NewRulerGuidesGb);
    VerticalRulerGuideRb = new QRadioButton(NewRulerGuidesGb);
    HorizontalRulerGuideRb->setChecked(true);
    NewRulerGuideYE = new QLineEdit(QStringLiteral("0.00"), NewRulerGuidesGb);
    NewRulerGuideXE = new QLineEdit(QStringLiteral("0.00"), NewRulerGuidesGb);
    NewRulerGuideYE->setAlignment(Qt::AlignRight);
    NewRulerGuideXE->setAlignment(Qt::AlignRight);
    NewRulerGuideYL = new QLabel(QStringLiteral("mm"), NewRulerGuidesGb);
    NewRulerGuideXL = new QLabel(QStringLiteral("mm"), NewRulerGuidesGb);
    AddNewRulerGuideBtn = new QPushButton(NewRulerGuidesGb);
    DefaultSizeL = new QGroupBox(this);
    DefaultSizeCb = new QComboBox(DefaultSizeL);
    AddDefaultSizeBtn = new QPushButton(DefaultSizeL);
    ExistingRulerGuidsGb = new QGroupBox(this);
    HorizontalRulerGuidesL = new QLabel(ExistingRulerGuidsGb);
    VerticalRulerGuidesL = new QLabel(ExistingRulerGuidsGb);
    HorizontalRulerGuidesLb = new QListWidget(ExistingRulerGuidsGb);
    VerticalRulerGuidesLb = new QListWidget(ExistingRulerGuidsGb);
    for (QListWidget* l : {HorizontalRulerGuidesLb, VerticalRulerGuidesLb}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(true);   // as text: 2.00 comes after 10.00
    }
    DeleteBtn = new QPushButton(ExistingRulerGuidsGb);
    LoadBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* fresh = new QGridLayout(NewRulerGuidesGb);
    fresh->addWidget(HorizontalRulerGuideRb, 0, 0);
    fresh->addWidget(NewRulerGuideYE, 0, 1);
    fresh->addWidget(NewRulerGuideYL, 0, 2);
    fresh->addWidget(VerticalRulerGuideRb, 1, 0);
    fresh->addWidget(NewRulerGuideXE, 1, 1);
    fresh->addWidget(NewRulerGuideXL, 1, 2);
    fresh->addWidget(AddNewRulerGuideBtn, 2, 1);
    auto* preset = new QHBoxLayout(DefaultSizeL);
    preset->addWidget(DefaultSizeCb, 1);
    preset->addWidget(AddDefaultSizeBtn);
    auto* existing = new QGridLayout(ExistingRulerGuidsGb);
    existing->addWidget(HorizontalRulerGuidesL, 0, 0);
    existing->addWidget(VerticalRulerGuidesL, 0, 1);
    existing->addWidget(HorizontalRulerGuidesLb, 1, 0);
    existing->addWidget(VerticalRulerGuidesLb, 1, 1);
    existing->addWidget(DeleteBtn, 2, 1);
    auto* buttons = FormButtons::Row(LoadBtn, {CloseBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(NewRulerGuidesGb);
    all->addWidget(DefaultSizeL);
    all->addWidget(ExistingRulerGuidsGb);
    all->addLayout(buttons);

    CloseBtn->setDefault(true);
    FormButtons::ConnectOkCancelResult(this, CloseBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    QObject::connect(AddNewRulerGuideBtn, &QPushButton::clicked, this, [this] { AddNewRulerGuideBtnClick(); });
    QObject::connect(AddDefaultSizeBtn, &QPushButton::clicked, this, [this] { AddDefaultSizeBtnClick(); });
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    QObject::connect(DefaultSizeCb, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    // The clicked signal comes from the user and not from setChecked. When Command chooses a
    // direction in code, the edits are enabled or disabled by the UpdateControls call in FormShow
    // instead.
    QObject::connect(HorizontalRulerGuideRb, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    QObject::connect(VerticalRulerGuideRb, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    // Typing a value makes Enter add it. The signal is sent only when the text differs, so Command
    // sets the default button itself for the case where it writes the value that was already
    // there.
    for (QLineEdit* e : {NewRulerGuideXE, NewRulerGuideYE})
        QObject::connect(e, &QLineEdit::textChanged, this, [this] { AddNewRulerGuideBtn->setDefault(true); });
    QObject::connect(HorizontalRulerGuidesLb, &QListWidget::itemClicked, this, [this] { HorizontalRulerGuidesLbClick(); });
    QObject::connect(VerticalRulerGuidesLb, &QListWidget::itemClicked, this, [this] { VerticalRulerGuidesLbClick(); });
    // The handler is put in before FormCreate registers the loader, so that the loader is never
    // registered without it.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TRulerGuidesDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TRulerGuidesDlg.FormCreate"));
}

// Sets only the font, the help context and texts that do not depend on the guides, so running it
// again leaves the lists and typed values alone.
void TRulerGuidesDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1029;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RulerGuides);
    NewRulerGuidesGb->setTitle(s_NewRulerGuide);
    HorizontalRulerGuideRb->setText(s_HorizontalRulerGuide + QLatin1Char(':'));
    VerticalRulerGuideRb->setText(s_VerticalRulerGuide + QLatin1Char(':'));
    AddNewRulerGuideBtn->setText(s_Add);
    DefaultSizeL->setTitle(s_DefaultSize);
    AddDefaultSizeBtn->setText(s_Add);
    ExistingRulerGuidsGb->setTitle(s_ExistingRulerGuides);
    HorizontalRulerGuidesL->setText(s_HorizontalRulerGuides + QLatin1Char(':'));
    VerticalRulerGuidesL->setText(s_VerticalRulerGuides + QLatin1Char(':'));
    DeleteBtn->setText(s_Delete);
    LoadBtn->setText(s_Load);
    CloseBtn->setText(s_Close);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Rebuilds the presets for the current map, since its scales may differ from those at the last
// showing. PaperSizes and the combo box are filled together in the same order, because
// AddDefaultSizeBtnClick uses the combo box row as an index into PaperSizes.
void TRulerGuidesDlg::FormShow() {
    ReportInternalErrors("TRulerGuidesDlg.FormShow", [this] {
        double mapScale = 0;
        double printScale = 0;
        if (CurrentKmd) {
            mapScale = CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->MapScale : 0;
            // Without a print scale field the map scale stands in, and BuildPaperSizes then adds
            // no enlarged entries. With no map open both scales are 0, with the same result.
            printScale = GetFloatField(CurrentKmd->PrintPar, QLatin1Char('a'), mapScale);
        }
        PaperSizes = BuildPaperSizes(printScale, mapScale, PrinterSys::PaperFormats);
        const int kept = DefaultSizeCb->currentIndex();
        // Signals are held back so that clearing and refilling does not run UpdateControls on a
        // half-filled box; it is called once at the end.
        DefaultSizeCb->blockSignals(true);
        DefaultSizeCb->clear();
        for (const PaperSize& p : PaperSizes)
            DefaultSizeCb->addItem(p.Name);
        // The choice is kept by row number. A row beyond the new end becomes -1, no choice, which
        // also disables the preset's Add button.
        DefaultSizeCb->setCurrentIndex(kept < DefaultSizeCb->count() ? kept : -1);
        DefaultSizeCb->blockSignals(false);
        AddNewRulerGuideBtn->setFocus();
        UpdateControls();
    });
}

// Rebuilds both lists from DlgGuides and DlgRulerOrigin, so guides added or deleted in the lists
// since the last fill are dropped. Two equal guides in DlgGuides give two rows, as AddUnique is
// not used here.
void TRulerGuidesDlg::FillGuideLists() {
    HorizontalRulerGuidesLb->clear();
    VerticalRulerGuidesLb->clear();
    for (int i = 0; i < DlgGuides.Count(); ++i) {
        const QString& s = DlgGuides.Strings(i);
        // Listed as it is drawn: a guide without h is vertical.
        const bool horizontal = GetBoolField(s, QLatin1Char('h'), false);
        // Held as a double so that the divisions below keep their fractions. With c = 315904 and
        // an origin of 0 the row reads 12.34; with an origin of 25600 it reads 11.34. Command
        // applies the reverse when storing.
        const double c = GetIntField(s, QLatin1Char('c'), 0);
        if (horizontal)
            HorizontalRulerGuidesLb->addItem(Mm2((c - DlgRulerOrigin.y) / 256 / 100));
        else
            VerticalRulerGuidesLb->addItem(Mm2((c - DlgRulerOrigin.x) / 256 / 100));
    }
}

// Derives the enabled states from the radio buttons, the combo box and the list selections, and
// keeps no state of its own. Code that changes one of these without a connected signal has to call
// it afterwards.
void TRulerGuidesDlg::UpdateControls() {
    const bool vertical = VerticalRulerGuideRb->isChecked(), horizontal = HorizontalRulerGuideRb->isChecked();
    NewRulerGuideXE->setEnabled(vertical);
    NewRulerGuideXL->setEnabled(vertical);
    NewRulerGuideYE->setEnabled(horizontal);
    NewRulerGuideYL->setEnabled(horizontal);
    AddDefaultSizeBtn->setEnabled(DefaultSizeCb->currentIndex() >= 0);
    DeleteBtn->setEnabled(!SelectedOf(HorizontalRulerGuidesLb).empty() || !SelectedOf(VerticalRulerGuidesLb).empty());
}

// Compares the formatted text, not the number, so values that agree to two decimals count as the
// same guide: 1.001 is not added beside 1.00.
void TRulerGuidesDlg::AddUnique(QListWidget* list, double mm) {
    const QString text = Mm2(mm);
    if (list->findItems(text, Qt::MatchExactly).isEmpty())
        list->addItem(text);
}

void TRulerGuidesDlg::AddNewRulerGuideBtnClick() {
    ReportInternalErrors("TRulerGuidesDlg.AddNewRulerGuideBtnClick()", [this] {
        if (VerticalRulerGuideRb->isChecked())
            AddUnique(VerticalRulerGuidesLb, TextToFloat(NewRulerGuideXE->text()));
        else if (HorizontalRulerGuideRb->isChecked())
            AddUnique(HorizontalRulerGuidesLb, TextToFloat(NewRulerGuideYE->text()));
        UpdateControls();
        // Once the guide is in the list, the keyboard focus goes to Close, ready to finish the
        // dialog.
        CloseBtn->setFocus();
    });
}

void TRulerGuidesDlg::AddDefaultSizeBtnClick() {
    ReportInternalErrors("TRulerGuidesDlg.AddDefaultSizeBtnClick()", [this] {
        const int i = DefaultSizeCb->currentIndex();
        if (i >= 0 && i < int(PaperSizes.size())) {
            // The four guides frame a sheet with one corner on the ruler origin, reaching towards
            // negative y and positive x. Unscaled A4 portrait gives horizontal guides at 0.00 and
            // -297.00 and vertical ones at 0.00 and 210.00. Guides already listed are not doubled,
            // so two presets share the zero lines.
            AddUnique(HorizontalRulerGuidesLb, 0);
            AddUnique(VerticalRulerGuidesLb, 0);
            AddUnique(HorizontalRulerGuidesLb, -PaperSizes[size_t(i)].Height);
            AddUnique(VerticalRulerGuidesLb, PaperSizes[size_t(i)].Width);
        }
        UpdateControls();
    });
}

// A click in one list clears the other, so that Delete acts on the list the user last clicked.
void TRulerGuidesDlg::HorizontalRulerGuidesLbClick() {
    VerticalRulerGuidesLb->clearSelection();
    // Clearing the selection leaves the current row in place, so it is dropped separately;
    // NoUpdate keeps this step from selecting anything.
    VerticalRulerGuidesLb->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    UpdateControls();
}

void TRulerGuidesDlg::VerticalRulerGuidesLbClick() {
    HorizontalRulerGuidesLb->clearSelection();
    HorizontalRulerGuidesLb->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    UpdateControls();
}

void TRulerGuidesDlg::DeleteBtnClick() {
    ReportInternalErrors("TRulerGuidesDlg.DeleteBtnClick()", [this] {
        // Both selections are gathered before anything is deleted. Deleting an item takes it out
        // of its list, but the other pointers stay good although the rows shift. After the loops
        // only empty() is asked of these vectors.
        const std::vector<QListWidgetItem*> h = SelectedOf(HorizontalRulerGuidesLb);
        const std::vector<QListWidgetItem*> v = SelectedOf(VerticalRulerGuidesLb);
        if (h.empty() && v.empty()) {
            InternalErrorMessage(QStringLiteral("TRulerGuidesDlg: No item selected!"));
            UpdateControls();
            return;
        }
        for (auto it = h.rbegin(); it != h.rend(); ++it)
            delete *it;
        // Selecting the first remaining row lets the user press Delete again at once.
        if (!h.empty() && HorizontalRulerGuidesLb->count() > 0)
            HorizontalRulerGuidesLb->item(0)->setSelected(true);
        for (auto it = v.rbegin(); it != v.rend(); ++it)
            delete *it;
        // The test on h keeps the selection to one list: if rows went from both, only the
        // horizontal list gets a new selection.
        if (!v.empty() && h.empty() && VerticalRulerGuidesLb->count() > 0)
            VerticalRulerGuidesLb->item(0)->setSelected(true);
        UpdateControls();
    });
}

// Replaces the listed guides, including ones added since the dialog opened, with those of the
// chosen file. The millimetres then shown are measured from that file's origin.
void TRulerGuidesDlg::LoadBtnClick() {
    ReportInternalErrors("TRulerGuidesDlg.LoadBtnClick()", [this] {
        if (!CurrentKmd)
            return;
        // The dialog is given the current map's folder with a trailing slash, and the same
        // variable then holds the file to read.
        QString name = QFileInfo(CurrentKmd->FileName).absolutePath() + QLatin1Char('/');
        if (!FileSysDlg().OpenKmdFileDialog(s_LoadRulerGuidesFrom, name, this))
            return;
        // Choosing the map that is already open changes nothing, so edits made in the lists
        // survive.
        if (CurrentKmd->IsSameFilename(name))
            return;
        // Only the dialog's copy takes the other file's guides; Close stores them.
        QString ps;
        // 1058 and 26 are the numbers under which Command saves the ruler settings and the guide
        // list. Both are read into locals first, so an exception while reading leaves the dialog's
        // copies as they were.
        Files::GetParStringFromFile(name, 1058, ps);
        TNumStringList guides;
        Files::GetParStringListFromFile(name, 26, guides);
        DlgRulersPs = ps;
        DlgRulerOrigin = {GetIntField(ps, QLatin1Char('x'), 0), GetIntField(ps, QLatin1Char('y'), 0)};
        DlgGuides = guides;
        // Tells Command to store the ruler settings and the origin as well. Without a load it
        // writes only the guide list.
        Loaded = true;
        FillGuideLists();
        UpdateControls();
    });
}

// Runs the dialog for the current map and saves on acceptance. Returns false without showing it
// when there is no map or view, and false after Cancel. IsFromMainMenu prefills zero instead of
// the cursor position.
bool TRulerGuidesDlg::Command(bool IsFromMainMenu) {
    bool stored = false;
    try {
        if (!CurrentKmd || !CurrentKmd->View)
            return false;
        TView& view = *CurrentKmd->View;
        // The dialog's fields are refreshed on each call, and Loaded is reset, so that nothing
        // taken by Load before an earlier Cancel is stored now.
        DlgRulerOrigin = view.RulerOrigin;
        DlgRulersPs = view.RulersPs;
        DlgGuides = view.RulerGuidesList;
        Loaded = false;
        const QString zero = Mm2(0);
        // Mode 42 prefills a horizontal guide and mode 43 a vertical one, from the cursor's
        // distance to the ruler origin: 315904 units are 1234 hundredths, shown as 12.34. In other
        // modes both edits get zero and the direction chosen earlier stays.
        if (WorkMode == 42) {
            NewRulerGuideXE->setText(zero);
            NewRulerGuideYE->setText(IsFromMainMenu ? zero
                                                    : Mm2(((CursorPosMap.y - view.RulerOrigin.y) / 256) / 100.0));
            HorizontalRulerGuideRb->setChecked(true);
        } else if (WorkMode == 43) {
            NewRulerGuideXE->setText(IsFromMainMenu ? zero
                                                    : Mm2(((CursorPosMap.x - view.RulerOrigin.x) / 256) / 100.0));
            NewRulerGuideYE->setText(zero);
            VerticalRulerGuideRb->setChecked(true);
        } else {
            NewRulerGuideXE->setText(zero);
            NewRulerGuideYE->setText(zero);
        }
        // Enter in a new guide's edit adds it: the value just put there is the
        // one the user came for, and Close as default would drop it.
        AddNewRulerGuideBtn->setDefault(true);
        FillGuideLists();
        if (ShowModal() == QDialog::Accepted) {
            // Every value is read before the guides change.
            TNumStringList fresh;
            auto take = [&](QListWidget* list, bool horizontal, int32_t origin) {
                for (int i = 0; i < list->count(); ++i) {
                    const double mm = TextToFloat(list->item(i)->text());
                    // The rounding must come before RulerGuideString masks the low bits. In
                    // floating point 0.29 * 25600 falls just below 7424; cut to 7423 it would be
                    // masked to 7168, which is 0.28 mm.
                    fresh.Add(RulerGuideString(horizontal, int32_t(std::nearbyint(mm * 25600 + origin))));
                }
            };
            // The origins used are the dialog's, which after Load are those of the other file. The
            // guides are stored anew in list order, all horizontal ones before the vertical ones.
            take(HorizontalRulerGuidesLb, true, DlgRulerOrigin.y);
            take(VerticalRulerGuidesLb, false, DlgRulerOrigin.x);
            stored = true;
            if (Loaded) {
                view.RulersPs = DlgRulersPs;
                view.RulerOrigin = DlgRulerOrigin;
                stored = CurrentKmd->SavePStringType(view.RulersPs, 1058);
            }
            view.RulerGuidesList = fresh;
            // The save stands before the && so that the guide list is written even when saving the
            // ruler settings returned false; the result is true only if both succeed.
            stored = CurrentKmd->SavePStringList(view.RulerGuidesList, 26) && stored;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRulerGuidesDlg.Command()"), GuidesWhat(e));
    }
    // Reached after Cancel and after a caught error too, so the screen is repainted in these cases
    // as well.
    UpdateControls();
    RedrawScreen();
    return stored;
}

// --- Drawing ---

void TRulerGuidesDlg::DrawBlueRulerGuides() {
    ReportInternalErrors("TRulerGuidesDlg.DrawBlueRulerGuides()", [] {
        // Takes the map from the active child window rather than CurrentKmd. A window of another
        // kind fails the cast, and nothing is drawn.
        TMdiChild* child = ::Act ? dynamic_cast<TMdiChild*>(::Act->Form) : nullptr;
        const TKmd* kmd = child ? child->MdiKmd : nullptr;
        if (!kmd || !kmd->View || !kmd->View->ShowRulerGuides)
            return;
        Platform::TDeviceContext* dc = Work::EditDC();
        TWorkWin* win = Work::EditDCWindow();
        if (!dc || !win)
            return;
        // Yellow under XOR shows blue on white paper.
        dc->SetPen(qRgb(255, 255, 0), 1, Platform::TPenShape::Round);
        const TNumStringList& guides = kmd->View->RulerGuidesList;
        for (int i = 0; i < guides.Count(); ++i) {
            const QString& s = guides.Strings(i);
            const bool horizontal = GetBoolField(s, QLatin1Char('h'), false);
            // A guide without c lies at map coordinate 0. The zero put in for the other coordinate
            // below has no effect, since GuideLine ignores it.
            const int32_t c = GetIntField(s, QLatin1Char('c'), 0);
            GuideLine(*dc, win->Image, horizontal, Zelk2ScreenPoint(horizontal ? TPoint{0, c} : TPoint{c, 0}));
        }
        // DrawGuide sets no pen of its own, so the pen is changed from the guides' yellow to white
        // before leaving.
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    });
}

// Draws the dragged line at the cursor. Under XOR a second call at the same point removes it, so
// the tool's calls must come in pairs with CursorPosMap unchanged within a pair.
void TRulerGuidesDlg::DrawGuide() {
    ReportInternalErrors("TRulerGuidesDlg.DrawGuide()", [] {
        const QPoint at = Zelk2ScreenPoint(CursorPosMap);
        // Nothing is drawn when the cursor is within the first 16 pixels from the left or top. The
        // test depends on the position alone, so the drawing and the removing call at one point
        // are both skipped or both made.
        if (at.x() <= 16 || at.y() <= 16)
            return;
        Platform::TDeviceContext* dc = Work::EditDC();
        TWorkWin* win = Work::EditDCWindow();
        if (dc && win)
            GuideLine(*dc, win->Image, ActTool == 28, at);
    });
}

// WorkMode must be set before this runs, as it decides between tool 28, horizontal, and tool 29,
// vertical. Clearing GuideDragging makes moves draw nothing until the button goes down.
void TRulerGuidesDlg::ShowGuideInit() {
    ReportInternalErrors("TRulerGuidesDlg.ShowGuideInit", [] {
        ActTool = WorkMode == 42 ? 28 : 29;
        GuideDragging = false;
        Work::WorkCursor(42);
    });
}

void TRulerGuidesDlg::ShowGuideClose() {
    ReportInternalErrors("TRulerGuidesDlg.ShowGuideClose()", [] {
        // Leaves ActTool and the cursor alone if another tool is already active.
        if (ActTool != 28 && ActTool != 29)
            return;
        ActTool = 0;
        Work::WorkCursor(0);
    });
}

void TRulerGuidesDlg::ShowGuideLeftDown() {
    ReportInternalErrors("TRulerGuidesDlg.ShowGuideLeftDown()", [] {
        // A second press during a drag would draw the line again and so remove it, which would put
        // the later pairs out of step.
        if (GuideDragging)
            return;
        ObjectIteration::DeselectAllObjects();
        GuideDragging = true;
        DrawGuide();
    });
}

// First half of a move: removes the line at the old position. This works only while CursorPosMap
// still holds the point of the last drawing.
void TRulerGuidesDlg::ShowGuideMove1() {
    ReportInternalErrors("TRulerGuidesDlg.ShowGuideMove1()", [] {
        if (GuideDragging)
            DrawGuide();
    });
}

// Second half of a move: draws the line at the new position, once CursorPosMap has changed. It is
// the line that the next Move1 or the button release removes.
void TRulerGuidesDlg::ShowGuideMove2() {
    ReportInternalErrors("TRulerGuidesDlg.ShowGuideMove2()", [] {
        if (GuideDragging)
            DrawGuide();
    });
}

void TRulerGuidesDlg::ShowGuideLeftUp() {
    ReportInternalErrors("TRulerGuidesDlg.ShowGuideLeftUp()", [] {
        if (GuideDragging) {
            // Removes the last dragged line. The flag is cleared and the device context released
            // before the modal dialog opens, so that mouse moves during it cannot draw.
            DrawGuide();
            GuideDragging = false;
            Work::ReleaseEditDC();
            RulerGuidesDlg().Command(false);
        }
        // The earlier mode comes back only after Command, which reads WorkMode to pick the edit to
        // prefill. This also happens when the button is released without a drag.
        WorkMode = Rulers::RulerSavedWorkMode;
        Work::CloseWorkMode();
    });
}

// Both tools share the same functions and differ only in the ActTool number that ShowGuideInit
// sets. Init's arguments are not used.
void TRulerGuidesDlg::Install() {
    for (size_t n : {size_t(28), size_t(29)}) {
        Work::TTool& t = Work::Tools()[n];
        t.Init = [](int32_t, bool) { ShowGuideInit(); };
        t.Close = ShowGuideClose;
        t.LDown = ShowGuideLeftDown;
        t.Move1 = ShowGuideMove1;
        t.Move2 = ShowGuideMove2;
        t.LUp = ShowGuideLeftUp;
        t.HasChar = false;
    }
    Work::PaintOverlays().RulerGuides = DrawBlueRulerGuides;
}

TRulerGuidesDlg& RulerGuidesDlg() { return MessageDialogs::Instance<TRulerGuidesDlg>(); }
