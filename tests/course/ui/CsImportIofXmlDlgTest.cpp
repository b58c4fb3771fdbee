// The IOF XML import dialog, answered in place of the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QListWidget>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsImportIofXmlDlg.h"
#include "document/WorkState.h"
#include "platform/PlatformModal.h"

using namespace CsTest;

namespace {

class CsImportIofXmlDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        SavedScale = Kmd->ScaleCs->MapScale;
        Kmd->ScaleCs->MapScale = 15000;
        SavedWorkMode = WorkMode;
    }
    void TearDown() override
    {
        Kmd->ScaleCs->MapScale = SavedScale;
        WorkMode = SavedWorkMode;
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    // Runs the import of a file holding bytes; answer decides OK; false when no dialog showed.
    bool Run(const QByteArray& bytes, const std::function<bool(TCsImportIofXmlDlg&)>& answer)
    {
        const QString file = Folder.File(QStringLiteral("in.xml"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        bool shown = false;
        Platform::SetModalAnswerer([&](QDialog& d) {
            shown = true;
            return answer(dynamic_cast<TCsImportIofXmlDlg&>(d)) ? QDialog::Accepted : QDialog::Rejected;
        });
        CsImportIofXmlDlg().CommandFile(file);
        return shown;
    }
    static QStringList Rows(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    double SavedScale = 0;
    int32_t SavedWorkMode = 0;
};

const char* File(const char* scale)
{
    static QByteArray bytes;
    bytes = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<CourseData xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0"><RaceCourseData>
<Map>)") + scale + R"(</Map>
<Control><Id>31</Id><MapPosition x="1" y="-2"/></Control>
<Control><Id>77</Id><MapPosition x="3" y="-4"/></Control>
<Course><Name>N</Name><CourseControl type="Control"><Control>31</Control></CourseControl></Course>
<ClassCourseAssignment><ClassName>H21</ClassName><CourseName>N</CourseName></ClassCourseAssignment>
</RaceCourseData></CourseData>
)";
    return bytes.constData();
}

TEST_F(CsImportIofXmlDialog, ShowsTheFileAndImportsWhatIsChecked)
{
    const int objects = Cs->ObjectList.Count();
    EXPECT_TRUE(Run(File("<Scale>15000</Scale>"), [](TCsImportIofXmlDlg& d) {
        // Code 77 is new, so the course objects are offered checked.
        EXPECT_TRUE(d.CourseObjectsB->isChecked());
        EXPECT_EQ(Rows(d.CourseObjectsListB), QStringList{QStringLiteral("31;77")});
        EXPECT_EQ(Rows(d.CoursesListB), QStringList{QStringLiteral("N")});
        EXPECT_EQ(Rows(d.ClassesListB), QStringList{QStringLiteral("H21 (N)")});
        d.ClassesB->setChecked(false);
        return true;
    }));
    EXPECT_EQ(Cs->ObjectList.Count(), objects + 1);
    ASSERT_EQ(Cs->CourseList.Count(), 1);
    EXPECT_EQ(Cs->CourseList.Strings(0), S("N|H|C0|c31"));
    EXPECT_TRUE(Cs->ClassList.IsEmpty());
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    // The choice of classes is kept for the next import; Cancel changes nothing.
    EXPECT_TRUE(Run(File(""), [](TCsImportIofXmlDlg& d) {
        EXPECT_FALSE(d.ClassesB->isChecked());
        EXPECT_FALSE(d.CourseObjectsB->isChecked());
        d.ClassesB->setChecked(true);
        return false;
    }));
    EXPECT_TRUE(Cs->ClassList.IsEmpty());
}

TEST_F(CsImportIofXmlDialog, AnotherScaleOrABrokenFileShowsNoDialog)
{
    auto never = [](TCsImportIofXmlDlg&) { return true; };
    EXPECT_FALSE(Run(File("<Scale>10000</Scale>"), never));
    EXPECT_FALSE(Run(QByteArray(File("")).left(200), never));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(Cs->CourseList.IsEmpty());
}

}
