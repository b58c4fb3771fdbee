/*
 * Shows the place of the current document in a web map and turns the page into a background map.
 * Command makes sure that a coordinate system is set, fills the service list and calls
 * UpdateBtnClick, which converts the centre and zoom of the view into a web address and navigates
 * there. Loading goes the other way: the page is grabbed as a picture, its address is read back
 * for the position, a JPEG and, where the position is known, a world file are written, and the
 * JPEG is opened as a background map. Browser may be null throughout; EdgeBrowser then is an empty
 * widget.
 */
#include "background/ui/OnlineMapServicesDlg.h"

#include <cmath>
#include <exception>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "background/BackgroundMapOptions.h"
#include "background/OnlineMapServices.h"
#include "background/ZelkJpeg.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "exchange/ExpWorldFile.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/ui/PlatformWebView.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "shell/ShellWindow.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace {

constexpr int OmsHelpContext = 1306;

// WGS84 to the current document's grid.
bool OmsToGrid(double lat, double lon, double& e, double& n) {
    double h = 0;
    // The grid zone is read at each call from the current document. The height is computed too but
    // dropped, as ReadAddress, which gets this function as its converter, works with the position
    // only.
    return TheCooTransformation().CalculateCoo(lat, lon, 0, e, n, h, CurrentScaleCs().GridZone, false);
}

// Writes the picture as a JPEG; false (and nothing half-written kept) on failure.
bool OmsWriteJpeg(const QImage& picture, const QString& fileName) {
    // The rows go to the writer as raw bytes, so the picture is first brought to a fixed layout of
    // three bytes per pixel.
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    QFile file(fileName);
    // The null test comes first, so an empty picture does not truncate an existing file of that
    // name.
    if (bgr.isNull() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ZelkJpeg::TJpegWriter writer;
    bool ok = writer.JpegWriteBegin(file, bgr.width(), bgr.height(), 90, 96);
    // Stops at the first row that fails.
    for (int y = 0; ok && y < bgr.height(); ++y)
        ok = writer.JpegWriteRow(bgr.constScanLine(y));
    // JpegWriteEnd stands before the && so that it runs even after a failed row; the other way
    // round, ok being false would skip it.
    ok = writer.JpegWriteEnd() && ok;
    file.close();
    // Closing flushes what is still buffered, so an error such as a full disk may show only now.
    // That is why the file is asked after close().
    if (!ok || file.error() != QFileDevice::NoError) {
        QFile::remove(fileName);
        return false;
    }
    return true;
}

}

TOnlineMapServicesDlg::TOnlineMapServicesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("OnlineMapServicesDlg"));
    HelpContext = OmsHelpContext;
    // The window is not modal, so the map can be moved while it is open and Update pressed again.
    setModal(false);
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ServiceL = new QLabel(ButtonPanel);
    ServiceCb = new QComboBox(ButtonPanel);
    ServiceCb->setObjectName(QStringLiteral("ServiceCb"));
    ServiceCb->setMinimumWidth(220);
    UpdateBtn = new QPushButton(ButtonPanel);
    UpdateBtn->setObjectName(QStringLiteral("UpdateBtn"));
    LoadAsBackgroundMapBtn = new QPushButton(ButtonPanel);
    LoadAsBackgroundMapBtn->setObjectName(QStringLiteral("LoadAsBackgroundMapBtn"));
    HelpBtn = new QPushButton(ButtonPanel);
    CloseBtn = new QPushButton(ButtonPanel);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->addWidget(ServiceL);
    buttons->addWidget(ServiceCb);
    buttons->addWidget(UpdateBtn);
    buttons->addWidget(LoadAsBackgroundMapBtn);
    buttons->addStretch(1);
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CloseBtn);
    if (HasWebView()) {
        // Nothing of the browsing outlives the program: cookies and cache in
        // memory, the rest in the program's temporary folder.
        Platform::TWebViewOptions options;
        const QString folder = Platform::TempFolder();
        if (!folder.isEmpty()) {
            options.CacheFolder = folder + QStringLiteral("/WebView");
            options.StorageFolder = folder + QStringLiteral("/WebView");
        }
        options.WebAddressesOnly = true;
        Browser = Platform::CreateWebView(this, options);
    }
    if (Browser) {
        // The web engine must be gone before the application object: the
        // dialog itself lives until after it.
        if (QCoreApplication* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, [this] {
                // Once the browser has been deleted, a further call has nothing to do.
                if (!Browser)
                    return;
                // Capture and ViewDpi use EdgeBrowser without a null test. An empty widget
                // therefore takes the browser's place in the layout and in the pointer before the
                // browser is deleted.
                auto* empty = new QWidget(this);
                empty->setObjectName(QStringLiteral("EdgeBrowser"));
                if (QLayout* l = layout())
                    l->replaceWidget(EdgeBrowser, empty);
                EdgeBrowser = empty;
                delete Browser;
                Browser = nullptr;
            });
        // Counts successful loads only; a failed one leaves the number as it is.
        Browser->LoadFinished = [this](bool ok) { LoadsFinished += ok ? 1 : 0; };
        EdgeBrowser = Browser->Widget();
    } else
        EdgeBrowser = new QWidget(this);
    EdgeBrowser->setObjectName(QStringLiteral("EdgeBrowser"));
    // An empty frame has no map to take.
    LoadAsBackgroundMapBtn->setEnabled(Browser != nullptr);
    EdgeBrowser->setMinimumSize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ButtonPanel);
    layout->addWidget(EdgeBrowser, 1);
    setMinimumSize(720, 460);
    resize(1000, 700);
    connect(UpdateBtn, &QPushButton::clicked, this, [this] { UpdateBtnClick(); });
    // Qt sends activated only when the user picks an entry, so filling the list in FillServiceList
    // starts no navigation.
    connect(ServiceCb, qOverload<int>(&QComboBox::activated), this, [this] { ServiceCbChange(); });
    connect(LoadAsBackgroundMapBtn, &QPushButton::clicked, this, [this] { LoadAsBackgroundMapBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Closing only hides the window, so the browser and its page are kept for the next showing.
    connect(CloseBtn, &QPushButton::clicked, this, [this] { hide(); });
    UpdateStartupProgress();
    // The callback is set before the loader is handed over, so it is there for the first loading
    // of the strings.
    FormLoader1.OnLoadStrings = [this](TFormLoader*) { FormLoader1LoadStrings(); };
    SetFormLoader(&FormLoader1);
}

void TOnlineMapServicesDlg::FormLoader1LoadStrings() {
    setWindowTitle(s_OnlineMapServices);
    ServiceL->setText(s_Service + QLatin1Char(':'));
    UpdateBtn->setText(s_Update);
    LoadAsBackgroundMapBtn->setText(s_LoadAsBackgroundMap);
    HelpBtn->setText(s_Help);
    CloseBtn->setText(s_Close);
}

// Needs an open map whose document is not in course setting. A document without a Cs object counts
// as not in course setting.
bool TOnlineMapServicesDlg::IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !(kmd->Cs && kmd->Cs->IsCourseSetting);
}

// Without the browser module, its page renderer, or (for the superuser) the
// renderer's sandbox switched off, the window stays empty.
bool TOnlineMapServicesDlg::HasWebView() { return Platform::WebViewAvailable(); }

void TOnlineMapServicesDlg::FormShow() {
    try {
        // At most 95 % of the screen that shows it, at least 720 × 460.
        if (const QScreen* screen = this->screen())
            setMaximumWidth(std::max(720, int(std::lround(screen->availableGeometry().width() * 0.95))));
        // Forgetting the name makes the first save after each showing propose a new file and ask
        // before overwriting.
        LastUsedFilename.clear();
        // The first showing needs no reload, because Command has navigated just before. Later ones
        // reload only when UpdateBtnClick has set DoRefresh.
        if (IsFirstStart)
            IsFirstStart = false;
        else if (DoRefresh && Browser)
            Browser->Reload();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), ExceptionText(e));
    }
}

// The services offered depend on the grid zone, so the list is rebuilt at each Command. Each entry
// carries its service number as item data, which keeps SelectedService independent of the order
// and the texts.
void TOnlineMapServicesDlg::FillServiceList() {
    const OnlineMapServices::TServiceList list = OnlineMapServices::ServiceList(CurrentScaleCs().GridZone);
    ServiceCb->clear();
    for (const OnlineMapServices::TService& s : list.Items)
        ServiceCb->addItem(s.Text, s.Number);
    ServiceCb->setCurrentIndex(list.Selected);
}

// Gives -1 when nothing is selected, for instance with an empty list; UpdateBtnClick then does
// nothing.
int TOnlineMapServicesDlg::SelectedService() const {
    return ServiceCb->currentIndex() < 0 ? -1 : ServiceCb->currentData().toInt();
}

void TOnlineMapServicesDlg::Command() {
    try {
        if (!IsFunctionEnabled())
            return;
        TKmd* kmd = CurrentKmd;
        // Without a real-world grid no web address can be computed, so the user is first asked for
        // a coordinate system, starting from the default one.
        if (!kmd->ScaleCs->IsRealWorldAndGridDefined()) {
            kmd->ScaleCs->SetDefaultCoordinateSystem(DefaultCoordinateSystem);
            CooSystemDlg().Command(false);
            // The outcome is read from the document, not from the dialog. The command ends when
            // another document has become current meanwhile or when GridZone is still 0 or 1000.
            if (kmd != CurrentKmd || kmd->ScaleCs->GridZone == 1000 || kmd->ScaleCs->GridZone == 0)
                return;
            // A grid was chosen but real-world coordinates are off: they are switched on and saved
            // with the document's parameters.
            if (!kmd->ScaleCs->IsRealWorldCord) {
                kmd->ScaleCs->IsRealWorldCord = true;
                kmd->ScaleCs->SaveDataInParameterStrings();
            }
        }
        // Only a warning: the window still opens, with an empty frame in place of the page.
        if (!HasWebView())
            WarningMessage(s_WebViewNotAvailable, QString(), 0);
        // The list comes first, because UpdateBtnClick reads the selected service from it.
        FillServiceList();
        UpdateBtnClick();
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
}

void TOnlineMapServicesDlg::ServiceCbChange() { UpdateBtnClick(); }

// Navigates to the place the map view shows now, for the selected service. Without a document, a
// view or a selected service it does nothing.
void TOnlineMapServicesDlg::UpdateBtnClick() {
    try {
        TKmd* kmd = CurrentKmd;
        const int service = SelectedService();
        if (!kmd || !kmd->View || service < 0)
            return;
        OnlineMapServices::TViewPlace place;
        // The flag bits in the view's offset must be removed before it can serve as a coordinate.
        const TFPoint centre = Zelk2RealWorld(Calc::GetPointWithoutFlags(kmd->View->Offset));
        place.Easting = centre.x;
        place.Northing = centre.y;
        double h = 0;
        // The inverse conversion supplies latitude and longitude next to the grid position, so
        // that ServiceAddress has both at hand.
        TheCooTransformation().CalculateCooInverse(place.Easting, place.Northing, 0, place.Latitude, place.Longitude, h,
                                                   kmd->ScaleCs->GridZone);
        // A scaling factor of 0 or less is replaced by 1 in the next line, which keeps p from
        // becoming zero or negative through it.
        const double scaling = TDpiAware::GetMonitorScalingFactor(ShellWindow());
        const double p = kmd->View->Zoom / 256 / 32 * (scaling > 0 ? scaling : 1);
        // With Zoom 8192 and scaling 1, p is 1 and the real-world length of 1000 map units is
        // taken; with scaling 2 it is that of 500 units. Measuring 1/p directly would not do,
        // since rounding to whole units would lose a value such as 0.5; so a thousandfold length
        // is measured and divided again.
        const double r = Zelk2RealWorldDistance(Calc::RoundToInt32(1000 / p)) / 1000;
        // The two services named first take their zoom level from the map scale and the view's
        // zoom; the others derive it from the distance r.
        switch (service) {
        case OnlineMapServices::GoogleSatellite: case OnlineMapServices::OpenStreetMap:
            place.Zoom = OnlineMapServices::WebMercatorZoom(kmd->ScaleCs->MapScale, kmd->View->Zoom);
            break;
        case OnlineMapServices::LidarMap: place.Zoom = OnlineMapServices::LidarMapZoom(r); break;
        default: place.Zoom = OnlineMapServices::GeoportalZoom(r); break;
        }
        const QString address = OnlineMapServices::ServiceAddress(service, place);
        // With no usable address the page stays as it was, and DoRefresh is not touched.
        if (address.isEmpty() || !OnlineMapServices::IsWebAddress(address))
            return;
        Navigate(address);
        DoRefresh = true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateBtnClick"), ExceptionText(e));
    }
}

void TOnlineMapServicesDlg::Navigate(const QString& address) {
    // A hook that is set takes the address instead of the browser, even when a browser exists.
    if (NavigateHook) {
        NavigateHook(address);
        return;
    }
    if (Browser)
        Browser->SetUrl(address);
}

QString TOnlineMapServicesDlg::CurrentAddress() const {
    return Browser ? Browser->Url() : QString();
}

// A device pixel ratio of 1.5 gives 144, the resolution of the pixels that grab() delivers.
double TOnlineMapServicesDlg::ViewDpi() const { return 96.0 * EdgeBrowser->devicePixelRatioF(); }

QImage TOnlineMapServicesDlg::Capture(int cutRows) const {
    // The view's own rendering, not the screen: windows over it do not matter.
    const QImage all = EdgeBrowser->grab().toImage().convertToFormat(QImage::Format_RGB888);
    // At least one row is kept: with a height of 600, a cut of 700 is limited to 599. For an empty
    // grab the limit is 0, so clamp never gets an upper bound below its lower one.
    const int t = std::clamp(cutRows, 0, std::max(0, all.height() - 1));
    return all.copy(0, t, all.width(), all.height() - t);
}

// Asks for a file name, writes the picture and its world file, then loads the picture into the
// document that was current at the start.
void TOnlineMapServicesDlg::LoadAsBackgroundMapBtnClick() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    TFileDialog& dialog = FileSysDlg().FileSaveDialog;
    QString chosen;
    bool written = false;
    try {
        QString proposal = LastUsedFilename;
        // Saving again in the same showing proposes the last name and overwrites it without
        // asking; a newly proposed name asks first.
        dialog.ConfirmOverwrite = proposal.isEmpty();
        if (proposal.isEmpty()) {
            // The picture goes beside the document, or into the temporary folder when the document
            // has no file yet.
            const QString folder = kmd->FileName.isEmpty() ? Platform::TempFolder() : QFileInfo(kmd->FileName).absolutePath();
            proposal = OnlineMapServices::ProposedFileName(folder);
            if (proposal.isEmpty()) {
                FormInternalErrorMessage(this, QStringLiteral("LoadAsBackgroundMapBtnClick.Filename not found!"), QString());
                dialog.ConfirmOverwrite = true;
                return;
            }
        }
        dialog.Title = s_SaveAs;
        dialog.DefaultFolder = QFileInfo(proposal).absolutePath();
        dialog.FileName = proposal;
        dialog.DefaultExtension = QStringLiteral("*.jpg");
        dialog.FileTypes = {{s_JpegFormat + QStringLiteral(" (*.jpg)"), QStringLiteral("*.jpg")}};
        dialog.FilterIndex = 1;
        const bool ok = dialog.Execute(this);
        // The save dialog is shared, so the confirmation is switched on again on each way out
        // after it was changed, including the early return and the exception.
        dialog.ConfirmOverwrite = true;
        if (!ok)
            return;
        chosen = dialog.FileName;
        LastUsedFilename = chosen;
        const int service = SelectedService();
        // ReadAddress needs the height of the whole view to find the position, and it tells how
        // many rows at the top to leave out. The saved picture is then taken without them.
        const QImage full = EdgeBrowser->grab().toImage();
        const OnlineMapServices::TPagePlace place =
            OnlineMapServices::ReadAddress(service, CurrentAddress(), OmsToGrid, full.height(), ViewDpi());
        const QImage picture = Capture(place.CutRows);
        if (!OmsWriteJpeg(picture, chosen)) {
            ErrorMessage(s_CannotWrite, chosen, 0, true);
            return;
        }
        // Set before the world file is written, so an exception there is reported but the finished
        // picture is still loaded.
        written = true;
        const QString world = ExpWorldFile::WorldFileName(chosen, QStringLiteral(".jgw"));
        if (place.Ok) {
            // The size passed is that of the cut picture: from a view of 1000 rows with 60 cut,
            // 940 rows count. Using the full height would not match the file on disk.
            const auto v = OnlineMapServices::WorldFileValues(place, picture.width(), picture.height());
            ExpWorldFile::WriteWorldFile(chosen, QStringLiteral(".jgw"), v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (QFileInfo::exists(world)) {
            // An old world file beside the new picture would place it wrongly.
            QFile::remove(world);
        }
    } catch (const std::exception& e) {
        dialog.ConfirmOverwrite = true;
        FormInternalErrorMessage(this, QStringLiteral("LoadAsBackgroundMapBtnClick"), ExceptionText(e));
    }
    // A picture that was not written is not loaded.
    if (!written || kmd != CurrentKmd)
        return;
    // Loading is a command of its own: the map stays still meanwhile, and
    // only a key pressed from now on stops it.
    Commands::RunCommand(QStringLiteral("TOnlineMapServicesDlg.LoadAsBackgroundMapBtnClick"), [kmd, chosen] {
        Work::ResetUserAbort();
        BackgroundMapOptions::NewBackgroundMap(chosen, true);
        // Loading may end with another document current, and then kmd must not be used any more;
        // comparing the pointer is still allowed.
        if (kmd != CurrentKmd)
            return;
        kmd->View->ViewMode = 2;
        // Raises only very low values: 3 becomes 50, while 5 or more stays as the user set it.
        if (kmd->View->DraftPercBackgroundMap < 5)
            kmd->View->DraftPercBackgroundMap = 50;
    });
    RedrawScreen();
}

TOnlineMapServicesDlg& OnlineMapServicesDlg() { return MessageDialogs::Instance<TOnlineMapServicesDlg>(); }

void InstallOnlineMapServicesDlg() {
    // The menu's arguments are ignored. The dialog is fetched when the routine runs, so installing
    // does not create it.
    FeatureMenus::Routines()[QStringLiteral("TOnlineMapServicesDlg.Command")] = [](const QVariantList&) {
        OnlineMapServicesDlg().Command();
    };
}

void UninstallOnlineMapServicesDlg() {
    // The key must be the same as in InstallOnlineMapServicesDlg. Only the menu routine is
    // removed; the dialog itself is not touched.
    FeatureMenus::Routines().erase(QStringLiteral("TOnlineMapServicesDlg.Command"));
}
