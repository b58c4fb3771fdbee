// CompareSymDlg.cpp — the comparison command and its options dialog.
#include "symbols/ui/CompareSymDlg.h"

#include <exception>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "document/Kmd.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/CompareSym.h"

namespace {

QPointer<QWidget> Owner;

// The object name set here repeats the member's name, and the parent passed in owns the box, so
// nothing in this class deletes it.
QCheckBox* Check(QWidget* parent, const char* name, bool checked)
{
    auto* b = new QCheckBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(checked);
    return b;
}

}

// Builds the controls without captions; those come from FormLoader1LoadStrings, which the loader
// reaches through OnLoadStrings. The handler is assigned before the form is registered, so it is
// in place whenever the loader asks for the texts.
TCompareSymDlg::TCompareSymDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CompareSymDlg"));
    auto* all = new QVBoxLayout(this);
    auto* ref = new QHBoxLayout;
    ReferenceMapB = new QLabel(this);
    RefFileL = new QLabel(this);
    ref->addWidget(ReferenceMapB);
    ref->addWidget(RefFileL, 1);
    all->addLayout(ref);
    OptionsGB = new QGroupBox(this);
    auto* options = new QVBoxLayout(OptionsGB);
    CompareColorsCb = Check(OptionsGB, "CompareColorsCb", true);
    CompareColorNamesCb = Check(OptionsGB, "CompareColorNamesCb", false);
    CompareSymbolsB = Check(OptionsGB, "CompareSymbolsB", true);
    UsedSymbolsOnlyB = Check(OptionsGB, "UsedSymbolsOnlyB", false);
    ListIdenticalSymbolsB = Check(OptionsGB, "ListIdenticalSymbolsB", false);
    CompareSymbolDescriptionsCb = Check(OptionsGB, "CompareSymbolDescriptionsCb", false);
    // The order of this list is the order of the boxes from top to bottom.
    for (QCheckBox* b : {CompareColorsCb, CompareColorNamesCb, CompareSymbolsB, UsedSymbolsOnlyB, ListIdenticalSymbolsB,
                         CompareSymbolDescriptionsCb})
        options->addWidget(b);
    all->addWidget(OptionsGB);
    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({OKBtn, CloseBtn, HelpBtn}));
    FormButtons::ConnectOkCancelResult(this, OKBtn, CloseBtn, HelpBtn, QDialog::Rejected);
    // The clicked signal comes from the user's clicks and not from setChecked, so code that sets
    // these two boxes must call the handler itself. No call is needed here, because both start
    // checked and their dependent boxes start enabled.
    QObject::connect(CompareSymbolsB, &QCheckBox::clicked, this, [this] { CompareSymbolsBClick(); });
    QObject::connect(CompareColorsCb, &QCheckBox::clicked, this, [this] { CompareColorsCbClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCompareSymDlg.FormCreate"));
}

void TCompareSymDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1258;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapCompareSymbolsAndColors);
    ReferenceMapB->setText(s_ReferenceMap + QLatin1Char(':'));
    OptionsGB->setTitle(s_Options);
    CompareColorsCb->setText(s_CompareColors);
    CompareColorNamesCb->setText(s_CompareColorNames);
    CompareSymbolsB->setText(s_CompareSymbols);
    CompareSymbolDescriptionsCb->setText(s_CompareSymbolDescriptions);
    UsedSymbolsOnlyB->setText(s_UsedSymbolsOnly);
    ListIdenticalSymbolsB->setText(s_ListIdenticalSymbols);
    OKBtn->setText(s_Ok);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// The three boxes below have a meaning only while symbols are compared. Disabling a box leaves its
// check mark alone, so the earlier choice is back when symbols are ticked again.
void TCompareSymDlg::CompareSymbolsBClick()
{
    const bool on = CompareSymbolsB->isChecked();
    for (QCheckBox* b : {ListIdenticalSymbolsB, UsedSymbolsOnlyB, CompareSymbolDescriptionsCb})
        b->setEnabled(on);
}

void TCompareSymDlg::CompareColorsCbClick() { CompareColorNamesCb->setEnabled(CompareColorsCb->isChecked()); }

// Runs the whole comparison: settles the reference file, shows the options, opens the reference
// map, collects the report lines, closes that map again and then writes and opens the report.
// Without a current document, on a cancelled dialog or when a map cannot be opened it returns an
// empty string before anything is written.
QString TCompareSymDlg::Command(QString refFile)
{
    // Kept for the whole run, because the reference map is opened meanwhile and this document has
    // to be made current again afterwards.
    TKmd* map = CurrentKmd;
    if (!map)
        return QString();
    MapFile = map->FileName;
    RefFile.clear();
    if (refFile.isEmpty()) {
        // Starts the file dialog in the folder of the current map: /maps/a.kmd gives /maps/. The
        // same variable then carries the file chosen.
        refFile = QFileInfo(MapFile).path() + QLatin1Char('/');
        if (!FileSysDlg().OpenKmdFileDialog(s_ReferenceMap, refFile, this))
            return QString();
    }
    RefFile = refFile;
    // The label shows the bare file name to stay short; the tooltip has the full path.
    RefFileL->setText(QFileInfo(RefFile).fileName());
    RefFileL->setToolTip(RefFile);
    if (ShowModal() != QDialog::Accepted)
        return QString();
    // Cleared before opening and again on failure, so the member does not keep a pointer from an
    // earlier run.
    RefKmd = nullptr;
    if (!OpenKmd(RefFile, RefFile, true, true, RefKmd, true)) {
        RefKmd = nullptr;
        return QString();
    }
    CompareSym::TCompareOptions o;
    o.CompareColors = CompareColorsCb->isChecked();
    o.CompareColorNames = CompareColorNamesCb->isChecked();
    o.CompareSymbols = CompareSymbolsB->isChecked();
    o.UsedSymbolsOnly = UsedSymbolsOnlyB->isChecked();
    o.ListIdenticalSymbols = ListIdenticalSymbolsB->isChecked();
    o.CompareSymbolDescriptions = CompareSymbolDescriptionsCb->isChecked();
    QStringList lines;
    // The report holds on to both maps, so its scope ends inside this block, before the reference
    // map is released. Catching the exception here lets control reach that release and the return
    // to the user's document.
    try {
        CompareSym::TCompareReport report(*map, *RefKmd, o);
        report.Run(MapFile, RefFile);
        lines = report.compareList;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    ReleaseMap(RefKmd);
    RefKmd = nullptr;
    SetCurrentKmd(map);
    sFileName = CompareSym::ReportFileName(MapFile);
    if (!CompareSym::SaveReport(lines, sFileName)) {
        FormInternalErrorMessage(this, QStringLiteral("Command: Cannot create text file!\r\n") + sFileName);
        return QString();
    }
    // Reached only once the file has been written, so a failed save adds no entry to the list of
    // recent exports.
    RecentlyExportedDocuments::AddDoc(sFileName);
    CompareSym::OpenReport(sFileName);
    return sFileName;
}

// Created on the first call and kept for the rest of the run, so the option boxes still show the
// user's last choices the next time.
TCompareSymDlg& CompareSymDlg()
{
    static TCompareSymDlg* dlg = new TCompareSymDlg;
    return *dlg;
}

namespace CompareSymUi {

// The dialog is not built here but when the command first runs. A second call replaces the entry
// under the same key.
void Install(QWidget* owner)
{
    Owner = owner;
    Commands::FeatureCommands()[QStringLiteral("MapCompareSymbolsAndColors")] = [] { CompareSymDlg().Command(); };
}

// The key must be the one used in Install, or the command stays in the table.
void Uninstall()
{
    Commands::FeatureCommands().erase(QStringLiteral("MapCompareSymbolsAndColors"));
    Owner = nullptr;
}

}
