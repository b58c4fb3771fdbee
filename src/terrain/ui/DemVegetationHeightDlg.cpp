/*
 * Lets the user sort vegetation heights into grey levels or coloured classes and starts the making
 * of a GeoTIFF from them. Command prepares a record from the loaded model and its stored settings,
 * then runs the dialog on it. The dialog holds that record by reference: class edits go straight
 * into it and UpdateVegetationClassesB then refreshes list, fields and bar, while the mode, file
 * name and background option are copied only in done(). Accepting runs the product from done(),
 * and the dialog closes only if that succeeds. Heights are kept as hundredths of a metre and shown
 * in metres.
 */
#include "terrain/ui/DemVegetationHeightDlg.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/DemProductRaster.h"
#include "platform/PlatformModal.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemProductDlgParts.h"

namespace {

// ClassRgb packs red into the lowest byte, then green, then blue. The value 33023, which is
// 0x80FF, gives red 255, green 128 and blue 0.
QColor VegPanelColor(const TCmyk& c)
{
    const int32_t rgb = DemClassifyVegetationHeight::ClassRgb(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void ShowVegPanel(QPushButton* panel, const TCmyk& c)
{
    panel->setStyleSheet(QStringLiteral("background-color: %1; min-width: 48px;").arg(VegPanelColor(c).name()));
}

// The classes from 0 at the bottom to the top height, each a gradient from its
// from-colour at the bottom to its to-colour at the top.
class TVegClassBar : public QWidget {
public:
    // The class list is held by reference and the top height is asked for at each paint, so a
    // plain update() shows the latest edits. The list must outlive the bar.
    TVegClassBar(const TDemVegetationHeightClassList& classes, std::function<uint32_t()> top, QWidget* parent)
        : QWidget(parent), Classes(classes), Top(std::move(top))
    {
        setObjectName(QStringLiteral("ClassBar"));
        setMinimumSize(40, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Used as a divisor below, so the callback must not return 0; ClassBarTop sees to that.
        const double d = Top();
        const int h = height();
        for (const TDemVegetationHeightClass& c : Classes) {
            // Rows count downwards while heights grow upwards, hence the subtraction from h. With
            // a top of 3000 and a bar 200 pixels high, a class from 500 to 1500 gets y0 = 166 and
            // y1 = 100, and so fills rows 100 to 165.
            const int y0 = int(std::floor(h - c.fromHeight100 / d * h));
            // A class reaching above the top height is cut there, so its whole gradient is
            // squeezed into the part that shows.
            const int y1 = int(std::floor(h - std::min<double>(c.toHeight100, d) / d * h));
            const QColor from = VegPanelColor(c.fromColor), to = VegPanelColor(c.toColor);
            // A class too thin for a pixel row has y0 equal to y1 and draws nothing; the lower
            // limit of 1 keeps the divisor positive.
            const int rows = std::max(1, y0 - y1);
            for (int y = std::max(y1, 0); y < std::min(y0, h); ++y) {
                // In the example above t runs from 1/66 in the lowest row to 66/66 in the highest,
                // so the to-colour is reached exactly and the from-colour only nearly.
                const double t = double(y0 - y) / rows;
                // Rounds down for falling values too: from 200 to 100 at a third of the way,
                // floor(-33.3) is -34 and the result 166.
                const auto mix = [t](int a, int b) { return a + int(std::floor((b - a) * t)); };
                p.setPen(QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())));
                p.drawLine(0, y, width(), y);
            }
        }
        p.setPen(Qt::gray);
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height, so both are reduced to keep it inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const TDemVegetationHeightClassList& Classes;
    std::function<uint32_t()> Top;
};

}  // namespace

// The record is edited in place and must outlive the dialog. Class changes made before Cancel
// therefore stay in the caller's record.
TDemVegetationHeightDlg::TDemVegetationHeightDlg(TDemClassifyVegetationHeightRecord& record, QWidget* parent)
    : QDialog(parent), Record(record)
{
    setObjectName(QStringLiteral("DemVegetationHeightDlg"));
    setWindowTitle(s_ClassifyVegetationHeight);
    auto* layout = new QVBoxLayout(this);
    auto* mode = new QGroupBox(this);
    auto* modeGrid = new QGridLayout(mode);
    GrayScaleRb = new QRadioButton(s_GrayscaleClassification, mode);
    ColoredRb = new QRadioButton(s_ColoredClassification, mode);
    GrayScaleTypeCb = new QComboBox(mode);
    GrayScaleTypeCb->setObjectName(QStringLiteral("GrayScaleTypeCb"));
    // The position in this list is the number stored in GrayScaleClassificationType, so the order
    // must not change.
    GrayScaleTypeCb->addItems({s_linear, s_QuadraticNegative, s_QuadraticPositive});
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(GrayScaleRb);
    modeGroup->addButton(ColoredRb);
    modeGrid->addWidget(GrayScaleRb, 0, 0);
    modeGrid->addWidget(GrayScaleTypeCb, 0, 1);
    modeGrid->addWidget(ColoredRb, 1, 0);
    layout->addWidget(mode);

    auto* classes = new QGroupBox(s_HeightClasses, this);
    auto* classRow = new QHBoxLayout(classes);
    ClassBar = new TVegClassBar(Record.ClassList, [this] { return ClassBarTop(); }, classes);
    classRow->addWidget(ClassBar);
    VegetationClassesB = new QListWidget(classes);
    VegetationClassesB->setObjectName(QStringLiteral("VegetationClassesB"));
    classRow->addWidget(VegetationClassesB, 1);
    auto* edits = new QGridLayout;
    ClassFromHeightE = new QLineEdit(classes);
    ClassFromHeightE->setObjectName(QStringLiteral("ClassFromHeightE"));
    ClassToHeightE = new QLineEdit(classes);
    ClassToHeightE->setObjectName(QStringLiteral("ClassToHeightE"));
    FromColorPanel = new QPushButton(classes);
    FromColorPanel->setObjectName(QStringLiteral("FromColorPanel"));
    ToColorPanel = new QPushButton(classes);
    ToColorPanel->setObjectName(QStringLiteral("ToColorPanel"));
    edits->addWidget(new QLabel(s_From + QLatin1Char(':'), classes), 0, 0);
    edits->addWidget(ClassFromHeightE, 0, 1);
    edits->addWidget(FromColorPanel, 0, 2);
    edits->addWidget(new QLabel(s_To + QLatin1Char(':'), classes), 1, 0);
    edits->addWidget(ClassToHeightE, 1, 1);
    edits->addWidget(ToColorPanel, 1, 2);
    const auto button = [classes](const QString& text, const char* name) {
        auto* b = new QPushButton(text, classes);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Return in a height
        // field could then press one of these.
        b->setAutoDefault(false);
        return b;
    };
    SplitClassBtn = button(s_SplitClass, "SplitClassBtn");
    RemoveClassBtn = button(s_RemoveClass, "RemoveClassBtn");
    ResetClassesBtn = button(s_ResetClassesToDefault, "ResetClassesBtn");
    LoadClassesBtn = button(s_Load + QStringLiteral("..."), "LoadClassesBtn");
    SaveClassesBtn = button(s_SaveAs + QStringLiteral("..."), "SaveClassesBtn");
    // Rows 0 and 1 hold the two bounds. The five buttons take rows 2 to 6, and the stretch on row
    // 7 keeps them together at the top.
    int row = 2;
    for (QPushButton* b : {SplitClassBtn, RemoveClassBtn, ResetClassesBtn, LoadClassesBtn, SaveClassesBtn})
        edits->addWidget(b, row++, 0, 1, 3);
    edits->setRowStretch(row, 1);
    classRow->addLayout(edits);
    layout->addWidget(classes);

    LoadAsBackgroundMapCb = DemProductDlg::AddLoadAsBackgroundMapRow(*this, *layout);
    FilenameE = DemProductDlg::AddFileRow(*this, *layout, QStringLiteral("GeoTIFF (*.tif)"), QStringLiteral("*.tif"));
    ProgressPb = DemProductDlg::AddProgressRow(*this, *layout);
    DemProductDlg::AddButtonRow(*this, *layout, 1316);

    (Record.IsGrayScale ? GrayScaleRb : ColoredRb)->setChecked(true);
    // An index outside the list would leave the box without a choice. A stored 5 becomes 2, so
    // done() reads back a number from 0 to 2.
    GrayScaleTypeCb->setCurrentIndex(std::clamp(Record.GrayScaleClassificationType, 0, 2));
    LoadAsBackgroundMapCb->setChecked(Record.LoadAsBackgroundMap);
    FilenameE->setText(Record.Filename);

    // The connections are made after the starting values are set, so no handler runs on a
    // half-filled dialog. The two calls at the end of the constructor do the first refresh
    // instead.
    connect(modeGroup, &QButtonGroup::buttonToggled, this, [this] { EnableControls(); });
    connect(VegetationClassesB, &QListWidget::currentRowChanged, this, [this] {
        VegetationClassesBMouseUp();
        EnableControls();
    });
    const auto bound = [this](QLineEdit* edit, bool from) {
        // textEdited reports typing only, not setText, so filling the fields from the selected
        // class does not write back into the record.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, from] {
            bool ok = false;
            const double metres = QLocale().toDouble(edit->text(), &ok);
            // With a decimal comma in the user's locale, "2,5" is read by the first try and "2.5"
            // by this one. Text that neither can read, such as an empty field, leaves the class
            // alone.
            const double value = ok ? metres : edit->text().toDouble(&ok);
            if (!ok)
                return;
            // The record decides whether the new bound is accepted, and the list is rebuilt only
            // when it reports a change.
            if (from ? Record.ClassFromHeightChange(Selected(), value) : Record.ClassToHeightChange(Selected(), value))
                UpdateVegetationClassesB(false);
        });
    };
    bound(ClassFromHeightE, true);
    bound(ClassToHeightE, false);
    connect(FromColorPanel, &QPushButton::clicked, this, [this] { PickClassColor(true); });
    connect(ToColorPanel, &QPushButton::clicked, this, [this] { PickClassColor(false); });
    connect(SplitClassBtn, &QPushButton::clicked, this, [this] {
        if (Record.SplitClass(Selected()))
            UpdateVegetationClassesB(false);
    });
    connect(RemoveClassBtn, &QPushButton::clicked, this, [this] {
        if (Record.RemoveClass(Selected()))
            UpdateVegetationClassesB(false);
    });
    connect(ResetClassesBtn, &QPushButton::clicked, this, [this] {
        Record.ResetClassesToDefault(1);
        UpdateVegetationClassesB(true);
    });
    connect(LoadClassesBtn, &QPushButton::clicked, this, &TDemVegetationHeightDlg::LoadClassesBtnClick);
    connect(SaveClassesBtn, &QPushButton::clicked, this, &TDemVegetationHeightDlg::SaveClassesBtnClick);
    UpdateVegetationClassesB(true);
    EnableControls();
}

// Gives -1 when no row is selected, so users of the index must check it before reaching into the
// class list.
int TDemVegetationHeightDlg::Selected() const { return VegetationClassesB->currentRow(); }

// Prefers the record's own model, which may be the difference model, then the document's. Without
// a positive maximum in either it returns 3000, that is 30 metres, so the bar has a scale and
// never divides by zero. Testing for more than 0 also keeps a negative maximum from turning into a
// huge unsigned number.
uint32_t TDemVegetationHeightDlg::ClassBarTop() const
{
    uint32_t d = 0;
    if (Record.Dem && Record.Dem->Header.HeightMax100 > 0)
        d = uint32_t(Record.Dem->Header.HeightMax100);
    else if (CurrentKmd && CurrentKmd->Dem && CurrentKmd->Dem->Header.HeightMax100 > 0)
        d = uint32_t(CurrentKmd->Dem->Header.HeightMax100);
    return d == 0 ? 3000 : d;
}

void TDemVegetationHeightDlg::UpdateVegetationClassesB(bool selectLast)
{
    // Read before clear(), which drops the selection.
    const int previous = Selected();
    // Clearing and refilling would fire currentRowChanged for passing states. As the signal is
    // blocked to the end of the method, the fields and buttons are refreshed by hand below.
    const QSignalBlocker block(VegetationClassesB);
    VegetationClassesB->clear();
    for (const TDemVegetationHeightClass& c : Record.ClassList)
        VegetationClassesB->addItem(DemClassifyVegetationHeight::ClassListLine(c));
    const int n = VegetationClassesB->count();
    // Keeps the row where it still exists, else takes the last one. Removing the last of three
    // classes leaves previous = 2 with n = 2, so row 1 is selected. An empty list gives -1, no
    // selection.
    VegetationClassesB->setCurrentRow(!selectLast && previous >= 0 && previous < n ? previous : n - 1);
    // While the user types in a height field the fields are left alone; otherwise a typed "1"
    // would at once be rewritten with two decimals under the cursor.
    if (!ClassFromHeightE->hasFocus() && !ClassToHeightE->hasFocus())
        VegetationClassesBMouseUp();
    ClassBar->update();
    EnableControls();
}

// Copies the selected class into the fields and colour buttons. It serves every change of row, by
// key or by mouse, and also the rebuilt list.
void TDemVegetationHeightDlg::VegetationClassesBMouseUp()
{
    const int i = Selected();
    if (i < 0 || size_t(i) >= Record.ClassList.size())
        return;
    const TDemVegetationHeightClass& c = Record.ClassList[size_t(i)];
    const QLocale locale;
    // A stored 1250 is shown as 12.50, with the decimal sign of the user's locale.
    ClassFromHeightE->setText(locale.toString(c.fromHeight100 / 100.0, 'f', 2));
    ClassToHeightE->setText(locale.toString(c.toHeight100 / 100.0, 'f', 2));
    ShowVegPanel(FromColorPanel, c.fromColor);
    ShowVegPanel(ToColorPanel, c.toColor);
}

void TDemVegetationHeightDlg::PickClassColor(bool from)
{
    // Exceptions are caught here because Qt does not support letting them pass from a slot into
    // its event loop.
    try {
        const int i = Selected();
        if (i < 0 || size_t(i) >= Record.ClassList.size())
            return;
        TDemVegetationHeightClass& c = Record.ClassList[size_t(i)];
        // The picker works on a copy, so cancelling it leaves the class as it was.
        TCmyk value = from ? c.fromColor : c.toColor;
        if (!ColorPickerDlg().Command(value, false))
            return;
        (from ? c.fromColor : c.toColor) = value;
        ShowVegPanel(from ? FromColorPanel : ToColorPanel, value);
        ClassBar->update();
    } catch (const std::exception& e) {
        InternalErrorMessage(from ? QStringLiteral("DemClassifyVegetationHeight.FromColorPanelMouseDown")
                                  : QStringLiteral("DemClassifyVegetationHeight.ToColorPanelMouseDown"),
                             ExceptionText(e));
    }
}

void TDemVegetationHeightDlg::LoadClassesBtnClick()
{
    // The closing slash makes the dialog start in the default folder with no file proposed. When
    // that folder does not exist, the class file used last is proposed instead.
    QString name = QFileInfo::exists(DemClassifyVegetationHeight::DefaultClassFolder())
                       ? DemClassifyVegetationHeight::DefaultClassFolder() + QLatin1Char('/')
                       : DemClassifyVegetationHeight::LastClassFile();
    if (!FileSysDlg().OpenFileDialog(s_Load, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"), name,
                                     this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = Record.LoadVegetationHeightClasses(name);
    // Restored before the result is looked at, so a failed load does not leave the wait cursor on.
    // Override cursors stack, and each one set needs one restore.
    QApplication::restoreOverrideCursor();
    if (!loaded)
        return;
    // Remembered only after a successful load, so a file that could not be read is not proposed
    // next time.
    DemClassifyVegetationHeight::LastClassFile() = name;
    UpdateVegetationClassesB(true);
}

void TDemVegetationHeightDlg::SaveClassesBtnClick()
{
    QString base = FilenameE->text();
    // The class file is proposed beside the output image: "/maps/veg.tif" gives "/maps/". With no
    // output name yet, the proposal carries no folder.
    base = base.isEmpty() ? QString() : QFileInfo(base).absolutePath() + QLatin1Char('/');
    QString name = base + (CurrentKmd ? QFileInfo(CurrentKmd->FileName).completeBaseName() : QStringLiteral("Zelk")) +
                   QLatin1Char('_') + s_ClassifyVegetationHeight + QStringLiteral(".txt");
    if (!FileSysDlg().SaveFileDialog(s_SaveAs, s_Files + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"), name,
                                     this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = Record.SaveVegetationClasses(name);
    QApplication::restoreOverrideCursor();
    if (saved)
        DemClassifyVegetationHeight::LastClassFile() = name;
}

// The class controls work only in coloured mode and the grey scale type only in the other. Called
// after each change of mode, selection or class list, since it derives all states afresh.
void TDemVegetationHeightDlg::EnableControls()
{
    const bool colored = ColoredRb->isChecked();
    const bool selected = colored && Selected() >= 0;
    GrayScaleTypeCb->setEnabled(!colored);
    VegetationClassesB->setEnabled(colored);
    // The element type is spelled out because the pointers are of different widget classes, from
    // which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{ClassFromHeightE, ClassToHeightE, FromColorPanel, ToColorPanel,
                                                      SplitClassBtn})
        w->setEnabled(selected);
    // The last class cannot be removed with the button, so at least one remains to be split or
    // edited.
    RemoveClassBtn->setEnabled(selected && Record.ClassList.size() > 1);
    for (QWidget* w : std::initializer_list<QWidget*>{ResetClassesBtn, LoadClassesBtn, SaveClassesBtn, ClassBar})
        w->setEnabled(colored);
}

// Every way of closing the dialog through accept or reject ends here. The record is filled before
// MakeProduct, which works from it and not from the controls.
void TDemVegetationHeightDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        // The page's buttons set the record, so a script's record classifies alike.
        Record.IsGrayScale = GrayScaleRb->isChecked();
        Record.GrayScaleClassificationType = GrayScaleTypeCb->currentIndex();
        Record.LoadAsBackgroundMap = LoadAsBackgroundMapCb->isChecked();
        Record.Filename = FilenameE->text().trimmed();
        if (!DemProductDlg::MakeProduct(ProgressPb, Record))
            return;
    }
    QDialog::done(result);
}

bool TDemVegetationHeightDlg::Command()
{
    try {
        TDem* dem = DemProductDlg::LoadedGrid(s_ClassifyVegetationHeight);
        if (!dem)
            return false;
        TKmd* kmd = CurrentKmd;
        TDemClassifyVegetationHeightRecord record;
        // The builder's difference model beside a terrain model, else the model itself.
        TDem difference(kmd);
        // "Wood_DTM.kmdDem" becomes "Wood_Diff.kmdDem", in upper or lower case alike. Any other
        // name comes back unchanged, and the comparison below then skips the search for a
        // difference model.
        const QString diffName = QString(dem->Filename).replace(QStringLiteral("_DTM.kmdDem"), QStringLiteral("_Diff.kmdDem"),
                                                                 Qt::CaseInsensitive);
        record.Dem = dem;
        // The defaults come first so that the stored settings, loaded next, can replace them. Both
        // steps run while the record still points to the document's model.
        record.ResetClassesToDefault(0);
        record.LoadDataFromParameterStrings();
        if (diffName != dem->Filename && QFileInfo::exists(diffName)) {
            TDemHeader h;
            TDemHeights heights;
            // Read returns an error text, empty on success. If the file cannot be read, the
            // document's own model is used without a message.
            if (DemFile::Read(diffName, h, heights).isEmpty()) {
                difference.Header = h;
                difference.Heights = std::move(heights);
                difference.Filename = diffName;
                // The fields are filled directly and not through a load method, so the model has
                // to be marked as loaded here.
                difference.Loaded = true;
                record.Dem = &difference;
            }
        }
        // Named after the document's model even when the heights come from the difference model.
        record.Filename = DemProductDlg::ProposedFileName(*dem, s_ClassifyVegetationHeight, QStringLiteral(".tif"));
        TDemVegetationHeightDlg dialog(record, QApplication::activeWindow());
        const bool ok = Platform::RunModal(dialog) == QDialog::Accepted;
        // The settings live with the document's model.
        if (ok && record.Dem != dem) {
            // The record must point back to the document's model before saving; otherwise the
            // settings would go to the temporary difference model, which is gone when this method
            // returns.
            record.Dem = dem;
            record.SaveDataToParameterStrings();
        }
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemVegetationHeightDlg.Command"), ExceptionText(e));
        return false;
    }
}
