// SkypCsvImport.cpp — the CSV (GML) option dialog.
#include "exchange/ui/SkypCsvImport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"

// Builds the option dialog for importing CSV data with GML geometry: the file name, the choice of
// the ID and geometry fields and the number of datasets stand in a grid above the buttons. All
// controls are created inside the function given to ReportInternalErrors, and the form loader is
// registered at its end.
TCsvGmlImportDlg::TCsvGmlImportDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsvGmlImportDlg"));
    ReportInternalErrors(".FormCreate", [this] {
        setWindowTitle(QStringLiteral("CSV (GML) Import"));
        auto* all = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        FilenameL = new QLabel(QStringLiteral("Filename:"), this);
        IdFieldL = new QLabel(QStringLiteral("ID Field:"), this);
        GeometryFieldL = new QLabel(QStringLiteral("Geometry field:"), this);
        NumberOfDatasetsL = new QLabel(QStringLiteral("Number of datasets:"), this);
        IdFieldCb = new QComboBox(this);
        GeometryFieldCb = new QComboBox(this);
        // Spans both columns because this label has no control beside it; the dataset count does
        // the same.
        grid->addWidget(FilenameL, 0, 0, 1, 2);
        grid->addWidget(IdFieldL, 1, 0);
        grid->addWidget(IdFieldCb, 1, 1);
        grid->addWidget(GeometryFieldL, 2, 0);
        grid->addWidget(GeometryFieldCb, 2, 1);
        grid->addWidget(NumberOfDatasetsL, 3, 0, 1, 2);
        all->addLayout(grid);
        auto* row = new QHBoxLayout;
        // The stretch comes before the buttons and so pushes them to the right edge.
        row->addStretch();
        OkBtn = new QPushButton(QStringLiteral("OK"), this);
        CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
        HelpBtn = new QPushButton(QStringLiteral("Help"), this);
        row->addWidget(OkBtn);
        row->addWidget(CancelBtn);
        row->addWidget(HelpBtn);
        all->addLayout(row);
        // Accepting only sets the result and hides the dialog, so the choices in both boxes can
        // still be read afterwards.
        QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
        QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
        UpdateStartupProgress();
        // Registered last, when all the controls exist.
        SetFormLoader(&FormLoader1);
    });
}

void TCsvGmlImportDlg::Command() {}

TCsvGmlImportDlg& CsvGmlImportDlg() { return MessageDialogs::Instance<TCsvGmlImportDlg>(); }
