// The user's road through the real main window: opening realistic maps every
// way a user does, painting, the status bar, zoom and pan, selecting,
// dragging, undo and redo, drawing, typing, editing a symbol, saving, saving
// as version 12, printing and exporting, worked only through mouse and key
// events on the widgets and menu and tool actions as a click triggers them.
// Every box is answered by the recording answerer and its text kept; any
// "Internal error" box fails the step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QEventLoop>
#include <QImage>
#include <QScopeGuard>
#include <QUrl>

#include "app/CommandLine.h"
#include "course/Cs.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsCourses.h"
#include "course/ui/CsPrint.h"
#include "course/ui/CsObject.h"
#include "document/ui/NewFileDlg.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "app/RoadMaps.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/ScalesDlg.h"
#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/ui/BackgroundMapResolDlg.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkFile.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "forms/Status.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "print/Print.h"
#include "print/ui/PrintDlg.h"
#include "reports/ui/CheckLegibilityDlg.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/LineSymDlg.h"
#include "symbols/ui/SymBoxDlg.h"
#include "render/TextObjects.h"
#include "tools/WrText.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

using RoadMaps::Mm;

namespace {

// Waits, serving events (and so the idle work), until the condition holds.
template <typename F>
bool RoadWaitFor(F condition, int ms = ZelkTest::WaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(20);
    return condition();
}

QString Describe(const ZelkTest::TShownBox& b)
{
    return b.Request.Caption + QStringLiteral(": ") + QString(b.Request.Text).replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

// The interface texts as a start-up loads them, put back afterwards.
class TLoadedStrings {
public:
    TLoadedStrings() : Name(LanguageName)
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            Texts.push_back(*Strings::LanguageKeys[i].Text);
        Loaded = GetStrings(QStringLiteral("English"));
    }
    ~TLoadedStrings()
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Texts[size_t(i)];
        LanguageName = Name;
    }
    bool Loaded = false;

private:
    std::vector<QString> Texts;
    QString Name;
};

// What a modal dialog of the road gets: the file dialogs the next name (and
// type), the line symbol dialog a new width; every title is kept.
struct TDialogAnswers {
    QString FileName;
    int FileType = 0;   // from 1; 0 keeps the dialog's
    QString LineWidth;  // mm
    int NewMapType = -1;    // File > New: the map type's button, -1 cancels
    QString NewTemplate;    // and the template chosen in its list
    bool CoursesAdd = false;   // the courses table: one course added, then Close
    bool Legibility = false;   // Check Legibility: the distance pass over the view, OK
    QString MapAngle;          // Scale and Coordinate System: the angle typed, OK
    bool BackgroundResolution = false;   // a background map's resolution: OK
    QStringList Titles;
};

class Road : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RoadMaps::Maps(); }

    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        ASSERT_FALSE(RoadMaps::Maps().All.empty());
        ASSERT_TRUE(Strings.Loaded);
        // The main window stores its settings when it goes: they come back.
        QFile registry(Platform::RegistryFile());
        if (registry.open(QIODevice::ReadOnly))
            SavedRegistry = registry.readAll();
        HadRegistry = registry.exists();
        SavedAutoBackup = AutoBackup;
        Platform::SetModalAnswerer([this](QDialog& d) { return AnswerDialog(d); });
        // As the program's start: one undo file for all document windows.
        ASSERT_TRUE(Undo::CreateUndoFile(Config::GetZelkTemporaryPath()));
        Fm = std::make_unique<TMainFm>();
        Fm->resize(1400, 900);
    }

    void TearDown() override
    {
        // Nothing is saved on the way out: every change is dropped.
        for (const TOpenDocument& d : OpenDocumentList())
            if (d.Kmd)
                d.Kmd->FileChanged = false;
        if (Fm) {
            ZelkTest::QueueAnswers({});
            for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
                w->close();
            QTest::qWait(20);
        }
        Fm.reset();
        QApplication::processEvents();
        Undo::DeleteUndoFile();
        ParsedCommandLine.Parse(QStringList{QStringLiteral("zelk")});
        AutoBackup = SavedAutoBackup;
        ExpectNoInternalError();
        if (HasFailure())
            for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
                std::printf("[ box ] %s\n", qPrintable(Describe(b)));
        QStringList texts;
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            texts << Describe(b);
        RecordProperty("boxes", texts.join(QStringLiteral(" | ")).toStdString());
        RecordProperty("dialogs", Dialogs.Titles.join(QStringLiteral(" | ")).toStdString());
        ZelkTest::ResetBoxes();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        RegistryZelk::ResetSettingsToDefaults();
        QFile registry(Platform::RegistryFile());
        if (HadRegistry) {
            if (registry.open(QIODevice::WriteOnly | QIODevice::Truncate))
                registry.write(SavedRegistry);
        } else {
            registry.remove();
        }
    }

    int AnswerDialog(QDialog& d)
    {
        Dialogs.Titles << d.windowTitle();
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            if (Dialogs.FileName.isEmpty())
                return int(QDialog::Rejected);
            if (Dialogs.FileType > 0 && Dialogs.FileType <= files->nameFilters().size())
                files->selectNameFilter(files->nameFilters()[Dialogs.FileType - 1]);
            files->selectFile(Dialogs.FileName);
            Dialogs.FileName.clear();
            Dialogs.FileType = 0;
            return int(QDialog::Accepted);
        }
        if (auto* newFile = dynamic_cast<TNewFileDlg*>(&d); newFile && Dialogs.NewMapType >= 0) {
            newFile->MapTypeItems->button(Dialogs.NewMapType)->click();
            const QList<QListWidgetItem*> found = newFile->FileB->findItems(Dialogs.NewTemplate, Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            newFile->FileB->setCurrentItem(found.front());
            Dialogs.NewMapType = -1;
            newFile->OkBtn->click();
            return newFile->result();
        }
        // A new course object keeps the code the dialog proposes.
        if (auto* object = dynamic_cast<TCsObjectDlg*>(&d)) {
            object->OKBtn->click();
            return object->result();
        }
        if (auto* courses = dynamic_cast<TCsCoursesDlg*>(&d); courses && Dialogs.CoursesAdd) {
            Dialogs.CoursesAdd = false;
            courses->AddBtnClick();
            return courses->CloseBtnClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        if (auto* check = dynamic_cast<TCheckLegibilityDlg*>(&d); check && Dialogs.Legibility) {
            Dialogs.Legibility = false;
            check->CheckDistanceBetweenObjectsB->setChecked(true);
            check->CheckAreaSizeB->setChecked(false);
            check->CheckLineLengthB->setChecked(false);
            check->CheckColorGroupsB->setChecked(false);
            check->AllObjectsRb->setChecked(true);
            check->CurrentViewRb->setChecked(true);
            check->OKBtn->click();
            return check->result();
        }
        // A background map's resolution as the dialog proposes it.
        if (auto* resolution = dynamic_cast<TBackgroundMapResolDlg*>(&d); resolution && Dialogs.BackgroundResolution) {
            Dialogs.BackgroundResolution = false;
            resolution->OkBtn->click();
            return resolution->result();
        }
        if (auto* scales = dynamic_cast<TScalesDlg*>(&d); scales && !Dialogs.MapAngle.isEmpty()) {
            scales->AngleE->setText(Dialogs.MapAngle);
            Dialogs.MapAngle.clear();
            scales->OkBtn->click();
            return scales->result();
        }
        if (auto* line = dynamic_cast<TLineSymDlg*>(&d); line && !Dialogs.LineWidth.isEmpty()) {
            line->LineWidthE->setText(Dialogs.LineWidth);
            Dialogs.LineWidth.clear();
            line->OkBtn->click();
            return line->result();
        }
        return int(QDialog::Rejected);
    }

    // No box since the last look said "Internal error".
    void ExpectNoInternalError()
    {
        const auto& boxes = ZelkTest::ShownBoxes();
        for (; Looked < boxes.size(); ++Looked) {
            const ZelkTest::TShownBox& b = boxes[Looked];
            EXPECT_FALSE(b.Request.Text.contains(QLatin1String("Internal error"), Qt::CaseInsensitive) ||
                         b.Request.Caption.contains(QLatin1String("Internal error"), Qt::CaseInsensitive))
                << Describe(b).toStdString();
        }
    }
    std::string Boxes() const
    {
        QStringList texts;
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            texts << Describe(b);
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    // A copy of a road map in the test's own folder, so saving changes no other test's.
    QString Copy(const QString& source, const QString& name = QString())
    {
        const QString target = Folder.File(name.isEmpty() ? QFileInfo(source).fileName() : name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(source, target));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

    // Lets the event loop run, as it does between a user's actions, until
    // every document window has painted.
    void Settle(int ms = 60)
    {
        QTest::qWait(ms);
        // A command given while the program paints or works is refused, as
        // the busy cursor tells a user: the next action waits for the end.
        RoadWaitFor([] {
            for (TMdiChild* c : Work::Children())
                if (c->PaintRunning())
                    return false;
            return !Main::IsBusy();
        });
    }

    // The event loop runs until it waits for input, as a user's program does
    // between keys: what the program does when idle (typed keys) is done.
    void Idle(int ms = 100)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        Settle();
    }

    TMdiChild* Child() const { return CurrentKmd ? Work::FindChild(CurrentKmd) : nullptr; }
    QWidget* WorkWin() const
    {
        TMdiChild* c = Child();
        return c ? c->WorkWin : nullptr;
    }

    // Opens by the command line of a start: the file is named before the
    // window first paints.
    void StartWith(const QString& file)
    {
        ParsedCommandLine.Parse(QStringList{QStringLiteral("zelk"), file});
        Show();
        // The file named, not only the flag: a window closed with a map open
        // before leaves the flag set.
        ASSERT_TRUE(RoadWaitFor([&] { return CurrentKmd && CurrentKmd->FileName == file && MapIsOpen; })) << Boxes();
        Settle();
    }
    // File > New of a course-setting project from the shipped template.
    void NewCourseProject()
    {
        Dialogs.NewMapType = NewFile::mtCourseSetting;
        Dialogs.NewTemplate = QStringLiteral("Course Setting ISOM 2017 15 000.kmd");
        Click(QStringLiteral("FileNew"));
        ASSERT_TRUE(RoadWaitFor([] { return CurrentKmd && MapIsOpen && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting; }))
            << Boxes();
        Settle();
    }
    void Start()
    {
        Show();
        Settle();
    }
    // Shown and active, as the window a user works in is.
    void Show()
    {
        Fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Fm.get()));
        Fm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Fm.get()));
    }

    // A click on the tool button of the action; else its menu opens (and
    // sets what it shows from the document) and the item is taken.
    void Click(const QString& name)
    {
        QAction* a = Fm->Action(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        for (QToolBar* bar : Fm->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(a); button && button->isVisible()) {
                ASSERT_TRUE(a->isEnabled()) << name.toStdString() << " is disabled";
                // As a user waits for the busy cursor to go: a click while
                // the map still paints is refused.
                Settle(0);
                QTest::mouseClick(button, Qt::LeftButton);
                Settle();
                return;
            }
        QMenu* menu = nullptr;
        for (QObject* o : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                menu = m;
        ASSERT_NE(menu, nullptr) << name.toStdString() << " is in no menu";
        menu->popup(Fm->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(RoadWaitFor([&] { return menu->isVisible(); }, ZelkTest::WaitMs));
        QTest::qWait(10);
        const bool enabled = a->isEnabled();
        if (!enabled)
            menu->hide();
        ASSERT_TRUE(enabled) << name.toStdString() << " is disabled";
        // The item triggered as its click does: the menu closes, then the
        // item runs.
        menu->hide();
        a->trigger();
        Settle();
    }

    // File > Open with the file dialog answered.
    void OpenThroughMenu(const QString& file)
    {
        Dialogs.FileName = file;
        Click(QStringLiteral("FileOpen"));
        ASSERT_TRUE(RoadWaitFor([&] { return CurrentKmd && CurrentKmd->FileName == file && MapIsOpen; }))
            << file.toStdString() << " " << Boxes();
        Settle();
    }

    // The pixel of a map point in the current view.
    static QPoint Pixel(TPoint p) { return Zelk2ScreenPoint(p); }
    static QPoint PixelMm(double x, double y) { return Pixel(TPoint{int32_t(x * Mm), int32_t(y * Mm)}); }

    void Move(QPoint p, bool held)
    {
        QWidget* w = WorkWin();
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    void Drag(std::vector<QPoint> points, Qt::KeyboardModifiers keys = {})
    {
        QWidget* w = WorkWin();
        Move(points.front(), false);
        QTest::mousePress(w, Qt::LeftButton, keys, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            Move(points[i], true);
        QTest::mouseRelease(w, Qt::LeftButton, keys, points.back());
        Settle();
    }
    void ClickAt(QPoint p) { Drag({p, p}); }

    // The symbol box's cell of a symbol: scrolled to it and clicked.
    void ChooseSymbol(int32_t number, bool doubleClick = false)
    {
        TSymBoxDlg& box = SymBoxDlg();
        ASSERT_NE(box.SymbolsB, nullptr);
        TSymbols* s = CurrentKmd->Symbols.get();
        int index = -1;
        for (int i = 0; i < s->SymList.Count(); ++i)
            if (s->SymList.GetSym(i)->SymNum == number)
                index = i;
        ASSERT_GE(index, 0) << number;
        TSymGrid* grid = box.SymbolsB;
        const int row = index / std::max(1, grid->ColCount), col = index % std::max(1, grid->ColCount);
        grid->SetTopRow(std::max(0, row - 1));
        QApplication::processEvents();
        const QPoint centre = grid->CellRect(col, row).center();
        if (doubleClick)
            QTest::mouseDClick(grid, Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(grid, Qt::LeftButton, {}, centre);
        Settle();
    }

    int32_t ActiveSymbol() const
    {
        return CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->ActSym ? CurrentKmd->Symbols->ActSym->SymNum
                                                                                  : 0;
    }
    uint32_t LiveObjects() const
    {
        uint32_t n = 0;
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            if (CurrentKmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive())
                ++n;
        return n;
    }
    std::vector<uint32_t> Selected() const
    {
        std::vector<uint32_t> list;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            list.push_back(MainObjectIndex.Index);
        return list;
    }
    TZelkObject Stored(uint32_t l) const
    {
        TZelkObject o;
        EXPECT_TRUE(CurrentKmd->GetObject(l, o, false));
        return o;
    }
    bool Enabled(const char* name) const { return Fm->Action(QString::fromLatin1(name))->isEnabled(); }
    QImage Shot() const { return WorkWin()->grab().toImage(); }
    static int Differing(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        int n = 0;
        for (int y = 0; y < a.height(); y += 2)
            for (int x = 0; x < a.width(); x += 2)
                n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return n;
    }

    const RoadMaps::TRoadMaps& Maps = RoadMaps::Maps();
    const RoadMaps::TPlayground& Ground = RoadMaps::Maps().Playground;
    TLoadedStrings Strings;
    ZelkTest::TTempFolder Folder;
    TDialogAnswers Dialogs;
    std::unique_ptr<TMainFm> Fm;
    QByteArray SavedRegistry;
    bool HadRegistry = false;
    bool SavedAutoBackup = false;
    size_t Looked = 0;   // boxes looked at for internal errors
};

}  // namespace

// From the command line the map opens and paints; the symbol box shows its
// icons with the active symbol, the status bar follows the cursor, and
// zoom and pan change the view.
TEST_F(Road, CommandLineOpensAndTheWindowPaintsAndFollowsTheCursor)
{
    const QString file = Copy(Maps.Current);
    ASSERT_NO_FATAL_FAILURE(StartWith(file));
    ASSERT_NE(CurrentKmd, nullptr);
    EXPECT_EQ(CurrentKmd->nIndex, Maps.ObjectCount);
    EXPECT_EQ(CurrentKmd->Symbols->SymList.Count(), Maps.SymbolCount);
    // Every object draws in its symbol, none in the colour of a wrong one.
    EXPECT_EQ(ObjectIteration::GetNumOfObjectsWithUnknownSymbol(), 0u);
    EXPECT_EQ(ObjectIteration::GetNumOfObjectsWithInvalidSymbolType(), 0u);
    ASSERT_NE(Child(), nullptr);
    EXPECT_NE(ActiveSymbol(), 0);

    // The symbol box painted its icons: not one white grid.
    TSymBoxDlg& box = SymBoxDlg();
    ASSERT_NE(box.SymbolsB, nullptr);
    ASSERT_TRUE(box.SymbolsB->isVisible());
    const QImage icons = box.SymbolsB->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < icons.height(); ++y)
        for (int x = 0; x < icons.width(); ++x)
            coloured += QColor(icons.pixel(x, y)).saturation() > 60 ? 1 : 0;
    EXPECT_GT(coloured, 200);
    // The map painted: the playground's filled area is not white.
    const QImage map = Shot();
    const QPoint inArea = PixelMm(RoadMaps::TPlayground::CentreXMm - 25, RoadMaps::TPlayground::CentreYMm + 15);
    ASSERT_TRUE(map.rect().contains(inArea));
    EXPECT_NE(map.pixel(inArea), qRgb(255, 255, 255));

    // The cursor's coordinates follow it over the map.
    ASSERT_NE(StatusBarControls(), nullptr);
    QLabel* coords = StatusBarControls()->CenterStatus;
    Move(PixelMm(360, 0), false);
    Settle(150);
    const QString first = coords->text();
    EXPECT_FALSE(first.isEmpty()) << "no coordinates on the status bar";
    Move(PixelMm(380, -20), false);
    Settle(150);
    EXPECT_NE(coords->text(), first);
    EXPECT_FALSE(StatusBarControls()->ZoomStatus->text().isEmpty());
    // The bar painted them: its text is there in the picture too.
    const QImage bar = StatusBarControls()->Bar->grab().toImage();
    int dark = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            dark += QColor(bar.pixel(x, y)).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 30);

    // Zoom in with the tool at a point, out by the button; pan by dragging
    // the map with the pan tool, and back.
    const double zoom = CurrentKmd->View->Zoom;
    const QPoint centre = PixelMm(RoadMaps::TPlayground::CentreXMm, RoadMaps::TPlayground::CentreYMm);
    Click(QStringLiteral("ZoomInBtn"));
    ClickAt(centre);
    EXPECT_GT(CurrentKmd->View->Zoom, zoom);
    Click(QStringLiteral("ZoomOutBtn"));
    EXPECT_DOUBLE_EQ(CurrentKmd->View->Zoom, zoom);
    const TPoint offset = CurrentKmd->View->Offset;
    const QPoint there = PixelMm(RoadMaps::TPlayground::CentreXMm, RoadMaps::TPlayground::CentreYMm);
    Click(QStringLiteral("PanBtn"));
    Drag({there, there + QPoint(40, 20), there + QPoint(80, 40)});
    EXPECT_NE(CurrentKmd->View->Offset, offset);
    // The map moved with the cursor: the point under it went along.
    EXPECT_LE((PixelMm(RoadMaps::TPlayground::CentreXMm, RoadMaps::TPlayground::CentreYMm) - (there + QPoint(80, 40)))
                  .manhattanLength(), 2);
    if (ActTool != 1)
        Click(QStringLiteral("PanBtn"));
    Drag({there + QPoint(80, 40), there + QPoint(40, 20), there});
    EXPECT_LE(std::abs(CurrentKmd->View->Offset.x - offset.x) + std::abs(CurrentKmd->View->Offset.y - offset.y),
              2 * Screen2ZelkDistance(1));
    Click(QStringLiteral("EditPointBtn"));
    // Every change of the view drew again, and nothing went wrong on the way.
    EXPECT_TRUE(QColor(Shot().pixel(inArea)).rgb() != qRgb(255, 255, 255));
}

// File > Open, a dropped file and every older version and the damaged file:
// each opens (the older ones converted on Yes) or says plainly why not.
TEST_F(Road, FileOpenADroppedFileAndEveryVersionOpen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const RoadMaps::TMap& m : Maps.All) {
        SCOPED_TRACE(m.Name.toStdString());
        const QString file = Copy(m.File, QStringLiteral("open-%1.kmd").arg(m.Name));
        const size_t boxes = ZelkTest::ShownBoxes().size();
        Dialogs.FileName = file;
        Click(QStringLiteral("FileOpen"));
        ASSERT_TRUE(RoadWaitFor([&] { return MapIsOpen && CurrentKmd && Child(); }, ZelkTest::WaitMs)) << Boxes();
        Settle();
        if (m.Version == 0 && m.Name != QLatin1String("damaged")) {
            EXPECT_EQ(ZelkTest::ShownBoxes().size(), boxes) << Boxes();
        }
        if (m.Version >= 9) {
            EXPECT_GE(CurrentKmd->nIndex, Maps.ObjectCount * 99 / 100);
        }
        EXPECT_GT(CurrentKmd->Symbols->SymList.Count(), 0);
        EXPECT_EQ(ObjectIteration::GetNumOfObjectsWithUnknownSymbol(), 0u);
        EXPECT_EQ(ObjectIteration::GetNumOfObjectsWithInvalidSymbolType(), 0u);
        ExpectNoInternalError();
    }
    EXPECT_EQ(Fm->MdiArea()->subWindowList().size(), qsizetype(Maps.All.size()));

    // A file dropped on the main window opens as well.
    const QString dropped = Copy(Maps.Current, QStringLiteral("dropped.kmd"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    const QPoint at = Fm->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Fm.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Fm.get(), &drop);
    ASSERT_TRUE(RoadWaitFor([&] { return CurrentKmd && CurrentKmd->FileName == dropped && Child(); })) << Boxes();
    Settle();
    EXPECT_EQ(CurrentKmd->nIndex, Maps.ObjectCount);
}

// A session killed with SIGKILL leaves its work file; the next start offers
// it ("Session aborted"), and Yes opens the map with its changes.
TEST_F(Road, RecoveryAfterAKilledSessionOpensTheWorkFile)
{
    const QString file = Copy(Maps.Current, QStringLiteral("killed.kmd"));
    const QString folder = Files::WorkFileFolder();
    const auto workFiles = [&] {
        return QDir(folder).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files);
    };
    const QStringList before = workFiles();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its instance socket goes to a folder of its own: killed, it leaves the
    // socket file behind, which the hand-over tests must not meet.
    const QString runtime = Folder.File(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(ZELK_PROGRAM), {QStringLiteral("/NewInstance"), file});
    ASSERT_TRUE(child.waitForStarted(ZelkTest::WaitMs));
    ASSERT_TRUE(RoadWaitFor([&] { return workFiles().size() > before.size() || child.state() != QProcess::Running; }, ZelkTest::WaitMs));
    // It painted the map and is still there, until it is killed.
    QTest::qWait(700);
    ASSERT_EQ(child.state(), QProcess::Running) << "the program ended on its own, exit " << child.exitCode();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(ZelkTest::WaitMs));
    ASSERT_GT(workFiles().size(), before.size());
    // Opened and not changed, the map left nothing to recover; a change
    // would have written to its work file, as touching it does.
    for (const QString& name : workFiles()) {
        if (before.contains(name))
            continue;
        const QString work = folder + name;
        EXPECT_TRUE(IsWorkFileUnchanged(work)) << name.toStdString();
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(work).constData(), nullptr, 0), 0);
        EXPECT_FALSE(IsWorkFileUnchanged(work));
    }

    // The next start with a screen looks for left-over work first.
    ASSERT_NO_FATAL_FAILURE(Start());
    Files::InitFiles(QString(), true, ::File, false);
    // Other work left in the folder may be offered too: the killed map's is.
    const auto restored = [&]() -> TKmd* {
        for (const TOpenDocument& d : OpenDocumentList())
            if (d.Kmd && d.Kmd->FileName == file)
                return d.Kmd;
        return nullptr;
    };
    ASSERT_TRUE(RoadWaitFor([&] { return MapIsOpen && restored() && Work::FindChild(restored()); })) << Boxes();
    Settle();
    bool asked = false;
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        asked = asked || b.Request.Text.contains(QStringLiteral("killed.kmd"));
    EXPECT_TRUE(asked) << Boxes();
    TKmd* kmd = restored();
    EXPECT_EQ(kmd->nIndex, Maps.ObjectCount);
    EXPECT_TRUE(kmd->FileChanged);
}

// A click on an object makes its symbol active; a rectangle selects the row;
// a drag moves it; Undo and Redo take it back and again, their buttons with them.
TEST_F(Road, SelectDragUndoAndRedo)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    Click(QStringLiteral("EditObjBtn"));
    EXPECT_FALSE(Enabled("UndoBtn"));
    EXPECT_FALSE(Enabled("RedoBtn"));

    // The line alone: its symbol becomes the active one.
    const TZelkObject line = Stored(Ground.Line);
    ClickAt(PixelMm(RoadMaps::TPlayground::CentreXMm - 2, RoadMaps::TPlayground::CentreYMm + 15));
    EXPECT_EQ(Selected(), std::vector<uint32_t>{Ground.Line});
    EXPECT_EQ(ActiveSymbol(), line.Sym);

    // A rectangle round the row of three points, from empty ground.
    Drag({PixelMm(342, -10), PixelMm(350, -13), PixelMm(357, -20)});
    const std::vector<uint32_t> row{Ground.Row[0], Ground.Row[1], Ground.Row[2]};
    std::vector<uint32_t> got = Selected();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, row);

    // Dragged 10 mm to the right.
    const TPoint from = Stored(Ground.Row[1]).Poly[0];
    Drag({PixelMm(350, -15), PixelMm(353, -15), PixelMm(356, -15), PixelMm(360, -15)});
    const TPoint moved = Stored(Ground.Row[1]).Poly[0];
    EXPECT_GT(moved.x - from.x, 8 * Mm);
    EXPECT_LT(moved.x - from.x, 12 * Mm);
    EXPECT_TRUE(Enabled("UndoBtn"));
    EXPECT_FALSE(Enabled("RedoBtn"));

    Click(QStringLiteral("FileUndo"));
    EXPECT_EQ(Stored(Ground.Row[1]).Poly[0], from);
    EXPECT_TRUE(Enabled("RedoBtn"));
    Click(QStringLiteral("FileRedo"));
    EXPECT_EQ(Stored(Ground.Row[1]).Poly[0], moved);
    EXPECT_FALSE(Enabled("RedoBtn"));
    EXPECT_TRUE(Enabled("UndoBtn"));
}

// The keys of Undo and Redo, pressed in the map window, do what the menu does.
TEST_F(Road, UndoAndRedoByTheirKeys)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    Click(QStringLiteral("EditObjBtn"));
    ClickAt(PixelMm(RoadMaps::TPlayground::CentreXMm - 2, RoadMaps::TPlayground::CentreYMm + 15));
    ASSERT_EQ(Selected(), std::vector<uint32_t>{Ground.Line});
    const TPoint from = Stored(Ground.Line).Poly[0];
    const QPoint grip = PixelMm(RoadMaps::TPlayground::CentreXMm - 2, RoadMaps::TPlayground::CentreYMm + 15);
    Drag({grip, grip + QPoint(10, 0), grip + QPoint(20, 0), grip + QPoint(30, 0)});
    const TPoint moved = Stored(Ground.Line).Poly[0];
    ASSERT_NE(moved, from);

    QTest::keyClick(WorkWin(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Stored(Ground.Line).Poly[0], from);
    QTest::keyClick(WorkWin(), Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Stored(Ground.Line).Poly[0], moved);
}

// A point, a line and an area drawn, taken back by Ctrl+Z and brought back
// by Ctrl+Y with the drawing tool still on: each is painted again where it is.
TEST_F(Road, RedoByItsKeyPaintsWhatWasDrawn)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    struct Case { const char* what; uint32_t like; std::vector<std::vector<QPoint>> drags; };
    const QPoint a = PixelMm(345, -30), b = PixelMm(360, -38), c = PixelMm(375, -30);
    const Case cases[] = {
        {"point", Ground.Point, {{a, a}}},
        {"line", Ground.Line, {{a, a + QPoint(20, -5)}, {b, b + QPoint(20, 8)}, {c, c}}},
        {"area", Ground.Area, {{a, a + QPoint(8, -8)}, {b, b + QPoint(5, 10)}, {c, c + QPoint(-10, 0)}, {c, c}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const uint32_t before = LiveObjects();
        ChooseSymbol(Stored(k.like).Sym);
        if (Stored(k.like).Otp != otPoint)
            Click(QStringLiteral("CurveBtn"));
        for (const std::vector<QPoint>& d : k.drags)
            Drag(d);
        ASSERT_EQ(LiveObjects(), before + 1) << "nothing was drawn";
        QTest::keyClick(WorkWin(), Qt::Key_Z, Qt::ControlModifier);
        Settle();
        ASSERT_EQ(LiveObjects(), before);
        QTest::keyClick(WorkWin(), Qt::Key_Y, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(LiveObjects(), before + 1);
        EXPECT_FALSE(Enabled("RedoBtn"));
        // What the window shows is what a full repaint shows: the object is back in sight.
        const QImage shown = Shot();
        ::RedrawScreen();
        Settle();
        EXPECT_EQ(Differing(shown, Shot()), 0);
    }
}

// A line and an area with the curve tool, a line and an area with the
// straight-line tool, and a typed text: each stored with the symbol chosen
// in the box.
TEST_F(Road, DrawLinesAnAreaAndTypeAText)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    const int32_t lineSymbol = Stored(Ground.Line).Sym, areaSymbol = Stored(Ground.Area).Sym;
    const int32_t textSymbol = Stored(Ground.Text).Sym;
    const uint32_t before = CurrentKmd->nIndex;

    ChooseSymbol(lineSymbol);
    EXPECT_EQ(ActiveSymbol(), lineSymbol);
    Click(QStringLiteral("CurveBtn"));
    const QPoint a = PixelMm(345, -30), b = PixelMm(360, -38), c = PixelMm(375, -30);
    Drag({a, a + QPoint(20, -5)});
    Drag({b, b + QPoint(20, 8)});
    Drag({c, c});
    ASSERT_EQ(CurrentKmd->nIndex, before + 1) << "the curve was not stored";
    EXPECT_EQ(Stored(before + 1).Sym, lineSymbol);
    EXPECT_EQ(Stored(before + 1).Otp, otLine);

    ChooseSymbol(areaSymbol);
    Click(QStringLiteral("CurveBtn"));
    const QPoint d = PixelMm(385, -25), e = PixelMm(395, -25), f = PixelMm(390, -35);
    Drag({d, d + QPoint(8, -8)});
    Drag({e, e + QPoint(5, 10)});
    Drag({f, f + QPoint(-10, 0)});
    Drag({f, f});
    ASSERT_EQ(CurrentKmd->nIndex, before + 2) << "the area was not stored";
    EXPECT_EQ(Stored(before + 2).Otp, otArea);
    EXPECT_EQ(Stored(before + 2).Sym, areaSymbol);

    // Straight segments: drags with the rubber line, a click ends.
    ChooseSymbol(lineSymbol);
    Click(QStringLiteral("StraightBtn"));
    const QPoint g = PixelMm(345, -45), h = PixelMm(360, -48), k = PixelMm(375, -45), end = PixelMm(380, -50);
    Drag({g, (g + h) / 2, h});
    Drag({end, (h + k) / 2, k});
    Drag({end, end});
    ASSERT_EQ(CurrentKmd->nIndex, before + 3) << "the straight line was not stored";
    EXPECT_GE(Stored(before + 3).nItem, 3u);
    // And an area of straight sides.
    ChooseSymbol(areaSymbol);
    Click(QStringLiteral("StraightBtn"));
    const QPoint m = PixelMm(385, -45), n = PixelMm(398, -45), o = PixelMm(392, -52), away = PixelMm(400, -55);
    Drag({m, (m + n) / 2, n});
    Drag({away, (n + o) / 2, o});
    Drag({away, away});
    ASSERT_EQ(CurrentKmd->nIndex, before + 4) << "the straight area was not stored";
    EXPECT_EQ(Stored(before + 4).Otp, otArea);
    EXPECT_EQ(Stored(before + 4).Sym, areaSymbol);

    // A text: the text symbol, a click, the keys, and another tool ends it.
    ChooseSymbol(textSymbol);
    ClickAt(PixelMm(345, -55));
    QTest::keyClicks(WorkWin(), QStringLiteral("Rocky knoll"));
    Settle(100);
    Click(QStringLiteral("EditObjBtn"));
    ASSERT_EQ(CurrentKmd->nIndex, before + 5) << "no text was stored";
    EXPECT_EQ(Stored(before + 5).Sym, textSymbol);
    EXPECT_EQ(Stored(before + 5).Text, QStringLiteral("Rocky knoll"));
    EXPECT_TRUE(Enabled("UndoBtn"));
}

// The line symbol chosen in the box, Symbol > Edit, a wider line and OK: the
// map draws it wider at once; Undo takes it back.
TEST_F(Road, ASymbolsNewLineWidthDrawsAtOnceAndUndoTakesItBack)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    const int32_t lineSymbol = Stored(Ground.Line).Sym;
    auto width = [&] {
        for (int i = 0; i < CurrentKmd->Symbols->SymList.Count(); ++i)
            if (const TBaseSym* sm = CurrentKmd->Symbols->SymList.GetSym(i); sm->SymNum == lineSymbol)
                return int(static_cast<const TLineSym*>(sm)->LineWidth);
        return -1;
    };
    const int oldWidth = width();
    ASSERT_GT(oldWidth, 0);
    const QImage before = Shot();
    Dialogs.LineWidth = QStringLiteral("1.50");
    ChooseSymbol(lineSymbol);
    Click(QStringLiteral("SymbolEdit"));
    ASSERT_TRUE(Dialogs.LineWidth.isEmpty()) << "no line symbol dialog opened";
    Settle(200);
    EXPECT_EQ(width(), 150);
    // Under the line, 0.5 mm off its middle, the wider line now draws.
    const QImage after = Shot();
    const QPoint off = PixelMm(RoadMaps::TPlayground::CentreXMm - 2, RoadMaps::TPlayground::CentreYMm + 15.5);
    EXPECT_EQ(before.pixel(off), qRgb(255, 255, 255));
    EXPECT_NE(after.pixel(off), qRgb(255, 255, 255));
    EXPECT_GT(Differing(before, after), 20);
    EXPECT_TRUE(Enabled("UndoBtn"));
    Click(QStringLiteral("FileUndo"));
    Settle(200);
    EXPECT_EQ(width(), oldWidth);
    EXPECT_EQ(Shot().pixel(off), qRgb(255, 255, 255));
}

// Save, Save As version 12, and both files open again with every object.
TEST_F(Road, SaveSaveAsVersion12AndReopen)
{
    const QString file = Copy(Maps.Current);
    ASSERT_NO_FATAL_FAILURE(StartWith(file));
    // One change, saved.
    Click(QStringLiteral("EditObjBtn"));
    ClickAt(PixelMm(RoadMaps::TPlayground::CentreXMm + 18, RoadMaps::TPlayground::CentreYMm + 15));
    ASSERT_EQ(Selected(), std::vector<uint32_t>{Ground.Point});
    QTest::keyClick(WorkWin(), Qt::Key_Delete);
    Settle();
    const uint32_t live = LiveObjects();
    ASSERT_EQ(live, Maps.ObjectCount - 1);
    ASSERT_TRUE(CurrentKmd->FileChanged);
    Click(QStringLiteral("SaveBtn"));
    EXPECT_FALSE(CurrentKmd->FileChanged) << Boxes();

    const QString v12 = Folder.File(QStringLiteral("forest-as-12.kmd"));
    Dialogs.FileName = v12;
    Dialogs.FileType = 2;
    Click(QStringLiteral("FileSaveAs"));
    ASSERT_TRUE(QFileInfo::exists(v12)) << Boxes();
    EXPECT_EQ(CurrentKmd->FileName, file) << "an older version is an export";

    // Closed, and opened again: the saved file and the version-12 copy.
    Click(QStringLiteral("FileClose"));
    ASSERT_TRUE(RoadWaitFor([&] { return Fm->MdiArea()->subWindowList().isEmpty(); })) << Boxes();
    OpenThroughMenu(file);
    EXPECT_EQ(LiveObjects(), live);
    EXPECT_EQ(CurrentKmd->Symbols->SymList.Count(), Maps.SymbolCount);
    OpenThroughMenu(v12);
    EXPECT_EQ(LiveObjects(), live);
    EXPECT_EQ(CurrentKmd->Symbols->SymList.Count(), Maps.SymbolCount);
}

// File > Print into a PDF file, File > Export as PNG and as PDF, each of the
// view, and the document closes.
TEST_F(Road, PrintIntoPdfExportPngAndPdfAndClose)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));

    // The print button is alive with a map, as Ctrl+P and the menu item are.
    EXPECT_TRUE(Enabled("PrintBtn"));
    // A click that lands while a paint has just begun is refused, as the busy
    // cursor shows; a user then clicks again.
    const auto printPanelShown = [] { return PrintPanelExists() && PrintPanel().IsPanelVisible(); };
    for (int attempt = 0; attempt < 5 && !printPanelShown(); ++attempt) {
        Click(QStringLiteral("FilePrint"));
        RoadWaitFor(printPanelShown, 2000);
    }
    ASSERT_TRUE(printPanelShown()) << Boxes();
    TPrintDlg& print = PrintPanel();
    const int pdfPrinter = print.PrinterB->findText(QStringLiteral("PDF file"));
    ASSERT_GE(pdfPrinter, 0);
    print.PrinterB->setCurrentIndex(pdfPrinter);
    Settle();
    const QString printed = Folder.File(QStringLiteral("printed.pdf"));
    Dialogs.FileName = printed;
    QTest::mouseClick(print.PrintBtn, Qt::LeftButton);
    ASSERT_TRUE(RoadWaitFor([&] { return QFileInfo(printed).size() > 1000; })) << Boxes();
    Settle();
    QFile pdf(printed);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    for (const auto& [format, name] : {std::pair{ExpGlobal::efPng, "export.png"}, std::pair{ExpGlobal::efPdf, "export.pdf"}}) {
        SCOPED_TRACE(name);
        Click(QStringLiteral("FileExport"));
        TExpGlobalDlg* panel = ExpGlobalDlgInstance();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(RoadWaitFor([&] { return panel->ExportDockPanel && panel->ExportDockPanel->isVisible(); }));
        const int i = panel->ExpFormatB->findData(int(format));
        ASSERT_GE(i, 0);
        panel->ExpFormatB->setCurrentIndex(i);
        Settle();
        if (!panel->PartOfMapB->isChecked())
            QTest::mouseClick(panel->PartOfMapB, Qt::LeftButton);
        QTest::mouseClick(panel->PartOfMapViewBtn, Qt::LeftButton);
        Settle();
        const QString target = Folder.File(QString::fromLatin1(name));
        Dialogs.FileName = target;
        QPushButton* exportButton = panel->ExportBtn;
        ASSERT_NE(exportButton, nullptr);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        ASSERT_TRUE(RoadWaitFor([&] { return QFileInfo(target).size() > 100; })) << Boxes();
        Settle();
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray head = out.read(8);
        EXPECT_TRUE(format == ExpGlobal::efPng ? head.startsWith("\x89PNG") : head.startsWith("%PDF")) << head.toHex().constData();
        if (format == ExpGlobal::efPng) {
            const QImage image(target);
            ASSERT_FALSE(image.isNull());
            int ink = 0;
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            EXPECT_GT(ink, 100) << "the export drew nothing";
        }
    }

    Click(QStringLiteral("FileClose"));
    EXPECT_TRUE(RoadWaitFor([&] { return Fm->MdiArea()->subWindowList().isEmpty(); })) << Boxes();
    EXPECT_FALSE(MapIsOpen);
}

// The course setter's road: a new course-setting map from the shipped
// template, a start, three controls and a finish placed with their tools, a
// course added in the courses table and composed with the Compose tool by a
// click on each; the course begins at its start and ends at its finish.
TEST_F(Road, CourseSettingNewMapObjectsAComposedCourseAndItsPrint)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(NewCourseProject());
    TCs& cs = *CurrentKmd->Cs;
    // The course lies away from the map's origin, as courses on a real map do.
    ASSERT_TRUE(View::SetViewPort(QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("15000")))
        << Boxes();
    Settle();
    const QPoint centre = WorkWin()->rect().center();
    const QPoint start = centre + QPoint(-160, 60), finish = centre + QPoint(-120, 100);
    const QPoint controls[] = {centre + QPoint(-60, -80), centre + QPoint(60, -60), centre + QPoint(140, 40)};
    Click(QStringLiteral("DrawingAddStart"));
    ClickAt(start);
    Click(QStringLiteral("DrawingAddControl"));
    for (const QPoint& c : controls)
        ClickAt(c);
    Click(QStringLiteral("DrawingAddFinish"));
    ClickAt(finish);
    ASSERT_EQ(cs.ObjectList.Count(), 5) << Boxes();

    Dialogs.CoursesAdd = true;
    Click(QStringLiteral("CourseCourses"));
    ASSERT_EQ(cs.CourseList.Count(), 1) << Boxes();
    TCsBoxDlg* box = CsBoxDlg();
    ASSERT_NE(box, nullptr);
    box->UpdateCourses();
    box->CourseSelB->setCurrentIndex(3);
    Q_EMIT box->CourseSelB->activated(3);
    Settle();
    ASSERT_EQ(cs.SelectedCourseIndex, 0);

    Click(QStringLiteral("DrawingComposeCourse"));
    ClickAt(start);
    for (const QPoint& c : controls)
        ClickAt(c);
    ClickAt(finish);
    QStringList letters;
    const QString course = cs.CourseList.Strings(0);
    for (const QString& field : course.split(u'\t'))
        if (!field.isEmpty() && QStringLiteral("scf").contains(field.front()))
            letters << field;
    EXPECT_EQ(letters, (QStringList{"sS1", "c31", "c32", "c33", "fF1"})) << course.toStdString() << " " << Boxes();

    // Course Setting > Print > Courses on one page: the page lies over the
    // course, and it prints into a PDF file.
    Click(QStringLiteral("EditPointBtn"));
    Click(QStringLiteral("CoursePrintCourses"));
    TCsPrintDlg& print = CsPrintPanel();
    ASSERT_TRUE(RoadWaitFor([&] { return print.IsPanelVisible(); })) << Boxes();
    const int pdfPrinter = print.PrinterB->findText(QStringLiteral("PDF file"));
    ASSERT_GE(pdfPrinter, 0);
    print.PrinterB->setCurrentIndex(pdfPrinter);
    if (!print.OnePageB->isChecked())
        QTest::mouseClick(print.OnePageB, Qt::LeftButton);
    Settle();
    LRect objects;
    ASSERT_TRUE(CurrentKmd->MapExtent(objects, false));
    const LRect page = PrintState().PrintRect;
    EXPECT_TRUE(page.x1 <= objects.x1 && objects.x2 <= page.x2 && page.y1 <= objects.y1 && objects.y2 <= page.y2)
        << "page " << page.x1 / Mm << " " << page.y1 / Mm << " " << page.x2 / Mm << " " << page.y2 / Mm << ", course "
        << objects.x1 / Mm << " " << objects.y1 / Mm << " " << objects.x2 / Mm << " " << objects.y2 / Mm;
    for (int i = 0; i < print.CourseListB->count(); ++i)
        print.CourseListB->item(i)->setSelected(print.CourseListB->item(i)->text() == QLatin1String("Course 1"));
    ASSERT_EQ(print.CourseListB->selectedItems().size(), 1);
    Dialogs.FileName = Folder.File(QStringLiteral("courses.pdf"));
    QTest::mouseClick(print.OkBtn, Qt::LeftButton);
    const QString printed = Folder.File(QStringLiteral("courses.Course 1.pdf"));
    ASSERT_TRUE(RoadWaitFor([&] { return QFileInfo(printed).size() > 1000; }))
        << Boxes() << " " << QDir(Folder.File(QString())).entryList(QDir::Files).join(u',').toStdString() << " "
        << Dialogs.Titles.join(u',').toStdString();
    QFile pdf(printed);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

// Save As under a new name, twice: each time the window's title and the main
// window's name the file just written, not the one saved before.
TEST_F(Road, SaveAsNamesTheNewFileInTheTitle)
{
    const QString file = Copy(Maps.Current);
    ASSERT_NO_FATAL_FAILURE(StartWith(file));
    QString before = QFileInfo(file).fileName();
    for (const char* name : {"first copy.kmd", "second copy.kmd"}) {
        SCOPED_TRACE(name);
        const QString renamed = Folder.File(QLatin1String(name));
        Dialogs.FileName = renamed;
        Dialogs.FileType = 1;
        Click(QStringLiteral("FileSaveAs"));
        ASSERT_EQ(CurrentKmd->FileName, renamed) << Boxes();
        QMdiSubWindow* window = Fm->MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        for (const QString& title : {window->windowTitle(), Fm->windowTitle()}) {
            EXPECT_TRUE(title.contains(QLatin1String(name))) << title.toStdString();
            EXPECT_FALSE(title.contains(before)) << title.toStdString();
        }
        before = QLatin1String(name);
    }
}

// A new map saved the first time: its window takes the file's name.
TEST_F(Road, ANewMapSavedTheFirstTimeTakesItsNameInTheTitle)
{
    Start();
    Dialogs.NewMapType = NewFile::mtEmptySymbolSet;
    Dialogs.NewTemplate = QStringLiteral("Empty Symbol Set.kmd");
    Click(QStringLiteral("FileNew"));
    ASSERT_TRUE(RoadWaitFor([] { return CurrentKmd && MapIsOpen; })) << Boxes();
    Settle();
    const QString saved = Folder.File(QStringLiteral("new map.kmd"));
    Dialogs.FileName = saved;
    Dialogs.FileType = 1;
    Click(QStringLiteral("FileSave"));
    ASSERT_EQ(CurrentKmd->FileName, saved) << Boxes();
    QMdiSubWindow* window = Fm->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().contains(QLatin1String("new map.kmd"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(Fm->windowTitle().contains(QLatin1String("new map.kmd"))) << Fm->windowTitle().toStdString();
}

// An object copied by Ctrl+C in one map, and Ctrl+V pressed first thing in a
// second map just opened: it pastes, as Object > Paste does.
TEST_F(Road, TheFirstCtrlVInAMapJustOpenedPastes)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    Click(QStringLiteral("EditObjBtn"));
    ClickAt(PixelMm(RoadMaps::TPlayground::CentreXMm + 18, RoadMaps::TPlayground::CentreYMm + 15));
    ASSERT_EQ(Selected(), std::vector<uint32_t>{Ground.Point});
    QTest::keyClick(WorkWin(), Qt::Key_C, Qt::ControlModifier);
    Settle();
    OpenThroughMenu(Copy(Maps.Current, QStringLiteral("second.kmd")));
    const uint32_t live = LiveObjects();
    // The key goes where the keyboard is, as a user's key does.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : Fm.get();
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(LiveObjects(), live + 1) << Boxes() << " keys went to " << focus->metaObject()->className() << " "
                                       << focus->objectName().toStdString();
}

// Change Symbol on the selected point: the left status panel names the new
// symbol at once.
TEST_F(Road, ChangeSymbolNamesTheNewSymbolOnTheStatusBar)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    Click(QStringLiteral("EditObjBtn"));
    ClickAt(PixelMm(RoadMaps::TPlayground::CentreXMm + 18, RoadMaps::TPlayground::CentreYMm + 15));
    ASSERT_EQ(Selected(), std::vector<uint32_t>{Ground.Point});
    const int32_t before = Stored(Ground.Point).Sym;
    int32_t other = 0;
    const TSymList& list = CurrentKmd->Symbols->SymList;
    for (int i = 0; i < list.Count() && !other; ++i)
        if (list.GetSym(i)->Otp == stPointSym && list.GetSym(i)->SymNum != before && list.GetSym(i)->GetStatus() == 0)
            other = list.GetSym(i)->SymNum;
    ASSERT_NE(other, 0);
    ChooseSymbol(other);
    ASSERT_EQ(Selected(), std::vector<uint32_t>{Ground.Point});
    Click(QStringLiteral("ObjectChangeSymbolSelectedObjects"));
    ASSERT_EQ(Stored(Ground.Point).Sym, other) << Boxes();
    const QString left = StatusBarControls()->LeftStatus->text();
    EXPECT_TRUE(left.contains(SymToStr(other))) << left.toStdString();
    EXPECT_FALSE(left.contains(SymToStr(before))) << left.toStdString();
}

// A text typed and ended by Escape: the text stays and nothing of its caret
// stays on screen, so a redraw of the view changes no pixel. The text is typed
// where the window shows it, and the keys are applied as the idle program does.
TEST_F(Road, EscapeAfterTypingLeavesNoCaretOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    ChooseSymbol(Stored(Ground.Text).Sym);
    const QPoint at = PixelMm(RoadMaps::TPlayground::CentreXMm - 5, RoadMaps::TPlayground::CentreYMm - 5);
    ASSERT_TRUE(WorkWin()->rect().adjusted(20, 20, -80, -20).contains(at));
    const QImage before = Shot();
    const uint32_t objects = CurrentKmd->nIndex;
    ClickAt(at);
    ASSERT_EQ(CurrentKmd->nIndex, objects + 1) << Boxes();
    QTest::keyClicks(WorkWin(), QStringLiteral("Knoll"));
    Idle();
    ASSERT_TRUE(WrTextActive);
    // The letters and the caret are on screen.
    const QImage typed = Shot();
    ASSERT_GT(Differing(before, typed), 10);
    ASSERT_GE(Texts::CursorCount, 2);
    const QPoint top = Pixel(Texts::CursorPoints[0]), bottom = Pixel(Texts::CursorPoints[1]);

    QTest::keyClick(WorkWin(), Qt::Key_Escape);
    Idle();
    EXPECT_FALSE(WrTextActive);
    EXPECT_EQ(Stored(objects + 1).Text, QStringLiteral("Knoll"));
    const QImage afterEscape = Shot();
    Click(QStringLiteral("ViewRedraw"));
    Settle(100);
    const QImage redrawn = Shot();
    EXPECT_EQ(Differing(afterEscape, redrawn), 0);
    // Every pixel of the caret's line, which the sampling above may step over:
    // the caret was there while typing and is gone after the Escape.
    int caretShown = 0, caretLeft = 0;
    for (int k = 0; k <= 16; ++k) {
        const QPoint p = top + (bottom - top) * k / 16;
        caretShown += typed.pixel(p) != redrawn.pixel(p) ? 1 : 0;
        caretLeft += afterEscape.pixel(p) != redrawn.pixel(p) ? 1 : 0;
    }
    EXPECT_GT(caretShown, 8);
    EXPECT_EQ(caretLeft, 0);
    // A key after the Escape types nothing.
    QTest::keyClicks(WorkWin(), QStringLiteral("x"));
    Idle();
    EXPECT_EQ(Stored(objects + 1).Text, QStringLiteral("Knoll"));
}

// Snapping on, auto-join off: a straight line started 3 px from one end of
// another line and ended 3 px from its other end begins and ends exactly on
// those ends (the snap distance is 5 px). The press comes without a move of
// its own after the move that reached the point, as a user's click does.
TEST_F(Road, SnappingPutsANewLinesEndsOnTheEndsOfAnother)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    const bool autoJoin = AutoJoin, snapping = SnappingEnabled;
    const int32_t tolerance = SnappingTolerance;
    const auto back = qScopeGuard([&] {
        AutoJoin = autoJoin;
        SnappingEnabled = snapping;
        SnappingTolerance = tolerance;
    });
    AutoJoin = false;
    SnappingTolerance = 5;
    // The button of the toolbar a user adds it to.
    QAction* button = Fm->Action(QStringLiteral("SnappingBtn"));
    ASSERT_NE(button, nullptr);
    if (SnappingEnabled)
        button->trigger();
    button->trigger();
    Settle();
    EXPECT_TRUE(SnappingEnabled);
    const TZelkObject other = Stored(Ground.Line);
    ASSERT_GE(other.nItem, 2u);
    const TPoint first = other.Poly[0], last = other.Poly[other.nItem - 1];
    const uint32_t before = CurrentKmd->nIndex;

    ChooseSymbol(other.Sym);
    Click(QStringLiteral("StraightBtn"));
    const QPoint start = Pixel(first) + QPoint(0, 3), end = Pixel(last) + QPoint(0, -3);
    Drag({start, (start + end) / 2 + QPoint(0, 30), end});
    ClickAt(end);
    ASSERT_EQ(CurrentKmd->nIndex, before + 1) << "the line was not stored " << Boxes();
    const TZelkObject drawn = Stored(before + 1);
    ASSERT_GE(drawn.nItem, 2u);
    auto pure = [](TPoint p) { return std::pair{p.x & CoordinateMask, p.y & CoordinateMask}; };
    EXPECT_EQ(pure(drawn.Poly[0]), pure(first));
    EXPECT_EQ(pure(drawn.Poly[drawn.nItem - 1]), pure(last));

    // Off, the same strokes keep their own points.
    button->trigger();
    Settle();
    EXPECT_FALSE(SnappingEnabled);
    Click(QStringLiteral("StraightBtn"));
    Drag({start, (start + end) / 2 + QPoint(0, 30), end});
    ClickAt(end);
    ASSERT_EQ(CurrentKmd->nIndex, before + 2) << Boxes();
    EXPECT_NE(pure(Stored(before + 2).Poly[0]), pure(first));
    // The next test starts from the edit tool, not from a line tool left armed.
    Click(QStringLiteral("EditObjBtn"));
}

// Map > Check Legibility over the view brings its marker symbols and their
// colour and marks the conflicts; one Undo takes all of it back, the colour
// included.
TEST_F(Road, OneUndoTakesACheckOfLegibilityBackWithItsColour)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    // A second point of the playground point's symbol close beside it: a
    // conflict in view.
    ChooseSymbol(Stored(Ground.Point).Sym);
    const TPoint p = Stored(Ground.Point).Poly[0];
    ClickAt(Pixel(p) + QPoint(3, 0));
    Click(QStringLiteral("EditObjBtn"));
    const int colors = CurrentKmd->ColorList.Count(), symbols = CurrentKmd->Symbols->SymList.Count();
    const uint32_t live = LiveObjects();
    Dialogs.Legibility = true;
    Click(QStringLiteral("MapCheckLegibilityMenuItem"));
    ASSERT_FALSE(Dialogs.Legibility) << "the dialog did not open " << Boxes();
    ASSERT_TRUE(RoadWaitFor([&] { return CurrentKmd->Symbols->SymList.Count() > symbols; })) << Boxes();
    Settle();
    EXPECT_GT(CurrentKmd->ColorList.Count(), colors);
    EXPECT_GT(LiveObjects(), live) << "no conflict marked";
    ASSERT_TRUE(Enabled("UndoBtn"));
    Click(QStringLiteral("UndoBtn"));
    EXPECT_EQ(CurrentKmd->Symbols->SymList.Count(), symbols);
    EXPECT_EQ(CurrentKmd->ColorList.Count(), colors);
    EXPECT_EQ(LiveObjects(), live);
}

// While the map redraws, a timer asks for a dialog (as the GPS panel asks for
// a grid): asked through the program's post it opens once the drawing is
// over, and one that opens inside the drawing still takes its own keys.
// Both are answered by the keyboard, as a user answers them.
TEST_F(Road, ADialogAskedForDuringARedrawIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    TMdiChild* child = Child();
    ASSERT_NE(child, nullptr);
    // Real dialogs, not the answerer: their input is what is tested.
    Platform::SetModalAnswerer(nullptr);
    const auto back = qScopeGuard([this] { Platform::SetModalAnswerer([this](QDialog& d) { return AnswerDialog(d); }); });
    struct TAsked {
        bool Opened = false, HeldAtOpen = false, ByKey = false;
    };
    auto askWithin = [&](QDialog& box, TAsked& asked) {
        asked.Opened = true;
        asked.HeldAtOpen = Platform::HoldingInput();
        QTimer::singleShot(0, &box, [&] {
            QTest::keyClick(&box, Qt::Key_Escape);
            asked.ByKey = !box.isVisible();
            if (box.isVisible())
                box.reject();   // the key was held back: the test fails below, it does not hang
        });
        Platform::RunModal(box);
    };
    TAsked posted, inside;
    QDialog postedBox(Fm.get()), insideBox(Fm.get());
    // A timer that fires in the drawing's look at the input: it waits for a
    // paint that runs, asking for redraws until one does.
    int tries = 0;
    std::function<void()> whenDrawing = [&] {
        if (!child->PaintRunning() || !Platform::HoldingInput()) {
            if (++tries > 2000)
                return;
            if (!child->PaintRunning())
                View::RedrawScreen();
            QTimer::singleShot(0, Fm.get(), whenDrawing);
            return;
        }
        Platform::PostWhileInputIsFree(Fm.get(), [&] { askWithin(postedBox, posted); });
        askWithin(insideBox, inside);
    };
    View::RedrawScreen();
    QTimer::singleShot(0, Fm.get(), whenDrawing);
    ASSERT_TRUE(RoadWaitFor([&] { return posted.Opened || tries > 2000; }, 20000)) << "no dialog opened";
    ASSERT_TRUE(inside.Opened) << "no paint ran while the timer looked";
    EXPECT_TRUE(inside.HeldAtOpen);
    EXPECT_TRUE(inside.ByKey) << "Escape reached the dialog opened inside the drawing";
    EXPECT_FALSE(posted.HeldAtOpen) << "the posted dialog waited for the drawing's end";
    EXPECT_TRUE(posted.ByKey);
    Settle();
    ExpectNoInternalError();
}

// Map > Scale and Coordinate System: a new angle with the background maps
// turned along is one step: Ctrl+Z gives back the angle and the maps, Ctrl+Y
// both again.
TEST_F(Road, OneUndoTakesANewMapAngleBackWithTheBackgroundMaps)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    const QString photo = Folder.File(QStringLiteral("photo.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(photo));
    Dialogs.BackgroundResolution = true;
    ASSERT_TRUE(BackgroundMapOptions::NewBackgroundMap(photo, true))
        << Boxes() << " " << Dialogs.Titles.join(QLatin1Char('|')).toStdString();
    Settle();
    ASSERT_EQ(CurrentKmd->Bm->BackgroundMapList.Count(), 1);
    const QString mapBefore = CurrentKmd->Bm->BackgroundMapList.Strings(0);
    const double angleBefore = CurrentKmd->ScaleCs->RealWorldAngle;
    ASSERT_NE(angleBefore, 10);

    ZelkTest::QueueAnswers({Platform::IDYES});
    Dialogs.MapAngle = QStringLiteral("10");
    Click(QStringLiteral("MapSetScaleAndCoordSystem"));
    ASSERT_TRUE(Dialogs.MapAngle.isEmpty()) << "the dialog did not open " << Boxes();
    ASSERT_DOUBLE_EQ(CurrentKmd->ScaleCs->RealWorldAngle, 10) << Boxes();
    ASSERT_NE(CurrentKmd->Bm->BackgroundMapList.Strings(0), mapBefore) << "the maps were not turned";

    QTest::keyClick(WorkWin(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_DOUBLE_EQ(CurrentKmd->ScaleCs->RealWorldAngle, angleBefore);
    EXPECT_EQ(CurrentKmd->Bm->BackgroundMapList.Strings(0), mapBefore);
    QTest::keyClick(WorkWin(), Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_DOUBLE_EQ(CurrentKmd->ScaleCs->RealWorldAngle, 10);
    EXPECT_NE(CurrentKmd->Bm->BackgroundMapList.Strings(0), mapBefore);
    ExpectNoInternalError();
}

// The cursor over a map shows its coordinates on the status bar; File > New of a
// course project shows none of them until the cursor is over the new window,
// which then shows its own; back in the first window, none of the project's.
TEST_F(Road, ANewCourseProjectShowsNoCoordinatesOfTheMapLeft)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(Copy(Maps.Current)));
    QMdiSubWindow* first = Fm->MdiArea()->activeSubWindow();
    ASSERT_NE(first, nullptr);
    QLabel* coords = StatusBarControls()->CenterStatus;
    Move(PixelMm(360, 0), false);
    Settle(150);
    const QString onMap = coords->text();
    ASSERT_FALSE(onMap.isEmpty()) << "no coordinates on the status bar";

    ASSERT_NO_FATAL_FAILURE(NewCourseProject());
    EXPECT_EQ(coords->text(), QString()) << "the map's coordinates stayed";
    Move(WorkWin()->rect().center() + QPoint(7, 5), false);
    Settle(150);
    const QString onProject = coords->text();
    EXPECT_FALSE(onProject.isEmpty());
    EXPECT_NE(onProject, onMap);

    Fm->MdiArea()->setActiveSubWindow(first);
    Settle();
    ASSERT_FALSE(CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting);
    EXPECT_EQ(coords->text(), QString()) << "the project's coordinates stayed";
    ExpectNoInternalError();
}
