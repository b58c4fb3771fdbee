// BackgroundMapResolDlg.cpp — resolution, scanned-map scale and angle of a raster.
#include "background/ui/BackgroundMapResolDlg.h"

#include <exception>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/EditChecks.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/Icons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

using namespace BackgroundMapResol;

namespace {

// Builds the one filter string that Qt file dialogs take. A pair such as "JPEG" with the mask
// "*.jpg;*.jpeg" becomes "JPEG (*.jpg *.jpeg)", and the entries are joined with ";;". The
// semicolons inside a mask have to become spaces, since Qt separates the patterns of one entry by
// spaces and the entries by double semicolons. An empty list gives an empty string, which means no
// filter.
QString FilterText(const std::vector<std::pair<QString, QString>>& filters) {
    QStringList parts;
    for (const auto& [text, mask] : filters)
        parts << text + QStringLiteral(" (") + QString(mask).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return parts.join(QStringLiteral(";;"));
}

}

// Creates the widgets and the layout once; the translated texts come from FormLoader1LoadStrings,
// and the values of a particular raster from FormShow.
TBackgroundMapResolDlg::TBackgroundMapResolDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("BackgroundMapResolDlg"));
    NoBackgroundMapResolL = new QLabel(this);
    ResolL = new QLabel(this);
    ResolB = new QComboBox(this);
    ResolB->setEditable(true);
    ResolB->addItems({QStringLiteral("75"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"),
                      QStringLiteral("300")});
    ResolB->setEditText(QStringLiteral("150"));
    DpiL = new QLabel(QStringLiteral("dpi"), this);
    DraftScaleL = new QLabel(this);
    DraftScaleB = new QComboBox(this);
    DraftScaleB->setEditable(true);
    AngleL = new QLabel(this);
    AngleB = new QLineEdit(QStringLiteral("0.0"), this);
    CcwImg = new QLabel(this);
    DegreeL = new QLabel(this);
    MapScaleL = new QLabel(this);
    Scale1L = new QLabel(QStringLiteral("1 :"), this);
    MapScaleE = new QLineEdit(this);
    MapScaleE->setReadOnly(true);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* grid = new QGridLayout;
    grid->addWidget(ResolL, 0, 0);
    grid->addWidget(ResolB, 0, 1);
    grid->addWidget(DpiL, 0, 2);
    grid->addWidget(DraftScaleL, 1, 0);
    auto* draft = new QHBoxLayout;
    draft->addWidget(new QLabel(QStringLiteral("1 :"), this));
    draft->addWidget(DraftScaleB, 1);
    grid->addLayout(draft, 1, 1);
    grid->addWidget(AngleL, 2, 0);
    grid->addWidget(AngleB, 2, 1);
    auto* degrees = new QHBoxLayout;
    degrees->addWidget(CcwImg);
    degrees->addWidget(DegreeL);
    grid->addLayout(degrees, 2, 2);
    grid->addWidget(MapScaleL, 3, 0);
    auto* scale = new QHBoxLayout;
    scale->addWidget(Scale1L);
    scale->addWidget(MapScaleE, 1);
    grid->addLayout(scale, 3, 1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(NoBackgroundMapResolL);
    all->addLayout(grid);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    // OK goes through done(), so the typed values are checked before the dialog can close.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // The edit text changes both on typing and on picking a list entry, so this one signal covers
    // both.
    QObject::connect(ResolB, &QComboBox::editTextChanged, this, [this] { ResolBChange(); });
    // Set before FormCreate registers the loader, so the callback is in place whenever the strings
    // are first loaded.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TBackgroundMapResolDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TBackgroundMapResolDlg.FormCreate"));
}

void TBackgroundMapResolDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1303;
    SetFormFontByLanguage(this);
    setWindowTitle(s_BackgroundMap);
    ResolL->setText(s_Resolution + ":");
    DraftScaleL->setText(s_DraftScale + ":");
    AngleL->setText(s_Angle + ":");
    DegreeL->setText(s_Degrees);
    MapScaleL->setText(s_MapScale + ":");
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Fills the fields from Proposal at each showing. The dialog is a single reused instance, so
// without this the values typed for an earlier raster would still stand there.
void TBackgroundMapResolDlg::FormShow() {
    CcwImg->setPixmap(Icons::CcwPicture(devicePixelRatioF()));
    if (Proposal.NoResolution) {
        NoBackgroundMapResolL->setText(s_NoBackgroundMapResol);
        // The 0 stands for "not given" and makes ResolBChange colour the field, which points the
        // user to the value that has to be typed.
        ResolB->setEditText(QStringLiteral("0"));
    } else {
        NoBackgroundMapResolL->clear();
        ResolB->setEditText(QString::number(Proposal.Dpi));
    }
    double draft = 0;
    // A proposed draft scale that is not a number falls back to the scale of the map.
    if (!TryTextToFloatNoThousands(Proposal.DraftScale, draft))
        draft = Proposal.MapScale;
    SetScale(DraftScaleB, draft);
    AngleB->setText(QStringLiteral("0.0"));
    MapScaleE->setText(QStringLiteral("1:") + FloatToNumberStr(Proposal.MapScale, 0));
    // Called directly because Qt sends no change signal when the new text equals the old one.
    ResolBChange();
    ResolB->lineEdit()->selectAll();
    ResolB->setFocus();
}

// Light red while no resolution is given.
void TBackgroundMapResolDlg::ResolBChange() {
    // Only a text that reads as the integer 0 gets the warning colour: "0" and " 0 " do, while
    // "150", an empty field or "abc" keep the normal one. Faulty text is left to FormCloseQuery.
    QPalette palette = ResolB->palette();
    int32_t value = -1;
    const bool zero = TryTextToInt(ResolB->currentText().trimmed(), value) && value == 0;
    // The normal colour comes from the application's palette, because the box's own palette may
    // still hold the red of an earlier call.
    palette.setColor(QPalette::Base, zero ? QColor(0xFF, 0xB1, 0xB1) : QApplication::palette().color(QPalette::Base));
    ResolB->setPalette(palette);
}

// Hands over the raw texts without converting them. FormCloseQuery checks exactly what Ask later
// returns, as both read the fields through here.
TAnswer TBackgroundMapResolDlg::Typed() const {
    TAnswer a;
    a.Resolution = ResolB->currentText();
    a.DraftScale = DraftScaleB->currentText();
    a.Angle = AngleB->text();
    return a;
}

// Lets the dialog close only when CheckAnswer accepts the typed values; otherwise shows its
// message and puts the focus on the field at fault.
bool TBackgroundMapResolDlg::FormCloseQuery() {
    QString message;
    int field = 0;
    if (CheckAnswer(Typed(), Proposal.MapScale, message, field))
        return true;
    ErrorMessage(message, QString(), 0);
    // The order must match the field numbers CheckAnswer gives: 0 resolution, 1 draft scale, 2
    // angle. The number is used as an index without a range check.
    QWidget* focus[] = {ResolB, DraftScaleB, AngleB};
    focus[field]->setFocus();
    return false;
}

// Returning without the base call keeps the dialog open after a failed check. Any result other
// than OK skips the check, so a wrong entry never prevents cancelling.
void TBackgroundMapResolDlg::done(int result) {
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TBackgroundMapResolDlg::Ask(const TProposal& proposal, TAnswer& answer) {
    // Stored before the dialog is shown, since FormShow and FormCloseQuery both read it while
    // ShowModal runs.
    Proposal = proposal;
    if (ShowModal() != Platform::IDOK)
        return false;
    // The widgets outlive the closing, so their texts can still be read here. On Cancel the
    // caller's answer stays untouched.
    answer = Typed();
    return true;
}

TBackgroundMapResolDlg& BackgroundMapResolDlg() { return MessageDialogs::Instance<TBackgroundMapResolDlg>(); }

void InstallBackgroundMapUi() {
    // The dialog is fetched inside the call, so installing the hook does not create it.
    BackgroundMapResolDlgHook = [](const TProposal& proposal, TAnswer& answer) {
        return BackgroundMapResolDlg().Ask(proposal, answer);
    };
    BackgroundMapOptions::THooks& h = BackgroundMapOptions::Hooks();
    h.ChooseFiles = [](const QString& title, const QString& folder,
                       const std::vector<std::pair<QString, QString>>& filters) {
        QFileDialog dialog(QApplication::activeWindow(), title, folder, FilterText(filters));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // Cancelling gives an empty list, the only sign of it the caller gets.
        if (Platform::RunModal(dialog) != QDialog::Accepted)
            return QStringList();
        return dialog.selectedFiles();
    };
    h.ChooseFile = [](const QString& title, const QString& proposal,
                      const std::vector<std::pair<QString, QString>>& filters) {
        QFileDialog dialog(QApplication::activeWindow(), title, proposal, FilterText(filters));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectFile(proposal);
        // The second test guards front(), which must not be called on an empty list.
        if (Platform::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    };
    h.ShowEntireMap = [] { View::ShowEntireMap(); };

    auto& commands = Commands::FeatureCommands();
    commands[QStringLiteral("BackgroundMapOpen")] = [] {
        // Does nothing while another command is at work or when no document is open.
        if (Working || !MapIsOpen || !CurrentKmd)
            return;
        // Holding Shift while choosing the command passes false for visible.
        const bool visible = !(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        // SetWorking and ReleaseWorking must stay paired around the opening.
        Work::SetWorking();
        BackgroundMapOptions::OpenBackgroundMap(visible);
        Work::ReleaseWorking();
    };
    commands[QStringLiteral("BackgroundMapHideAll")] = [] {
        if (Working || !MapIsOpen || !CurrentKmd)
            return;
        TKmd& kmd = *CurrentKmd;
        // A toggle in spite of the command's name: a second call shows the maps again. The flag
        // belongs to the document, hence FileChanged, and the redraw makes the change visible.
        kmd.Bm->Hide = !kmd.Bm->Hide;
        kmd.Bm->BackgroundMapWarningInSpotColorView();
        kmd.FileChanged = true;
        RedrawScreen();
    };
}
