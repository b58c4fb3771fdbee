// PasteDlg.cpp — the Paste command and the Close Area Objects dialog.
#include "tools/PasteDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/CloseAreaObjects.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "document/Paste.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/CopyWkt.h"
#include "exchange/ImpWmf.h"
#include "exchange/ui/PasteWktDlg.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"
#include "tools/CutArea.h"
#include "tools/DrawServices.h"
#include "tools/EditSys.h"
#include "tools/ReshapeObject.h"
#include "tools/ToolDialogs.h"

namespace {

// Carries out Paste by what the clipboard offers, and runs the dialog that closes area objects.
// CommandOn tries the formats in a fixed order; text that is not well-known text is parsed into
// Points, and the Paste dialog lets the user turn these into a view position, point objects or a
// line or area. IsFunctionEnabled has to agree with that order, or the menu would offer a paste
// that does nothing. Both dialogs are created at first use and kept, so their state carries over
// between calls. Install ties them to menus, edit tool and hooks, and Uninstall undoes this.
bool GridDefined()
{
    return CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldAndGridDefined();
}

QString PointText(const TFPoint& p)
{
    return QStringLiteral(" (") + FloatToPointStr(p.x, 3) + QStringLiteral(" / ") + FloatToPointStr(p.y, 3)
           + QLatin1Char(')');
}

// The clipboard's metafile bytes, the first of its metafile formats.
bool MetafileOf(const QMimeData* mime, QByteArray& wmf)
{
    // The order of the list decides when several formats are present. wmf is left untouched if
    // none matches.
    for (const char* type : ImpWmf::WmfMimeTypes)
        if (mime->hasFormat(QLatin1String(type))) {
            wmf = mime->data(QLatin1String(type));
            return true;
        }
    return false;
}

}

// ---- Paste ----

TPasteDlg::TPasteDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("PasteDlg"));
    PastedTextL = new QLabel(this);
    PastedTextM = new QPlainTextEdit(this);
    // The text is shown for information; it has been parsed before the dialog opens, so edits
    // would have no effect.
    PastedTextM->setReadOnly(true);
    MoveViewToRb = new QRadioButton(this);
    CreatePointObjectsRb = new QRadioButton(this);
    CreateLineAreaObjectRb = new QRadioButton(this);
    // 0 means that the default choice has not been made yet; UpdateEnableClick makes it once and
    // sets 1.
    MoveViewToRb->setProperty("Tag", 0);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(PastedTextL);
    all->addWidget(PastedTextM);
    all->addWidget(MoveViewToRb);
    all->addWidget(CreatePointObjectsRb);
    all->addWidget(CreateLineAreaObjectRb);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    // Connected to clicked, which Qt does not emit for setChecked, so the changes
    // UpdateEnableClick makes itself do not call it again.
    for (QRadioButton* r : {MoveViewToRb, CreatePointObjectsRb, CreateLineAreaObjectRb})
        QObject::connect(r, &QRadioButton::clicked, this, [this] { UpdateEnableClick(); });
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TPasteDlg.FormCreate");
}

void TPasteDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // The captions of the three choices are missing here because they contain the pasted points;
    // UpdateEnableClick writes them.
    HelpContext = 1157;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectPaste);
    PastedTextL->setText(s_PastedText + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TPasteDlg::FormShow()
{
    // Must run before the focus is set, as it decides whether OK is enabled.
    UpdateEnableClick();
    if (OkBtn->isEnabled())
        OkBtn->setFocus();
    else
        CancelBtn->setFocus();
}

bool TPasteDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || (kmd->Cs && kmd->Cs->IsPreview))
        return false;
    const QMimeData* mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    if (!mime)
        return false;
    // While text is being written, plain text is what counts, with or without a grid.
    if (WrTextActive)
        return mime->hasText();
    // The symbol editor takes symbol graphics and nothing else, just as CommandOn does.
    if (kmd->Symbols && kmd->Symbols->SymEditor)
        return mime->hasFormat(Func::SymbolGraphicsClipboardFormat);
    // Filled by MetafileOf and then dropped; here it matters only whether there is a metafile.
    QByteArray wmf;
    return mime->hasFormat(Func::ObjectClipboardFormat) || (mime->hasText() && GridDefined()) || MetafileOf(mime, wmf);
}

bool TPasteDlg::ParseTextToCoordinates()
{
    // Reads sPastedText, so CommandOn has to set it first. The result is true even when no point
    // was found; the size of Points tells how many there are.
    PastedTextM->setPlainText(sPastedText);
    Points = Paste::ParseTextToCoordinates(sPastedText);
    return true;
}

void TPasteDlg::UpdateEnableClick()
{
    try {
        // One point is enough for moving the view or creating point objects, a line or area needs
        // two. With a single point the third choice is disabled, with none all three are, and
        // their captions end in dots.
        const size_t n = Points.size();
        MoveViewToRb->setEnabled(n >= 1);
        CreatePointObjectsRb->setEnabled(n >= 1);
        CreateLineAreaObjectRb->setEnabled(n >= 2);
        OkBtn->setEnabled(MoveViewToRb->isChecked() || CreatePointObjectsRb->isChecked()
                          || CreateLineAreaObjectRb->isChecked());
        if (n >= 1) {
            // The first time there are points, moving the view is preselected. Later calls leave
            // the marks to the user, and as the dialog is kept, the last choice comes back at the
            // next paste.
            if (MoveViewToRb->property("Tag").toInt() == 0) {
                MoveViewToRb->setProperty("Tag", 1);
                MoveViewToRb->setChecked(true);
                OkBtn->setEnabled(true);
            }
            MoveViewToRb->setText(s_MoveViewTo + PointText(Points[0]));
            // A single point is shown with its coordinates, several with their count.
            CreatePointObjectsRb->setText(n == 1 ? s_CreatePointObjects + PointText(Points[0])
                                                 : s_CreatePointObjects + QStringLiteral(" (") + QString::number(n)
                                                       + QLatin1Char(' ') + s_Objects + QLatin1Char(')'));
        } else {
            MoveViewToRb->setText(s_MoveViewTo + QStringLiteral("..."));
            CreatePointObjectsRb->setText(s_CreatePointObjects + QStringLiteral("..."));
        }
        CreateLineAreaObjectRb->setText(n >= 2 ? s_CreateLineOrAreaObject + QStringLiteral(" (1 ") + s_Object
                                                     + QLatin1Char(')')
                                               : s_CreateLineOrAreaObject + QStringLiteral("..."));
        // A checked choice that is no longer offered is unchecked (the group stays exclusive).
        for (QRadioButton* r : {MoveViewToRb, CreatePointObjectsRb, CreateLineAreaObjectRb})
            if (!r->isEnabled() && r->isChecked()) {
                // Qt does not let the checked button of an exclusive group be unchecked, so
                // exclusiveness is lifted for that moment.
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(true);
            }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateEnableClick"), QString::fromLocal8Bit(e.what()));
    }
}

void TPasteDlg::Command()
{
    // Without a clipboard a null pointer is passed on, which CommandOn answers by doing nothing.
    CommandOn(QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr);
}

void TPasteDlg::CommandOn(const QMimeData* mime)
{
    TKmd* kmd = CurrentKmd;
    // Pasting into a text that is being written is not handled here.
    if (!kmd || !mime || WrTextActive)
        return;
    const bool symEditor = kmd->Symbols && kmd->Symbols->SymEditor;
    if (symEditor) {
        if (mime->hasFormat(Func::SymbolGraphicsClipboardFormat))
            Paste::PasteSymbolGraphics(mime->data(Func::SymbolGraphicsClipboardFormat));
        // Leaves even if no symbol graphics were found, so map objects or text cannot end up in
        // the symbol editor.
        return;
    }
    // The program's own objects come first: they are taken even if the same clipboard also holds a
    // picture or text.
    if (mime->hasFormat(Func::ObjectClipboardFormat)) {
        const QByteArray objects = mime->data(Func::ObjectClipboardFormat);
        const bool withSymbols = mime->hasFormat(Func::SymbolClipboardFormat);
        // The symbols are optional. PasteObjects gets their address, or null when the format is
        // absent, and the local array lives until the call returns.
        const QByteArray symbols = withSymbols ? mime->data(Func::SymbolClipboardFormat) : QByteArray();
        // The objects are placed by the view's offset; without a view the origin is used.
        const TPoint centre = kmd->View ? kmd->View->Offset : TPoint{};
        Paste::PasteObjects(objects, withSymbols ? &symbols : nullptr, centre);
        return;
    }
    QByteArray wmf;
    // Text wins over a metafile only where it can be used. With both on the clipboard, a map with
    // a defined grid goes on to the text, and a map without one takes the metafile.
    if ((!mime->hasText() || !GridDefined()) && MetafileOf(mime, wmf)) {
        ImpWmf::PasteWmf(wmf, ImpWmf::InputOf(wmf));
        kmd->FlushWork();
        RedrawScreen();
        return;
    }
    // Coordinates in a text can be used only with a real world grid, so without one the text is
    // ignored.
    if (!mime->hasText() || !GridDefined())
        return;
    sPastedText = Paste::TrimPastedText(mime->text());
    // Well-known text is tested before the coordinates, since it contains numbers too and has its
    // own dialog.
    if (PasteWktDlg().CheckWellKnownText(sPastedText)) {
        PasteWktDlg().Command(sPastedText);
        kmd->FlushWork();
        RedrawScreen();
        return;
    }
    // Has to come before ShowModal: the choices and their captions depend on the number of points.
    ParseTextToCoordinates();
    if (ShowModal() != QDialog::Accepted)
        return;
    // A choice counts only if it is both offered and checked. If none is, nothing is pasted
    // although the dialog was accepted.
    if (MoveViewToRb->isEnabled() && MoveViewToRb->isChecked() && !Points.empty())
        Paste::MoveViewTo(Points[0]);
    else if (CreatePointObjectsRb->isEnabled() && CreatePointObjectsRb->isChecked())
        Paste::CreatePointObjects(Points);
    else if (CreateLineAreaObjectRb->isEnabled() && CreateLineAreaObjectRb->isChecked())
        Paste::CreateLineAreaObject(Points);
}

TPasteDlg& PasteDlg()
{
    // Created at the first call, when the application exists, and held by pointer, so no
    // destructor runs after the application has gone.
    static TPasteDlg* dlg = new TPasteDlg;
    return *dlg;
}

// ---- Close area objects ----

TCloseAreaObjectsDlg::TCloseAreaObjectsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CloseAreaObjectsDlg"));
    ChooseAreaObjectsGB = new QButtonGroup(this);
    auto* all = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        Items[i] = new QRadioButton(this);
        // The button ids 0 to 2 are the values Choice returns and CloseChosen receives, so the
        // order here must match the captions set in FormLoader1LoadStrings.
        ChooseAreaObjectsGB->addButton(Items[i], i);
        all->addWidget(Items[i]);
    }
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    // OK closes only when the choice can be carried out.
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] {
        // CanCarryOut fills in why the choice cannot be done; the message shows it and the dialog
        // stays open for another choice.
        QString reason;
        if (CloseAreaObjects::CanCarryOut(Choice(), reason))
            accept();
        else
            ErrorMessage(reason, QString(), HelpContext);
    });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TCloseAreaObjectsDlg.FormCreate");
}

void TCloseAreaObjectsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1216;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologyCloseAreaObjects);
    Items[0]->setText(s_AllAreaObjects);
    Items[1]->setText(s_AllAreaObjectsFromSelectedSymbols);
    Items[2]->setText(s_AllSelectedAreaObjects);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCloseAreaObjectsDlg::FormShow()
{
    // Starts from the first choice each time, unlike the Paste dialog, which keeps the last one.
    Items[0]->setChecked(true);
    OKBtn->setFocus();
}

// Qt returns -1 when no button is checked, which becomes 0, the first choice.
int TCloseAreaObjectsDlg::Choice() const { return std::max(0, ChooseAreaObjectsGB->checkedId()); }

void TCloseAreaObjectsDlg::Command()
{
    try {
        // The dialog is not shown when the function is disabled, and nothing is closed unless it
        // was accepted.
        if (CloseAreaObjects::IsFunctionEnabled() && ShowModal() == QDialog::Accepted)
            CloseAreaObjects::CloseChosen(Choice());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCloseAreaObjectsDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
}

TCloseAreaObjectsDlg& CloseAreaObjectsDlg()
{
    static TCloseAreaObjectsDlg* dlg = new TCloseAreaObjectsDlg;
    return *dlg;
}

// ---- wiring ----

namespace PasteCommands {

void Install()
{
    auto& c = Commands::FeatureCommands();
    // The dialog is first created when the command runs, so Install itself opens no window.
    c[QStringLiteral("ObjectPaste")] = [] { PasteDlg().Command(); };
    c[QStringLiteral("TopologyCloseAreaObjectsMenuItem")] = [] { CloseAreaObjectsDlg().Command(); };
    c[QStringLiteral("SmartCopyMenuItem")] = [] {
        // Has no effect while text is being written.
        if (!WrTextActive)
            CopyWkt::Command();
    };
    auto& q = MenuState::FeatureQueries();
    q[QStringLiteral("TPasteDlg.IsFunctionEnabled")] = [] { return TPasteDlg::IsFunctionEnabled(); };
    q[QStringLiteral("TCloseAreaObjectsDlg.IsFunctionEnabled")] = [] { return CloseAreaObjects::IsFunctionEnabled(); };
    // The edit tool's own Paste takes the same path as the menu item.
    EditSys::EditCommands().Paste = [] { PasteDlg().Command(); };
    // Hooks let the drawing and document code reach these functions without depending on this
    // dialog code.
    DrawServices::Hooks().CloseAreasObjectsWhenDrawing = [] { CloseAreaObjects::CloseAreasObjectsWhenDrawing(); };
    Paste::Hooks().TempHint = [](const QString& text) { TempHintOnStatusBar(text); };
    Paste::Hooks().SymbolsChanged = [] { SymBox::RefreshSymbolBox(); };
    // The tools for cutting and reshaping are installed along with Paste, and Uninstall removes
    // them together with it.
    CutArea::Install();
    ReshapeObject::Install();
}

void Uninstall()
{
    Commands::FeatureCommands().erase(QStringLiteral("ObjectPaste"));
    Commands::FeatureCommands().erase(QStringLiteral("TopologyCloseAreaObjectsMenuItem"));
    Commands::FeatureCommands().erase(QStringLiteral("SmartCopyMenuItem"));
    MenuState::FeatureQueries().erase(QStringLiteral("TPasteDlg.IsFunctionEnabled"));
    MenuState::FeatureQueries().erase(QStringLiteral("TCloseAreaObjectsDlg.IsFunctionEnabled"));
    // Cleared entries are null, so code that calls through them has to test them first.
    EditSys::EditCommands().Paste = nullptr;
    DrawServices::Hooks().CloseAreasObjectsWhenDrawing = nullptr;
    // Resets the whole hook set of Paste, not just the two entries that Install fills.
    Paste::Hooks() = {};
    CutArea::Uninstall();
    ReshapeObject::Uninstall();
}

}
