// DemProfileDlg.cpp — the elevation profile dialog.
#include "terrain/ui/DemProfileDlg.h"

#include <cmath>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "forms/FileSys.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "shell/FeatureMenus.h"
#include "terrain/Dem.h"

namespace {

// Made on the first call, and empty until Command puts the dialog in. The pointer is given by
// reference because Command fills it and UninstallDemProfileDlg resets it.
std::unique_ptr<TDemProfileDlg>& DemProfileInstance()
{
    static std::unique_ptr<TDemProfileDlg> dialog;
    return dialog;
}

// Language strings can be empty, so each caption brings an English text that stands in for it.
QString ProfileText(const QString& text, const char* fallback)
{
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// Says nothing about whether the model is loaded: settings can be read and written without its
// heights, and CalculateProfile checks Dem->Loaded itself.
TKmd* ProfileDocument() { return MapIsOpen && CurrentKmd && CurrentKmd->Dem ? CurrentKmd : nullptr; }

// The text is what the user sees and what the settings store; the number beside it goes in as item
// data and is what CalculateProfile reads with currentData(). The start entry is found by its
// text, so it must match a list entry exactly, or findText gives -1 and nothing is selected.
void ProfileFill(QComboBox* box, const std::vector<DemProfile::TEntry>& list, const char* selected)
{
    box->clear();
    for (const DemProfile::TEntry& e : list)
        box->addItem(QString::fromLatin1(e.Text), e.Value);
    box->setCurrentIndex(box->findText(QString::fromLatin1(selected)));
}

// A stored text that the list doesn't hold selects the fallback entry instead of leaving the box
// empty, as currentData() would then give 0 for a resolution or factor.
void ProfileSelect(QComboBox* box, const QString& text, const char* fallback)
{
    const int at = box->findText(text);
    box->setCurrentIndex(at >= 0 ? at : box->findText(QString::fromLatin1(fallback)));
}

}

// All start values are set before the signals are connected further down, so building the dialog
// calculates nothing. Keep that order when adding a control: its start value first, its connection
// after.
TDemProfileDlg::TDemProfileDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DemProfileDlg"));
    setWindowTitle(ProfileText(s_DemProfileCaption, "DEM Profile"));
    setModal(false);
    setProperty("HelpContext", 1318);
    auto* layout = new QVBoxLayout(this);
    Scroll = new QScrollArea(this);
    Scroll->setBackgroundRole(QPalette::Base);
    Scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    // Made without a parent, since setWidget hands the label to the scroll area, which then
    // deletes it.
    ProfileImage = new QLabel;
    ProfileImage->setObjectName(QStringLiteral("ProfileImage"));
    Scroll->setWidget(ProfileImage);
    // Room for the smallest picture Draw makes, Px(900) by Px(600); a larger one at a fixed scale
    // is scrolled.
    Scroll->setMinimumSize(Px(900) + 4, Px(600) + 4);
    layout->addWidget(Scroll, 1);

    auto* options = new QGroupBox(ProfileText(s_Options, "Options"), this);
    auto* grid = new QGridLayout(options);
    AutoScaleRb = new QRadioButton(ProfileText(s_AutoScale, "Auto scale"), options);
    ScaleRb = new QRadioButton(ProfileText(s_Scale, "Scale:"), options);
    ScaleCb = new QComboBox(options);
    // The list only suggests scales. Any text can be typed here, so CalculateProfile has to check
    // it before use.
    ScaleCb->setEditable(true);
    for (const char* s : {"1000", "5000", "10000", "12500", "15000", "25000", "50000", "100000"})
        ScaleCb->addItem(QString::fromLatin1(s));
    ScaleCb->setEditText(QStringLiteral("10000"));
    ShowGridCb = new QCheckBox(ProfileText(s_ShowGrid, "Show grid"), options);
    ElevationFactorB = new QComboBox(options);
    ElevationResolutionB = new QComboBox(options);
    LengthResolutionB = new QComboBox(options);
    ProfileFill(ElevationFactorB, DemProfile::ElevationFactors(), "5 x");
    ProfileFill(ElevationResolutionB, DemProfile::ElevationResolutions(), "2.5 m");
    ProfileFill(LengthResolutionB, DemProfile::LengthResolutions(), "5 m");
    AutoScaleRb->setChecked(true);
    grid->addWidget(AutoScaleRb, 0, 0);
    grid->addWidget(ScaleRb, 1, 0);
    grid->addWidget(ScaleCb, 1, 1);
    grid->addWidget(ShowGridCb, 2, 0);
    grid->addWidget(new QLabel(ProfileText(s_ElevationFactor, "Elevation factor:"), options), 0, 2);
    grid->addWidget(ElevationFactorB, 0, 3);
    grid->addWidget(new QLabel(ProfileText(s_ElevationResolution, "Elevation resolution:"), options), 1, 2);
    grid->addWidget(ElevationResolutionB, 1, 3);
    grid->addWidget(new QLabel(ProfileText(s_LengthResolution, "Length resolution:"), options), 2, 2);
    grid->addWidget(LengthResolutionB, 2, 3);
    UpdateBtn = new QPushButton(ProfileText(s_DemUpdate, "Update"), options);
    ExportPngBtn = new QPushButton(ProfileText(s_Export, "Export") + QStringLiteral(" PNG ..."), options);
    HelpBtn = new QPushButton(ProfileText(s_Help, "Help"), options);
    CloseBtn = new QPushButton(ProfileText(s_Close, "Close"), options);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {UpdateBtn, ExportPngBtn, HelpBtn, CloseBtn})
        buttons->addWidget(b);
    grid->addLayout(buttons, 0, 4, 3, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(options);

    // Switching from one radio button to the other sends toggled twice, once for the button going
    // off and once for the one coming on. Only the second counts, so the profile is calculated
    // once per change.
    for (QRadioButton* b : {AutoScaleRb, ScaleRb})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ChangeSettingsClick();
        });
    // activated comes from the user's choice and not from setCurrentIndex or setEditText. The
    // toggled signals of the radio buttons and the check box also come when code sets them, which
    // is what the Loading flag is for.
    connect(ScaleCb, &QComboBox::activated, this, [this] { ChangeSettingsClick(); });
    connect(ShowGridCb, &QCheckBox::toggled, this, [this] { ChangeSettingsClick(); });
    for (QComboBox* b : {ElevationFactorB, ElevationResolutionB, LengthResolutionB})
        connect(b, &QComboBox::activated, this, [this] { ChangeSettingsClick(); });
    connect(UpdateBtn, &QPushButton::clicked, this, [this] { UpdateBtnClick(); });
    connect(ExportPngBtn, &QPushButton::clicked, this, [this] { ExportPng(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpContextToPageName(this, 1318); });
    // Closing only hides the dialog. Its picture, figures and ProfileObjectIndex stay for the next
    // Command.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::hide);
}

// Turns a length meant for 96 dpi into pixels of the dialog's screen: at 144 dpi Px(40) is 40 *
// 144 / 96 = 60. Without any screen the length stays as it is.
int TDemProfileDlg::Px(int px96) const
{
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return int(std::lround(px96 * dpi / 96.0));
}

// Loading stays true while the controls are set, because setChecked sends toggled. Otherwise
// ChangeSettingsClick would calculate with half of the controls set, and CalculateProfile would
// write that mixture back into ProfilePs.
void TDemProfileDlg::LoadDataFromParameterStrings()
{
    Loading = true;
    const TKmd* kmd = ProfileDocument();
    const DemProfile::TSettings s = DemProfile::LoadSettings(kmd ? kmd->Dem->ProfilePs : QString());
    (s.FixedScale ? ScaleRb : AutoScaleRb)->setChecked(true);
    ScaleCb->setEditText(s.ScaleText);
    ShowGridCb->setChecked(s.ShowGrid);
    ProfileSelect(ElevationFactorB, s.Factor, "5 x");
    ProfileSelect(ElevationResolutionB, s.ElevationResolution, "2.5 m");
    ProfileSelect(LengthResolutionB, s.LengthResolution, "5 m");
    // ChangeSettingsClick returned early during loading, so the scale box is enabled or disabled
    // here.
    ScaleCb->setEnabled(ScaleRb->isChecked());
    Loading = false;
}

void TDemProfileDlg::SaveDataToParameterStrings()
{
    TKmd* kmd = ProfileDocument();
    if (!kmd)
        return;
    DemProfile::TSettings s;
    s.FixedScale = ScaleRb->isChecked();
    s.ScaleText = ScaleCb->currentText();
    s.ShowGrid = ShowGridCb->isChecked();
    s.Factor = ElevationFactorB->currentText();
    s.ElevationResolution = ElevationResolutionB->currentText();
    s.LengthResolution = LengthResolutionB->currentText();
    // SaveSettings writes into ProfilePs itself, so the old text is kept for comparison. A redraw
    // with unchanged settings then doesn't call SavePStringType.
    const QString before = kmd->Dem->ProfilePs;
    DemProfile::SaveSettings(kmd->Dem->ProfilePs, s);
    if (kmd->Dem->ProfilePs != before)
        kmd->SavePStringType(kmd->Dem->ProfilePs, 1065);
}

// Takes the selected object only if it is a line. Otherwise the index of the last profile stays
// and that line is drawn again; at the first opening it is still -1 and CalculateProfile does
// nothing.
void TDemProfileDlg::FormShow()
{
    LoadDataFromParameterStrings();
    if (TKmd* kmd = ProfileDocument()) {
        TZelkObject obj;
        if (SingleSelectedObject != 0 && kmd->GetObject(SingleSelectedObject, obj, false) && obj.Otp == otLine)
            ProfileObjectIndex = int32_t(SingleSelectedObject);
    }
    CalculateProfile();
}

// Unlike FormShow, this tells the user when no line is selected, and leaves the present picture
// and index alone.
void TDemProfileDlg::UpdateBtnClick()
{
    TKmd* kmd = ProfileDocument();
    TZelkObject obj;
    if (kmd && SingleSelectedObject != 0 && kmd->GetObject(SingleSelectedObject, obj, false) && obj.Otp == otLine) {
        ProfileObjectIndex = int32_t(SingleSelectedObject);
        CalculateProfile();
        return;
    }
    ErrorMessage(ProfileText(s_PleaseSelectALineObject, "Please select a line object."), QString(), 1318);
}

// Redraws the line of ProfileObjectIndex with the new settings, even if something else has been
// selected in the map since; only FormShow and UpdateBtnClick change the line.
void TDemProfileDlg::ChangeSettingsClick()
{
    if (Loading)
        return;
    ScaleCb->setEnabled(ScaleRb->isChecked());
    CalculateProfile();
}

// Samples the line, gives the samples heights, derives the figures, chooses the scales and has
// Draw make the picture. The first check returns silently, before the progress, the cursor or the
// settings are touched. After it, a bad scale, a wrong object or a standard exception still runs
// through to the lines behind the catch, which save the settings and take the progress and the
// cursor back.
bool TDemProfileDlg::CalculateProfile()
{
    TKmd* kmd = ProfileDocument();
    if (!kmd || !kmd->ScaleCs || !kmd->ScaleCs->IsRealWorldCord || !kmd->Dem->Loaded || ProfileObjectIndex < 0)
        return false;
    bool drawn = false;
    LongWork::ShowProgressOnStatusBar(ProfileText(s_ExportProfileInKmdFile, "Profile"), s_ProfileStopover + QLatin1Char(' '),
                                      1, 1, false);
    // Override cursors are stacked, so this call needs exactly one restoreOverrideCursor; don't
    // add a return between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TZelkObject obj;
        // The index was stored earlier, and the object may have been deleted or replaced since, so
        // it is read and its type checked again.
        if (!kmd->GetObject(uint32_t(ProfileObjectIndex), obj, false) || obj.Otp != otLine) {
            InternalErrorMessage(QStringLiteral("TDemProfileDlg.Command: Please select a line object"));
        } else if (obj.nItem >= 2) {
            bool ok = false;
            // Accepts whole numbers from 1 to 200000000, which fit into int32_t. "12500" passes,
            // while "1:5000" isn't a number and "2500.5" differs from its floor. A typed "nan"
            // fails the floor comparison too, as it equals nothing, not even itself.
            const double scaleValue = ScaleCb->currentText().trimmed().toDouble(&ok);
            if (!ok || scaleValue < 1 || scaleValue > 200000000 || scaleValue != std::floor(scaleValue)) {
                ErrorMessage(ProfileText(s_Scale, "Scale:") + QLatin1Char(' ') + ScaleCb->currentText(), QString(), 1318);
            } else {
                const int32_t scale = int32_t(scaleValue);
                // The factor's item data is in tenths, so that fractions fit into an integer: 25
                // gives 2.5.
                const double factor = ElevationFactorB->currentData().toInt() / 10.0;
                const int64_t elevationResolution = ElevationResolutionB->currentData().toInt();
                const int32_t lengthResolution = LengthResolutionB->currentData().toInt();
                // Must come before Poly is read. Only the first nItem points are taken.
                obj.ToPolyline();
                const std::vector<TPoint> vertices(obj.Poly.begin(), obj.Poly.begin() + obj.nItem);
                // The order matters: AssignHeights fills in the samples made here, and Figures is
                // computed from the finished heights. Both results are members because Draw reads
                // them from there.
                Samples = DemProfile::SamplePolyline(*kmd->ScaleCs, vertices, lengthResolution, kmd->Dem->Header.Cellsize100);
                DemProfile::AssignHeights(*kmd->Dem, Samples);
                Figures = DemProfile::Figures(Samples, elevationResolution);
                const int64_t range = Figures.MaxDraw - Figures.MinDraw;
                // The box of 855 by 480 leaves Draw its margins: 40 on the left, 855 and 5 on the
                // right make 900, and 480 with 120 below makes 600.
                const DemProfile::TScales scales =
                    ScaleRb->isChecked()
                        ? DemProfile::FixedScales(Figures.Length, range, factor, Px(855), Px(480),
                                      screen() ? screen()->logicalDotsPerInch() : 96.0, scale)
                        : DemProfile::AutoScales(Figures.Length, range, factor, Px(855), Px(480));
                // Limits the picture to 400 million pixels, which at 4 bytes each is already 1.6
                // GB. A fixed scale on a long line can exceed that: 30000 by 15000 is 450 million
                // and is refused. The product is formed in 64 bits because two large int sides
                // could overflow.
                if (int64_t(scales.Width) * scales.Height > 400000000LL) {
                    InternalErrorMessage(QStringLiteral("TDemProfileDlg.Command: BMP size is too big!\r\nPlease change the scale."));
                    ScaleCb->setFocus();
                } else {
                    Draw(scales, scale, factor);
                    drawn = true;
                }
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemProfileDlg.CalculateProfile"), QString::fromUtf8(e.what()));
    }
    // Also reached when nothing was drawn, so the settings are kept even after a refused scale.
    SaveDataToParameterStrings();
    LongWork::CloseProgress();
    QApplication::restoreOverrideCursor();
    return drawn;
}

// Lengths and heights are in millimetres, and scales.Distance and scales.Elevation are millimetres
// per pixel: with a Distance of 250, 10000 mm become 40 pixels. Samples must not be empty, since
// its first and last elements are read directly, and f.Step must be above 0 or the elevation loop
// wouldn't end.
void TDemProfileDlg::Draw(const DemProfile::TScales& scales, int32_t scale, double factor)
{
    const int left = Px(40), width = scales.Width, height = scales.Height;
    const int lower = height + Px(5);
    const bool fixed = ScaleRb->isChecked();
    // At a fixed scale the picture grows with the profile, with 120 below it for the distance axis
    // and the three text lines. The QImage is never smaller than 900 by 600, so a short profile
    // 200 wide, needing only 245, still gets the full width.
    const int bmpWidth = fixed ? left + width + Px(5) : Px(900);
    const int bmpHeight = fixed ? height + Px(120) : Px(600);
    Picture = QImage(std::max(bmpWidth, Px(900)), std::max(bmpHeight, Px(600)), QImage::Format_RGB32);
    Picture.fill(Qt::white);
    const DemProfile::TFigures& f = Figures;
    const double sd = scales.Distance, se = scales.Elevation;
    // The top of the frame comes from the drawn height range and not from scales.Height, so it
    // fits the polygon, which uses the same formula.
    const int upper = lower - int(std::lround((f.MaxDraw - f.MinDraw) / se));
    const int right = left + int(std::lround(f.Length / sd));
    // Pixel rows count downwards, so heights are subtracted from the base line: MinDraw lies on
    // lower and MaxDraw on upper.
    const auto yOf = [&](int64_t h) { return lower - int(std::lround((h - f.MinDraw) / se)); };
    QPainter p(&Picture);
    p.setRenderHint(QPainter::Antialiasing, false);

    const std::vector<int64_t> along = DemProfile::RunningDistances(Samples);
    QPolygon polygon;
    for (size_t i = 0; i < Samples.size(); ++i) {
        const int x = left + int(std::lround(along[i] / sd));
        // After the first sample, a height of exactly 0 is put on the base line. With MinDraw at
        // 400000 and 1000 mm per pixel, yOf(0) would lie 400 pixels below it, across the axis and
        // the texts.
        polygon << QPoint(x, i > 0 && Samples[i].Z == 0 ? lower : yOf(Samples[i].Z));
    }
    // Down to the base line at the last distance and back to the left edge, which closes the
    // outline into an area that can be filled.
    polygon << QPoint(left + int(std::lround(along.back() / sd)), lower) << QPoint(left, lower);
    p.setPen(QPen(Qt::black, Px(1)));
    p.setBrush(QColor(0, 128, 0));
    // Drawn first, so that the grid, labels and frame lie on top of the green area.
    p.drawPolygon(polygon);

    QFont small(QStringLiteral("Liberation Sans"));
    small.setPointSize(8);
    p.setFont(small);
    // Puts white behind the text, so that labels stay readable where they meet lines.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    const QColor gridColor(Qt::black);
    // The step is in metres and is turned into millimetres; the label divides by 1000 again. For a
    // length of 300000 and a step of 100 the marks are 0, 100 and 200: the end of the line itself
    // gets none because the loop stops below f.Length.
    const int64_t t = DemProfile::DistanceStep(f.Length) * 1000;
    for (int64_t d = 0; d < f.Length; d += t) {
        const int x = left + int(std::lround(d / sd));
        p.setPen(QPen(gridColor, Px(1)));
        p.drawLine(x, lower + Px(10), x, lower);
        if (ShowGridCb->isChecked())
            p.drawLine(x, lower, x, upper);
        const QString label = QString::number(d / 1000);
        const int w = p.fontMetrics().horizontalAdvance(label);
        p.drawText(QRect(x - w / 2 - 1, lower + Px(12), w + 2, p.fontMetrics().height()), Qt::AlignCenter, label);
    }
    // Includes MaxDraw when the steps reach it, unlike the distance loop.
    for (int64_t h = f.MinDraw; h <= f.MaxDraw; h += f.Step) {
        // Height in pixels by the distance scale, stretched by the elevation factor: 10000 mm
        // above MinDraw at 500 mm per pixel and factor 5 is 100 pixels up.
        const int y = lower - int(std::lround((h - f.MinDraw) / sd * factor));
        p.drawLine(left - Px(10), y, left, y);
        if (ShowGridCb->isChecked())
            p.drawLine(left, y, right, y);
        const QString label = QString::number(h / 1000);
        const int w = p.fontMetrics().horizontalAdvance(label);
        p.drawText(left - Px(12) - w, y + Px(4), label);
    }
    // The green brush is still set; without this the frame would be filled and cover the whole
    // profile.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, Px(2)));
    p.drawPolygon(QPolygon({QPoint(left, upper), QPoint(right, upper), QPoint(right, lower), QPoint(left, lower)}));

    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPointSize(10);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    // Whole metres by integer division, the rest cut off: 1999 mm is shown as 1 m.
    const auto m = [](int64_t mm) { return QString::number(mm / 1000) + QStringLiteral(" m"); };
    const int64_t start = Samples.front().Z, end = Samples.back().Z;
    // A factor below 1 gets one decimal, as 0.5 would otherwise lose its meaning.
    const QString factorText = FloatToFixedStr(factor, factor < 1 ? 1 : 0);
    // Three columns of three lines, with dy measured from the base line to the top of the text.
    // The scale is left empty under auto scale, and empty texts are skipped when drawing.
    const struct {
        int x, dy;
        QString text;
    } lines[] = {
        {left, Px(35), ProfileText(s_DemDistance, "Distance:") + QStringLiteral("   ") + m(f.Length)},
        {left, Px(55), ProfileText(s_TotalAscent, "Total ascent:") + QStringLiteral("   ") + m(f.Ascent)},
        {left, Px(75), ProfileText(s_TotalDescent, "Total descent:") + QStringLiteral("   ") + m(f.Descent)},
        {Px(325), Px(35), fixed ? ProfileText(s_Scale, "Scale:") + QStringLiteral("   1:") + QString::number(scale) : QString()},
        {Px(325), Px(55), ProfileText(s_StartElevation, "Start elevation:") + QStringLiteral("   ") + m(start)},
        {Px(325), Px(75), ProfileText(s_EndElevation, "End elevation:") + QStringLiteral("  ") + m(end)},
        {Px(610), Px(35), ProfileText(s_ElevationFactor, "Elevation factor:") + QStringLiteral("   ") + factorText},
        {Px(610), Px(55), ProfileText(s_MinimalElevation, "Minimal elevation:") + QStringLiteral("   ") + m(f.MinHeight)},
        {Px(610), Px(75), ProfileText(s_MaximalElevation, "Maximal elevation:") + QStringLiteral("  ") + m(f.MaxHeight)},
    };
    // drawText takes the y of the text's baseline, hence the ascent added to the top edge.
    for (const auto& l : lines)
        if (!l.text.isEmpty())
            p.drawText(QPoint(l.x, lower + l.dy + p.fontMetrics().ascent()), l.text);
    // Painting has to be finished before Picture is read for the pixmap.
    p.end();
    ProfileImage->setPixmap(QPixmap::fromImage(Picture));
    // The scroll area leaves its widget's size alone unless told otherwise, so the label must be
    // sized to the picture for the scroll bars to fit it.
    ProfileImage->resize(Picture.size());
}

// Writes the picture last drawn and calculates nothing. False means that there is no picture yet,
// that the user cancelled the save dialog or that writing failed. A given fileName skips the
// dialog.
bool TDemProfileDlg::ExportPng(const QString& fileName)
{
    if (Picture.isNull())
        return false;
    QString name = fileName;
    if (name.isEmpty()) {
        const TKmd* kmd = ProfileDocument();
        // The proposed name follows the model's file, or the document's if the model has none.
        // completeBaseName cuts off only the last suffix, so with the word "Profile"
        // hill.v2.kmdDem gives hill.v2_Profile.png in the same folder.
        QString base = kmd && !kmd->Dem->Filename.isEmpty() ? kmd->Dem->Filename : (kmd ? kmd->FileName : QString());
        const QFileInfo info(base);
        name = base.isEmpty() ? QString()
                              : info.dir().filePath(info.completeBaseName() + QLatin1Char('_') +
                                                    ProfileText(s_Profile, "Profile") + QStringLiteral(".png"));
        if (!FileSysDlg().SaveFileDialog(ProfileText(s_ExportProfile, "Export Profile"), QStringLiteral("PNG (*.png)"),
                                         QStringLiteral("*.png"), name, this))
            return false;
    }
    if (!Picture.save(name, "PNG")) {
        InternalErrorMessage(QStringLiteral("TDemProfileDlg.ExportPngBtnClick: Cannot create png file!"));
        return false;
    }
    RecentlyExportedDocuments::AddDoc(name);
    return true;
}

// FormShow is called here and not by a show event, so choosing the command again while the dialog
// is open takes over a newly selected line. Exceptions end here in a message.
void TDemProfileDlg::Command()
{
    try {
        std::unique_ptr<TDemProfileDlg>& dialog = DemProfileInstance();
        if (!dialog)
            dialog = std::make_unique<TDemProfileDlg>();   // owned here, not by a window
        dialog->show();
        dialog->raise();
        dialog->FormShow();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemProfileDlg.Command"), QString::fromUtf8(e.what()));
    }
}

TDemProfileDlg* ExistingDemProfileDlg() { return DemProfileInstance().get(); }

// try_emplace leaves an entry of this name as it is, so a second call changes nothing. The name
// must match the one UninstallDemProfileDlg erases.
void InstallDemProfileDlg()
{
    FeatureMenus::Routines().try_emplace(QStringLiteral("TDemProfileDlg.Command"),
                                         [](const QVariantList&) { TDemProfileDlg::Command(); });
}

// The routine goes first, so that the menu can't make the dialog anew. The reset matters because a
// static would otherwise live until program exit, when the QApplication a widget needs may be
// gone.
void UninstallDemProfileDlg()
{
    FeatureMenus::Routines().erase(QStringLiteral("TDemProfileDlg.Command"));
    DemProfileInstance().reset();
}
