// SymbolSelectorDlg.cpp — the symbol selector dialog.
#include "symbols/ui/SymbolSelectorDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "forms/DpiSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolIcon.h"
#include "symbols/ui/SymbolSelectUi.h"

namespace {
// The mark of a chosen row (the system's money green).
const QColor Chosen(192, 220, 192);
}

// The dialog edits a copy of the caller's choice. Command parses the string into
// OldCheckedSymbolList, LoadDataFromParameterStrings builds one check box per line or area symbol
// and a matching NewCheckedSymbolList, and the clicks change only the new list. Icons and row
// colours are painted into Picture, which the label Image shows beneath the check boxes.
TSymbolSelectorDlg::TSymbolSelectorDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymbolSelectorDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolSetGb = new QGroupBox(QStringLiteral("Symbols"), this);
    auto* group = new QVBoxLayout(SymbolSetGb);
    ScrollBox1 = new QScrollArea(SymbolSetGb);
    Image = new QLabel;
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of Image, which was made without a parent. It doesn't resize
    // the label by itself, so the size set while loading fixes the scroll range.
    ScrollBox1->setWidget(Image);
    ScrollBox1->setMinimumSize(420, 300);
    group->addWidget(ScrollBox1, 1);
    SelectAllBtn = new QPushButton(QStringLiteral("Select &All"), SymbolSetGb);
    group->addWidget(SelectAllBtn, 0, Qt::AlignLeft);
    all->addWidget(SymbolSetGb, 1);
    QObject::connect(SelectAllBtn, &QPushButton::clicked, this, [this] { SelectAllBtnClick(); });
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("SymbolSelectorDlg.FormCreate"));
}

// The boxes are deleted while Image still exists, since Qt deletes the child widgets later, in the
// base destructor. A deleted box leaves its parent's child list, so it isn't deleted a second
// time.
TSymbolSelectorDlg::~TSymbolSelectorDlg()
{
    ReportInternalErrors("SymbolSelectorDlg.FormDestroy", [this] { ResetCheckBoxList(); });
}

void TSymbolSelectorDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1000;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Symbol);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TSymbolSelectorDlg::IsFunctionEnabled()
{
    return MapIsOpen && CurrentKmd && CurrentKmd->Symbols && !(CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting);
}

// RowTop depends on DpiAwareIconSize, so these values have to be set before rows are laid out.
void TSymbolSelectorDlg::SetPixelByDpi()
{
    DpiAwarePxLeftIcon = TDpiAware::GetScaledPixelsByMonitor(370, this);
    DpiAwareIconSize = TDpiAware::GetScaledPixelsByMonitor(22, this);
}

void TSymbolSelectorDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    SetPixelByDpi();
}

// The pixel sizes come first because loading places boxes, icons and picture by them.
void TSymbolSelectorDlg::FormShow()
{
    SetPixelByDpi();
    LoadDataFromParameterStrings();
    OkBtn->setFocus();
}

void TSymbolSelectorDlg::ResetCheckBoxList()
{
    try {
        while (!CheckBoxList.empty()) {
            delete CheckBoxList.back();
            CheckBoxList.pop_back();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolSelectorDlg.ResetCheckBoxList"), QString::fromUtf8(e.what()));
    }
}

// Rebuilds all rows from the current map. It reads CurrentKmd and Symbols without testing them;
// Command has checked both before it shows the form. Row k means the same symbol in rows,
// NewCheckedSymbolList and CheckBoxList, so the three must be filled together.
void TSymbolSelectorDlg::LoadDataFromParameterStrings()
{
    try {
        ScrollBox1->verticalScrollBar()->setValue(0);
        NewCheckedSymbolList.clear();
        ResetCheckBoxList();
        const TSymList& list = CurrentKmd->Symbols->SymList;
        std::vector<const TBaseSym*> rows;
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetSym(i)->Otp == stLineSym || list.GetSym(i)->Otp == stAreaSym)
                rows.push_back(list.GetSym(i));
        // At the unscaled sizes the width is 370 + 22 + 10 = 402. The height is the top of the row
        // after the last, so 10 rows give 23 * 10 + 5 = 235, and no rows still give a valid
        // picture 5 pixels high.
        const int width = DpiAwarePxLeftIcon + DpiAwareIconSize + 10;
        Picture = QImage(width, RowTop(int(rows.size())), QImage::Format_RGB32);
        Picture.fill(Qt::white);
        QPainter canvas(&Picture);
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        for (size_t k = 0; k < rows.size(); ++k) {
            const TBaseSym* sm = rows[k];
            const int top = RowTop(int(k));
            auto* box = new QCheckBox(Image);
            box->setObjectName(QStringLiteral("cb%1").arg(k));
            box->setFont(font);
            box->setGeometry(TDpiAware::GetScaledPixelsByMonitor(10, this), top,
                             TDpiAware::GetScaledPixelsByMonitor(350, this), TDpiAware::GetScaledPixelsByMonitor(20, this));
            box->setText(sm->GetNumberAndDescription() + QStringLiteral(" (") +
                         QString::number(ObjectIteration::GetNumOfObjectsWithSymbol(sm->SymNum)) + QLatin1Char(' ') + s_Objects +
                         QLatin1Char(')'));
            // The first entry of a number decides.
            bool checked = false;
            for (const TCheckedSymbols& c : OldCheckedSymbolList)
                if (c.SymbolNumber == sm->SymNum) {
                    checked = c.Checked;
                    break;
                }
            box->setChecked(checked);
            const int row = int(k);
            // The row number is captured by value, as the handler runs long after the loop. The
            // clicked signal comes from the user only; setChecked doesn't emit it.
            QObject::connect(box, &QCheckBox::clicked, this, [this, row] { CheckBoxClick(row); });
            NewCheckedSymbolList.push_back({sm->SymNum, checked, {0, 0, 0}});
            CheckBoxList.push_back(box);
            const QImage icon = SymbolIcon::IconToImage(sm->IconBits);
            // The icon goes in one pixel above the box's top, and the grey frame is drawn after it
            // so that the icon doesn't cover it.
            canvas.drawImage(QRect(DpiAwarePxLeftIcon, top - 1, DpiAwareIconSize, DpiAwareIconSize), icon);
            canvas.setPen(Qt::gray);
            canvas.drawRect(DpiAwarePxLeftIcon, top - 1, DpiAwareIconSize, DpiAwareIconSize);
        }
        // A QImage takes one active painter at a time, and UpdateSymbolList opens its own on
        // Picture.
        canvas.end();
        Image->resize(Picture.size());
        // Child widgets created under a parent that is already visible stay hidden until they are
        // shown explicitly.
        for (QCheckBox* box : CheckBoxList)
            box->show();
        UpdateSymbolList(-1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolSelectorDlg.LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
}

// Repaints from NewCheckedSymbolList, so callers must update that list first. An unchosen row is
// painted white, which also wipes the mark it had before.
void TSymbolSelectorDlg::UpdateSymbolList(int row)
{
    if (!IsFunctionEnabled())
        return;
    try {
        QPainter canvas(&Picture);
        for (size_t k = 0; k < NewCheckedSymbolList.size(); ++k) {
            if (row >= 0 && int(k) != row)
                continue;
            const QColor colour = NewCheckedSymbolList[k].Checked ? Chosen : QColor(Qt::white);
            const int top = RowTop(int(k));
            QPalette palette = CheckBoxList[k]->palette();
            palette.setColor(QPalette::Window, colour);
            // The palette's Window colour shows behind a check box only when it fills its own
            // background.
            CheckBoxList[k]->setAutoFillBackground(true);
            CheckBoxList[k]->setPalette(palette);
            // Marks the upper left half of the row. For row 0 at the unscaled sizes, top is 5 and
            // the corners are (0,3), (368,3) and (0,26), so the long side slants away before it
            // reaches the icon at 370.
            const QPolygon triangle({QPoint(0, top - 2), QPoint(DpiAwarePxLeftIcon - 2, top - 2),
                                     QPoint(0, top + DpiAwareIconSize - 1)});
            canvas.setPen(Qt::white);
            canvas.setBrush(colour);
            canvas.drawPolygon(triangle);
        }
        canvas.end();
        // The label holds a pixmap made from Picture, so painting into Picture shows only after a
        // new one is set.
        Image->setPixmap(QPixmap::fromImage(Picture));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolSelectorDlg.UpdateSymbolList"), QString::fromUtf8(e.what()));
    }
}

void TSymbolSelectorDlg::CheckBoxClick(int row)
{
    if (row < 0 || row >= int(NewCheckedSymbolList.size()))
        return;
    NewCheckedSymbolList[size_t(row)].Checked = CheckBoxList[size_t(row)]->isChecked();
    UpdateSymbolList(row);
}

// setChecked doesn't emit clicked, so CheckBoxClick won't run for these boxes. The list is
// therefore set here as well, and one repaint covers all rows.
void TSymbolSelectorDlg::SelectAllBtnClick()
{
    for (size_t k = 0; k < NewCheckedSymbolList.size(); ++k) {
        NewCheckedSymbolList[k].Checked = true;
        CheckBoxList[k]->setChecked(true);
    }
    UpdateSymbolList(-1);
}

bool TSymbolSelectorDlg::Command(QString& parString)
{
    if (!IsFunctionEnabled())
        return false;
    TSymbols& symbols = *CurrentKmd->Symbols;
    try {
        // Must come before ShowModal, because loading the rows looks up each symbol's old state in
        // this list.
        symbols.StringToCheckedSymbolList(parString, OldCheckedSymbolList);
        if (ShowModal() != QDialog::Accepted)
            return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolSelectorDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only after OK. The result comes from NewCheckedSymbolList, which holds just the line
    // and area symbols listed, so entries for other symbols in the old choice are not carried
    // over.
    try {
        SetFirstField(parString, QString());
        SetStrField(parString, QLatin1Char('s'), symbols.GetStringFromCheckedSymbolList(NewCheckedSymbolList));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolSelectorDlg.Command (A)"), QString::fromUtf8(e.what()));
        return false;
    }
}

TSymbolSelectorDlg& SymbolSelectorDlg()
{
    // One dialog, created at the first call and reused after that.
    static TSymbolSelectorDlg* dlg = new TSymbolSelectorDlg;
    return *dlg;
}
