// RotateMapToMagneticNorthDlg.cpp — the dialog; the turn is the model's.
#include "coords/ui/RotateMapToMagneticNorthDlg.h"

#include <cmath>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "coords/MagneticDeclination.h"
#include "coords/ScaleAndCooSystem.h"
#include "coords/ui/AngleRows.h"
#include "coords/ui/MagneticDeclinationDlg.h"
#include "coords/ui/TransformMapMenu.h"
#include "coords/ui/WebMapView.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/RotateMapToMagneticNorth.h"

// Shows a web map page, works out the grid magnetic angle of the place it displays and proposes
// the turn that brings the map to magnetic north. Command prepares the boxes, sends the page to
// the centre of the view and runs the modal dialog. While that is open, page addresses arrive in
// UpdatePositionFromUrl, which fills the info box and the turn. On OK the turn is read from its
// box, whether proposed or typed, and goes to the rotation with the three options.
TRotateMapToMagneticNorthDlg::TRotateMapToMagneticNorthDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("RotateMapToMagneticNorthDlg"));
    auto* all = new QVBoxLayout(this);
    // The page and its info box enter the layout here, ahead of the rows below, so they stand at
    // the top of the form.
    const TDeclinationPage page =
        AddDeclinationPage(this, all, 457, [this](const QString& url) { UpdatePositionFromUrl(url); });
    PanelWb = page.Page;
    InfoRichEdit = page.Info;
    auto* grid = new QGridLayout;
    Angles = AngleRows::Add(this, grid, 45, 0.1);
    Angles.CurrentE->setObjectName(QStringLiteral("CurrentAngleE"));
    RotateByE = Angles.ByE;
    grid->setColumnStretch(5, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(grid);
    OptionsGb = new QGroupBox(this);
    auto* options = new QVBoxLayout(OptionsGb);
    DoNotRotateLayoutObjectsCb = new QCheckBox(OptionsGb);
    DoNotRotateLayoutObjectsCb->setObjectName(QStringLiteral("DoNotRotateLayoutObjectsCb"));
    // This box and the one for image objects are ticked only at construction and then keep the
    // user's choice. The box for selected symbols is cleared by Command at each use.
    DoNotRotateLayoutObjectsCb->setChecked(true);
    DoNotRotateImageObjectsCb = new QCheckBox(OptionsGb);
    DoNotRotateImageObjectsCb->setObjectName(QStringLiteral("DoNotRotateImageObjectsCb"));
    DoNotRotateImageObjectsCb->setChecked(true);
    DoNotRotateObjectsFromSelectedSymbolsCB = new QCheckBox(OptionsGb);
    DoNotRotateObjectsFromSelectedSymbolsCB->setObjectName(QStringLiteral("DoNotRotateObjectsFromSelectedSymbolsCB"));
    options->addWidget(DoNotRotateLayoutObjectsCb);
    options->addWidget(DoNotRotateImageObjectsCb);
    options->addWidget(DoNotRotateObjectsFromSelectedSymbolsCB);
    middle->addWidget(OptionsGb, 1);
    all->addLayout(middle);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    // No range check on OK: a typed angle beyond the arrows' range is taken.
    TransformMapMenu::AddButtons(this, row, OkBtn, CancelBtn, HelpBtn, [](TOForm*) { return true; });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("FormCreate"));
}

void TRotateMapToMagneticNorthDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1229;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RotateMapToMagneticNorth);
    AngleRows::LoadStrings(Angles);
    OptionsGb->setTitle(s_Options);
    DoNotRotateObjectsFromSelectedSymbolsCB->setText(s_DoNotRotateObjectsFromSelectedSymbols);
    DoNotRotateImageObjectsCb->setText(s_DoNotRotateImageObjects);
    DoNotRotateLayoutObjectsCb->setText(s_DoNotRotateLayoutObjects);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TRotateMapToMagneticNorthDlg::FormShow()
{
    AngleRows::LoadPictures(this, Angles);
    // Addresses reported before the form is visible do not reach the callback, so the page's
    // address is read once more when the form is up. Otherwise a page that had loaded early would
    // leave the turn at 0.0.
    ReadDeclinationPageWhenShown(this, PanelWb, [this](const QString& url) { UpdatePositionFromUrl(url); });
}

void TRotateMapToMagneticNorthDlg::UpdatePositionFromUrl(const QString& url)
{
    TKmd* kmd = CurrentKmd;
    // The page may report an address at a moment when no map is there to turn; then nothing is
    // shown or changed.
    if (!MapIsOpen || !kmd || !kmd->ScaleCs)
        return;
    try {
        double lat = 0, lon = 0;
        // An address without a position, for instance while the page is still loading, leaves the
        // last angle and turn as they are.
        if (!MagneticDeclination::PositionFromUrl(url, lat, lon))
            return;
        const double m = ShowMagneticDeclination(lat, lon, InfoRichEdit);
        // Rounds to one decimal: 3.27 becomes 32.7, then 33, then 3.3. The proposal below is
        // worked out from this rounded angle.
        MagneticDeclination = std::nearbyint(m * 10) / 10;
        // Replaces whatever stands in the box, so a typed turn lasts only until the page reports
        // the next place.
        RotateByE->setText(FloatToTrimmedStr(
            RotateMapToMagneticNorth::Proposal(MagneticDeclination, kmd->ScaleCs->RealWorldAngle), 1, 8));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("OnNavigationCompleted"), QStringLiteral("\n") + url);
    }
}

void TRotateMapToMagneticNorthDlg::Command()
{
    // Everything below uses the map and its ScaleCs directly, so both checks have to stay in
    // front. The second is made only when the first has passed.
    if (!TransformMapMenu::RealWorldCoordinatesOrOffer() || !RotateMapToMagneticNorth::IsFunctionEnabled())
        return;
    TKmd* kmd = CurrentKmd;
    try {
        // The flag outlives a single use of the dialog, so it is cleared to let each run start
        // without the result of an earlier one.
        MagneticDeclination::WebServiceIsDown = false;
        InfoRichEdit->clear();
        Angles.CurrentE->setText(FloatToTrimmedStr(kmd->ScaleCs->RealWorldAngle, 2, 8));
        // Until a place has been read the box stands for no turn.
        RotateByE->setText(QStringLiteral("0.0"));
        DoNotRotateObjectsFromSelectedSymbolsCB->setChecked(false);
        double lat = 0, lon = 0;
        // The result says whether lat and lon hold a place, and it goes to PageAddress along with
        // them, so the zeros are not mistaken for a position.
        const bool place = RotateMapToMagneticNorth::ViewCentre(*kmd, lat, lon);
        // A missing web view is reported but does not end the command: the dialog still opens and
        // a turn can be typed by hand.
        if (!TWebMapView::IsAvailable())
            ReportWebViewMissing();
        PanelWb->Navigate(MagneticDeclination::PageAddress(MagneticDeclination::ReadSettings().PageBase, place, lat, lon));
        if (ShowModal() != QDialog::Accepted)
            return;
        double a = 0;
        // Since OK makes no check here, an unreadable text is caught at this point and ends the
        // command without a turn.
        if (!TryTextToFloat(RotateByE->text(), a))
            return;
        RotateMapToMagneticNorth::TOptions o;
        // The boxes are worded as "do not rotate", which is the sense of the Keep fields, so they
        // are copied without being inverted.
        o.KeepLayoutObjects = DoNotRotateLayoutObjectsCb->isChecked();
        o.KeepImageObjects = DoNotRotateImageObjectsCb->isChecked();
        o.KeepObjectsOfSelectedSymbols = DoNotRotateObjectsFromSelectedSymbolsCB->isChecked();
        if (RotateMapToMagneticNorth::Rotate(*kmd, a, o))
            TransformMapMenu::UpdateUndoRedoButtons();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
}

TRotateMapToMagneticNorthDlg& RotateMapToMagneticNorthDlg()
{
    static TRotateMapToMagneticNorthDlg* dlg = new TRotateMapToMagneticNorthDlg;
    return *dlg;
}
