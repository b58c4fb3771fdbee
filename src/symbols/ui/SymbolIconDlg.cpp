// SymbolIconDlg.cpp — the icon editor.
#include "symbols/ui/SymbolIconDlg.h"

#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "shell/Cursors.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"

using namespace SymbolIcon;

namespace {

// Edits a symbol's 22 × 22 icon in a modal dialog. Command turns the icon bits into two images:
// Surface, which the tools change, and actIconBmp, the copy that the widgets paint and that is
// written back on OK. Mouse positions become cells through a division by iScale. Each change goes
// to Surface and then through UpdateIcon, without which it would not be seen. Selecting, pasting
// and moving share SelRect, SelBmp and AllIcon, and FormShow resets this state at each opening.
// The palette pictures are drawn by code in black on white and coloured when they are shown.
constexpr int HelpSymbolIcon = 1073;

QString IconReason(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool InsideCells(QPoint c) { return c.x() >= 0 && c.x() < IconSize && c.y() >= 0 && c.y() < IconSize; }

// The tool of each radio button of the toolbar, in its order.
const SymbolIcon::TDrawingTool ButtonTools[9] = {dtPen,        dtLine, dtRect,      dtFullRect, dtCircle,
                                                 dtFullCircle, dtFill, dtPickColor, dtSelect};

// Used when the mouse is released outside the picture: the shape then ends at the nearest border
// cell instead of being lost. The limit 21 is IconSize - 1.
QPoint Clamp(QPoint c) { return QPoint(std::clamp(c.x(), 0, 21), std::clamp(c.y(), 0, 21)); }

// A widget that paints and takes the mouse through its owner.
class TIconPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    // Each handler may stay empty, and its event is then ignored. This lets one class serve the
    // drawing area, the preview and the colour swatch.
    std::function<void(QPainter&)> OnPaint;
    std::function<void(QMouseEvent*)> OnDown, OnMove, OnUp, OnDouble;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (OnPaint)
            OnPaint(p);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (OnDown)
            OnDown(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (OnMove)
            OnMove(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (OnUp)
            OnUp(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (OnDouble)
            OnDouble(e);
    }
};

QImage WhitePicture()
{
    // RGB32 is the format that the pixel writes in this dialog count on: 0xFF in the top byte,
    // then red, green and blue.
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    return image;
}

// The point size pictures: a letter with its size written small beside it.
QImage LetterWithSize(const QString& letter, bool italic, int size)
{
    QImage image = WhitePicture();
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPixelSize(15);
    big.setItalic(italic);
    p.setFont(big);
    p.drawText(QRect(0, 2, 12, 18), Qt::AlignCenter, letter);
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(7);
    p.setFont(small);
    p.drawText(QRect(10, 10, 12, 10), Qt::AlignCenter, QString::number(size));
    return image;
}

}  // namespace

QImage SymbolIconPalettePicture(int n)
{
    // The number runs row by row through a grid of 12 rows and 7 columns, so 83 is the last one.
    // Any other number, such as the -1 of "nothing chosen", gives a null image that callers test
    // for.
    if (n < 0 || n > 83)
        return QImage();
    QImage image = WhitePicture();
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int row = n / 7, col = n % 7;
    // Draws a horizontal bar across the whole width. With a dash above 0, strokes and gaps have
    // that same length: 4 gives strokes at x = 0, 8 and 16.
    auto bar = [&](int y, int h, int dash) {
        if (dash <= 0) {
            p.fillRect(0, y, 22, h, Qt::black);
            return;
        }
        for (int x = 0; x < 22; x += 2 * dash)
            p.fillRect(x, y, dash, h, Qt::black);
    };
    switch (row) {
    case 0:
        // Solid bars 1 to 5 pixels high, kept around the middle: column 4 starts at y = 9 and is 5
        // high. The last two columns are dashed bars, 2 and 4 high.
        if (col < 5)
            bar(11 - (col + 1) / 2, col + 1, 0);
        else
            bar(col == 5 ? 10 : 9, col == 5 ? 2 : 4, 4);
        break;
    case 1: {
        // The dash length of each line, where 0 means solid. A -1 in the third place means that
        // there are only two lines: {0, 4, -1} is a solid line above a dashed one.
        static const int patterns[7][3] = {{0, 0, -1}, {0, 4, -1}, {4, 4, -1}, {0, 0, 0}, {0, 3, 0}, {3, 0, 3}, {3, 3, 3}};
        const int lines = patterns[col][2] < 0 ? 2 : 3;
        // Two lines lie at y = 7 and 14, three at y = 5, 11 and 17.
        for (int l = 0; l < lines; ++l)
            bar(lines == 2 ? 7 + 7 * l : 5 + 6 * l, 2, patterns[col][l]);
        break;
    }
    case 2:
        p.setRenderHint(QPainter::Antialiasing, false);
        switch (col) {
        case 0: p.drawEllipse(QPoint(11, 11), 2, 2); break;
        case 1: p.drawEllipse(QPoint(11, 11), 5, 5); break;
        case 2: p.drawEllipse(QPoint(11, 11), 9, 9); break;
        case 3:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPoint(11, 11), 8, 8);
            break;
        case 4: p.drawPolygon(QPolygon({QPoint(11, 2), QPoint(20, 19), QPoint(2, 19)})); break;
        case 5:
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(3, 3, 18, 18);
            p.drawLine(3, 18, 18, 3);
            break;
        default:
            p.fillRect(10, 2, 2, 18, Qt::black);
            p.fillRect(2, 10, 18, 2, Qt::black);
            break;
        }
        break;
    case 3:
        if (col < 5) {
            // Filled squares with sides of 4, 7, 10, 13 and 16 pixels, placed around (11, 11).
            const int s = 4 + 3 * col;
            p.fillRect(11 - s / 2, 11 - s / 2, s, s, Qt::black);
        } else {
            // The frame is a black square with a smaller white one on it, which leaves a border of
            // t pixels, 1 or 3.
            const int t = col == 5 ? 1 : 3;
            p.fillRect(3, 3, 16, 16, Qt::black);
            p.fillRect(3 + t, 3 + t, 16 - 2 * t, 16 - 2 * t, Qt::white);
        }
        break;
    case 4:
        switch (col) {
        case 0:
            p.fillRect(4, 4, 6, 14, Qt::black);
            p.fillRect(4, 12, 14, 6, Qt::black);
            break;
        case 1: p.fillRect(2, 8, 18, 6, Qt::black); break;
        case 2:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(QPolygon({QPoint(11, 2), QPoint(20, 11), QPoint(11, 20), QPoint(2, 11)}));
            break;
        case 3: p.drawPolygon(QPolygon({QPoint(11, 2), QPoint(20, 11), QPoint(11, 20), QPoint(2, 11)})); break;
        case 4:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
            // This arc runs from 90 over 180 degrees, the left half; the next one starts at -90
            // and gives the right half.
            p.drawArc(QRect(1, 3, 10, 16), 90 * 16, 180 * 16);
            p.drawArc(QRect(11, 3, 10, 16), -90 * 16, 180 * 16);
            break;
        case 5:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRect(3, 5, 16, 16), 0, 180 * 16);
            break;
        default:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPoint(11, 11), 8, 8);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QPoint(11, 11), 2, 2);
            break;
        }
        break;
    case 5: {
        static const char* letters = "LLSSTTT";
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(19);
        // The letter string and these conditions go together by column: the second letter of each
        // pair is italic, and the last column is a bold T.
        f.setItalic(col == 1 || col == 3 || col == 5);
        f.setBold(col == 6);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, QString(QLatin1Char(letters[col])));
        break;
    }
    default: {
        static const int sizes[14] = {8, 9, 10, 12, 14, 16, 18, 20, 24, 27, 36, 48, 60, 72};
        // Rows 6 to 11 form three blocks of two rows: L, T and italic T, each with the 14 sizes.
        // Number 60 is row 8, column 4, so block 1 and k = 4: a T with size 14.
        const int block = (row - 6) / 2, k = (row - 6) % 2 * 7 + col;
        p.end();
        // Returned from here, so these pictures do not go through the black and white pass below.
        return LetterWithSize(block == 0 ? QStringLiteral("L") : QStringLiteral("T"), block == 2, sizes[k]);
    }
    }
    // The painter has to end before the pixels are read and written directly.
    p.end();
    // Anti-aliased text and shapes leave grey: only pure black takes the colour.
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x)
            image.setPixel(x, y, qGray(image.pixel(x, y)) < 128 ? 0xFF000000u : 0xFFFFFFFFu);
    return image;
}

TSymbolIconDlg::TSymbolIconDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymbolIconDlg"));
    ToolBar1 = new QToolBar(this);
    ToolGroup = new QActionGroup(this);
    static const char* const names[9] = {"PenBtn",        "LineBtn", "RectBtn",      "FullRectBtn", "CircleBtn",
                                         "FullCircleBtn", "FillBtn", "PickColorBtn", "SelectBtn"};
    for (int i = 0; i < 9; ++i) {
        ToolBtn[i] = ToolBar1->addAction(QString());
        ToolBtn[i]->setObjectName(QString::fromLatin1(names[i]));
        ToolBtn[i]->setCheckable(true);
        ToolGroup->addAction(ToolBtn[i]);
        // The tool is captured by value, since each action must keep its own tool after the loop
        // has moved on.
        const SymbolIcon::TDrawingTool t = ButtonTools[i];
        // Connected to triggered and not to toggled: setChecked from code then only moves the
        // check mark and does not call SelectTool again.
        QObject::connect(ToolBtn[i], &QAction::triggered, this, [this, t] { SelectTool(t); });
    }
    auto button = [this](const char* name, std::function<void()> run) {
        QAction* a = ToolBar1->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, this, [run] { run(); });
        return a;
    };
    RotCCWBtn = button("RotCCWBtn", [this] { RotCCWBtnClick(); });
    RotCWBtn = button("RotCWBtn", [this] { RotCWBtnClick(); });
    CopyBtn = button("CopyBtn", [this] { CopyBtnClick(); });
    PasteBtn = button("PasteBtn", [this] { PasteBtnClick(); });
    OpenPaintBtn = button("OpenPaintBtn", [this] { OpenPaintBtnClick(); });

    auto* enlarged = new TIconPaintBox(this);
    enlarged->setObjectName(QStringLiteral("EnlargedB"));
    enlarged->OnPaint = [this](QPainter& p) {
        const int s = iScale;
        p.fillRect(rect(), palette().window());
        p.setPen(QColor(192, 192, 192));
        for (int i = 0; i <= IconSize; ++i) {
            p.drawLine(i * s, 0, i * s, IconSize * s);
            p.drawLine(0, i * s, IconSize * s, i * s);
        }
        if (actIconBmp.isNull())
            return;
        // Each cell leaves one pixel free at its left and top, where the grid line runs. With a
        // scale of 8, cell 3 fills pixels 25 to 31 beside the line at 24.
        for (int y = 0; y < IconSize; ++y)
            for (int x = 0; x < IconSize; ++x)
                p.fillRect(QRect(x * s + 1, y * s + 1, s - 1, s - 1), QColor(actIconBmp.pixel(x, y)));
        // The frame shows for a finished selection and also while one is being drawn, when
        // SelExists is not yet set.
        if (SelExists || (DrawingTool == dtSelect && IsDrawing && !RectMoving)) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(SelRect.x() * s, SelRect.y() * s, SelRect.width() * s, SelRect.height() * s));
        }
    };
    enlarged->OnDown = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            EnlargedBMouseDown(e->position().toPoint());
    };
    enlarged->OnMove = [this](QMouseEvent* e) {
        if (e->buttons() & Qt::LeftButton)
            EnlargedBMouseMove(e->position().toPoint());
        else
            UpdateSelectCursor(e->position().toPoint());
    };
    // Without tracking, Qt sends move events only while a button is down, and the cursor could not
    // change over a selection.
    enlarged->setMouseTracking(true);
    enlarged->OnUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            EnlargedBMouseUp(e->position().toPoint());
    };
    EnlargedB = enlarged;

    auto* real = new TIconPaintBox(this);
    real->setObjectName(QStringLiteral("RealSizeB"));
    real->setFixedSize(IconSize, IconSize);
    real->OnPaint = [this](QPainter& p) {
        if (!actIconBmp.isNull())
            p.drawImage(0, 0, actIconBmp);
    };
    RealSizeB = real;
    DpiScaledB = new QLabel(this);
    DpiScaledL = new QLabel(this);
    PreviewL = new QLabel(this);
    ColorL = new QLabel(this);
    auto* swatch = new TIconPaintBox(this);
    swatch->setFixedSize(22, 22);
    swatch->OnPaint = [this](QPainter& p) {
        p.fillRect(0, 0, 22, 22, QColor(DrawColor));
        p.setPen(Qt::black);
        p.drawRect(0, 0, 21, 21);
    };
    SelColorB = swatch;

    ColorGrid = new TSymGrid(this, false);
    ColorGrid->setObjectName(QStringLiteral("ColorGrid"));
    ColorGrid->ColCount = 13;
    ColorGrid->RowCount = 3;
    // A cell takes 23 pixels, 22 for its content and one for the grid line, and the last line adds
    // 1.
    ColorGrid->setFixedSize(13 * 23 + 1, 3 * 23 + 1);
    ColorGrid->OnDrawCell = [this](QPainter& p, int col, int row, const QRect& cell) {
        try {
            QRgb c = qRgb(255, 255, 255);
            if (row < 2) {
                // The two fixed rows count down the columns: column 3, row 1 is colour 2 × 3 + 1 =
                // 7. ColorGridClick uses the same formula, so a click takes the colour that is
                // shown.
                c = GetFixedIconColor(2 * col + row);
            } else {
                TSymbolHost* doc = CurrentSymbolHost();
                // The third row shows the colours of the edited symbol. A column for which it has
                // none is white.
                if (!SymbolColorRgb(doc, EditedSym, col, c))
                    c = qRgb(255, 255, 255);
                ColorSymbolArray[col] = c;
            }
            p.fillRect(cell, QColor(c));
        } catch (const std::exception& e) {
            SilentErrorLog(QStringLiteral("TSymbolIconDlg.ColorGridDrawCell: ") + IconReason(e));
        }
    };
    ColorGrid->OnMouseDown = [this](QMouseEvent* e) {
        int col = 0, row = 0;
        if (ColorGrid->MouseToCell(e->position().toPoint(), col, row))
            ColorGridClick(col, row);
    };

    PaletteGroup = new QLabel(this);
    PaletteGrid = new TSymGrid(this, false);
    PaletteGrid->setObjectName(QStringLiteral("PaletteGrid"));
    PaletteGrid->ColCount = 7;
    PaletteGrid->RowCount = 12;
    PaletteGrid->setFixedSize(7 * 23 + 1, 12 * 23 + 1);
    PaletteGrid->OnDrawCell = [this](QPainter& p, int col, int row, const QRect& cell) {
        // The numbering that SymbolIconPalettePicture and PaletteClick also use. All three must
        // agree, or a click would choose another picture than the one shown.
        const int n = row * 7 + col;
        p.drawImage(cell.topLeft(), GetSymbolIconFromPalette(n));
        if (n == SelectedSymbolIconPalette) {
            p.setPen(Qt::blue);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    };
    PaletteGrid->OnMouseDown = [this](QMouseEvent* e) {
        int col = 0, row = 0;
        if (PaletteGrid->MouseToCell(e->position().toPoint(), col, row))
            PaletteClick(col, row);
    };
    PaletteGrid->OnDoubleClick = [this](QMouseEvent*) { UseSelectedIconBtnClick(); };
    UseSelectedIconBtn = new QPushButton(this);
    QObject::connect(UseSelectedIconBtn, &QPushButton::clicked, this, [this] { UseSelectedIconBtnClick(); });
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    FormButtons::ConnectOkCancelResult(this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected);

    auto* left = new QVBoxLayout;
    left->addWidget(ToolBar1);
    left->addWidget(EnlargedB);
    auto* previews = new QHBoxLayout;
    previews->addWidget(PreviewL);
    previews->addWidget(RealSizeB);
    previews->addWidget(DpiScaledB);
    previews->addWidget(DpiScaledL);
    previews->addStretch();
    previews->addWidget(ColorL);
    previews->addWidget(SelColorB);
    left->addLayout(previews);
    left->addWidget(ColorGrid);
    auto* right = new QVBoxLayout;
    right->addWidget(PaletteGroup);
    right->addWidget(PaletteGrid);
    right->addWidget(UseSelectedIconBtn);
    right->addStretch();
    auto* buttons = FormButtons::Row({OkBtn, CancelBtn, HelpBtn});
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // The timer keeps the copy and paste buttons current, because other programs can change the
    // clipboard while the dialog is open.
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { UpdateButtons(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TSymbolIconDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = HelpSymbolIcon;
    SetFormFontByLanguage(this);
    setWindowTitle(s_EditIcon);
    PaletteGroup->setText(s_SymbolIconPalette);
    UseSelectedIconBtn->setText(s_UseSelectedIcon);
    PreviewL->setText(s_Preview + QLatin1Char(':'));
    ColorL->setText(s_Color + QLatin1Char(':'));
    // The two arrays go together by position: nine tools in toolbar order, then rotate, copy,
    // paste and the external editor. A new button needs its entry at the same place in both.
    const QString* hints[14] = {&s_HintPen,        &s_HintLine, &s_HintRectangle, &s_HintFilledRectangle,
                                &s_HintEllipse,    &s_HintFilledCircle, &s_HintFill, &s_HintPickColor,
                                &s_HintSelect,     &s_HintRotateCounterclockwise, &s_HintRotateClockwise,
                                &s_HintCopy,       &s_HintPaste, &s_HintOpenPaint};
    QAction* actions[14] = {ToolBtn[0], ToolBtn[1], ToolBtn[2], ToolBtn[3], ToolBtn[4], ToolBtn[5], ToolBtn[6],
                            ToolBtn[7], ToolBtn[8], RotCCWBtn,  RotCWBtn,   CopyBtn,    PasteBtn,   OpenPaintBtn};
    for (int i = 0; i < 14; ++i) {
        actions[i]->setText(*hints[i]);
        actions[i]->setToolTip(*hints[i]);
    }
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TSymbolIconDlg::SetPixelByDpi()
{
    try {
        const int s0 = TDpiAware::GetScaledPixelsByMonitor(8, this);
        // Takes the largest of the sizes 16, 12 and 8 that fits: a scaled value of 10 gives 8, and
        // 14 gives 12. It is a whole number, so all cells are equally large.
        iScale = s0 >= 16 ? 16 : s0 >= 12 ? 12 : 8;
        // The extra scaled pixel makes room for the closing grid line at the right and bottom.
        const int side = TDpiAware::GetScaledPixelsByMonitor(1, this) + IconSize * iScale;
        EnlargedB->setFixedSize(side, side);
        const int ppi = TDpiAware::PixelsPerInch(this);
        // At 96 pixels per inch a scaled preview would equal the real size one, so it is hidden.
        // At 144 the label reads (150%).
        const bool scaled = ppi != 96;
        DpiScaledB->setVisible(scaled);
        DpiScaledL->setVisible(scaled);
        if (scaled)
            DpiScaledL->setText(QStringLiteral("(%1%)").arg(qRound(ppi * 100.0 / 96)));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("SetPixelByDpi: ") + IconReason(e));
    }
}

void TSymbolIconDlg::FormShow()
{
    try {
        SetPixelByDpi();
        DrawingTool = dtPen;
        ToolBtn[0]->setChecked(true);
        OkBtn->setFocus();
        IsDrawing = RectMoving = SelExists = PasteIsJustDone = false;
        BigRectX = BigRectY = 0;
        // An empty rectangle, with width and height 0, so the copy button starts out disabled.
        SelRect = QRect(0, 21, 0, 0);
        DestRect = QRect();
        SelBmp = WhitePicture();
        AllIcon = WhitePicture();
        // -1 lies outside the palette, so no cell is framed and the button for using the palette
        // picture has no effect until one is clicked.
        SelectedSymbolIconPalette = -1;
        // Until a colour is clicked, the palette is drawn in the symbol's own first colour.
        isColorAlreadySelected = false;
        std::fill(std::begin(ColorSymbolArray), std::end(ColorSymbolArray), QRgb(0));
        Cursors::LoadSymbolIconCursors(CursorType);
        SetToolCursor();
        OpenPaintBtn->setVisible(!IconImageEditor.trimmed().isEmpty());
        UpdateButtons();
        Timer1->start();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("FormShow: ") + IconReason(e));
    }
}

bool TSymbolIconDlg::Command(TBaseSym* sm, bool openedFromMenu)
{
    if (!sm)
        return false;
    isOpenedFromMenu = openedFromMenu;
    EditedSym = sm;
    actIconBmp = IconToImage(sm->IconBits);
    // The tools work on this copy. The symbol's IconBits are not touched before OK, so Cancel
    // needs no undoing.
    Surface = actIconBmp.copy();
    bool stored = false;
    IconEditorOpen = true;
    try {
        // By the time ShowModal returns, done has copied Surface to actIconBmp, so the picture
        // converted here holds the last changes.
        if (ShowModal() == QDialog::Accepted) {
            ImageToIcon(actIconBmp, sm->IconBits);
            if (TSymbolHost* doc = CurrentSymbolHost())
                doc->SetFileChanged();
            stored = true;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSymbolIconDlg.Command: ") + IconReason(e));
    }
    // Stands after the catch, so the flag is also cleared when the dialog failed.
    IconEditorOpen = false;
    Timer1->stop();
    actIconBmp = QImage();
    Surface = QImage();
    // The symbol is not owned here and may be freed after this call, so the pointer is dropped.
    EditedSym = nullptr;
    return stored;
}

void TSymbolIconDlg::done(int result)
{
    // Closing ends a selection and takes the surface as it stands.
    try {
        DeleteRect();
        if (!Surface.isNull())
            actIconBmp = Surface.copy();
        SelBmp = QImage();
        AllIcon = QImage();
        Timer1->stop();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("FormClose: ") + IconReason(e));
    }
    TOForm::done(result);
}

void TSymbolIconDlg::UpdateIcon(QPoint, QPoint)
{
    try {
        // The passed cells are not used: the whole picture is copied and repainted, which is
        // little work for 22 × 22 pixels.
        actIconBmp = Surface.copy();
        EnlargedB->update();
        RealSizeB->update();
        // The scaled preview is a label with a pixmap, so it needs a new image each time. The
        // other two only repaint from actIconBmp.
        if (DpiScaledB->isVisible()) {
            const int side = TDpiAware::GetScaledPixelsByMonitor(IconSize, this);
            DpiScaledB->setPixmap(QPixmap::fromImage(actIconBmp.scaled(side, side)));
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("SymbolIconDlg.UpdateIcon: ") + IconReason(e));
    }
}

void TSymbolIconDlg::DeleteRect()
{
    if (!SelExists)
        return;
    // Only the marking ends here. The pixels stay as they are on Surface, and SelRect keeps its
    // last value.
    SelExists = false;
    PasteIsJustDone = false;
    UpdateIcon(SelRect.topLeft(), SelRect.bottomRight());
}

void TSymbolIconDlg::DrawShape(QPoint a, QPoint b, bool preview)
{
    try {
        if (DrawingTool == dtSelect) {
            // Puts the corners in order, so a selection may be drawn in any direction. The cells
            // (5, 3) and (2, 7) give columns 2 to 5 and rows 3 to 7, both ends included.
            SelRect = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        } else {
            for (const QPoint& c : ShapeCells(DrawingTool, a, b))
                Surface.setPixel(c, preview ? Surface.pixel(c) ^ 0x00FFFFFFu : (DrawColor | 0xFF000000u));
        }
        UpdateIcon(a, b);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("SymbolIconDlg.DrawShape: ") + IconReason(e));
    }
}

void TSymbolIconDlg::EnlargedBMouseDown(QPoint pixel)
{
    const QPoint cell(pixel.x() / iScale, pixel.y() / iScale);
    if (!InsideCells(cell) || Surface.isNull())
        return;
    IsDrawing = true;
    ptMove = cell;
    if (DrawingTool == dtSelect) {
        // The frame is drawn on the grid line after the last cell, so one cell beyond the right
        // and bottom edge still counts as part of the selection. UpdateSelectCursor has the same
        // test, which keeps cursor and action in step.
        const bool inside = SelExists && cell.x() >= SelRect.left() && cell.x() <= SelRect.right() + 1 &&
                            cell.y() >= SelRect.top() && cell.y() <= SelRect.bottom() + 1;
        if (inside) {
            OriginSelDown = cell;
            RectMoving = true;
            // A drawn selection is lifted from the picture: both images start as the present
            // surface, and MoveSelection blanks the old place.
            if (!PasteIsJustDone) {
                SelBmp = Surface.copy();
                AllIcon = Surface.copy();
            } else if (SelBmp.width() <= IconSize && SelBmp.height() <= IconSize) {
                BigRectX = BigRectY = 0;
                // For a pasted picture that fits, AllIcon stays the surface from before the paste.
                // Moving the picture thus uncovers what lay under it.
                SelBmp = Surface.copy();
            }
            UpdateIcon(QPoint(0, 0), QPoint(21, 21));
            return;
        }
        // A press outside the selection ends it and starts a new one. A pasted picture stays where
        // it last was.
        DeleteRect();
        BigRectX = BigRectY = 0;
        RectMoving = false;
        PasteIsJustDone = false;
    }
    switch (DrawingTool) {
    case dtPen:
        Surface.setPixel(cell, DrawColor | 0xFF000000u);
        UpdateIcon(cell, cell);
        break;
    case dtFill:
        FloodFill(Surface, cell, DrawColor);
        UpdateIcon(QPoint(0, 0), QPoint(21, 21));
        break;
    case dtPickColor:
        // Picking reads Surface and changes no pixel, so UpdateIcon is not needed, only the swatch
        // and the palette are repainted.
        DrawColor = Surface.pixel(cell);
        SelColorB->update();
        PaletteGrid->update();
        break;
    default:
        // The first preview is a shape from the cell to itself. Origin and ptMove must match what
        // was drawn, because the next move removes exactly that preview.
        Origin = ptMove = cell;
        DrawShape(Origin, cell, true);
        break;
    }
}

void TSymbolIconDlg::EnlargedBMouseMove(QPoint pixel)
{
    const QPoint cell(pixel.x() / iScale, pixel.y() / iScale);
    // Moves within the same cell are dropped. For the shapes this also saves removing and
    // redrawing an identical preview.
    if (!IsDrawing || !InsideCells(cell) || cell == ptMove)
        return;
    if (DrawingTool == dtPen) {
        Surface.setPixel(cell, DrawColor | 0xFF000000u);
        UpdateIcon(cell, cell);
    } else if (DrawingTool == dtSelect && RectMoving) {
        MoveSelection(cell);
    } else if (DrawingTool != dtFill && DrawingTool != dtPickColor) {
        // The first call removes the preview of the last position by inverting it again, the
        // second draws the new one. ptMove may only advance afterwards.
        DrawShape(Origin, ptMove, true);
        DrawShape(Origin, cell, true);
    }
    ptMove = cell;
}

void TSymbolIconDlg::MoveSelection(QPoint cell)
{
    // A pasted picture larger than the icon is moved as a whole behind the 22 × 22 window, so its
    // rectangle starts again from (0, 0) at each step.
    if (PasteIsJustDone && (SelBmp.width() > IconSize || SelBmp.height() > IconSize))
        SelRect = QRect(0, 0, SelBmp.width(), SelBmp.height());
    // The distance since the press, and for a large picture also what earlier drags moved it. A
    // first drag from x = 10 to 7 leaves BigRectX at 3, so a second one by -2 gives -2 - 3 = -5.
    const QPoint off = cell - OriginSelDown - QPoint(BigRectX, BigRectY);
    DestRect = SelRect.translated(off);
    // What comes into view of a large pasted picture is snapped as it arrives.
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x) {
            const QPoint at(std::abs(DestRect.left()) + x, std::abs(DestRect.top()) + y);
            if (SelBmp.valid(at))
                SelBmp.setPixel(at, SnapToCube(SelBmp.pixel(at)));
        }
    // Each step starts from the saved background, so the earlier positions of this drag leave no
    // trace.
    Surface = AllIcon.copy();
    // A drawn selection leaves white behind at its old place. A pasted one was never part of
    // AllIcon, so there is nothing to blank.
    if (!PasteIsJustDone)
        for (int y = SelRect.top(); y <= SelRect.bottom(); ++y)
            for (int x = SelRect.left(); x <= SelRect.right(); ++x)
                if (Surface.valid(x, y))
                    Surface.setPixel(x, y, 0xFFFFFFFFu);
    for (int y = SelRect.top(); y <= SelRect.bottom(); ++y)
        for (int x = SelRect.left(); x <= SelRect.right(); ++x)
            if (SelBmp.valid(x, y) && Surface.valid(x + off.x(), y + off.y()))
                Surface.setPixel(x + off.x(), y + off.y(), SelBmp.pixel(x, y));
    UpdateIcon(QPoint(0, 0), QPoint(21, 21));
}

void TSymbolIconDlg::EnlargedBMouseUp(QPoint pixel)
{
    if (!IsDrawing)
        return;
    IsDrawing = false;
    if (DrawingTool == dtPen || DrawingTool == dtPickColor || DrawingTool == dtFill)
        return;
    // Clamped, because the button may be released outside the picture. Moves outside are ignored,
    // so this cell can differ from ptMove.
    const QPoint cell = Clamp(QPoint(pixel.x() / iScale, pixel.y() / iScale));
    if (DrawingTool == dtSelect && RectMoving) {
        if (cell != ptMove)
            MoveSelection(cell);
        RectMoving = false;
        if (PasteIsJustDone && (SelBmp.width() > IconSize || SelBmp.height() > IconSize)) {
            // Adds this drag to the offset of the large picture, with the sign reversed, as
            // MoveSelection subtracts it.
            BigRectX += OriginSelDown.x() - cell.x();
            BigRectY += OriginSelDown.y() - cell.y();
        }
        if (!DestRect.isNull())
            SelRect = DestRect;
        SelExists = true;
        UpdateIcon(QPoint(0, 0), QPoint(21, 21));
        return;
    }
    // Removes the last preview before the shape is drawn in its colour. The other order would
    // invert pixels of the finished shape.
    DrawShape(Origin, ptMove, true);
    DrawShape(Origin, cell, false);
    if (DrawingTool == dtSelect)
        SelExists = true;
    UpdateIcon(QPoint(0, 0), QPoint(21, 21));
}

void TSymbolIconDlg::SelectTool(SymbolIcon::TDrawingTool tool)
{
    DrawingTool = tool;
    // Runs after the tool has changed and only takes the marking away, so moved or pasted pixels
    // stay in the picture.
    DeleteRect();
    if (tool == dtSelect) {
        SelExists = false;
        RectMoving = false;
    }
    for (int i = 0; i < 9; ++i)
        if (ButtonTools[i] == tool)
            ToolBtn[i]->setChecked(true);
    SetToolCursor();
}

void TSymbolIconDlg::SetToolCursor()
{
    // The editor's cursors are numbers 55 to 63: pen .. filled circle, fill, pick, select.
    static const int numbers[9] = {55, 56, 57, 58, 59, 60, 63, 61, 62};
    // The index is the tool's enum value and not its place on the toolbar, so the order of the
    // table must follow TDrawingTool and not ButtonTools.
    EnlargedB->setCursor(Cursors::ScreenCursor(numbers[DrawingTool]));
}

void TSymbolIconDlg::UpdateSelectCursor(QPoint pixel)
{
    const QPoint cell(pixel.x() / iScale, pixel.y() / iScale);
    const bool over = DrawingTool == dtSelect && SelExists && cell.x() >= SelRect.left() &&
                      cell.x() <= SelRect.right() + 1 && cell.y() >= SelRect.top() && cell.y() <= SelRect.bottom() + 1;
    if (over)
        EnlargedB->setCursor(Qt::SizeAllCursor);
    else
        SetToolCursor();
}

void TSymbolIconDlg::RotCCWBtnClick()
{
    try {
        // The selection ends first, because its rectangle would mark other pixels after the turn.
        DeleteRect();
        RotateCounterclockwise(Surface);
        UpdateIcon(QPoint(0, 0), QPoint(21, 21));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSymbolIconDlg.RotCCWBtnClick: ") + IconReason(e));
    }
}

void TSymbolIconDlg::RotCWBtnClick()
{
    try {
        DeleteRect();
        RotateClockwise(Surface);
        UpdateIcon(QPoint(0, 0), QPoint(21, 21));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSymbolIconDlg.RotCWBtnClick: ") + IconReason(e));
    }
}

void TSymbolIconDlg::CopyBtnClick()
{
    const QRect r = SelRect;
    DeleteRect();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The selection is copied from Surface as it is now, so a part that has been moved is taken at
    // its new place.
    QApplication::clipboard()->setImage(Surface.copy(r));
}

void TSymbolIconDlg::PasteBtnClick()
{
    const QImage picture = QApplication::clipboard()->image();
    if (picture.isNull())
        return;
    // Before Surface changes, this ends an older selection and makes the next drag move the pasted
    // picture.
    SelectTool(dtSelect);
    ToolBtn[8]->setChecked(true);
    const int w = picture.width(), h = picture.height();
    // At least as large as the icon and filled with white: a picture of 10 × 30 gives an image of
    // 22 × 30. A size above IconSize is what the mouse methods test to recognise a large picture.
    SelBmp = QImage(std::max(w, IconSize), std::max(h, IconSize), QImage::Format_RGB32);
    SelBmp.fill(0xFFFFFFFFu);
    QImage snapped = picture.convertToFormat(QImage::Format_RGB32);
    // Only the part that is visible now is snapped to the colour cube. MoveSelection does it for
    // the rest when it comes into view.
    for (int y = 0; y < std::min(h, IconSize); ++y)
        for (int x = 0; x < std::min(w, IconSize); ++x)
            snapped.setPixel(x, y, SnapToCube(snapped.pixel(x, y)));
    // Must be taken before the picture is painted on Surface, as it is the background that moving
    // the picture uncovers.
    AllIcon = Surface.copy();
    {
        QPainter p(&Surface);
        p.drawImage(0, 0, snapped);
    }
    {
        QPainter p(&SelBmp);
        p.drawImage(0, 0, snapped);
    }
    // Keeps the full size of the picture, even where it reaches beyond the icon. Later loops over
    // SelRect therefore test each pixel with valid.
    SelRect = DestRect = QRect(0, 0, w, h);
    SelExists = true;
    PasteIsJustDone = true;
    RectMoving = false;
    BigRectX = BigRectY = 0;
    UpdateIcon(QPoint(0, 0), QPoint(21, 21));
}

void TSymbolIconDlg::OpenPaintBtnClick()
{
    const QString program = IconImageEditor.trimmed();
    if (program.isEmpty())
        return;
    // The editor's name is one argument list entry: no shell reads it.
    if (!QProcess::startDetached(program, {}))
        ShowPlainMessage(program);
}

void TSymbolIconDlg::DeleteKey()
{
    if (!SelExists)
        return;
    // The rectangle is noted before the selection ends, then its cells are painted white. The
    // clipboard is left alone.
    const QRect r = SelRect;
    DeleteRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Surface.valid(x, y))
                Surface.setPixel(x, y, 0xFFFFFFFFu);
    UpdateIcon(QPoint(0, 0), QPoint(21, 21));
}

void TSymbolIconDlg::keyPressEvent(QKeyEvent* event)
{
    // Without a selection, Delete goes on to the base class like any other key.
    if (event->key() == Qt::Key_Delete && SelExists) {
        DeleteKey();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyBtnClick();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteBtnClick();
        return;
    }
    TOForm::keyPressEvent(event);
}

void TSymbolIconDlg::ColorGridClick(int col, int row)
{
    if (col < 0 || col > 12 || row < 0 || row > 2)
        return;
    if (row < 2) {
        DrawColor = GetFixedIconColor(2 * col + row);
    } else {
        QRgb c = qRgb(255, 255, 255);
        if (!SymbolColorRgb(CurrentSymbolHost(), EditedSym, col, c))
            c = qRgb(255, 255, 255);
        // Looked up again at the click with the same fallback to white as in the drawing, so the
        // choice does not depend on the cell having been painted before.
        ColorSymbolArray[col] = c;
        DrawColor = c;
    }
    SelColorB->update();
    // From now on the palette pictures take DrawColor instead of the symbol's first colour.
    isColorAlreadySelected = true;
    PaletteGrid->update();
}

QRgb TSymbolIconDlg::SymbolFirstColor(bool& found)
{
    QRgb c = DrawColor;
    TSymbolHost* doc = CurrentSymbolHost();
    found = SymbolColorRgb(doc, EditedSym, 0, c);
    // If the edited symbol gives no colour, the document's editor copy is asked. When that fails
    // too, found stays false and the caller uses DrawColor.
    if (!found && doc && doc->HostSymbols().EditorSym)
        found = SymbolColorRgb(doc, doc->HostSymbols().EditorSym, 0, c);
    return c;
}

QImage TSymbolIconDlg::GetSymbolIconFromPalette(int n)
{
    try {
        const QImage picture = SymbolIconPalettePicture(n);
        if (picture.isNull())
            return QImage();
        QRgb color = DrawColor;
        // A clicked colour has precedence. Before the first click, the symbol's first colour makes
        // the palette resemble the symbol being edited.
        if (!isColorAlreadySelected) {
            bool found = false;
            const QRgb first = SymbolFirstColor(found);
            if (found)
                color = first;
        }
        return ColorizePicture(picture, color);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSymbolIconDlg.GetSymbolIconFromPalette: ") + IconReason(e));
        return QImage();
    }
}

void TSymbolIconDlg::PaletteClick(int col, int row)
{
    SelectedSymbolIconPalette = row * 7 + col;
    PaletteGrid->update();
}

void TSymbolIconDlg::UseSelectedIconBtnClick()
{
    try {
        const QImage picture = GetSymbolIconFromPalette(SelectedSymbolIconPalette);
        // A null picture means that no palette cell was chosen or that the drawing failed. The
        // present icon then stays.
        if (picture.isNull() || Surface.isNull())
            return;
        DeleteRect();
        // Replaces the whole icon. The conversion keeps Surface in the 32-bit format that the
        // direct pixel writes expect.
        Surface = picture.convertToFormat(QImage::Format_RGB32);
        UpdateIcon(QPoint(0, 0), QPoint(21, 21));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSymbolIconDlg.UseSelectedIconBtnClick: ") + IconReason(e));
    }
}

void TSymbolIconDlg::UpdateButtons()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    PasteBtn->setEnabled(data && data->hasImage());
    // SelRect keeps its old value after a selection has ended, so SelExists has to be tested along
    // with the size.
    CopyBtn->setEnabled(SelExists && SelRect.width() > 0 && SelRect.height() > 0);
}

TSymbolIconDlg& SymbolIconDlg() { return MessageDialogs::Instance<TSymbolIconDlg>(); }
