// QrCodeGeneratorDlg.cpp — Layout > Generate QR Code: text, quiet zone,
// encoding, size and colour, a live preview, and Add to Map.
#include "print/ui/LayoutUi.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "print/QrCodeGenerator.h"
#include "render/GraphSys.h"
#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "symbols/ui/ColorPickerDlg.h"

namespace {

// Kept between openings.
TCmyk QrDlgColour{0, 0, 0, 255};

// Paints whatever UpdateQRCode last put into Matrix and Colour. It does not notice changes to
// them, so the owner must call update() afterwards. A Matrix of size 0 stands for no code and
// leaves the white background.
class TQrPreview : public QWidget {
public:
    QrCode::TMatrix Matrix;
    QColor Colour = Qt::black;
    QSize sizeHint() const override { return {180, 180}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (Matrix.Size == 0)
            return;
        // The shorter side is divided evenly, so the modules stay square and the code sits at the
        // top left. The size may be a fraction: 25 modules in 180 pixels give 7.2 each, and the
        // rectangles are placed in floating point so that no error adds up.
        const double f = double(std::min(width(), height())) / Matrix.Size;
        // The first index of At is the row and gives y, the second is the column and gives x.
        // Swapping them would mirror the code about its diagonal.
        for (int i = 0; i < Matrix.Size; ++i)
            for (int j = 0; j < Matrix.Size; ++j)
                if (Matrix.At(i, j))
                    p.fillRect(QRectF(j * f, i * f, f, f), Colour);
    }
};

// Made once and kept: the text, the quiet zone, the encoding and the size
// stay as they were left for the next opening.
class TQrCodeGeneratorDlg : public TOForm {
public:
    // The start values are set before the signals are connected, so nothing is encoded while the
    // widgets are still being made; the first encoding happens in FormShow. Captions are left to
    // FormShow as well.
    TQrCodeGeneratorDlg() : TOForm(nullptr) {
        setObjectName(QStringLiteral("QrCodeGeneratorDlg"));
        HelpContext = 1371;
        auto* grid = new QGridLayout(this);
        Text = new QLineEdit(QStringLiteral("https://"));
        Quiet = new QLineEdit(QStringLiteral("4"));
        Encoding = new QComboBox;
        // The position in this list is what UpdateQRCode passes to Encode as the encoding, so
        // entries must not be reordered or inserted without changing Encode too.
        Encoding->addItems({QStringLiteral("Auto"), QStringLiteral("Numeric"), QStringLiteral("Alphanumeric"),
                            QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8 without BOM"),
                            QStringLiteral("UTF-8 with BOM")});
        Size = new QLineEdit(QStringLiteral("25"));
        Colour = new QPushButton;
        Preview = new TQrPreview;
        AddToMapBtn = new QPushButton;
        CloseBtn = new QPushButton;
        HelpBtn = new QPushButton;
        HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
        Message = new QLabel;
        TextL = new QLabel;
        QuietZoneL = new QLabel;
        ModulesL = new QLabel;
        SizeL = new QLabel;
        ColorL = new QLabel;
        PreviewL = new QLabel;
        grid->addWidget(TextL, 0, 0);
        grid->addWidget(Text, 0, 1, 1, 3);
        grid->addWidget(QuietZoneL, 1, 0);
        grid->addWidget(Quiet, 1, 1);
        grid->addWidget(ModulesL, 1, 2);
        grid->addWidget(Encoding, 2, 1, 1, 2);
        grid->addWidget(SizeL, 3, 0);
        grid->addWidget(Size, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm")), 3, 2);
        grid->addWidget(ColorL, 4, 0);
        grid->addWidget(Colour, 4, 1);
        grid->addWidget(PreviewL, 5, 0);
        grid->addWidget(Preview, 5, 1, 1, 3);
        grid->addWidget(Message, 6, 0, 1, 4);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(AddToMapBtn);
        buttons->addWidget(CloseBtn);
        buttons->addWidget(HelpBtn);
        grid->addLayout(buttons, 7, 0, 1, 4);

        // Each keystroke encodes again, so half-typed numbers are normal here; QuietZone and
        // SizeMm replace them with defaults.
        for (QLineEdit* e : {Text, Quiet, Size})
            QObject::connect(e, &QLineEdit::textChanged, this, [this] { UpdateQRCode(); });
        QObject::connect(Encoding, &QComboBox::currentIndexChanged, this, [this] { UpdateQRCode(); });
        QObject::connect(Colour, &QPushButton::clicked, this, [this] {
            // The picker works on a copy, and the kept colour changes only when it is confirmed.
            TCmyk c = QrDlgColour;
            if (ColorPickerDlg().Command(c, false))
                QrDlgColour = c;
            UpdateQRCode();
        });
        QObject::connect(AddToMapBtn, &QPushButton::clicked, this, [this] {
            // Kmd is set only while QrDlgCommand is showing the dialog. Adding does not close it,
            // so several codes can be placed in one opening.
            if (Preview->Matrix.Size == 0 || !Kmd)
                return;
            QrCode::AddToMap(*Kmd, Text->text(), Preview->Matrix, QuietZone(), SizeMm(), QrDlgColour);
        });
        QObject::connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
        QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    }

    // The document the codes are added to, not owned. QrDlgCommand sets it before showing and
    // clears it afterwards, so the kept dialog does not hold on to a document that may be closed
    // in between.
    TKmd* Kmd = nullptr;

protected:
    // The captions are set at each opening, while the entries are left alone. The code is then
    // encoded afresh from what the fields hold.
    void FormShow() override {
        setWindowTitle(s_GenerateQrCode);
        TextL->setText(s_Text + QLatin1Char(':'));
        QuietZoneL->setText(s_QuietZone + QLatin1Char(':'));
        ModulesL->setText(s_Modules);
        SizeL->setText(s_Size + QLatin1Char(':'));
        ColorL->setText(s_Color + QLatin1Char(':'));
        PreviewL->setText(s_Preview + QLatin1Char(':'));
        Colour->setToolTip(s_Change + QStringLiteral("..."));
        AddToMapBtn->setText(s_AddToMap);
        CloseBtn->setText(s_Close);
        HelpBtn->setText(s_Help);
        UpdateQRCode();
        AddToMapBtn->setFocus();
    }

private:
    // Empty text, letters or a negative number give 4, but 0 is accepted as a real choice: "-1"
    // becomes 4 and "0" stays 0.
    int QuietZone() const {
        bool ok = false;
        const int q = Quiet->text().trimmed().toInt(&ok);
        return ok && q >= 0 ? q : 4;
    }
    // Here zero is refused along with text that does not parse, since a code needs some extent:
    // "0" gives 25 mm.
    double SizeMm() const {
        double v = 0;
        return TryTextToFloat(Size->text().trimmed(), v) && v > 0 ? v : 25.0;
    }
    // The single place where fields turn into preview, message and button state, so each change of
    // an input must end here. The matrix it leaves in Preview is the very one AddToMapBtn places.
    void UpdateQRCode() {
        QString error;
        QrCode::Encode(Text->text(), Encoding->currentIndex(), QuietZone(), Preview->Matrix, error);
        Preview->Colour = QColor::fromRgb(GraphSys::CmykToQRgb(QrDlgColour, false));
        Colour->setStyleSheet(QStringLiteral("background-color: %1;").arg(Preview->Colour.name()));
        // A code can encode well and still not fit: when the quiet zone uses up the whole size, no
        // positive module size is left. An encoding error takes precedence over this message, and
        // either case disables adding.
        const bool room = QrCode::ModuleSize(SizeMm(), Preview->Matrix.Size, QuietZone()) > 0;
        Message->setText(error.isEmpty() && !room ? QStringLiteral("The quiet zone leaves no room for the code.") : error);
        AddToMapBtn->setEnabled(Preview->Matrix.Size > 0 && room);
        Preview->update();
    }

    QLineEdit *Text, *Quiet, *Size;
    QComboBox* Encoding;
    QPushButton *Colour, *AddToMapBtn, *CloseBtn, *HelpBtn;
    TQrPreview* Preview;
    QLabel *Message, *TextL, *QuietZoneL, *ModulesL, *SizeL, *ColorL, *PreviewL;
};

// Needs an open map. The redraw comes after the dialog closes, however it was closed, so that
// added codes appear.
void QrDlgCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    TQrCodeGeneratorDlg& dlg = MessageDialogs::Instance<TQrCodeGeneratorDlg>();
    dlg.Kmd = kmd;
    dlg.ShowModal();
    dlg.Kmd = nullptr;
    RedrawScreen();
}

}

// The command is found by its name in the feature table; an entry already there under this name
// would be replaced.
void InstallQrCodeGeneratorDlg() {
    Commands::FeatureCommands()[QStringLiteral("GenerateQrCodeMenuItem")] = QrDlgCommand;
}
