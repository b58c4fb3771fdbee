/*
 * Builds a non-modal routing window from two identical end-point groups, a route group, a pair of
 * mode choices and a row of buttons. The constructor lets RoutingEndGroup create the controls of
 * both ends through references to the window's own pointer members, then arranges everything,
 * connects the buttons and hands over the form loader. IsFunctionEnabled is independent of the
 * window and looks at the current map alone.
 */
#include "background/ui/RoutingDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "languages/Strings.h"

namespace {

// One end of the route: a place by name or a coordinate.
void RoutingEndGroup(QGroupBox* box, QRadioButton*& locationRb, QRadioButton*& coordinateRb, QLineEdit*& locationE,
                     QLabel*& eastingL, QLineEdit*& eastingE, QLabel*& northingL, QLineEdit*& northingE,
                     QPushButton*& cursorBtn) {
    // The references are the caller's members, so each assignment here fills a field of the
    // window. Qt makes radio buttons with the same parent exclusive; because both are children of
    // box, the choice in "From" does not disturb the one in "To".
    locationRb = new QRadioButton(QStringLiteral("Location"), box);
    coordinateRb = new QRadioButton(QStringLiteral("Coordinate"), box);
    locationRb->setChecked(true);
    locationE = new QLineEdit(box);
    eastingL = new QLabel(QStringLiteral("Easting:"), box);
    eastingE = new QLineEdit(QStringLiteral("0"), box);
    northingL = new QLabel(QStringLiteral("Northing:"), box);
    northingE = new QLineEdit(QStringLiteral("0"), box);
    cursorBtn = new QPushButton(QStringLiteral("+"), box);
    cursorBtn->setToolTip(QStringLiteral("Get coordiante from drawing area"));
    auto* g = new QGridLayout(box);
    g->addWidget(locationRb, 0, 0);
    // The name field spans columns 1 to 4, the width of the two labels and two coordinate fields
    // in the row below. Column 5 is left to the cursor button.
    g->addWidget(locationE, 0, 1, 1, 4);
    g->addWidget(coordinateRb, 1, 0);
    g->addWidget(eastingL, 1, 1);
    g->addWidget(eastingE, 1, 2);
    g->addWidget(northingL, 1, 3);
    g->addWidget(northingE, 1, 4);
    g->addWidget(cursorBtn, 1, 5);
}

}

// The controls get this window or one of its groups as parent, so Qt deletes them together with
// the window and no destructor has to.
TRoutingDlg::TRoutingDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("RoutingDlg"));
    setModal(false);
    setWindowTitle(QStringLiteral("Routing"));
    FromGb = new QGroupBox(QStringLiteral("From"), this);
    RoutingEndGroup(FromGb, FromLocationRb, FromCoordinateRb, FromLocationE, FromEastingL, FromEastingE, FromNorthingL,
                    FromNorthingE, FromCursorBtn);
    ToGb = new QGroupBox(QStringLiteral("To"), this);
    RoutingEndGroup(ToGb, ToLocationRb, ToCoordinateRb, ToLocationE, ToEastingL, ToEastingE, ToNorthingL, ToNorthingE,
                    ToCursorBtn);
    RouteGb = new QGroupBox(QStringLiteral("Route"), this);
    TemplateFileL = new QLabel(QStringLiteral("Template file: "), RouteGb);
    TemplateFileE = new QLabel(RouteGb);
    AddDrivingDirectionsCb = new QCheckBox(QStringLiteral("Add driving directions"), RouteGb);
    auto* route = new QGridLayout(RouteGb);
    route->addWidget(TemplateFileL, 0, 0);
    route->addWidget(TemplateFileE, 0, 1);
    route->addWidget(AddDrivingDirectionsCb, 1, 0, 1, 2);
    // These two are children of the window itself and so form a third exclusive pair, apart from
    // the pairs inside the two end groups.
    ImportRouteFromOpenStreetMapCb = new QRadioButton(QStringLiteral("Import route from OpenStreetMap"), this);
    ShowRouteInGoogleMapsCb = new QRadioButton(QStringLiteral("Show route in Google Maps"), this);
    ImportRouteFromOpenStreetMapCb->setChecked(true);
    ImportRouteBtn = new QPushButton(QStringLiteral("Import route"), this);
    OpenInGoogleMapsBtn = new QPushButton(QStringLiteral("Open in Google Maps..."), this);
    CancelBtn = new QPushButton(s_Cancel, this);
    CloseBtn = new QPushButton(s_Close, this);
    HelpBtn = new QPushButton(s_Help, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ImportRouteBtn);
    buttons->addWidget(OpenInGoogleMapsBtn);
    // The stretch takes the spare width, which keeps the two action buttons at the left and the
    // other three at the right.
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* l = new QVBoxLayout(this);
    l->addWidget(FromGb);
    l->addWidget(ToGb);
    l->addWidget(RouteGb);
    l->addWidget(ImportRouteFromOpenStreetMapCb);
    l->addWidget(ShowRouteInGoogleMapsCb);
    l->addLayout(buttons);
    // The handlers do nothing, as the command does.
    connect(ImportRouteBtn, &QPushButton::clicked, this, [this] { ImportRouteBtnClick(); });
    connect(OpenInGoogleMapsBtn, &QPushButton::clicked, this, [this] { OpenInGoogleMapsBtnClick(); });
    connect(FromCursorBtn, &QPushButton::clicked, this, [this] { CursorBtnClick(); });
    connect(ToCursorBtn, &QPushButton::clicked, this, [this] { CursorBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    // The loader is handed over last, when all the controls exist.
    SetFormLoader(&FormLoader1);
}

// The tests run from left to right, so kmd and its ScaleCs are checked for null before they are
// used. With no map open the answer is false.
bool TRoutingDlg::IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldAndGridDefined();
}

