// ExportBlendModeDlg.cpp — the blend-mode dialog of the PDF export.
#include "exchange/ui/ExportBlendModeDlg.h"

#include <exception>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "document/Files.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/GraphSys.h"

namespace {

// Turns a 0..255 ink amount into per cent with at most one decimal: 255 gives "100", 51 gives "20"
// and 128 gives "50.2".
QString Percent(uint8_t b) {
    QString s = QString::number(b / 2.55, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return s;
}

QTableWidgetItem* Cell(const QString& text, QColor background) {
    auto* item = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable keeps the cells read-only; the blend mode is changed through the
    // combo box laid over its cell.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(background);
    return item;
}

}  // namespace

TExportBlendModeDlg::TExportBlendModeDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExportBlendModeDlg"));
    InfoL = new QLabel(this);
    ColorListG = new QTableWidget(this);
    ColorListG->setObjectName(QStringLiteral("ColorListG"));
    ColorListG->setColumnCount(10);
    ColorListG->verticalHeader()->hide();
    ColorListG->setSelectionMode(QAbstractItemView::SingleSelection);
    // The combo box is a child of the table's viewport, so the cell rectangles from visualRect can
    // be used as its geometry without conversion. It stays hidden until a blend-mode cell is
    // clicked.
    BlendModeCb = new QComboBox(ColorListG->viewport());
    BlendModeCb->setObjectName(QStringLiteral("BlendModeCb"));
    BlendModeCb->addItems(ExportBlendMode::BlendModes());
    BlendModeCb->hide();
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(InfoL);
    all->addWidget(ColorListG);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    QObject::connect(ColorListG, &QTableWidget::cellClicked, this,
                     [this](int row, int column) { ColorListGSelectCell(row, column); });
    // activated fires only on a choice by the user, also when the same entry is picked again. So
    // setCurrentText in ColorListGSelectCell does not write to Rows, and picking the unchanged
    // mode still closes the box.
    QObject::connect(BlendModeCb, &QComboBox::activated, this, [this](int) { BlendModeCbChange(); });
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TExportBlendModeDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TExportBlendModeDlg.FormCreate"));
}

void TExportBlendModeDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1257;
    setWindowTitle(s_BlendMode);
    InfoL->setText(s_TheBlendModeSettingsAffectOnlyThePdfExport);
    // These ten headings, the ten widths in FormShow and the column numbers in FillRow must stay
    // in the same order. Column 9, the blend mode, is also the one ColorListGSelectCell tests for.
    ColorListG->setHorizontalHeaderLabels({QString(), s_Number, s_Name, s_Cyan, s_Magenta, s_Yellow, s_Black,
                                           s_Overprint, s_Opacity, s_BlendMode});
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Reloads the rows on each showing, after the column widths are set. Errors end in a message here,
// since Qt does not support exceptions that leave an event handler or a slot.
void TExportBlendModeDlg::FormShow() {
    try {
        const int widths[10] = {32, 32, 140, 32, 32, 32, 32, 32, 32, 96};
        for (int c = 0; c < 10; ++c)
            ColorListG->setColumnWidth(c, widths[c]);
        setMinimumSize(562, 360);
        LoadDataFromParameterStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExportBlendModeDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

// Rebuilds all ten cells of one row from Rows, both on loading and after a mode was changed.
// setItem hands the new cell to the table, which deletes the one it replaces, so calling this
// repeatedly leaks nothing.
void TExportBlendModeDlg::FillRow(int row) {
    const ExportBlendMode::TColorRow& r = Rows[size_t(row)];
    const QColor white(255, 255, 255);
    // The first cell has no text and shows the colour itself as its background.
    auto* swatch = Cell(QString(), QColor::fromRgb(GraphSys::CmykToQRgb(r.Cmyk, true)));
    ColorListG->setItem(row, 0, swatch);
    ColorListG->setItem(row, 1, Cell(QString::number(r.Number), white));
    ColorListG->setItem(row, 2, Cell(r.Name, white));
    // The four ink columns have pale cyan, magenta, yellow and grey backgrounds, the same in each
    // row whatever the amount.
    ColorListG->setItem(row, 3, Cell(Percent(r.Cmyk.cyan), QColor(175, 255, 255)));
    ColorListG->setItem(row, 4, Cell(Percent(r.Cmyk.magenta), QColor(255, 175, 255)));
    ColorListG->setItem(row, 5, Cell(Percent(r.Cmyk.yellow), QColor(255, 255, 175)));
    ColorListG->setItem(row, 6, Cell(Percent(r.Cmyk.black), QColor(175, 175, 175)));
    ColorListG->setItem(row, 7, Cell(r.Overprint ? QStringLiteral("\u2713") : QString(), white));
    ColorListG->setItem(row, 8, Cell(QString::number(r.Opacity), white));
    // Any mode other than exactly "Normal" gets an orange background, so the colours with a
    // special mode stand out in a long list.
    ColorListG->setItem(row, 9, Cell(r.BlendMode, r.BlendMode != QLatin1String("Normal") ? QColor(255, 190, 85) : white));
}

void TExportBlendModeDlg::LoadDataFromParameterStrings() {
    try {
        // Rows is the dialog's working data: row i of the table shows Rows[i], and the two must
        // keep the same order and length. Without a document the table is empty.
        Rows = CurrentKmd ? ExportBlendMode::LoadDataFromParameterStrings(*CurrentKmd)
                          : std::vector<ExportBlendMode::TColorRow>();
        ColorListG->setRowCount(int(Rows.size()));
        for (int i = 0; i < int(Rows.size()); ++i)
            FillRow(i);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExportBlendModeDlg.LoadDataFromParameterStrings()"),
                             QString::fromUtf8(e.what()));
    }
}

// Writes all rows back to the document, changed or not. Command calls it only after OK, so on
// Cancel the edits in Rows are dropped with the dialog.
void TExportBlendModeDlg::SaveDataInParameterStrings() {
    if (CurrentKmd)
        ExportBlendMode::SaveDataInParameterStrings(*CurrentKmd, Rows);
}

void TExportBlendModeDlg::ColorListGSelectCell(int row, int column) {
    try {
        // Clicks outside the blend-mode column do nothing; the row test protects the access to
        // Rows below.
        if (column != 9 || row < 0 || row >= int(Rows.size()))
            return;
        const QRect r = ColorListG->visualRect(ColorListG->model()->index(row, column));
        // One pixel less on each side keeps the cell's grid lines visible around the box.
        BlendModeCb->setGeometry(r.adjusted(1, 1, -1, -1));
        // Shows the row's present mode. The box is not editable, so a mode missing from its list
        // leaves the previous selection standing.
        BlendModeCb->setCurrentText(Rows[size_t(row)].BlendMode.trimmed());
        BlendModeCb->show();
        BlendModeCb->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExportBlendModeDlg.ColorListGSelectCell() Col=") + QString::number(column) +
                             QStringLiteral(" Row=") + QString::number(row) + QStringLiteral("\r\n") +
                             QString::fromUtf8(e.what()));
    }
}

void TExportBlendModeDlg::BlendModeCbChange() {
    try {
        // The click that opened the box also made its row the current one, so the current row
        // tells which colour the choice belongs to.
        const int row = ColorListG->currentRow();
        if (row >= 0 && row < int(Rows.size())) {
            Rows[size_t(row)].BlendMode = BlendModeCb->currentText().trimmed();
            // The whole row is redrawn because the cell's background depends on the mode as well
            // as its text.
            FillRow(row);
        }
        // The box is put away even if no valid row was found, and the focus goes back to the
        // table.
        BlendModeCb->hide();
        ColorListG->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExportBlendModeDlg.BlendModeCbChange()"), QString::fromUtf8(e.what()));
    }
}

// MapIsOpen is tested first, so the document is looked at only while a map is open.
bool TExportBlendModeDlg::IsFunctionEnabled() { return MapIsOpen && ExportBlendMode::IsFunctionEnabled(CurrentKmd); }

void TExportBlendModeDlg::Command() {
    if (!IsFunctionEnabled())
        return;
    // A fresh dialog for each run, so nothing carries over from an earlier one.
    TExportBlendModeDlg dlg;
    if (dlg.ShowModal() == Platform::IDOK)
        dlg.SaveDataInParameterStrings();
}
