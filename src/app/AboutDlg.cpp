/*
 * Builds and runs the modal About box. The constructor creates the widgets and renders the product
 * picture once into an image collection, from which a virtual list supplies it at display size.
 * The texts come later, through the form loader's callback, and the picture is sized whenever the
 * dialog is shown or resized. Install ties the dialog to the HelpAbout command, which calls
 * Command and so ShowModal.
 */
#include "app/AboutDlg.h"

#include <exception>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Language.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "online/Homepage.h"

namespace {

// The product picture takes clicks.
class TClickImage : public QLabel {
public:
    // The callback is moved into the label, which keeps it for as long as it lives, so whatever
    // the callback captures must live at least as long.
    TClickImage(QWidget* parent, std::function<void()> clicked) : QLabel(parent), Clicked(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // A click counts on release, and only if the pointer is still inside the label, so
        // pressing and then dragging off cancels it. The last test is needed because calling an
        // empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && Clicked)
            Clicked();
    }

private:
    std::function<void()> Clicked;
};

// Edge of the square picture before scaling. The collection holds it at four times this, 512
// pixels, and SetPixelByDpi turns it into the edge for the current monitor.
constexpr int PictureSize96 = 128;

}  // namespace

QImage TAboutDlg::ProductPicture(int size) {
    // A map sheet with contour lines and a course: start triangle, control
    // circle and the leg between them.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Without this fill the area outside the rounded sheet
    // would show whatever was in memory.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn in a 128 by 128 unit square, pen widths included. With size 512
    // the factor is 4, so the 116 unit sheet becomes 464 pixels wide. The divisor is a double, as
    // an integer division would give 0 for sizes under 128.
    p.scale(size / 128.0, size / 128.0);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(255, 250, 235));
    p.drawRoundedRect(QRectF(6, 6, 116, 116), 10, 10);
    // The sheet's fill must be switched off here, or each larger ellipse would cover the smaller
    // ones drawn before it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(186, 110, 40), 2.5));
    // The radii grow from 12 by 8 to 42 by 32, so the outermost contour spans 32 to 116 across and
    // 20 to 84 down and stays on the sheet.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(74, 52), 12.0 + 10 * i, 8.0 + 8 * i);
    p.setPen(QPen(QColor(0, 120, 200), 3));
    QPainterPath stream;
    stream.moveTo(10, 110);
    stream.cubicTo(40, 96, 52, 118, 118, 92);
    p.drawPath(stream);
    const QPen course(QColor(190, 30, 150), 3.5);
    p.setPen(course);
    QPolygonF start;
    start << QPointF(30, 86) << QPointF(42, 66) << QPointF(18, 66);
    p.drawPolygon(start);
    p.drawEllipse(QPointF(88, 40), 11, 11);
    // The leg ends about 10.8 units from the circle's centre at (88, 40). With a radius of 11 it
    // therefore meets the ring and leaves the inside free. Moving the circle means moving this end
    // too.
    p.drawLine(QPointF(38, 70), QPointF(79, 46));
    return image;
}

TAboutDlg::TAboutDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("AboutDlg"));
    ProductImage = new TClickImage(this, [this] { ProductImageClick(); });
    ProductImage->setObjectName(QStringLiteral("ProductImage"));
    ProductImage->setProperty("Tag", 0);
    ProductImage->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    CopyrightL = new QLabel(this);
    CopyrightL->setObjectName(QStringLiteral("CopyrightL"));
    InfoMemo = new QTextEdit(this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setReadOnly(true);
    OkBtn = new QPushButton(this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    auto* text = new QVBoxLayout;
    text->addWidget(InfoMemo);
    text->addWidget(CopyrightL);
    auto* top = new QHBoxLayout;
    top->addWidget(ProductImage);
    // The stretch factor of 1 hands spare width to the text column and not to the picture.
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    resize(560, 260);
    EditionImageCollection.Add(ProductPicture(4 * PictureSize96));
    // The list refers to the collection by address. Both are members of the dialog, so the address
    // holds for the dialog's whole life.
    VirtualEditionImageList.Collection = &EditionImageCollection;
    VirtualEditionImageList.Add(0);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    // The handler is attached before FormCreate passes the loader to SetFormLoader, so a string
    // load from then on finds it in place.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// Exceptions are reported here and go no further, so a failure in this step does not abort the
// constructor that calls it.
void TAboutDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        ProductImage->show();
        CopyrightL->setText(GetExeVersionInfo(1));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TAboutDlg::FormLoader1LoadStrings(TFormLoader*) {
    try {
        SetFormFontByLanguage(this);
        setWindowTitle(s_AboutZelk);
        // The text is rebuilt from nothing on each call. Without the clear, loading strings again
        // would append a second copy.
        InfoMemo->clear();
        // A cursor on the document can insert text although the memo is read-only for the user.
        QTextCursor cursor(InfoMemo->document());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat normal;
        normal.setFontWeight(QFont::Normal);
        cursor.insertText(s_Software, bold);
        const QString indent(8, QLatin1Char(' '));
        cursor.insertBlock();
        cursor.insertText(indent + GetProgramTitleAndBuildDate(false) + QStringLiteral("  -  ") +
                              QStringLiteral("64-bit"),
                          normal);
        // English and German need no credit for a translation.
        const uint8_t language = GetLanguageIndex();
        if (language != 0 && language != 1 && language != 5) {
            cursor.insertBlock();
            cursor.insertText(indent + s_Translation, normal);
        }
        OkBtn->setText(s_Ok);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormLoader1LoadStrings"), QString::fromUtf8(e.what()));
    }
}

void TAboutDlg::SetPixelByDpi() {
    try {
        const int size = TDpiAware::GetScaledPixelsByMonitor(PictureSize96, this);
        // The size has to be set before the pictures are loaded in the next step, which takes this
        // list as its source.
        VirtualEditionImageList.Width = VirtualEditionImageList.Height = size;
        TDpiAware::LoadResizedPictureToAllImages(this, VirtualEditionImageList);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".SetPixelByDpi"), QString::fromUtf8(e.what()));
    }
}

// Sizing is repeated at each show, since the dialog may by then be on another monitor than when it
// was built.
void TAboutDlg::FormShow() {
    SetPixelByDpi();
    OkBtn->setFocus();
}

void TAboutDlg::resizeEvent(QResizeEvent* event) {
    TOForm::resizeEvent(event);
    SetPixelByDpi();
}

void TAboutDlg::ProductImageClick() { OpenZelkHomepage(); }

void TAboutDlg::Command() { ShowModal(); }

void TAboutDlg::Install() {
    // The lambda asks for the dialog only when the command runs, so registering it does not
    // construct the window.
    Commands::FeatureCommands()[QStringLiteral("HelpAbout")] = [] { AboutDlg().Command(); };
}

void TAboutDlg::Uninstall() { Commands::FeatureCommands().erase(QStringLiteral("HelpAbout")); }

TAboutDlg& AboutDlg() { return MessageDialogs::Instance<TAboutDlg>(); }
