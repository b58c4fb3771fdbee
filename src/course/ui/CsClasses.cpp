// CsClasses.cpp — the classes dialog; the class-file rules are the model's (course/CsClasses).
#include "course/ui/CsClasses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Config.h"
#include "course/Cs.h"
#include "course/CsClasses.h"
#include "course/CsOptions.h"
#include "course/ui/CsTableParts.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/Reports.h"
#include "reports/ui/ReportsDlg.h"

namespace {

// Edits the document's classes in a grid and writes them back only once the dialog is accepted.
// Showing the form copies the course strings into a working list and fills the grid, one row per
// course with automatic classes, otherwise one row per stored class. A click opens one of three
// editor panels over a cell; committing checks the text and puts it into the grid, and the actions
// that add, move or import rows commit first. Command then builds the document's lists from the
// grid and the working courses. The document is looked up on each use and is null while no map is
// open.
TCs* ClassesCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Rows 0 and 1 are the two header lines, so data row i of the grid is table row FirstRow + i; the
// third class sits in row 4.
constexpr int FirstRow = 2;
constexpr int ClassesColumnCount = 6;
// These values are the table's column numbers and also index Captions, Fields and ClassFields, so
// all of them must keep the same order.
enum { colClassesClass = 0, colClassesCourse, colClassesRunners, colClassesFrom, colClassesTo, colClassesComment };
constexpr int CourseRecType = 2, ClassRecType = 3, OptionsRecType = 1031;
// Indexed by column: column 2 reads 'R'. The two zeros stand for the class and course columns,
// which both show the course's first field, so loops over this table must start at
// colClassesRunners.
const char Fields[] = {0, 0, 'R', 'F', 'T', 'D'};   // course fields with automatic classes
// The same for a stored class string. Its class name is the first field and has no code, so loops
// here start at colClassesCourse.
const char ClassFields[] = {0, 'c', 'r', 'f', 't', 'd'};

QStringList Captions()
{
    return {s_Class, s_Course, s_NumOfRunners, s_From, s_To, s_Comment};
}

}

TCsClassesDlg::TCsClassesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsClassesDlg"));
    auto* all = new QVBoxLayout(this);
    ListB = CsTableParts::Table(this, ClassesColumnCount);
    const int widths[] = {143, 131, 128, 77, 68, 142};
    for (int c = 0; c < ClassesColumnCount; ++c)
        ListB->setColumnWidth(c, widths[c]);
    all->addWidget(ListB);
    // Creates a panel on the grid, stores it in the member passed in and returns its layout. The
    // member is set by the time the new editor control takes it as parent.
    auto panel = [this](QWidget*& p) { return CsTableParts::EditorPanel(ListB, p); };
    panel(EditNamePanelB)->addWidget(EditNameE = new QLineEdit(EditNamePanelB));
    panel(CourseBPanel)->addWidget(CourseB = new QComboBox(CourseBPanel));
    CourseB->setEditable(true);
    // One number editor serves the runners, from and to columns; OpenEditor sets its range and
    // step for the column each time.
    QHBoxLayout* number = panel(EditPanelB);
    EditE = new QLineEdit(EditPanelB);
    EditB = new TIntUpDown(EditPanelB);
    // Keeps separators out of the number text, which the filter below would strip as non-digits.
    EditB->SetThousands(false);
    EditB->SetAssociate(EditE);
    number->addWidget(EditE);
    number->addWidget(EditB);
    // Digits only.
    connect(EditE, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString digits;
        for (QChar c : t)
            if (c.isDigit())
                digits += c;
        if (digits != t)
            EditE->setText(digits);
    });

    auto* buttons = new QHBoxLayout;
    AutoB = new QCheckBox(this);
    buttons->addWidget(AutoB);
    ImportBtn = CsTableParts::Add(this, buttons, "ImportBtn");
    AddBtn = CsTableParts::Add(this, buttons, "AddBtn");
    DeleteBtn = CsTableParts::Add(this, buttons, "DeleteBtn");
    ReportBtn = CsTableParts::Add(this, buttons, "ReportBtn");
    MoveUpBtn = CsTableParts::Add(this, buttons, "MoveUpBtn");
    MoveDownBtn = CsTableParts::Add(this, buttons, "MoveDownBtn");
    buttons->addStretch();
    OkBtn = CsTableParts::Add(this, buttons, "OkBtn");
    CancelBtn = CsTableParts::Add(this, buttons, "CancelBtn");
    HelpBtn = CsTableParts::Add(this, buttons, "HelpBtn");
    OkBtn->setDefault(true);
    all->addLayout(buttons);
    CsTableParts::Connect(this);
    connect(AutoB, &QCheckBox::clicked, this, [this] { AutoBClick(); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    // Closing the editor drops its text unchecked, so an invalid entry cannot hold up Cancel.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        CloseEditor();
        reject();
    });
    // Assigned after all widgets exist, because the handler writes texts to each of them.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsClassesDlg.FormCreate"));
    setMinimumSize(750, 320);
}

void TCsClassesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1339;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Classes);
    AutoB->setText(s_CreateClassesAutomatically);
    ImportBtn->setText(s_Import + QStringLiteral("..."));
    AddBtn->setText(s_Add);
    DeleteBtn->setText(s_Delete);
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    MoveUpBtn->setToolTip(s_MoveUp);
    MoveDownBtn->setToolTip(s_MoveDn);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    // The captions are cells, not widget texts, so a grid that already has its header rows must
    // have them rewritten here as well.
    if (ListB->rowCount() >= FirstRow) {
        SetCell(0, colClassesFrom, s_StartNumbers);
        const QStringList captions = Captions();
        for (int c = 0; c < ClassesColumnCount; ++c)
            SetCell(1, c, captions[c] + QLatin1Char(':'));
    }
}

// The check box is the dialog's current mode; the document's own setting can differ from it until
// Command stores it.
bool TCsClassesDlg::IsAuto() const { return AutoB->isChecked(); }

// A cell without an item reads as empty text, so callers need no null check.
QString TCsClassesDlg::Cell(int row, int column) const
{
    const QTableWidgetItem* item = ListB->item(row, column);
    return item ? item->text() : QString();
}

// Puts a new item into the cell; the table owns it and deletes the one it replaces. The colour
// depends on the mode at this moment, so the check box must be set before the grid is filled.
void TCsClassesDlg::SetCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without the editable flag Qt opens no editor of its own; text changes only through the
    // panels and CommitEditor.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const bool header = row < FirstRow;
    // With automatic classes the class and course cells come from the course and are greyed;
    // OpenEditor refuses the same two columns.
    const bool grey = !header && IsAuto() && column <= colClassesCourse;
    if (header || grey)
        item->setBackground(palette().button());
    ListB->setItem(row, column, item);
}

// Never negative, even when the table has fewer rows than the header needs.
int TCsClassesDlg::DataRowCount() const { return std::max(0, ListB->rowCount() - FirstRow); }

// Compares the first field exactly, including case, and gives the first match or -1. It searches
// the working list, so courses added by an import are found before they are stored.
int TCsClassesDlg::CourseIndexOf(const QString& name) const
{
    for (int i = 0; i < Courses.size(); ++i)
        if (GetFirstField(Courses[i]) == name)
            return i;
    return -1;
}

// An empty or unknown course counts as not a relay.
bool TCsClassesDlg::IsRelayRow(int row) const
{
    const int i = CourseIndexOf(Cell(row, colClassesCourse).trimmed());
    return i >= 0 && TCs::IsRelayOrOneManRelayCourse(Courses[i]);
}

// Rebuilds the whole grid. Automatic rows come from the working Courses, the others from the
// document's ClassList, so a refill drops cell changes that were not yet stored.
void TCsClassesDlg::FillGrid()
{
    TCs* cs = ClassesCs();
    // clearContents keeps the row count; cutting back to the header rows is what removes the old
    // data rows.
    ListB->clearContents();
    ListB->setRowCount(FirstRow);
    SetCell(0, colClassesFrom, s_StartNumbers);
    const QStringList captions = Captions();
    for (int c = 0; c < ClassesColumnCount; ++c)
        SetCell(1, c, captions[c] + QLatin1Char(':'));
    if (!cs)
        return;
    if (IsAuto()) {
        // Row FirstRow + i must stay course i, since Command writes the cells back by that index.
        ListB->setRowCount(FirstRow + int(Courses.size()));
        for (int i = 0; i < Courses.size(); ++i) {
            const QString& course = Courses[i];
            SetCell(FirstRow + i, colClassesClass, GetFirstField(course));
            SetCell(FirstRow + i, colClassesCourse, GetFirstField(course));
            for (int c = colClassesRunners; c <= colClassesComment; ++c)
                SetCell(FirstRow + i, c, GetStrField(course, QChar(Fields[c])));
        }
        return;
    }
    ListB->setRowCount(FirstRow + cs->ClassList.Count());
    for (int i = 0; i < cs->ClassList.Count(); ++i) {
        const QString& s = cs->ClassList.Strings(i);
        SetCell(FirstRow + i, colClassesClass, GetFirstField(s));
        for (int c = colClassesCourse; c <= colClassesComment; ++c)
            SetCell(FirstRow + i, c, GetStrField(s, QChar(ClassFields[c])));
    }
}

// Delete also depends on there being a row, so this must run after every change of mode or row
// count.
void TCsClassesDlg::SetEnabledStates()
{
    const bool automatic = IsAuto();
    for (QPushButton* b : {MoveUpBtn, MoveDownBtn, ImportBtn, AddBtn})
        b->setEnabled(!automatic);
    DeleteBtn->setEnabled(!automatic && DataRowCount() > 0);
}

void TCsClassesDlg::FormShow()
{
    TCs* cs = ClassesCs();
    if (!cs)
        return;
    // A fresh copy each time the dialog is shown, so changes left from a cancelled run do not come
    // back.
    Courses.clear();
    for (int i = 0; i < cs->CourseList.Count(); ++i)
        Courses << cs->CourseList.Strings(i);
    // Must come before FillGrid, which picks its source and colours by this box. setChecked does
    // not emit clicked, so AutoBClick is not run.
    AutoB->setChecked(cs->IsClassesCreatedAutomatically());
    CloseEditor();
    CourseB->clear();
    for (const QString& c : Courses)
        CourseB->addItem(GetFirstField(c));
    FillGrid();
    SetEnabledStates();
    ActRow = DataRowCount() > 0 ? FirstRow : -1;
    if (ActRow >= 0)
        ListB->selectRow(ActRow);
}

// Hides the editor without saving its text. ActCol becomes -1 but ActRow stays, as the row actions
// still need the current row.
void TCsClassesDlg::CloseEditor()
{
    for (QWidget* p : {EditNamePanelB, CourseBPanel, EditPanelB})
        p->hide();
    ListB->HidePanel();
    ActCol = -1;
}

// Shows the editor that fits the column, loaded with the cell's text. A row or column out of
// range, or a greyed cell, is ignored and leaves the current state alone. Text in an editor still
// open is lost, so callers commit first.
void TCsClassesDlg::OpenEditor(int aCol, int aRow)
{
    if (aRow < FirstRow || aRow >= ListB->rowCount() || aCol < 0 || aCol >= ClassesColumnCount)
        return;
    if (IsAuto() && aCol <= colClassesCourse)
        return;
    // Resets ActCol, so it has to come before the new position is stored.
    CloseEditor();
    ActCol = aCol;
    ActRow = aRow;
    QWidget* panel = EditPanelB;
    QWidget* control = EditE;
    const QString text = Cell(aRow, aCol);
    if (aCol == colClassesClass || aCol == colClassesComment) {
        panel = EditNamePanelB;
        control = EditNameE;
        EditNameE->setText(text);
    } else if (aCol == colClassesCourse) {
        panel = CourseBPanel;
        control = CourseB;
        CourseB->setCurrentText(text);
    } else {
        // A relay's start numbers begin at 1, otherwise 0 is allowed; the runners column keeps 0
        // as its minimum even for a relay.
        const bool relay = aCol != colClassesRunners && IsRelayRow(aRow);
        EditB->SetMin(relay ? 1 : 0);
        EditB->SetMax(32766);
        EditB->Increment = aCol == colClassesRunners ? 10 : 1;
        int32_t v = 0;
        EditB->SetPosition(TryTextToInt(text, v) ? v : 0);
        // Set after the position so that the edit ends up with the cell's own text: an empty cell
        // stays empty instead of showing 0.
        EditE->setText(text);
    }
    ListB->selectRow(aRow);
    ListB->ShowPanel(panel, control, aCol, aRow);
    panel->show();
    ListB->MovePanel();
    control->setFocus();
    // Puts the cursor behind the text without selecting it; the combo box is not a line edit and
    // is skipped.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->end(false);
}

// True when no editor is open. Runners and comment have no check of their own here and fall to the
// default case.
bool TCsClassesDlg::CheckEditor()
{
    if (ActCol < 0)
        return true;
    auto fail = [this](const QString& text, const QString& detail) {
        ErrorMessage(text, detail, 0);
        ListB->scrollToItem(ListB->item(ActRow, ActCol));
        return false;
    };
    switch (ActCol) {
    case colClassesClass: {
        const QString name = EditNameE->text().trimmed();
        if (name.isEmpty())
            return fail(s_ClassNameEmpty, QString());
        // Names are compared trimmed and with case, and the edited row is left out so that an
        // unchanged name passes.
        for (int r = FirstRow; r < ListB->rowCount(); ++r)
            if (r != ActRow && Cell(r, colClassesClass).trimmed() == name)
                return fail(s_ClassNameExists, name);
        return true;
    }
    case colClassesCourse: {
        const QString name = CourseB->currentText().trimmed();
        // A class may be left without a course.
        if (name.isEmpty())
            return true;
        const int i = CourseIndexOf(name);
        if (i < 0)
            return fail(s_CourseNotFound, name);
        // A relay course may belong to one class only, so any other row that already names it
        // refuses the entry.
        if (TCs::IsRelayOrOneManRelayCourse(Courses[i]))
            for (int r = FirstRow; r < ListB->rowCount(); ++r)
                if (r != ActRow && Cell(r, colClassesCourse).trimmed() == name)
                    return fail(s_Course + QStringLiteral(": ") + name + QStringLiteral("\r\n") + s_OneClassRelayCourse,
                                QString());
        return true;
    }
    case colClassesFrom:
    case colClassesTo: {
        const QString caption = Captions()[ActCol];
        if (!CheckIntUpDownText(EditB, caption, QString()))
            return false;
        return true;
    }
    default:
        return true;
    }
}

// On a failed check nothing is written and the editor stays open, so callers must stop when this
// returns false.
bool TCsClassesDlg::CommitEditor()
{
    if (ActCol < 0)
        return true;
    if (!CheckEditor())
        return false;
    QString text;
    if (ActCol == colClassesClass)
        text = EditNameE->text().trimmed();
    else if (ActCol == colClassesComment)
        text = EditNameE->text();
    else if (ActCol == colClassesCourse)
        text = CourseB->currentText().trimmed();
    else
        text = EditE->text().trimmed();
    SetCell(ActRow, ActCol, text);
    // The start numbers stay in order: the other one follows the one entered.
    if ((ActCol == colClassesFrom || ActCol == colClassesTo) && !text.isEmpty()) {
        // With 50 in the to column, entering 100 as from sets to to 100; entering 30 as to under a
        // from of 40 sets from to 30. If the other cell holds no number, it is left as it is.
        const int other = ActCol == colClassesFrom ? colClassesTo : colClassesFrom;
        int32_t value = 0, otherValue = 0;
        if (TryTextToInt(text, value) && TryTextToInt(Cell(ActRow, other), otherValue)) {
            if ((ActCol == colClassesFrom && value >= otherValue) || (ActCol == colClassesTo && value <= otherValue))
                SetCell(ActRow, other, QString::number(value));
        }
    }
    CloseEditor();
    return true;
}

// Handles a click on a cell. The open editor is committed first, and a refused entry keeps it
// where it is.
void TCsClassesDlg::ListBMouseUp(int aCol, int aRow)
{
    if (!CommitEditor())
        return;
    // A row index just past the last row asks for a new one: with 5 table rows, row 5 is appended
    // empty and editing starts in its class column whatever column was clicked.
    if (!IsAuto() && aRow == ListB->rowCount()) {
        ListB->setRowCount(aRow + 1);
        for (int c = 0; c < ClassesColumnCount; ++c)
            SetCell(aRow, c, QString());
        SetEnabledStates();
        aCol = colClassesClass;
    }
    if (aRow < FirstRow || aRow >= ListB->rowCount())
        return;
    ActRow = aRow;
    OpenEditor(aCol, aRow);
}

void TCsClassesDlg::OkBtnClick()
{
    if (FormCloseQuery())
        accept();
}

// Runs after the box has changed, so IsAuto is already the new mode. The open editor is discarded
// because its row may not exist in the refilled grid.
void TCsClassesDlg::AutoBClick()
{
    CloseEditor();
    // The courses' class names of an import go with automatic classes; the
    // document keeps them until OK.
    if (!IsAuto())
        for (QString& c : Courses)
            DeleteField(c, u'H');
    FillGrid();
    SetEnabledStates();
    ActRow = DataRowCount() > 0 ? FirstRow : -1;
}

void TCsClassesDlg::AddBtnClick()
{
    if (IsAuto() || !CommitEditor())
        return;
    // The new row goes below the current one, or first when there is none. The commit above must
    // precede the insertion, as it writes to ActRow.
    const int row = ActRow >= FirstRow ? ActRow + 1 : FirstRow;
    ListB->insertRow(row);
    for (int c = 0; c < ClassesColumnCount; ++c)
        SetCell(row, c, QString());
    SetEnabledStates();
    OpenEditor(colClassesClass, row);
}

void TCsClassesDlg::DeleteBtnClick()
{
    if (IsAuto() || ActRow < FirstRow || ActRow >= ListB->rowCount())
        return;
    // The row is going away, so its editor is closed without a check; an invalid entry does not
    // prevent the deletion.
    CloseEditor();
    ListB->removeRow(ActRow);
    // Deleting the last of three classes, row 4, leaves 4 table rows and moves ActRow to 3.
    // Deleting the only class, row 2, gives 1, which is a header row and becomes -1.
    if (ActRow >= ListB->rowCount())
        --ActRow;
    if (ActRow < FirstRow)
        ActRow = -1;
    SetEnabledStates();
}

// Swaps the texts of the current row and the one above and follows the moved class. CommitEditor
// is called before ActRow is tested, so the swap includes the text just typed.
void TCsClassesDlg::MoveUpBtnClick()
{
    if (IsAuto() || !CommitEditor() || ActRow <= FirstRow || ActRow >= ListB->rowCount())
        return;
    for (int c = 0; c < ClassesColumnCount; ++c) {
        // Both texts are copied before either cell is written, since SetCell replaces the items.
        const QString a = Cell(ActRow, c), b = Cell(ActRow - 1, c);
        SetCell(ActRow, c, b);
        SetCell(ActRow - 1, c, a);
    }
    --ActRow;
    ListB->selectRow(ActRow);
}

void TCsClassesDlg::MoveDownBtnClick()
{
    // ActRow + 1 must still be a row, so the last class does not move.
    if (IsAuto() || !CommitEditor() || ActRow < FirstRow || ActRow + 1 >= ListB->rowCount())
        return;
    for (int c = 0; c < ClassesColumnCount; ++c) {
        const QString a = Cell(ActRow, c), b = Cell(ActRow + 1, c);
        SetCell(ActRow, c, b);
        SetCell(ActRow + 1, c, a);
    }
    ++ActRow;
    ListB->selectRow(ActRow);
}

void TCsClassesDlg::ImportBtnClick(const QString& chosen)
{
    if (IsAuto() || !CommitEditor())
        return;
    QString fileName = chosen;
    const int keptCol = ActCol >= 0 ? ActCol : colClassesClass;
    if (fileName.isEmpty()) {
        TFileDialog& d = FileSysDlg().FileOpenDialog;
        FileSysDlg().OpenFileDialogMultiFileFilterInit(QStringLiteral("Class Assignment File"), Config::GetMapPath());
        FileSysDlg().OpenFileDialogAddFileType(s_Files, QStringLiteral("*.csv;*.txt"));
        FileSysDlg().OpenFileDialogAddFileType(s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"));
        FileSysDlg().OpenFileDialogAddFileType(s_CsvFiles + QStringLiteral(" (*.csv)"), QStringLiteral("*.csv"));
        // When the dialog is cancelled the name stays empty; the file part is skipped and the
        // editor opens on the first row.
        if (d.Execute(this))
            fileName = d.FileName;
    }
    if (!fileName.isEmpty()) {
        QFile f(fileName);
        if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
            InternalErrorMessage(QStringLiteral("TCsClassesDlg.ImportBtnClick.FileNotFound()\r\n\"") + fileName
                                 + QLatin1Char('"'));
            return;
        }
        std::vector<CsClasses::TClassRow> rows;
        QString error;
        const bool read = CsClasses::ReadClassFile(CsClasses::DecodeText(f.readAll()), rows, error);
        // Rows read before a failure are still added to the grid; the failure is reported after
        // the loop.
        for (const CsClasses::TClassRow& r : rows) {
            bool exists = false;
            // The grid already holds the rows added by earlier passes, so a class named twice
            // within the file is caught too.
            for (int row = FirstRow; row < ListB->rowCount() && !exists; ++row)
                exists = Cell(row, colClassesClass).trimmed() == r.Class;
            if (exists)
                ErrorMessage(s_ClassNameExists + QStringLiteral("\r\n") + r.Class, QString(), 0);
            if (CourseIndexOf(r.Course) < 0) {
                // An unknown course becomes a working course string made of its name alone. A
                // later row with the same course finds it and adds nothing.
                Courses << r.Course;
                CourseB->addItem(r.Course);
            }
            if (exists)
                continue;
            const int row = ListB->rowCount();
            ListB->setRowCount(row + 1);
            SetCell(row, colClassesClass, r.Class);
            SetCell(row, colClassesCourse, r.Course);
            SetCell(row, colClassesRunners, r.Runners);
            SetCell(row, colClassesFrom, QString());
            SetCell(row, colClassesTo, QString());
            SetCell(row, colClassesComment, r.Comment);
        }
        if (!read) {
            // The first line of the error is the message and the rest its detail: A, B and C on
            // three lines give A as message and B and C as detail.
            InternalErrorMessage(error.section(QStringLiteral("\r\n"), 0, 0), error.section(QStringLiteral("\r\n"), 1));
            SetEnabledStates();
            return;
        }
    }
    SetEnabledStates();
    if (DataRowCount() > 0)
        OpenEditor(keptCol, FirstRow);
}

// Builds its rows from the document's lists, not from the grid, so changes not yet stored with OK
// do not appear in the report.
void TCsClassesDlg::ReportBtnClick()
{
    TCs* cs = ClassesCs();
    if (!cs || !CommitEditor())
        return;
    try {
        Reports::TReportTable table;
        table.Title = s_Classes;
        for (const QString& c : Captions())
            table.Headers << c + QLatin1Char(':');
        // An empty row between the headers and the data.
        table.Rows.push_back(QStringList(ClassesColumnCount, QString()));
        // A missing number is printed as 0, whereas the grid shows such a field empty.
        auto number = [](const QString& s, QChar code) { return QString::number(GetIntField(s, code, 0)); };
        if (cs->IsClassesCreatedAutomatically()) {
            for (int i = 0; i < cs->CourseList.Count(); ++i) {
                const QString& s = cs->CourseList.Strings(i);
                table.Rows.push_back({GetFirstField(s), GetFirstField(s), number(s, u'R'), number(s, u'F'),
                                      number(s, u'T'), GetStrField(s, u'D')});
            }
        } else {
            for (int i = 0; i < cs->ClassList.Count(); ++i) {
                const QString& s = cs->ClassList.Strings(i);
                table.Rows.push_back({GetFirstField(s), GetStrField(s, u'c'), number(s, u'r'), number(s, u'f'),
                                      number(s, u't'), GetStrField(s, u'd')});
            }
        }
        TReportsDlg::Command(table, this);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsClassesDlg.ReportBtnClick.TemporaryList"), CurrentExceptionReason());
    }
}

void TCsClassesDlg::Command()
{
    TCs* cs = ClassesCs();
    if (!cs)
        return;
    try {
        // The hidden form keeps its cells after the modal loop ends, and everything below reads
        // them from there.
        const int result = ShowModal();
        CloseEditor();
        if (result != QDialog::Accepted)
            return;
        TKmd& kmd = *cs->o;
        const bool automatic = IsAuto();
        // The mode is stored first as 1 or 0 in the options string; the rest of the storing
        // follows the same mode.
        SetStrField(cs->OptionsPs, u'a', automatic ? QStringLiteral("1") : QStringLiteral("0"));
        kmd.SavePStringType(cs->OptionsPs, OptionsRecType);
        if (automatic) {
            for (int i = 0; i < Courses.size(); ++i) {
                // This pairing holds because adding, deleting, moving and importing rows are all
                // refused while classes are automatic.
                const int row = FirstRow + i;
                for (int c = colClassesRunners; c <= colClassesComment; ++c) {
                    const QString text = Cell(row, c);
                    // An emptied cell removes the field from the course instead of storing an
                    // empty one.
                    if (text.isEmpty())
                        DeleteField(Courses[i], QChar(Fields[c]));
                    else
                        SetStrField(Courses[i], QChar(Fields[c]), text);
                }
            }
        } else {
            // The class list is rebuilt from the grid, so the order of the rows becomes the stored
            // order.
            cs->ClassList.Clear();
            for (int row = FirstRow; row < ListB->rowCount(); ++row) {
                const CsClasses::TClassRow r{Cell(row, colClassesClass).trimmed(), Cell(row, colClassesCourse),
                                             Cell(row, colClassesRunners), Cell(row, colClassesComment)};
                cs->ClassList.Add(CsClasses::ClassString(r, Cell(row, colClassesFrom), Cell(row, colClassesTo)));
            }
            kmd.SavePStringList(cs->ClassList, ClassRecType);
        }
        // Courses are written in both modes: an import may have added some, and switching
        // automatic classes off removes a field from each.
        cs->CourseList.Clear();
        for (const QString& c : Courses)
            cs->CourseList.Add(c);
        kmd.SavePStringList(cs->CourseList, CourseRecType);
        if (CsBoxListener)
            CsBoxListener->UpdateCourses();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), CurrentExceptionReason());
    }
}

// One dialog, created on the first call and kept for later ones; FormShow refills it each time.
TCsClassesDlg& CsClassesDlg()
{
    static TCsClassesDlg* dialog = new TCsClassesDlg;
    return *dialog;
}
