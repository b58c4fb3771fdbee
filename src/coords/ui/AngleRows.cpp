// AngleRows.cpp — the angle rows of the map-turning dialogs.
#include "coords/ui/AngleRows.h"

#include <exception>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "forms/DpiSys.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace AngleRows {

// Builds, labels and decorates the two angle rows that several dialogs share. Add comes first,
// since the other two functions work on the widgets it returns; the form is their Qt parent and
// deletes them.
TRows Add(QWidget* form, QGridLayout* grid, double limit, double step)
{
    TRows r;
    r.CurrentL = new QLabel(form);
    r.CurrentE = new QLabel(form);
    r.CurrentDegreeL = new QLabel(form);
    r.CurrentCcw = new QLabel(form);
    r.ByL = new QLabel(form);
    r.ByE = new QLineEdit(form);
    r.ByE->setObjectName(QStringLiteral("RotateByE"));
    r.ByB = new TRealUpDown(form);
    // The range is symmetric: a limit of 180 allows -180 to 180.
    r.ByB->MinValue = -limit;
    r.ByB->MaxValue = limit;
    r.ByB->Decimals = 1;
    r.ByB->Increment = step;
    r.ByB->SetAssociate(r.ByE);
    r.ByDegreeL = new QLabel(form);
    r.ByCcw = new QLabel(form);
    grid->addWidget(r.CurrentL, 0, 0);
    grid->addWidget(r.CurrentE, 0, 1);
    // Column 2 stays empty in this row, as only the second has arrows; the degree and turn signs
    // of both rows thus line up.
    grid->addWidget(r.CurrentDegreeL, 0, 3);
    grid->addWidget(r.CurrentCcw, 0, 4);
    grid->addWidget(r.ByL, 1, 0);
    grid->addWidget(r.ByE, 1, 1);
    grid->addWidget(r.ByB, 1, 2);
    grid->addWidget(r.ByDegreeL, 1, 3);
    grid->addWidget(r.ByCcw, 1, 4);
    return r;
}

void LoadStrings(const TRows& rows)
{
    // CurrentE and ByE get no text here; their values are left to the dialog.
    rows.CurrentL->setText(s_CurrentAngle + QLatin1Char(':'));
    rows.CurrentDegreeL->setText(s_Degrees);
    rows.ByDegreeL->setText(s_Degrees);
    rows.ByL->setText(s_RotateBy + QLatin1Char(':'));
}

void LoadPictures(QWidget* form, const TRows& rows)
{
    // A picture that fails to load is reported and the dialog goes on without it; if the first one
    // throws, the second is not tried.
    try {
        const int ppi = form->logicalDpiX();
        TDpiAware::LoadImagePicture(rows.CurrentCcw, ppi, QStringLiteral("Ccw"));
        TDpiAware::LoadImagePicture(rows.ByCcw, ppi, QStringLiteral("Ccw"));
    } catch (const std::exception& e) {
        InternalErrorMessage(form->objectName() + QStringLiteral(".SetPixelByDpi"), ExceptionText(e));
    }
}

}
