// ImportFhXml.cpp — the FreeHand XML option dialog.
#include "exchange/ui/ImportFhXml.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

TImportFhXmlDlg::TImportFhXmlDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImportFhXmlDlg"));
    ReportInternalErrors("TImportFhXmlDlg.FormCreate", [this] {
        auto* all = new QVBoxLayout(this);
        FontNameTranslationG = new QGroupBox(this);
        auto* font = new QGridLayout(FontNameTranslationG);
        FontTranslationCb = new QCheckBox(FontNameTranslationG);
        FilenameL = new QLabel(FontNameTranslationG);
        FilenameB = new QLabel(FontNameTranslationG);
        LoadBtn = new QPushButton(FontNameTranslationG);
        font->addWidget(FontTranslationCb, 0, 0, 1, 3);
        font->addWidget(FilenameL, 1, 0);
        font->addWidget(FilenameB, 1, 1);
        font->addWidget(LoadBtn, 1, 2);
        font->setColumnStretch(1, 1);
        all->addWidget(FontNameTranslationG);
        GeorefLayerG = new QGroupBox(this);
        auto* layer = new QHBoxLayout(GeorefLayerG);
        LayerL = new QLabel(GeorefLayerG);
        LayerE = new QLineEdit(GeorefLayerG);
        layer->addWidget(LayerL);
        layer->addWidget(LayerE, 1);
        all->addWidget(GeorefLayerG);
        ConvertLayerCb = new QCheckBox(this);
        ConvertLayerCb->setChecked(true);
        all->addWidget(ConvertLayerCb);
        OkBtn = new QPushButton(this);
        CancelBtn = new QPushButton(this);
        HelpBtn = new QPushButton(this);
        all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
        QObject::connect(FontTranslationCb, &QCheckBox::clicked, this, [this] { FontTranslationCbClick(); });
        QObject::connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
        FormButtons::ConnectAcceptRejectHelp(this, OkBtn, CancelBtn, HelpBtn);
        FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

void TImportFhXmlDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1128;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ImportFreehandXml);
    FontNameTranslationG->setTitle(s_FontNameTranslation);
    FontTranslationCb->setText(s_LoadFontNameTranslationTable);
    FilenameL->setText(s_FileName + QLatin1Char(':'));
    LoadBtn->setText(s_Load + QStringLiteral("..."));
    GeorefLayerG->setTitle(s_GeoreferenceLayer);
    LayerL->setText(s_ImportedLayer + QLatin1Char(':'));
    ConvertLayerCb->setText(s_MapConvertImportedLayersToSymbols);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TImportFhXmlDlg::FormShow() {
    FontTranslationCb->setChecked(false);
    FilenameB->clear();
    FilenameB->setToolTip(QString());
    ConvertLayerCb->setChecked(true);
    FontTranslationCbClick();
}

void TImportFhXmlDlg::FontTranslationCbClick() { LoadBtn->setEnabled(FontTranslationCb->isChecked()); }

void TImportFhXmlDlg::LoadBtnClick() {
    TFileSysDlg& d = FileSysDlg();
    const QString folder = CurrentKmd ? QFileInfo(CurrentKmd->FileName).path() + QStringLiteral("/*.kmdCrt")
                                      : QStringLiteral("*.kmdCrt");
    d.OpenFileDialogMultiFileFilterInit(s_LoadCrtFile, folder);
    d.OpenFileDialogAddFileType(s_CrtFiles + QStringLiteral(" (*.crt;*.kmdCrt)"), QStringLiteral("*.crt;*.kmdCrt"));
    if (!d.FileOpenDialog.Execute(this))
        return;
    FilenameB->setText(d.FileOpenDialog.FileName);
    FilenameB->setToolTip(d.FileOpenDialog.FileName);
}

void TImportFhXmlDlg::Command(const QString&) {}

TImportFhXmlDlg& ImportFhXmlDlg() { return MessageDialogs::Instance<TImportFhXmlDlg>(); }
