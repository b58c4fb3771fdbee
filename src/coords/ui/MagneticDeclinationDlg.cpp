// MagneticDeclinationDlg.cpp — the magnetic declination dialog.
#include "coords/ui/MagneticDeclinationDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "coords/MagneticDeclination.h"
#include "coords/ScaleAndCooSystem.h"
#include "coords/CooSystem.h"
#include "coords/ui/ScalesDlg.h"
#include "coords/ui/WebMapView.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/RotateMapToMagneticNorth.h"

// Finds the magnetic declination of a place picked on a web map. The page's address carries the
// position; each reported address is parsed, looked up and turned into an angle the user may still
// edit. The free functions take the form and a callback, so they are not tied to one dialog, and a
// null info just skips the text. Command navigates before the form is visible, when reported
// addresses are dropped, so FormShow has the page's address read once more.
double ShowMagneticDeclination(double latitude, double longitude, QTextEdit* info)
{
    MagneticDeclination::TInfo lines;
    const MagneticDeclination::TResult r = MagneticDeclination::GetMagneticDeclination(latitude, longitude, lines);
    if (info)
        info->setHtml(MagneticDeclination::InfoHtml(lines));
    return r.Angle;
}

// onUrl is copied into the page's handler and can be called as long as the page exists, so
// whatever it captures must live as long as the form. Page and text are children of the form,
// which deletes them.
TDeclinationPage AddDeclinationPage(TOForm* form, QVBoxLayout* all, int pageHeight,
                                    const std::function<void(const QString& url)>& onUrl)
{
    auto* page = new TWebMapView(form);
    page->setObjectName(QStringLiteral("PanelWb"));
    page->setMinimumSize(640, pageHeight);
    all->addWidget(page, 1);
    auto* info = new QTextEdit(form);
    info->setObjectName(QStringLiteral("InfoRichEdit"));
    info->setReadOnly(true);
    info->setFrameShape(QFrame::NoFrame);
    info->setFixedHeight(90);
    all->addWidget(info);
    // Addresses reported before the dialog shows are read when it shows.
    page->UrlChanged = [form, onUrl](const QString& url) {
        if (form->isVisible())
            onUrl(url);
    };
    return {page, info};
}

void ReadDeclinationPageWhenShown(TOForm* form, TWebMapView* page,
                                  const std::function<void(const QString& url)>& onUrl)
{
    // The zero delay puts the reading off until control is back in the event loop, when the show
    // has finished. The form is the timer's context, so the call is dropped if the form is
    // destroyed first; the visibility test covers a form closed in the meantime.
    QTimer::singleShot(0, form, [form, page, onUrl] {
        if (form->isVisible())
            onUrl(page->Url());
    });
}

TMagneticDeclinationDlg::TMagneticDeclinationDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MagneticDeclinationDlg"));
    auto* all = new QVBoxLayout(this);
    const TDeclinationPage page =
        AddDeclinationPage(this, all, 540, [this](const QString& url) { UpdatePositionFromUrl(url); });
    PanelWb = page.Page;
    InfoRichEdit = page.Info;
    auto* row = new QHBoxLayout;
    AngleL = new QLabel(this);
    AngleE = new QLineEdit(QStringLiteral("0"), this);
    AngleE->setObjectName(QStringLiteral("AngleE"));
    AngleE->setMaximumWidth(90);
    GradL = new QLabel(QStringLiteral("°"), this);
    UrlL = new QLabel(this);
    // Stays hidden and only holds the last address that was read.
    UrlL->setVisible(false);
    ApplyBtn = new QPushButton(this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    ApplyBtn->setDefault(true);
    CloseBtn = new QPushButton(this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    HelpBtn = new QPushButton(this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    row->addWidget(AngleL);
    row->addWidget(AngleE);
    row->addWidget(GradL);
    row->addStretch();
    row->addWidget(ApplyBtn);
    row->addWidget(CloseBtn);
    row->addWidget(HelpBtn);
    all->addLayout(row);
    // accept and reject decide what ShowModal returns, and Command takes over the angle only for
    // Accepted.
    QObject::connect(ApplyBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("FormCreate", [this] {
        MagneticDeclination::WebServiceIsDown = false;
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

void TMagneticDeclinationDlg::FormShow()
{
    ReadDeclinationPageWhenShown(this, PanelWb, [this](const QString& url) { UpdatePositionFromUrl(url); });
}

void TMagneticDeclinationDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1223;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MagneticDeclination);
    AngleL->setText(s_Angle + QLatin1Char(':'));
    ApplyBtn->setText(s_Apply);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TMagneticDeclinationDlg::UpdatePositionFromUrl(const QString& url)
{
    // The page can report an address at a time when no map is open; it is then ignored.
    if (!MapIsOpen || !CurrentKmd)
        return;
    try {
        UrlL->setText(url);
        double lat = 0, lon = 0;
        // An address without a position leaves angle and text as they were. Otherwise the result
        // replaces what was typed, rounded to one decimal: 3.27 becomes 3.3.
        if (MagneticDeclination::PositionFromUrl(url, lat, lon))
            AngleE->setText(FloatToFixedStr(ShowMagneticDeclination(lat, lon, InfoRichEdit), 1));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdatePositionFromUrl"), QStringLiteral("\n") + url);
    }
}

bool TMagneticDeclinationDlg::Command(double& magneticDeclination, bool allowApply)
{
    // Set first, so each return of false leaves the caller with 0 and not with an old value.
    magneticDeclination = 0;
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->ScaleCs)
        return false;
    try {
        // The instance is reused, so angle and text of the last run are cleared before the form
        // shows.
        AngleE->setText(QStringLiteral("0"));
        // Without allowApply the form is for looking only: the angle still follows the map, but
        // can be neither edited nor applied. The casts give the list one common element type.
        for (QWidget* w : {static_cast<QWidget*>(ApplyBtn), static_cast<QWidget*>(AngleL),
                           static_cast<QWidget*>(AngleE), static_cast<QWidget*>(GradL)})
            w->setEnabled(allowApply);
        InfoRichEdit->clear();
        MagneticDeclination::WebServiceIsDown = false;
        if (!TWebMapView::IsAvailable())
            ReportWebViewMissing();
        // A map without a defined grid is first asked for its coordinate system. If the zone is
        // still 0 afterwards, the record is left alone and the form opens all the same.
        if (!kmd->ScaleCs->IsRealWorldAndGridDefined()) {
            CooSystem::Command(false);
            if (kmd->ScaleCs->GridZone != 0)
                kmd->ScaleCs->IsRealWorldCord = true;
        }
        const MagneticDeclination::TSettings s = MagneticDeclination::ReadSettings();
        double lat = 0, lon = 0;
        // place goes along with the coordinates, so that 0 and 0 from a failed lookup can be told
        // from a real position.
        const bool place = RotateMapToMagneticNorth::ViewCentre(*kmd, lat, lon);
        PanelWb->Navigate(MagneticDeclination::PageAddress(s.PageBase, place, lat, lon));
        if (ShowModal() != QDialog::Accepted)
            return false;
        double v = 0;
        // Text that is no number counts as not applied. It is parsed into a local variable, so the
        // caller's value stays 0 in that case.
        if (!TryTextToFloat(AngleE->text(), v))
            return false;
        magneticDeclination = v;
        return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
    return false;
}

TMagneticDeclinationDlg& MagneticDeclinationDlg()
{
    // Held by a pointer that is not deleted, so no widget destructor runs during static cleanup,
    // when the QApplication may already be gone.
    static TMagneticDeclinationDlg* dlg = new TMagneticDeclinationDlg;
    return *dlg;
}
