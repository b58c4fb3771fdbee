// GeneralizeBuildingsDlg.cpp — the Generalize Buildings dialog.
#include "tools/GeneralizeBuildingsDlg.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformShell.h"
#include "tools/EditUpdate.h"
#include "tools/ToolDialogs.h"

namespace {

// The dialog gathers the settings for simplifying the selected buildings or replacing them with
// rectangles, and then runs the chosen work through the GeneralizeBuildings model. Command drives
// it: FormShow loads the settings stored with the current map, FormCloseQuery checks the fields,
// ControlsToSettings turns the controls into a TSettings, and the settings are stored after the
// run. The up-downs write the values into the fields and the fields are read back, so the two must
// stay associated. Install connects the dialog to the menu and gives the model its hooks for
// redrawing and opening reports; Uninstall takes these back.
struct TGeneralizeHourglass {
    // Qt keeps override cursors on a stack, so this push needs exactly one restore. Tying the pair
    // to an object's lifetime gives that on a return as well as on an exception.
    TGeneralizeHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TGeneralizeHourglass() { QApplication::restoreOverrideCursor(); }
};

// The object name lets the field be looked up by name, for example with findChild. The parent owns
// the field, so nobody deletes it by hand.
QLineEdit* Field(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}

TGeneralizeBuildingsDlg::TGeneralizeBuildingsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("GeneralizeBuildingsDlg"));
    GeneralizationTypeGb = new QGroupBox(this);
    GenTypeGeometrySimplificationRb = new QRadioButton(GeneralizationTypeGb);
    GenTypeRectangleRb = new QRadioButton(GeneralizationTypeGb);
    // Two button groups keep two independent choices: this one holds the type, and the one further
    // down holds the rectangle option. Choosing a type therefore leaves the rectangle option as it
    // was.
    auto* types = new QButtonGroup(this);
    types->addButton(GenTypeGeometrySimplificationRb);
    types->addButton(GenTypeRectangleRb);
    GenTypeGeometrySimplificationRb->setChecked(true);

    // Simplification.
    auto* simple = new QGridLayout;
    GeneralizeAngleDiffCb = new QCheckBox(GeneralizationTypeGb);
    GeneralizeAngleDiffE = Field(GeneralizationTypeGb, "GeneralizeAngleDiffE");
    GeneralizeAngleDiffB = new TIntUpDown(GeneralizationTypeGb);
    GeneralizeAngleDiffB->SetMin(0);
    // LoadDataFromParameterStrings clamps the stored angle to the same 0 to 182, so both places
    // must change together.
    GeneralizeAngleDiffB->SetMax(182);
    GeneralizeAngleDiffB->SetAssociate(GeneralizeAngleDiffE);
    GeneralizeAngleDiffB->SetPosition(1);
    GeneralizeToleranceCb = new QCheckBox(GeneralizationTypeGb);
    GeneralizeToleranceE = Field(GeneralizationTypeGb, "GeneralizeToleranceE");
    GeneralizeToleranceB = new TRealUpDown(GeneralizationTypeGb);
    // Two decimals match the stored form, which counts hundredths of a millimetre. The smallest
    // value, 0.01, is one stored unit.
    GeneralizeToleranceB->Decimals = 2;
    GeneralizeToleranceB->Increment = 0.05;
    GeneralizeToleranceB->MinValue = 0.01;
    GeneralizeToleranceB->MaxValue = 100;
    GeneralizeToleranceB->SetAssociate(GeneralizeToleranceE);
    KeepVerticesGb = new QGroupBox(GeneralizationTypeGb);
    CornerVerticesB = new QCheckBox(KeepVerticesGb);
    DashVerticesB = new QCheckBox(KeepVerticesGb);
    auto* keep = new QHBoxLayout(KeepVerticesGb);
    keep->addWidget(CornerVerticesB);
    keep->addWidget(DashVerticesB);
    simple->addWidget(GeneralizeAngleDiffCb, 0, 0);
    simple->addWidget(GeneralizeAngleDiffE, 0, 1);
    simple->addWidget(GeneralizeAngleDiffB, 0, 2);
    simple->addWidget(new QLabel(QStringLiteral("°"), GeneralizationTypeGb), 0, 3);
    simple->addWidget(GeneralizeToleranceCb, 1, 0);
    simple->addWidget(GeneralizeToleranceE, 1, 1);
    simple->addWidget(GeneralizeToleranceB, 1, 2);
    simple->addWidget(new QLabel(QStringLiteral("mm"), GeneralizationTypeGb), 1, 3);
    simple->addWidget(KeepVerticesGb, 2, 0, 1, 4);
    // The left margin of 20 sets these controls in below their radio button, which shows that they
    // belong to it.
    simple->setContentsMargins(20, 0, 0, 0);

    // Rectangles.
    GenTypeRectangleGb = new QGroupBox(GeneralizationTypeGb);
    ReplaceEachWithRectangleRb = new QRadioButton(GenTypeRectangleGb);
    ReplaceAllWithOneRectangleRb = new QRadioButton(GenTypeRectangleGb);
    ReplaceWithSeriesOfRectangleRb = new QRadioButton(GenTypeRectangleGb);
    ReplaceWithCornerRectangleRb = new QRadioButton(GenTypeRectangleGb);
    auto* options = new QButtonGroup(this);
    for (QRadioButton* b : {ReplaceEachWithRectangleRb, ReplaceAllWithOneRectangleRb, ReplaceWithSeriesOfRectangleRb,
                            ReplaceWithCornerRectangleRb})
        options->addButton(b);
    ReplaceEachWithRectangleRb->setChecked(true);
    AreaFactorL = new QLabel(GenTypeRectangleGb);
    AreaFactorE = Field(GenTypeRectangleGb, "AreaFactorE");
    AreaFactorB = new TIntUpDown(GenTypeRectangleGb);
    // The factor is a percentage. The limits 20 and 500 appear again in
    // LoadDataFromParameterStrings and must agree with these.
    AreaFactorB->SetMin(20);
    AreaFactorB->SetMax(500);
    AreaFactorB->Increment = 5;
    AreaFactorB->SetAssociate(AreaFactorE);
    AreaFactorB->SetPosition(100);
    NumRectanglesL = new QLabel(GenTypeRectangleGb);
    NumRectanglesE = Field(GenTypeRectangleGb, "NumRectanglesE");
    NumRectanglesB = new TIntUpDown(GenTypeRectangleGb);
    NumRectanglesB->SetMin(1);
    NumRectanglesB->SetMax(100);
    NumRectanglesB->SetAssociate(NumRectanglesE);
    NumRectanglesB->SetPosition(1);
    auto* rect = new QGridLayout(GenTypeRectangleGb);
    rect->addWidget(ReplaceEachWithRectangleRb, 0, 0, 1, 4);
    rect->addWidget(ReplaceAllWithOneRectangleRb, 1, 0, 1, 4);
    rect->addWidget(ReplaceWithSeriesOfRectangleRb, 2, 0, 1, 4);
    rect->addWidget(ReplaceWithCornerRectangleRb, 3, 0, 1, 4);
    rect->addWidget(NumRectanglesL, 4, 0);
    rect->addWidget(NumRectanglesE, 4, 1);
    rect->addWidget(NumRectanglesB, 4, 2);
    rect->addWidget(AreaFactorL, 5, 0);
    rect->addWidget(AreaFactorE, 5, 1);
    rect->addWidget(AreaFactorB, 5, 2);
    rect->addWidget(new QLabel(QStringLiteral("%"), GenTypeRectangleGb), 5, 3);

    auto* typeLayout = new QVBoxLayout(GeneralizationTypeGb);
    typeLayout->addWidget(GenTypeGeometrySimplificationRb);
    // The grid was created without a parent; adding it here makes typeLayout its owner.
    typeLayout->addLayout(simple);
    typeLayout->addWidget(GenTypeRectangleRb);
    typeLayout->addWidget(GenTypeRectangleGb);

    RectangleHintBtn = new QToolButton(this);
    RectangleHintBtn->setText(QStringLiteral("?"));
    SimplificationHintBtn = new QToolButton(this);
    SimplificationHintBtn->setText(QStringLiteral("?"));
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons =
        FormButtons::RowAfterControls({SimplificationHintBtn, RectangleHintBtn}, {OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(GeneralizationTypeGb);
    all->addLayout(buttons);

    // The clicked signal comes from the user's clicks and not from setChecked, so code that sets
    // the buttons itself, as FormShow does through the load, has to call UpdateControls
    // afterwards.
    for (QRadioButton* b : {GenTypeGeometrySimplificationRb, GenTypeRectangleRb, ReplaceEachWithRectangleRb,
                            ReplaceAllWithOneRectangleRb, ReplaceWithSeriesOfRectangleRb})
        connect(b, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    for (QCheckBox* b : {GeneralizeAngleDiffCb, GeneralizeToleranceCb})
        connect(b, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(RectangleHintBtn, &QToolButton::clicked, this,
            [] { HintFm().Command(QStringLiteral("12-GeneralizeBuildingsRectangleOptions.gif")); });
    connect(SimplificationHintBtn, &QToolButton::clicked, this,
            [] { HintFm().Command(QStringLiteral("12-GeneralizeBuildingsSimplificationOptions.gif")); });
    // FormCloseQuery is handed over as the check that goes with the buttons, and Rejected as the
    // result for Cancel.
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    // The constructor leaves the captions empty; they come from this handler, which is in place
    // before the loader is registered.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TGeneralizeBuildingsDlg.FormCreate");
}

void TGeneralizeBuildingsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1214;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologyGeneralizeBuildings);
    GeneralizationTypeGb->setTitle(s_GeneralizationType);
    GenTypeGeometrySimplificationRb->setText(s_GeometrySimplification);
    GenTypeRectangleRb->setText(s_GeometryRectangle);
    KeepVerticesGb->setTitle(s_Keep);
    CornerVerticesB->setText(s_CornerVertices);
    DashVerticesB->setText(s_DashVertices);
    // The colon becomes part of the caption, and FormCloseQuery passes that caption on as the name
    // of the checked value.
    GeneralizeAngleDiffCb->setText(s_DeleteVerticesIfAngleChangeIsLessThan + QLatin1Char(':'));
    GeneralizeToleranceCb->setText(s_DeleteVerticesIfSegmentOffsetIsLessThan + QLatin1Char(':'));
    AreaFactorL->setText(s_ScaleTotalAreaByFactor);
    NumRectanglesL->setText(s_NumberOfRectangles);
    ReplaceEachWithRectangleRb->setText(s_ReplaceEachSelectedObjectWithARectangle);
    ReplaceAllWithOneRectangleRb->setText(s_ReplaceAllSelectedObjectsWithOneRectangle);
    ReplaceWithSeriesOfRectangleRb->setText(s_ReplaceSelectedObjectsWithASeriesOfRectangles);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Being static, this can be registered as a menu query and asked without a dialog object.
bool TGeneralizeBuildingsDlg::IsFunctionEnabled() { return GeneralizeBuildings::IsFunctionEnabled(); }

void TGeneralizeBuildingsDlg::LoadDataFromParameterStrings()
{
    // Without a map there are no stored settings, and the controls keep what they last showed.
    if (!CurrentKmd)
        return;
    const GeneralizeBuildings::TSettings s = GeneralizeBuildings::LoadDataFromParameterStrings(*CurrentKmd);
    (s.GenType == 1 ? GenTypeRectangleRb : GenTypeGeometrySimplificationRb)->setChecked(true);
    // The codes do not follow the order on the form: the series has code 3 but stands in the third
    // row, counted from 0 as row 2. Code 0 and any unknown code select one rectangle for each
    // object. ControlsToSettings must keep the same mapping in reverse.
    QRadioButton* option = s.RectangleOption == 1   ? ReplaceAllWithOneRectangleRb
                           : s.RectangleOption == 2 ? ReplaceWithCornerRectangleRb
                           : s.RectangleOption == 3 ? ReplaceWithSeriesOfRectangleRb
                                                    : ReplaceEachWithRectangleRb;
    option->setChecked(true);
    GeneralizeAngleDiffCb->setChecked(s.DeleteByAngle);
    // Stored values may lie outside the range, so each number is clamped before it reaches its
    // up-down; an angle of 200, for example, becomes 182.
    GeneralizeAngleDiffB->SetPosition(std::clamp(s.AngleLimit, 0, 182));
    // The tolerance box only enables the field: a stored value means it was wanted.
    GeneralizeToleranceCb->setChecked(s.Tolerance > 0);
    // The stored integer is in hundredths of a millimetre: 150 gives 1.5 mm, while 0 would give
    // 0.0 and is raised to the minimum of 0.01. Dividing by 100.0 rather than 100 keeps the
    // fraction.
    GeneralizeToleranceB->SetValue(std::clamp(s.Tolerance / 100.0, 0.01, 100.0));
    CornerVerticesB->setChecked(s.KeepCorner);
    DashVerticesB->setChecked(s.KeepDash);
    AreaFactorB->SetPosition(std::clamp(s.AreaFactor, 20, 500));
    NumRectanglesB->SetPosition(std::clamp(s.NumRectangles, 1, 100));
}

// Reads the controls of both types whichever type is chosen, disabled ones included. The values of
// the type not in use are thus stored as well and are there again the next time.
GeneralizeBuildings::TSettings TGeneralizeBuildingsDlg::ControlsToSettings() const
{
    GeneralizeBuildings::TSettings s;
    s.GenType = GenTypeRectangleRb->isChecked() ? 1 : 0;
    s.RectangleOption = ReplaceAllWithOneRectangleRb->isChecked()     ? 1
                        : ReplaceWithCornerRectangleRb->isChecked()   ? 2
                        : ReplaceWithSeriesOfRectangleRb->isChecked() ? 3
                                                                      : 0;
    s.DeleteByAngle = GeneralizeAngleDiffCb->isChecked();
    // The number is taken from the text of the field, not from the up-down, so a typed value
    // counts without an arrow being pressed.
    TryTextToInt(GeneralizeAngleDiffE->text(), s.AngleLimit);
    double tolerance = 0;
    TryTextToFloat(GeneralizeToleranceE->text(), tolerance);
    // Rounding matters because decimal fractions are not exact in binary: 0.29 * 100 comes out
    // just below 29, and plain truncation would store 28 instead of 29.
    s.Tolerance = int32_t(std::lround(tolerance * 100));
    s.KeepCorner = CornerVerticesB->isChecked();
    s.KeepDash = DashVerticesB->isChecked();
    TryTextToInt(AreaFactorE->text(), s.AreaFactor);
    TryTextToInt(NumRectanglesE->text(), s.NumRectangles);
    return s;
}

void TGeneralizeBuildingsDlg::SaveDataToParameterStrings()
{
    if (CurrentKmd)
        GeneralizeBuildings::SaveDataToParameterStrings(*CurrentKmd, ControlsToSettings());
}

// Derives the enabled state of the controls from the checked buttons alone, so it can be called at
// any time and in any order. It changes no check marks: switching to rectangles and back finds the
// simplification choices as they were.
void TGeneralizeBuildingsDlg::UpdateControls()
{
    const bool simple = GenTypeGeometrySimplificationRb->isChecked();
    GeneralizeAngleDiffCb->setEnabled(simple);
    GeneralizeToleranceCb->setEnabled(simple);
    KeepVerticesGb->setEnabled(simple);
    CornerVerticesB->setEnabled(simple);
    DashVerticesB->setEnabled(simple);
    // The field and its up-down need both the type and their own check box, while the box itself
    // needs only the type; otherwise it could not be switched on again.
    GeneralizeAngleDiffE->setEnabled(simple && GeneralizeAngleDiffCb->isChecked());
    GeneralizeAngleDiffB->setEnabled(simple && GeneralizeAngleDiffCb->isChecked());
    GeneralizeToleranceE->setEnabled(simple && GeneralizeToleranceCb->isChecked());
    GeneralizeToleranceB->setEnabled(simple && GeneralizeToleranceCb->isChecked());
    const bool rect = !simple;
    for (QWidget* w : std::initializer_list<QWidget*>{GenTypeRectangleGb, ReplaceEachWithRectangleRb,
                                                       ReplaceAllWithOneRectangleRb, ReplaceWithSeriesOfRectangleRb,
                                                       AreaFactorL, AreaFactorE, AreaFactorB})
        w->setEnabled(rect);
    // The number of rectangles counts only for the series. With one rectangle for each object, the
    // area factor is enabled and the number stays disabled.
    const bool series = rect && ReplaceWithSeriesOfRectangleRb->isChecked();
    NumRectanglesL->setEnabled(series);
    NumRectanglesE->setEnabled(series);
    NumRectanglesB->setEnabled(series);
}

bool TGeneralizeBuildingsDlg::FormCloseQuery()
{
    // All four values are checked whichever type is chosen, since ControlsToSettings reads all
    // four. The chain stops at the first failure, so later fields are not checked until that one
    // is right.
    return CheckRealUpDownText(GeneralizeToleranceB, GeneralizeToleranceCb->text(), QStringLiteral("mm"))
        && CheckIntUpDownText(GeneralizeAngleDiffB, GeneralizeAngleDiffCb->text(), QStringLiteral("°"))
        && CheckIntUpDown(AreaFactorB, AreaFactorL, nullptr) && CheckIntUpDown(NumRectanglesB, NumRectanglesL, nullptr);
}

void TGeneralizeBuildingsDlg::FormShow()
{
    try {
        ReplaceWithCornerRectangleRb->hide();
        // The order matters: UpdateControls works from the buttons that the load has just set, and
        // the focus comes last because Qt gives none to a disabled widget.
        LoadDataFromParameterStrings();
        UpdateControls();
        if (GenTypeGeometrySimplificationRb->isChecked())
            GenTypeGeometrySimplificationRb->setFocus();
        else if (ReplaceAllWithOneRectangleRb->isChecked())
            ReplaceAllWithOneRectangleRb->setFocus();
        else if (ReplaceWithSeriesOfRectangleRb->isChecked())
            ReplaceWithSeriesOfRectangleRb->setFocus();
        else
            ReplaceEachWithRectangleRb->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGeneralizeBuildingsDlg.FormShow"), ExceptionText(e));
    }
}

void TGeneralizeBuildingsDlg::Command()
{
    try {
        // The menu state may be out of date when the command arrives, so it is checked again, and
        // the dialog does not open if the function is unavailable. Leaving the dialog without OK
        // changes neither the map nor the stored settings.
        if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
            return;
        const GeneralizeBuildings::TSettings s = ControlsToSettings();
        // Created only after the dialog has closed, so the wait cursor covers the work and not the
        // user's input.
        TGeneralizeHourglass hourglass;
        if (s.GenType == 0) {
            GeneralizeBuildings::GeneralizeSelectedObjects(s.Tolerance, s.AngleLimit, s.DeleteByAngle, s.KeepCorner,
                                                           s.KeepDash);
        } else if (s.RectangleOption != 2) {
            // With three arguments this is the rectangle form of the call: option, area percentage
            // and number of rectangles. The five-argument form above does the simplification.
            GeneralizeBuildings::GeneralizeSelectedObjects(s.RectangleOption == 1 ? 1 : s.RectangleOption == 3 ? 3 : 0,
                                                           s.AreaFactor, s.NumRectangles);
        }
        // Reached only when the work has returned normally. An exception goes straight to the
        // handler below and leaves the previously stored settings in place.
        SaveDataToParameterStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeneralizeBuildingsDlg.Command"), ExceptionText(e));
    }
}

TGeneralizeBuildingsDlg& GeneralizeBuildingsDlg() { return MessageDialogs::Instance<TGeneralizeBuildingsDlg>(); }

namespace GeneralizeBuildingsDialog {

void Install()
{
    // The dialog is fetched inside the lambda, when the command runs, so installing does not ask
    // for it. The menu item and the button share this one action.
    auto run = [] { GeneralizeBuildingsDlg().Command(); };
    Commands::FeatureCommands()[QStringLiteral("TopologyGeneralizeBuildingsMenuItem")] = run;
    Commands::FeatureCommands()[QStringLiteral("GeneralizeBuildingsBtn")] = run;
    MenuState::FeatureQueries()[QStringLiteral("TGeneralizeBuildingsDlg.IsFunctionEnabled")] =
        TGeneralizeBuildingsDlg::IsFunctionEnabled;
    // The model asks for redraws and for opening its report through these hooks and so needs no
    // knowledge of the editor or the platform.
    GeneralizeBuildings::THooks& h = GeneralizeBuildings::Hooks();
    h.UpdateObject = [] { EditSys::UpdateObject(); };
    h.UpdateMulti = [] { EditSys::UpdateMulti(true); };
    h.OpenReport = [](const QString& name) {
        QString error;
        // If the report cannot be opened, the user sees its file name with the reason on the next
        // line.
        if (!Platform::OpenWithAssociatedProgram(name, error))
            ErrorMessage(s_CannotOpen, name + QStringLiteral("\n") + error, 0);
    };
}

// The keys must match those in Install letter for letter, or an entry stays registered.
void Uninstall()
{
    Commands::FeatureCommands().erase(QStringLiteral("TopologyGeneralizeBuildingsMenuItem"));
    Commands::FeatureCommands().erase(QStringLiteral("GeneralizeBuildingsBtn"));
    MenuState::FeatureQueries().erase(QStringLiteral("TGeneralizeBuildingsDlg.IsFunctionEnabled"));
    // Assigning an empty value clears all the hooks at once, not just the three set in Install.
    GeneralizeBuildings::Hooks() = {};
}

}
