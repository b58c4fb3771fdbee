// BackgroundMapInfoDlg.cpp — information on one background map.
#include "background/ui/BackgroundMapInfoDlg.h"

#include <exception>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/DpiSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Language.h"
#include "languages/Strings.h"

// Shows information on a background map as two text columns, captions on the left and values on
// the right, in a dialog with a single OK button. The derived classes obtain the text from
// BackgroundMapInfo and pass it to ShowText, which fills the labels and runs the form. They differ
// in their source and in the position of the right column, given to the base constructor for 96
// dpi. The columns are placed by hand when the form is shown and again when its screen changes.
TBackgroundMapInfoBaseDlg::TBackgroundMapInfoBaseDlg(QWidget* parent, const char* name, int rightColumn,
                                                     int rightColumnFrench)
    : TOForm(parent), FormLoader1(this), RightColumn(rightColumn), RightColumnFrench(rightColumnFrench) {
    setObjectName(QString::fromLatin1(name));
    InfoGb = new QGroupBox(this);
    LeftL = new QLabel(InfoGb);
    RightL = new QLabel(InfoGb);
    for (QLabel* l : {LeftL, RightL}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Lets the user select and copy paths or numbers from the text.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    OkBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(InfoGb, 1);
    all->addLayout(buttons);
    FormLoader1.OnLoadStrings = [this](TFormLoader*) {
        // The caption the command gives replaces the loader's own.
        setWindowTitle(Caption.isEmpty() ? s_BackgroundMapInfoCaption : Caption);
        InfoGb->setTitle(s_BackgroundMapInfo);
        OkBtn->setText(s_Ok);
    };
    UpdateStartupProgress();
    SetFormLoader(&FormLoader1);
}

// The two columns stand where the left one begins and the right one starts, at 96 dpi.
void TBackgroundMapInfoBaseDlg::SetPixelByDpi() {
    const int left = TDpiAware::GetScaledPixelsByMonitor(16, this);
    // French has its own column position because the captions share one label and must end before
    // the values begin: the raster form uses 300 instead of 250, while the map-file form uses 172
    // for both.
    const int right = TDpiAware::GetScaledPixelsByMonitor(IsLanguageFrench() ? RightColumnFrench : RightColumn, this);
    const int top = TDpiAware::GetScaledPixelsByMonitor(24, this);
    // The labels are in no layout, so they must take the size of their new text before their
    // widths and heights are used below.
    LeftL->adjustSize();
    RightL->adjustSize();
    LeftL->move(left, top);
    RightL->move(right, top);
    // The left margin also serves as the bottom and right margin. At 96 dpi, labels 100 and 120
    // pixels high give 120 + 24 + 16 = 160; a right label 200 wide at column 172 gives a width of
    // 388.
    const int height = std::max(LeftL->height(), RightL->height()) + top + left;
    InfoGb->setMinimumSize(right + RightL->width() + left, height);
}

void TBackgroundMapInfoBaseDlg::FormShow() {
    try {
        SetPixelByDpi();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), ExceptionText(e));
    }
}

bool TBackgroundMapInfoBaseDlg::event(QEvent* e) {
    // Another screen may have another scale, so a visible form is laid out again. A hidden one can
    // wait, as FormShow does it at the next showing.
    if (e->type() == QEvent::ScreenChangeInternal && isVisible()) {
        try {
            SetPixelByDpi();
        } catch (const std::exception& ex) {
            FormInternalErrorMessage(this, QStringLiteral("SetPixelByDpi"), ExceptionText(ex));
        }
    }
    // The base class still receives the event, even after a layout error has been reported.
    return TOForm::event(e);
}

void TBackgroundMapInfoBaseDlg::ShowText(const BackgroundMapInfo::TInfoText& text) {
    LeftL->setText(text.Left.join(QLatin1Char('\n')));
    RightL->setText(text.Right.join(QLatin1Char('\n')));
    // Set before ShowModal so that the title can be taken from it; an empty caption selects the
    // general title. The dialog's result is ignored, since it only informs.
    Caption = text.Caption;
    ShowModal();
}

TBackgroundMapInfoDlg::TBackgroundMapInfoDlg(QWidget* parent)
    : TBackgroundMapInfoBaseDlg(parent, "BackgroundMapInfoDlg", 172, 172) {}

void TBackgroundMapInfoDlg::Command(TKmd* background) {
    // Without a background map there is nothing to describe, so no dialog appears.
    if (!background)
        return;
    ShowText(BackgroundMapInfo::MapFileInfo(*background));
}

TRasterBackgroundMapInfoDlg::TRasterBackgroundMapInfoDlg(QWidget* parent)
    : TBackgroundMapInfoBaseDlg(parent, "RasterBackgroundMapInfoDlg", 250, 300) {}

// The raster is described from its record text and the map scale, so no opened map is needed,
// unlike in the map-file form.
void TRasterBackgroundMapInfoDlg::Command(const QString& record, double mapScale) {
    ShowText(BackgroundMapInfo::RasterInfo(record, mapScale));
}

TBackgroundMapInfoDlg& BackgroundMapInfoDlg() { return MessageDialogs::Instance<TBackgroundMapInfoDlg>(); }
TRasterBackgroundMapInfoDlg& RasterBackgroundMapInfoDlg() {
    return MessageDialogs::Instance<TRasterBackgroundMapInfoDlg>();
}
