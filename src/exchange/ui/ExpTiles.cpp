// ExpTiles.cpp — the tile-size dialog.
#include "exchange/ui/ExpTiles.h"

#include <exception>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "exchange/ExpTiles.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

namespace {

// An up-down beside its edit: the buttons step the edit's number.
QSpinBox* UpDown(QWidget* parent, QLineEdit* edit, const char* name) {
    auto* b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(ExpTiles::MinTileSize, ExpTiles::MaxTileSize);
    b->setFixedWidth(18);
    // The buttons never take the focus, so it stays in the edit while the user steps the number.
    b->setFocusPolicy(Qt::NoFocus);
    // Stepping writes the number into the edit only when the text differs, so a value that already
    // matches leaves the text and the cursor alone.
    QObject::connect(b, &QSpinBox::valueChanged, edit, [edit](int v) {
        if (edit->text() != QString::number(v))
            edit->setText(QString::number(v));
    });
    // textEdited fires on typing but not on setText, so the number written by the buttons does not
    // come back through here. Text that ReadTileSize refuses, such as a half-typed number, leaves
    // the buttons at their last value.
    QObject::connect(edit, &QLineEdit::textEdited, b, [b](const QString& text) {
        int32_t v = 0;
        if (ExpTiles::ReadTileSize(text, v)) {
            // Without the blocker setValue would emit valueChanged and rewrite the edit under the
            // user's cursor, for example turning a typed "0512" into "512".
            const QSignalBlocker blocker(b);
            b->setValue(v);
        }
    });
    return b;
}

}  // namespace

TExpTilesDlg::TExpTilesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExpTilesDlg"));
    SizeB = new QGroupBox(this);
    WidthL = new QLabel(SizeB);
    HeightL = new QLabel(SizeB);
    WidthE = new QLineEdit(SizeB);
    WidthE->setObjectName(QStringLiteral("WidthE"));
    HeightE = new QLineEdit(SizeB);
    HeightE->setObjectName(QStringLiteral("HeightE"));
    WidthB = UpDown(SizeB, WidthE, "WidthB");
    HeightB = UpDown(SizeB, HeightE, "HeightB");
    PixelsL = new QLabel(SizeB);
    Pixels1L = new QLabel(SizeB);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* grid = new QGridLayout(SizeB);
    grid->addWidget(WidthL, 0, 0);
    grid->addWidget(WidthE, 0, 1);
    grid->addWidget(WidthB, 0, 2);
    grid->addWidget(PixelsL, 0, 3);
    grid->addWidget(HeightL, 1, 0);
    grid->addWidget(HeightE, 1, 1);
    grid->addWidget(HeightB, 1, 2);
    grid->addWidget(Pixels1L, 1, 3);
    auto* all = new QVBoxLayout(this);
    all->addWidget(SizeB);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] {
        if (FormCloseQuery())
            done(Platform::IDOK);
    });
    // The handler has to be in place before FormCreate registers the loader that calls it.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TExpTilesDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TExpTilesDlg.FormCreate"));
}

void TExpTilesDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1149;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SetupTiles);
    SizeB->setTitle(s_TileSize);
    WidthL->setText(s_Width + QStringLiteral(":"));
    HeightL->setText(s_Height + QStringLiteral(":"));
    PixelsL->setText(s_Pixels);
    Pixels1L->setText(s_Pixels);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TExpTilesDlg::FormShow() {
    // 512 by 512 is shown when no document is open; otherwise TileSize gets both variables to fill
    // in.
    int32_t w = 512, h = 512;
    if (CurrentKmd)
        ExpTiles::TileSize(*CurrentKmd, w, h);
    WidthE->setText(QString::number(w));
    HeightE->setText(QString::number(h));
    WidthB->setValue(w);
    HeightB->setValue(h);
}

// Checks the width first and the height only if the width passes, so at most one edit is reported
// at a time.
bool TExpTilesDlg::FormCloseQuery() {
    // The cleaned text goes back into the edits, so "1'024" becomes "1024" for the checks below
    // and for Command, which reads the same edits after the dialog has closed.
    for (QLineEdit* e : {WidthE, HeightE})
        e->setText(e->text().remove(u'\''));
    return CheckIntEdit(WidthE, WidthL->text(), PixelsL->text(), ExpTiles::MinTileSize, ExpTiles::MaxTileSize,
                        false) &&
           CheckIntEdit(HeightE, HeightL->text(), Pixels1L->text(), ExpTiles::MinTileSize, ExpTiles::MaxTileSize,
                        false);
}

// Gives true only when the size was stored; no document, Cancel or an unreadable edit all give
// false and leave the document as it was.
bool TExpTilesDlg::Command() {
    if (!CurrentKmd)
        return false;
    TExpTilesDlg dialog;
    if (dialog.ShowModal() != Platform::IDOK)
        return false;
    int32_t w = 0, h = 0;
    // Both numbers are read before anything is stored, so a width is never saved without its
    // height.
    if (!ExpTiles::ReadTileSize(dialog.WidthE->text(), w) || !ExpTiles::ReadTileSize(dialog.HeightE->text(), h))
        return false;
    ExpTiles::SetTileSize(*CurrentKmd, w, h);
    return true;
}
