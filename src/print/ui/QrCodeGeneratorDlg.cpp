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
        const double f = double(std::min(width(), height())) / Matrix.Size;
        for (int i = 0; i < Matrix.Size; ++i)
            for (int j = 0; j < Matrix.Size; ++j)
                if (Matrix.At(i, j))
                    p.fillRect(QRectF(j * f, i * f, f, f), Colour);
    }
};

void QrDlgCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    QDialog dlg(ShellWindow());
    dlg.setObjectName(QStringLiteral("QrCodeGeneratorDlg"));
    dlg.setWindowTitle(s_GenerateQrCode);
    auto* grid = new QGridLayout(&dlg);
    auto* text = new QLineEdit(QStringLiteral("https://"));
    auto* quiet = new QLineEdit(QStringLiteral("4"));
    auto* encoding = new QComboBox;
    encoding->addItems({QStringLiteral("Auto"), QStringLiteral("Numeric"), QStringLiteral("Alphanumeric"),
                        QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8 without BOM"),
                        QStringLiteral("UTF-8 with BOM")});
    auto* size = new QLineEdit(QStringLiteral("25"));
    auto* colour = new QPushButton;
    colour->setToolTip(s_Change + QStringLiteral("..."));
    auto* preview = new TQrPreview;
    auto* add = new QPushButton(s_AddToMap);
    auto* close = new QPushButton(s_Close);
    auto* message = new QLabel;
    grid->addWidget(new QLabel(s_Text + QLatin1Char(':')), 0, 0);
    grid->addWidget(text, 0, 1, 1, 3);
    grid->addWidget(new QLabel(s_QuietZone + QLatin1Char(':')), 1, 0);
    grid->addWidget(quiet, 1, 1);
    grid->addWidget(new QLabel(s_Modules), 1, 2);
    grid->addWidget(encoding, 2, 1, 1, 2);
    grid->addWidget(new QLabel(s_Size + QLatin1Char(':')), 3, 0);
    grid->addWidget(size, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm")), 3, 2);
    grid->addWidget(new QLabel(s_Color + QLatin1Char(':')), 4, 0);
    grid->addWidget(colour, 4, 1);
    grid->addWidget(new QLabel(s_Preview + QLatin1Char(':')), 5, 0);
    grid->addWidget(preview, 5, 1, 1, 3);
    grid->addWidget(message, 6, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(close);
    grid->addLayout(buttons, 7, 0, 1, 4);

    auto quietZone = [quiet] {
        bool ok = false;
        const int q = quiet->text().trimmed().toInt(&ok);
        return ok && q >= 0 ? q : 4;
    };
    auto sizeMm = [size] {
        double v = 0;
        return TryTextToFloat(size->text().trimmed(), v) && v > 0 ? v : 25.0;
    };
    auto update = [&] {
        QString error;
        QrCode::Encode(text->text(), encoding->currentIndex(), quietZone(), preview->Matrix, error);
        preview->Colour = QColor::fromRgb(GraphSys::CmykToQRgb(QrDlgColour, false));
        colour->setStyleSheet(QStringLiteral("background-color: %1;").arg(preview->Colour.name()));
        const bool room = QrCode::ModuleSize(sizeMm(), preview->Matrix.Size, quietZone()) > 0;
        message->setText(error.isEmpty() && !room ? QStringLiteral("The quiet zone leaves no room for the code.") : error);
        add->setEnabled(preview->Matrix.Size > 0 && room);
        preview->update();
    };
    QObject::connect(text, &QLineEdit::textChanged, &dlg, update);
    QObject::connect(quiet, &QLineEdit::textChanged, &dlg, update);
    QObject::connect(size, &QLineEdit::textChanged, &dlg, update);
    QObject::connect(encoding, &QComboBox::currentIndexChanged, &dlg, update);
    QObject::connect(colour, &QPushButton::clicked, &dlg, [&] {
        TCmyk c = QrDlgColour;
        if (ColorPickerDlg().Command(c, false))
            QrDlgColour = c;
        update();
    });
    QObject::connect(add, &QPushButton::clicked, &dlg, [&] {
        if (preview->Matrix.Size == 0)
            return;
        QrCode::AddToMap(*kmd, text->text(), preview->Matrix, quietZone(), sizeMm(), QrDlgColour);
    });
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
    update();
    add->setFocus();
    Platform::RunModal(dlg);
    RedrawScreen();
}

}

void InstallQrCodeGeneratorDlg() {
    Commands::FeatureCommands()[QStringLiteral("GenerateQrCodeMenuItem")] = QrDlgCommand;
}
