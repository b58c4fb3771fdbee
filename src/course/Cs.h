// Cs.h — the course-setting model of a document: its course objects, text
// blocks, courses, classes, preview objects and course symbol numbers.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "course/Canvases.h"
#include "course/CsAutoCdTable.h"
#include "course/CsSymbolNumbers.h"
#include "course/FeaturesRunnability.h"
#include "course/RouteAnalyzer.h"
#include "document/MapCoordinate.h"
#include "foundation/StringLists.h"

class TKmd;
class TZelkObject;

// The course box as the model sees it. The box installs itself; while none
// is installed the calls do nothing and no row is selected.
class TCsBoxListener {
public:
    virtual ~TCsBoxListener() = default;
    // CsObjectBoxB: one row per course object, the row's text its code.
    virtual void FillCsObjectRows(const QStringList& codes, const QList<int32_t>& numbers) = 0;
    virtual int SelectedCsObjectRow() = 0;
    virtual void SelectCsObjectInListBox(int row) = 0;
    virtual void SelectCsObjectInListBox(const QString& code) = 0;
    virtual void SaveCourse(const QString& course, bool flag) = 0;
    virtual void SetInsertPos(int32_t position) = 0;
    virtual void SaveDataToParamaterStrings() = 0;
    virtual void LoadDataFromParameterStrings() = 0;
    virtual void UpdateCourses() = 0;
    virtual void RepaintCoursePaint() = 0;
    virtual bool IsPreviewBtnDown() = 0;
    virtual void SetPreviewBtnDown(bool down) = 0;
    // The route list of the selected course, and the description grid.
    virtual void UpdateRouteData() {}
    virtual void RepaintCdBox() {}
};
inline TCsBoxListener* CsBoxListener = nullptr;

// The course preview rebuilds or clears its objects; installed by the preview.
inline void (*UpdateCsPreviewHook)() = nullptr;
// The course picker: true with the chosen course's index on OK.
inline bool (*SelectOneCourseHook)(int32_t& courseIndex) = nullptr;
// Asks for a new course's name (true on OK), and lets the courses dialog add it.
inline bool (*AskCourseNameHook)(const QString& caption, const QString& prompt, QString& name) = nullptr;
inline void (*AddCourseByNameHook)(const QString& name) = nullptr;
// Where the point-editing tool took up the point object it moves.
inline TPoint CsEditTakenUpPosition{};

// A course-line piece of the selected course, cut short at both objects.
struct TConnectionLine {
    int32_t pos = 0;
    TPoint pt1{}, pt2{};
    int32_t dist1 = 0, dist2 = 0;
};

// A leg of the event: the courses that run it and how many runners do.
struct TLeg {
    QString sortCode;   // sort key of the from object, "_", of the to object
    QString fromCode, toCode;
    int32_t NumberOfRunners = 0;
    QStringList Courses;          // in order of first occurrence
    QStringList CourseVariants;   // per course: its variation codes joined by "|"
};

// A leg of one course with the kinds of its ends (s, c, m or f).
struct TCourseLeg {
    QString fromType, toType, fromCode, toCode;
};

// A start or control with its first point and description, for the
// distance checks.
struct TCsControlPoint {
    QString Code, Description;
    TPoint Point{};
};

// Kinds of course objects (the symbols' CsObjType).
enum : int32_t { csStart = 0, csControl = 1, csFinish = 2, csMarkedRoute = 3, csTextBlock = 8 };

class TCs {
public:
    explicit TCs(TKmd* owner);
    ~TCs();
    TCs(const TCs&) = delete;
    TCs& operator=(const TCs&) = delete;

    TKmd* o;
    TNumStringList TextBlockList;   // type 31
    bool IsCourseSetting = false;
    bool IsObjectsLocked = false;
    bool IsCoursesLocked = false;
    bool IsPreview = false;
    bool IsAutoControlDescription = false;
    // The automatic descriptions' table and the open document they read,
    // by its name in the open-document list (empty: none linked).
    CsAutoCd::TAllocationRows AutoCdTable;
    QString AutoCdDocument;
    TNumStringList CourseList;      // type 2
    TNumStringList ClassList;       // type 3
    QString OptionsPs;              // type 1031
    QString ExportCoursesTextPs;    // type 1037
    QString CdPrintPs;              // type 1027
    QString SportIdentCenterPs;     // type 1087
    QString LiveloxPs;              // type 1090
    // Course objects and text blocks (number 0), sorted by their strings.
    TNumStringList ObjectList;
    int32_t LastUsedControlCode = 0;
    // A CourseList index; -3 "<AllCourses>", other negative values "<All>".
    int32_t SelectedCourseIndex = -1;
    TNumStringList PreviewList;
    QString PreviewCourse;
    QString PreviewPs;
    QStringList ObjectTypeList;
    std::vector<TConnectionLine> ConnectionLineList;
    int32_t InsertIndex = -1;
    TSymbolNumbers SymbolNumbers{};
    std::unique_ptr<TRouteAnalyzer> RouteAnalyzer;
    std::unique_ptr<TFeaturesRunnability> FeaturesRunnability;
    std::unique_ptr<TCanvases> Canvases;
    // Type 59, the route analyser's user-defined symbol runnability.
    TNumStringList UserDefinedSymbolRunnabilityList;
    // The object GetObject read last.
    std::unique_ptr<TZelkObject> CsObj;

    void DeleteAllCourses() {}

    // Loading.
    bool LoadCourseSettingAndPreviewObjects(const QString& selectedCode);
    void RestoreLoadCourseSettingAndPreviewObjects(uint32_t objectIndex);

    // Object access.
    bool GetObject(const QString& code, QString& objectString);
    void ObjectListSaveObject(int listIndex, const QString& objectString);
    bool DeleteObject(uint32_t objectIndex);
    bool DeleteTextblock();
    QStringList GetListWithAllCodes() const;
    bool IsCodeInCsObjectList(const QString& code) const;
    bool IsObjTypeUsed(int kindIndex) const;
    int32_t GetCsFirstUsedControlCode() const;
    static QString GetSortStringForObjectList(const QString& objectString);
    QChar GetCsTypeIndex(int index) const;
    static QChar GetCsLetterFromIndex(int index);

    // Course box glue.
    int GetSelectedItemIndexFromListBox() const;
    int32_t GetSelectedObjectIndexFromListBox() const;
    int32_t GetObjectIndexFromListBox(int row) const;
    QString GetParameterStringFromSelectedIndexFromListBox() const;
    bool IsCourseSelected() const { return SelectedCourseIndex >= 0; }
    int CourseCount() const { return CourseList.Count(); }
    void SelectCourse();
    void AddCourse();
    void SetPreview(bool on);
    bool IsNotExportedCourseMap() const;

    // Called by the editing tools and the selection commands.
    void CsObjectEdited(uint32_t objectIndex);
    bool IsCsSymbolObjectSelected() const;
    bool IsCsPreviewObjectSelected() const;
    bool IsTemporaryObjectSelected() const;
    bool AreSelectedObjectsOfActiveCsType() const;
    static void ShowCsObjectUsedInCoursesError(const QString& code, const QString& courses);

    // Course types, by course string or by CourseList index.
    static bool IsNormalCourse(const QString& course);
    bool IsNormalCourse(int courseIndex) const;
    static bool IsRelayCourse(const QString& course);
    bool IsRelayCourse(int courseIndex) const;
    static bool IsOneManRelayCourse(const QString& course);
    bool IsOneManRelayCourse(int courseIndex) const;
    static bool IsRelayOrOneManRelayCourse(const QString& course);
    bool IsRelayOrOneManRelayCourse(int courseIndex) const;

    // Legs, runners, classes.
    static bool IsNumberOfLegsDefined(const QString& course);
    bool IsNumberOfLegsDefined(int courseIndex) const;
    static int32_t GetNumberOfLegsByCourse(const QString& course);
    int32_t GetNumberOfLegsByCourse(int courseIndex) const;
    int32_t GetRunnersOrTeamsPerCourse(const QString& course) const;
    int32_t GetRunnersFromClassesAssignedToCourse(const QString& courseName) const;
    void GetClassesAssignedToCourse(const QString& course, QStringList& list, const QString& delimiter) const;
    QString GetClassesAssignedToCourse(const QString& course, const QString& delimiter) const;
    int GetNumberOfClassesAssignedToCourse(const QString& course) const;
    bool IsCourseUsedInClassList(int courseIndex, QString& names) const;
    static bool AskDeleteCourseUsedInClasses(const QString& course, const QString& classes);

    // Look-ups.
    int GetCourseIndexByName(const QString& course) const;
    int GetClassIndexByName(const QString& classString) const;
    int GetCourseIndexByCourseName(const QString& name) const;
    QString GetSelectedCoursePreviewName() const;

    // Options.
    bool IsCourseTitleClasses() const;
    bool IsCourseTitleCourseAndClasses() const;
    bool IsCourseTitleCourseOnly() const;
    bool IsCourseTitleClassesOrCourseAndClasses() const;
    bool IsCourseTitleCourseAndClassesOrCourseOnly() const;
    bool IsClassesCreatedAutomatically() const;

    // Course objects in courses.
    bool IsStartUsedInCourse(int courseIndex, const QString& code) const;
    bool IsControlUsedInCourse(int courseIndex, const QString& code) const;
    bool IsMarkedRouteUsedInCourse(int courseIndex, const QString& code) const;
    bool IsFinishUsedInCourse(int courseIndex, const QString& code) const;
    bool IsStartUsedInCourse(int courseIndex) const;
    bool IsControlUsedInCourse(int courseIndex) const;
    bool IsMarkedRouteUsedInCourse(int courseIndex) const;
    bool IsFinishUsedInCourse(int courseIndex) const;
    bool IsCsObjTypeUsedInCourse(int courseIndex, const QString& letter) const;
    bool IsStartAndFinishUsedInCourse(int courseIndex) const;
    bool IsCourseEmpty(int courseIndex) const;
    bool IsCourseObjectUsedInCourse(int courseIndex, const QString& code) const;
    bool IsCourseObjectUsedInAnyCourse(const QString& code) const;
    static bool IsCsElementInCourseString(const QString& course, const QString& code);
    bool CsCheckObjectInCourses(const QString& key, QString& courses, bool& usedInSelected) const;
    int32_t GetPosAfterCourseObject(int courseIndex, const QString& letter, const QString& code) const;
    int32_t GetPosAfterLastCourseObject(int courseIndex) const;
    bool IsCourseObjectUsedAtEndOfCourse(int courseIndex, const QString& letter, const QString& code) const;
    bool HasMapFlip() const;

    // Changes of courses.
    void RemoveCsObjectFromSelectedCourse(const QString& key);
    void UpdateCourseList(const QString& oldLetter, const QString& newLetter, const QString& oldCode,
                          const QString& newCode);

    // IOF specification and symbol numbers.
    int32_t GetIofSpecification() const;
    bool IsIofSpecificationISOM() const;
    bool IsIofSpecificationISSOM() const;
    bool IsIofSpecificationISSprOM() const;
    bool IsIofSpecificationIssomOrIssprom() const;
    bool IsIofSpecificationIsSkiOM() const;
    bool IsIofSpecificationISMTBOM() const;
    bool IsIofSpecificationISCD2018() const;
    bool IsIofSpecificationISCD2024() const;
    void InitIsomSymbolNumbers();
    // The name the menus and tools know it by.
    void InitStandardSymbolNumbers() { InitIsomSymbolNumbers(); }
    bool IsIsom2017() const;
    bool IsWhiteFramingPossibleIsom2000orISSOM2007() const;
    bool WhiteOutlineOnControlNumberIsSetManually() const;
    void ChangeWhiteFraming(bool on);
    int32_t GetCsControlPointOuterRadius() const;
    int32_t GetCsMinimumDistanceZelkBetweenControls(bool sameFeature) const;

    // Preview objects.
    void PreviewListSaveObject(int listIndex, const QString& objectString);
    void UpdatePreviewList(const QString& oldCode, const QString& newCode);
    void PreviewDeleteCourse(const QString& courseName);
    void DeletePreviewObject(uint32_t objectIndex);
    void ResetSelectedPreviewObjects();
    void PreviewDeleteObjects(const QString& code, const QString& course);
    bool IsObjectFromPreviewCourse(const QString& objectString, uint8_t viewType) const;

    // Connection lines.
    bool IsNearConnectionLine(const TPoint& p, int& lineIndex) const;
    bool IsNearConnectionLine(const TPoint& p) const;
    int GetConnectionLineIndexByFromControl(const TPoint& p) const;
    TPoint GetConnectionLineEndpoint(const TPoint& p, int32_t& gap) const;

    // Legs of the event and of one course.
    std::vector<TLeg> LegList;
    std::vector<TCourseLeg> CourseLegList;
    void GetAllLegs();
    void GetLegsByCourseIndex(int courseIndex);
    void GetCourseLegList(int courseIndex);
    void AddLegToLegList(int courseIndex, const QString& fromLetter, const QString& toLetter,
                         const QString& fromCode, const QString& toCode, const QString& variation, int32_t runners);
    void SortLegList();
    bool IsLegInLegList(const QString& fromCode, const QString& toCode, int& legIndex) const;
    bool IsLegInCourseLegList(const QString& fromCode, const QString& toCode, int& index) const;
    bool IsCourseInLegListLeg(int legIndex, int courseIndex) const;
    int GetLegListLegCourseIndex(int legIndex, int courseIndex) const;
    static bool SplitLegString(const QString& leg, QString& fromCode, QString& toCode);
    // One line per combination of branches of the preview's current course:
    // the name, the resolved objects and a field K with the variation code.
    void ExpandCourseVariations(QStringList& list, const QString& courseName);

    // Consistency findings, one line each.
    void CheckCourseMissingItems(QStringList& list) const;
    void GetIdenticalCourses(QStringList& list) const;
    // The starts and controls whose objects read, in ObjectList order; a
    // missing one is logged under where.
    std::vector<TCsControlPoint> GetStartAndControlPoints(const QString& where);
    // limit: the distance used, in metres.
    void GetShortestDistancesBetweenControls(QStringList& list, int32_t& limit);
    QString GetUnusedControls();
    void CheckControlDescriptionConsistency(QStringList& list);
    static QString GetCourseControlsString(const QString& course);
    void GetOppositeDirectionLegs(QStringList& list, bool html) const;
    // Adds to list; it is not cleared.
    void CheckPunchingUnitIds(QStringList& list) const;

    // Picking.
    bool CheckAndSelectCsObjectNear(const TPoint& p, int32_t tolerance, bool startControlFinish, bool select);
    bool CheckCsMarkedRouteNear(const TPoint& p, int32_t tolerance);

    // Route objects of the route analysis (ObjectStringType 5): a route line
    // and its length texts share the route id (first field) and field i.
    void AnalyzeRouteInitPerimeter();
    void AnalyzeRouteResetPerimeter();
    void AnalyzeRouteInitAddLeg();
    void AnalyzeRouteInitAddViaPoint();
    void AnalyzeRouteResetCurrentLeg();
    void UpdateSelectedCourseRoutes();
    void UpdateAllLegsRoutes();
    bool IsRouteAnalyzerReset() const;
    bool AreRoutesInFile();
    int32_t GetNextFreeRouteId();
    void GetAllRoutes(TNumStringList& list);
    void GetAllRouteStringsForChoosenRoute(int32_t routeId, TNumStringList& list);
    int32_t GetNextSubIndexByRoute(int32_t routeId);
    uint32_t GetLegRouteObjectIndex(const QString& fromCode, const QString& toCode, int32_t sym);
    uint32_t GetLegRouteObjectIndexByName(const QString& name, int32_t sym);
    void GetLegRouteObjectIndexList(const QString& fromCode, const QString& toCode, std::vector<uint32_t>& list);
    bool IsCsRouteObject() const;
    void GetCsRouteTextObjIndexList(uint32_t objectIndex, std::vector<uint32_t>& list);
    // tolerance in 0.01 mm; excluded 0 excludes nothing.
    bool CheckRouteNear(uint32_t excluded, const TPoint& p, int32_t tolerance, uint32_t& found);
    bool CheckRouteNear(uint32_t excluded, const TPoint& p, int32_t tolerance);
    bool CheckAndSelectRouteNear(const TPoint& p, int32_t tolerance);
    void SelectRouteObjectsByName(const QString& name);
    void UpdateCodeInRoutes(const QString& oldCode, const QString& newCode);
    // Every route end whose code is a key (lower case) gets its new code, once.
    void UpdateCodesInRoutes(const QHash<QString, QString>& newCodes);
    void UpdateRouteVisibility(const QString& name, bool visible);
    void HideAllRoutes();
    void ShowAllRoutes();
    void ShowRoute(int32_t routeId);
    void ShowCourseRoutes(int courseIndex);
    void ShowCourseRoutes(const QString& courseName);
    void ShowCurrentCourseRoutes();
    void RenameRouteByName(const QString& oldName, const QString& newName);
    void DeleteRouteByName(const QString& name);
    void DeleteAllRoutes();
    void SaveRouteLineAndTextUndo(uint32_t objectIndex);
    void UpdateModifiedRouteObjText(uint32_t objectIndex);

private:
    const QString* CourseAt(int courseIndex) const;
    void SetObjectStatusDeleted(uint32_t objectIndex);
    void SortObjectList();
    int32_t PickedSym = 0;   // symbol of the object CheckAndSelectCsObjectNear found
};

// The one position helper over course strings: the 0-based index of tab +
// letter + code + tab in the string followed by one tab, -1 when absent; so
// c31 never matches inside c310.
int CourseElementIndex(const QString& course, const QString& letterAndCode);
// s with every whole field oldField (tab-delimited, the end counting as a
// tab) made newField, trailing blanks and controls removed.
QString CsReplaceWholeFields(const QString& s, const QString& oldField, const QString& newField);
// Rebuilds or clears the course preview.
void UpdateCsPreview();

// Makes every document's course setting and connects its strings, opening and
// objects; answers what the core asks of it (document/KmdFeatures.h,
// KmdFileParts.h, KmdCourse.h).
void InstallCsPart();
