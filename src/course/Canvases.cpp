// Canvases.cpp — the course canvases, their XML and applying one to the document.
#include "course/Canvases.h"

#include <cmath>
#include <exception>
#include <QDomDocument>
#include <QXmlStreamReader>

#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/Preview.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "print/Print.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Keeps the course canvases as XML and applies the one that belongs to a selected course or class.
// ParameterString is the hinge: WriteXml fills it from the model, ParseXml rebuilds the model from
// it, and the load and save methods wrap these two for the document. SetCanvas finds a canvas by
// name, changes scale, rectangle, background maps and symbols to suit it, and leaves the name in
// SelectedCourseClassNameInCsBox. SetControlDescriptionParameter and RedCanvasExtent rely on that
// name, so SetCanvas has to run before them.
constexpr int32_t CanvasesRecType = 1093;
// The record type of the print and export rectangles, which are saved as a whole list; the one
// above is for the canvas XML.
constexpr int32_t RectanglesRecType = 29;

// The reader compares with exactly "true", so any other spelling would come back as false.
QString CanvasBool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString CanvasEnc(const QString& s) { return EncodeStringForXML(s); }

QDomElement CanvasChild(const QDomElement& e, const QString& name) { return e.firstChildElement(name); }
// A missing child is a null element with empty text, so the number helpers below need no test for
// it.
QString CanvasText(const QDomElement& e, const QString& name) { return CanvasChild(e, name).text().trimmed(); }

// Missing or unreadable text gives 0, which ParseXml replaces by a default for some values.
int32_t CanvasInt(const QDomElement& e, const QString& name) {
    bool ok = false;
    const int32_t v = CanvasText(e, name).toInt(&ok);
    return ok ? v : 0;
}

// The value alone can't tell a missing number from a real 0. ok can: it is true only when the
// element exists and holds a number.
double CanvasReal(const QDomElement& e, const QString& name, bool* ok = nullptr) {
    double v = 0;
    const bool good = TryTextToFloat(CanvasText(e, name), v);
    if (ok)
        *ok = good && !CanvasChild(e, name).isNull();
    return good ? v : 0;
}

// Unlike the number helpers this throws, so one bad symbol number makes ParseXml refuse the whole
// text.
int32_t CanvasSym(const QString& text) {
    int32_t n = 0;
    if (!TryStrToSym(text.trimmed(), n))
        throw std::runtime_error(("invalid symbol number " + text.trimmed()).toStdString());
    return n;
}

// With symbols set, the names are kept as the decimal digits of the symbol number, which WriteXml
// and SetCanvas turn back with toInt. An entry without the visible attribute counts as hidden.
std::vector<TCanvasEntry> CanvasEntries(const QDomElement& parent, const QString& name, bool symbols) {
    std::vector<TCanvasEntry> out;
    for (QDomElement c = parent.firstChildElement(name); !c.isNull(); c = c.nextSiblingElement(name)) {
        const QString text = symbols ? QString::number(CanvasSym(c.text())) : c.text();
        out.push_back({text, c.attribute(QStringLiteral("visible")) == QLatin1String("true")});
    }
    return out;
}

// Stores a rectangle the XML carried under its name.
void CanvasStoreRectangle(TKmd& kmd, const QString& name, const LRect& r) {
    QString s = name;
    SetIntField(s, u'l', r.x1);
    SetIntField(s, u'b', r.y1);
    SetIntField(s, u'r', r.x2);
    SetIntField(s, u't', r.y2);
    TNumStringList& list = kmd.PrintAndExportRectangleList;
    // Stops at the first entry of that name and replaces it; only an unknown name is appended.
    // Reading the same XML twice therefore adds no second copy.
    int at = -1;
    for (int i = 0; i < list.Count() && at < 0; ++i)
        if (GetFirstField(list.Strings(i)) == name)
            at = i;
    if (at >= 0)
        list.SetStrings(at, s);
    else
        list.Add(s);
    kmd.SavePStringList(list, RectanglesRecType);
}

// True also without a document, without course setting or with an empty class list: then there are
// no classes to assign canvases to, and names mean courses.
bool CanvasClassesAutomatic(const TKmd* kmd) {
    return !kmd || !kmd->Cs || kmd->Cs->IsClassesCreatedAutomatically() || kmd->Cs->ClassList.Count() == 0;
}

}

// The whole name has to match, but upper and lower case count as the same.
bool TCanvas::CourseAssigned(const QString& name) const { return CoursesClasses.contains(name, Qt::CaseInsensitive); }

namespace Canvases {

// Runs through the whole list, so of several rectangles with one name the last one counts, while
// WriteXml takes the first. r is left alone when there is none.
bool FindExportRectangle(const TKmd& kmd, const QString& name, LRect& r) {
    bool found = false;
    const TNumStringList& list = kmd.PrintAndExportRectangleList;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        if (GetFirstField(s) != name)
            continue;
        r = {GetIntField(s, u'l', 0), GetIntField(s, u'b', 0), GetIntField(s, u'r', 0), GetIntField(s, u't', 0)};
        found = true;
    }
    return found;
}

// Converts a size wanted on the print to the size on the map. 6 mm for a canvas of 1:10000 on a
// 1:15000 map gives 6 / 15000 * 10000 = 4 mm, which the enlargement to 1:10000 brings back to 6.
// An unknown map scale (0) leaves the size as it is and avoids the division.
double CdSizeOnMap(double sizeMm, double mapScale, int32_t scale) {
    return mapScale > 0 ? sizeMm / mapScale * scale : sizeMm;
}

bool CheckNoDoctype(const QString& xml, QString& error) {
    if (!XmlWithinLimits(xml, error))
        return false;
    // Walks through the text token by token without building a tree, so a document type
    // declaration is refused before QDomDocument gets to see it. Malformed text ends the loop too
    // and is told apart by hasError.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD) {
            error = QStringLiteral("document type declarations are not accepted");
            return false;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
        return false;
    }
    return true;
}

void InstallCanvasesHooks() {
    Preview::Hooks().SetControlDescriptionParameter = [](int32_t courseIndex, QString& options) {
        // The current document is looked up at each call, not captured, since it can change or
        // close while the hook stays installed. Without canvases options keeps its value.
        if (CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->Canvases)
            options = CurrentKmd->Cs->Canvases->SetControlDescriptionParameter(courseIndex);
    };
}

void UninstallCanvasesHooks() { Preview::Hooks().SetControlDescriptionParameter = nullptr; }

}

// Lines are gathered in a list and joined only at the end, so a failure leaves ParameterString
// empty, never half written. Without canvases just the outer element is written and the settings
// are left out. saveExportRectangles adds the sides of each canvas's rectangle, which otherwise
// goes by name only.
void TCanvases::WriteXml(bool saveExportRectangles) {
    ParameterString.clear();
    try {
        QStringList l{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<ZelkScript>")};
        if (!List.empty()) {
            l << QStringLiteral("<CsCanvas>")
              << QStringLiteral("<ExportFolder>") + CanvasEnc(ExportFolder) + QStringLiteral("</ExportFolder>")
              << QStringLiteral("<Activate>") + CanvasBool(Activate) + QStringLiteral("</Activate>")
              << QStringLiteral("<IsCourses>") + CanvasBool(IsCourses) + QStringLiteral("</IsCourses>")
              << QStringLiteral("<UsedSymbols>");
            for (int32_t s : UsedSymbols)
                l << QStringLiteral("<Symbol>") + SymToStr(s) + QStringLiteral("</Symbol>");
            l << QStringLiteral("</UsedSymbols>") << QStringLiteral("<UsedBackgroundMaps>");
            for (const QString& b : UsedBackgroundMaps)
                l << QStringLiteral("<BackgroundMap>") + CanvasEnc(b) + QStringLiteral("</BackgroundMap>");
            l << QStringLiteral("</UsedBackgroundMaps>");
            for (const auto& c : List) {
                l << QStringLiteral("<Canvas>") << QStringLiteral("<Name>") + CanvasEnc(c->Name) + QStringLiteral("</Name>")
                  << QStringLiteral("<ExportRectangleName>") + CanvasEnc(c->ExportRectangleName)
                         + QStringLiteral("</ExportRectangleName>");
                LRect r;
                if (saveExportRectangles && o) {
                    // The first rectangle of that name.
                    const TNumStringList& list = o->PrintAndExportRectangleList;
                    for (int i = 0; i < list.Count(); ++i) {
                        const QString& s = list.Strings(i);
                        if (GetFirstField(s) != c->ExportRectangleName)
                            continue;
                        r = {GetIntField(s, u'l', 0), GetIntField(s, u'b', 0), GetIntField(s, u'r', 0), GetIntField(s, u't', 0)};
                        // The sides are written in millimetres with a decimal point; ParseXml
                        // turns them back with Mm2Zelk.
                        auto mm = [](int32_t v) { return FloatToPointStr(Zelk2Mm(v), 2); };
                        l << QStringLiteral("<ExportRectangle>") << QStringLiteral("<L>") + mm(r.x1) + QStringLiteral("</L>")
                          << QStringLiteral("<B>") + mm(r.y1) + QStringLiteral("</B>")
                          << QStringLiteral("<R>") + mm(r.x2) + QStringLiteral("</R>")
                          << QStringLiteral("<T>") + mm(r.y2) + QStringLiteral("</T>") << QStringLiteral("</ExportRectangle>");
                        break;
                    }
                }
                l << QStringLiteral("<ExportScale>") + QString::number(c->Scale) + QStringLiteral("</ExportScale>")
                  << QStringLiteral("<CdSymbolsSize>") + FloatToPointStr(c->CdSymbolsSize, 1) + QStringLiteral("</CdSymbolsSize>")
                  << QStringLiteral("<CdMaxLength>") + QString::number(c->CdMaxLength) + QStringLiteral("</CdMaxLength>");
                // An empty list writes no group at all. Symbol names hold plain digits and go out
                // in the form CanvasSym reads; the other names are free text and must be escaped.
                auto entries = [&l](const std::vector<TCanvasEntry>& list, const char* group, const char* item, bool sym) {
                    if (list.empty())
                        return;
                    l << QStringLiteral("<%1>").arg(QLatin1String(group));
                    for (const TCanvasEntry& e : list)
                        l << QStringLiteral("<%1 visible=\"%2\">").arg(QLatin1String(item), CanvasBool(e.Visible))
                                 + (sym ? SymToStr(e.Name.toInt()) : CanvasEnc(e.Name))
                                 + QStringLiteral("</%1>").arg(QLatin1String(item));
                    l << QStringLiteral("</%1>").arg(QLatin1String(group));
                };
                entries(c->BackgroundMaps, "BackgroundMaps", "BackgroundMap", false);
                entries(c->SymbolStatus, "Symbols", "Symbol", true);
                if (!c->CoursesClasses.isEmpty()) {
                    // The element names carry meaning: ParseXml takes a Classes group as the sign
                    // that the names are classes.
                    const QString group = IsCourses ? QStringLiteral("Courses") : QStringLiteral("Classes");
                    const QString item = IsCourses ? QStringLiteral("Course") : QStringLiteral("Class");
                    l << QLatin1Char('<') + group + QLatin1Char('>');
                    for (const QString& n : c->CoursesClasses)
                        l << QLatin1Char('<') + item + QLatin1Char('>') + CanvasEnc(n) + QStringLiteral("</") + item
                                 + QLatin1Char('>');
                    l << QStringLiteral("</") + group + QLatin1Char('>');
                }
                l << QStringLiteral("</Canvas>");
            }
            l << QStringLiteral("</CsCanvas>");
        }
        l << QStringLiteral("</ZelkScript>");
        ParameterString = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    } catch (const std::exception& e) {
        ParameterString.clear();
        InternalErrorMessage(QStringLiteral("TCanvasList.WriteXml"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

bool TCanvases::ParseXml(QString* error) {
    // Read into a fresh model: a text that fails half-way leaves this one as it was.
    TCanvases m(o);
    // The default for a text that doesn't say whether its names are courses or classes.
    m.IsCourses = CanvasClassesAutomatic(o);
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Empty text is no error: it means no canvases, and everything returns to the values of a
    // fresh model.
    if (ParameterString.trimmed().isEmpty()) {
        std::swap(Activate, m.Activate);
        IsCourses = m.IsCourses;
        ExportFolder.clear();
        UsedSymbols.clear();
        UsedBackgroundMaps.clear();
        List.clear();
        return true;
    }
    QString why;
    // Must come before setContent, which would process a document type declaration.
    if (!Canvases::CheckNoDoctype(ParameterString, why))
        return fail(why);
    QDomDocument doc;
    QString parseError;
    // Namespace processing is off, so tags are compared just as they are written.
    if (!doc.setContent(ParameterString, false, &parseError))
        return fail(parseError);
    // Held back until the whole text has been read, as storing them changes the document and a
    // later error could not take that back.
    std::vector<std::pair<QString, LRect>> rectangles;
    try {
        const QDomElement root = doc.documentElement();
        // Several blocks are merged: lists grow, while for single values such as the folder the
        // last one counts. Unknown tags are passed over.
        for (QDomElement block = root.firstChildElement(QStringLiteral("CsCanvas")); !block.isNull();
             block = block.nextSiblingElement(QStringLiteral("CsCanvas"))) {
            for (QDomElement e = block.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                const QString tag = e.tagName();
                if (tag == QLatin1String("ExportFolder"))
                    m.ExportFolder = e.text().trimmed();
                else if (tag == QLatin1String("Activate"))
                    m.Activate = e.text() == QLatin1String("true");
                else if (tag == QLatin1String("IsCourses"))
                    m.IsCourses = e.text() == QLatin1String("true");
                else if (tag == QLatin1String("UsedSymbols"))
                    for (QDomElement s = e.firstChildElement(QStringLiteral("Symbol")); !s.isNull();
                         s = s.nextSiblingElement(QStringLiteral("Symbol")))
                        m.UsedSymbols.push_back(CanvasSym(s.text()));
                else if (tag == QLatin1String("UsedBackgroundMaps"))
                    for (QDomElement s = e.firstChildElement(QStringLiteral("BackgroundMap")); !s.isNull();
                         s = s.nextSiblingElement(QStringLiteral("BackgroundMap")))
                        m.UsedBackgroundMaps << s.text();
                else if (tag == QLatin1String("Canvas")) {
                    auto c = std::make_unique<TCanvas>();
                    c->Name = CanvasText(e, QStringLiteral("Name"));
                    c->ExportRectangleName = CanvasText(e, QStringLiteral("ExportRectangleName"));
                    const QDomElement rect = CanvasChild(e, QStringLiteral("ExportRectangle"));
                    if (!rect.isNull()) {
                        bool okL = false, okB = false, okR = false, okT = false;
                        const double L = CanvasReal(rect, QStringLiteral("L"), &okL), B = CanvasReal(rect, QStringLiteral("B"), &okB),
                                     R = CanvasReal(rect, QStringLiteral("R"), &okR), T = CanvasReal(rect, QStringLiteral("T"), &okT);
                        // A rectangle with a missing or unreadable side is dropped, so the
                        // document's own one of that name stays as it is.
                        if (okL && okB && okR && okT)
                            rectangles.push_back({c->ExportRectangleName, {Mm2Zelk(L), Mm2Zelk(B), Mm2Zelk(R), Mm2Zelk(T)}});
                    }
                    c->Scale = CanvasInt(e, QStringLiteral("ExportScale"));
                    c->CdSymbolsSize = CanvasReal(e, QStringLiteral("CdSymbolsSize"));
                    // 0 stands for missing, unreadable and a written 0 alike, and all three become
                    // the default. The same goes for the length below.
                    if (c->CdSymbolsSize == 0)
                        c->CdSymbolsSize = 6;
                    c->CdMaxLength = CanvasInt(e, QStringLiteral("CdMaxLength"));
                    if (c->CdMaxLength == 0)
                        c->CdMaxLength = 50;
                    for (QDomElement g = e.firstChildElement(QStringLiteral("BackgroundMaps")); !g.isNull();
                         g = g.nextSiblingElement(QStringLiteral("BackgroundMaps")))
                        for (const TCanvasEntry& x : CanvasEntries(g, QStringLiteral("BackgroundMap"), false))
                            c->BackgroundMaps.push_back(x);
                    for (QDomElement g = e.firstChildElement(QStringLiteral("Symbols")); !g.isNull();
                         g = g.nextSiblingElement(QStringLiteral("Symbols")))
                        for (const TCanvasEntry& x : CanvasEntries(g, QStringLiteral("Symbol"), true))
                            c->SymbolStatus.push_back(x);
                    for (QDomElement g = e.firstChildElement(QStringLiteral("Courses")); !g.isNull();
                         g = g.nextSiblingElement(QStringLiteral("Courses")))
                        for (QDomElement x = g.firstChildElement(QStringLiteral("Course")); !x.isNull();
                             x = x.nextSiblingElement(QStringLiteral("Course")))
                            c->CoursesClasses << x.text();
                    for (QDomElement g = e.firstChildElement(QStringLiteral("Classes")); !g.isNull();
                         g = g.nextSiblingElement(QStringLiteral("Classes"))) {
                        for (QDomElement x = g.firstChildElement(QStringLiteral("Class")); !x.isNull();
                             x = x.nextSiblingElement(QStringLiteral("Class")))
                            c->CoursesClasses << x.text();
                        // WriteXml puts IsCourses ahead of the canvases, so in its texts a Classes
                        // group has the last word, even an empty one.
                        m.IsCourses = false;
                    }
                    m.List.push_back(std::move(c));
                }
            }
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // From here on nothing is refused any more, so the new model takes over member by member.
    Activate = m.Activate;
    IsCourses = m.IsCourses;
    ExportFolder = m.ExportFolder;
    UsedSymbols = std::move(m.UsedSymbols);
    UsedBackgroundMaps = m.UsedBackgroundMaps;
    List = std::move(m.List);
    // Without a document there is nowhere to keep the rectangles, and only the model is filled.
    if (o)
        for (const auto& [name, r] : rectangles)
            CanvasStoreRectangle(*o, name, r);
    return true;
}

// Reads the ParameterString that is already there and applies only to course setting documents. A
// text that fails is reported, and the canvases stay as they were.
void TCanvases::LoadDataFromParameterStrings() {
    if (!o || !o->Cs || !o->Cs->IsCourseSetting)
        return;
    QString why;
    if (!ParseXml(&why))
        InternalErrorMessage(QStringLiteral("TCanvasList.LoadDataFromParameterStrings"), QLatin1Char('\n') + why);
}

void TCanvases::SaveDataInParameterStrings() {
    try {
        // The document keeps its rectangles in records of their own, so the XML stored in it names
        // them without their sides.
        WriteXml(false);
        if (o)
            o->SavePStringType(ParameterString, CanvasesRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCanvasList.SaveDataInParameterStrings"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

// Takes an index into the course list, or -1 for all controls. Any other index leaves the name
// empty, which matches no canvas and clears the selection.
void TCanvases::SetCanvas(int32_t courseIndex) {
    try {
        // Leaves before anything is touched, the names selected earlier included.
        if (!Activate || List.empty() || !o || !o->Cs)
            return;
        SelectedCourseClassNameInCsBox.clear();
        SelectedExportRectangleName.clear();
        const TCs& cs = *o->Cs;
        QString name;
        if (courseIndex >= 0 && courseIndex < cs.CourseList.Count()) {
            name = GetFirstField(cs.CourseList.Strings(courseIndex));
            // When canvases are assigned to classes, the course has to be turned into a class. If
            // course "Long" is in field c of class "M21", the name becomes "M21". The first such
            // class wins, and a course without a class keeps its own name.
            if (!IsCourses && !cs.IsClassesCreatedAutomatically())
                for (int i = 0; i < cs.ClassList.Count(); ++i)
                    if (GetStrField(cs.ClassList.Strings(i), u'c') == name) {
                        name = GetFirstField(cs.ClassList.Strings(i));
                        break;
                    }
        } else if (courseIndex == -1) {
            name = AllControlsName;
        }
        SelectedCourseClassNameInCsBox = name;
        const TCanvas* canvas = nullptr;
        // If several canvases list the name, the first one is used.
        for (const auto& c : List)
            if (!name.isEmpty() && c->CourseAssigned(name)) {
                canvas = c.get();
                break;
            }
        if (!canvas) {
            SelectedCourseClassNameInCsBox.clear();
            SelectedExportRectangleName.clear();
        } else {
            SelectedExportRectangleName = canvas->ExportRectangleName;
            PrintState().PrintScale = canvas->Scale;
            LRect r;
            // A canvas whose rectangle isn't in the list leaves the screen rectangle as it was.
            if (Canvases::FindExportRectangle(*o, canvas->ExportRectangleName, r))
                ScreenWinRect = r;
            // Only maps named by the canvas change, and the others keep their state. Each change
            // goes both into the list and into the record the list entry points to by its number.
            if (o->Bm) {
                TNumStringList& list = o->Bm->BackgroundMapList;
                for (const TCanvasEntry& e : canvas->BackgroundMaps)
                    for (int i = 0; i < list.Count(); ++i)
                        if (GetFirstField(list.Strings(i)) == e.Name) {
                            QString s = list.Strings(i);
                            SetStrField(s, u's', e.Visible ? QStringLiteral("1") : QStringLiteral("0"));
                            list.SetStrings(i, s);
                            o->SavePString(list.GetNum(i), s);
                        }
            }
            if (o->Symbols)
                for (const TCanvasEntry& e : canvas->SymbolStatus) {
                    const int i = o->Symbols->SymList.GetSymbolIndexBySymbolNumber(e.Name.toInt());
                    // The canvas may name a symbol the document doesn't have.
                    if (i < 0)
                        continue;
                    PBaseSym sym = o->Symbols->SymList.GetSym(i);
                    // Replaces the low four bits and keeps the upper ones. A Status of 19 becomes
                    // 16 when visible and 16 | 2 = 18 when hidden.
                    sym->Status = uint8_t((sym->Status & ~15) | (e.Visible ? 0 : 2));
                    Symbols::SaveSymbol(o, i, false);
                }
        }
        // Once, after all the changes, and also when no canvas was found.
        SymBox::RefreshSymbolBox();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCanvasList.SetCanvas"), QString::fromUtf8(e.what()));
    }
}

// Starts from a copy of the document's own options, which come back unchanged when no canvas
// applies. courseIndex serves only as a guard: the canvas is found by the name SetCanvas selected,
// so that call must have been made for the same course.
QString TCanvases::SetControlDescriptionParameter(int32_t courseIndex) const {
    QString s = o && o->Cs ? o->Cs->OptionsPs : QString();
    try {
        if (!Activate || List.empty() || courseIndex < -1)
            return s;
        for (const auto& c : List)
            if (c->CourseAssigned(SelectedCourseClassNameInCsBox)) {
                // Without a known scale this is 0, and CdSizeOnMap then returns the size as given.
                const double mapScale = o && o->ScaleCs ? o->ScaleCs->MapScale : 0;
                SetFloatField(s, u's', Canvases::CdSizeOnMap(c->CdSymbolsSize, mapScale, c->Scale), 2);
                SetIntField(s, u'i', c->CdMaxLength);
                break;
            }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCanvasList.SetControlDescriptionParameter"), QString::fromUtf8(e.what()));
    }
    return s;
}

bool TCanvases::RedCanvasExtent(LRect& extent) const {
    // Both x sides at 0 mean that no rectangle has been set. On false, extent keeps what the
    // caller put in it.
    if ((ScreenWinRect.x1 == 0 && ScreenWinRect.x2 == 0) || SelectedCourseClassNameInCsBox.isEmpty()
        || SelectedExportRectangleName.isEmpty() || !Activate)
        return false;
    extent = ScreenWinRect;
    return true;
}
