// NewFile.cpp — a new, empty map made from a template map file.
#include "document/NewFile.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/KmdParts.h"
#include "document/KmdFile.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/TrimControlChars.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace NewFile {

namespace {

constexpr int32_t SymbolTreeRecType = 15;
constexpr int32_t DisplayParRecType = 1024;

const char* const EmptySymbolSetNames[] = {
    "Empty Symbol Set.kmd",         "Libreria di simboli vuota.kmd", "Empty Symbol Set Spanish.kmd",
    "Tyhjä Symbolijoukko.kmd",      "Tom symboluppsättning.kmd",     "Leerer Symbolsatz.kmd",
    "Jeu de symboles vide.kmd",
};

const QString PinnedTop15 = QStringLiteral("Ruzadidazazo Map ISOM 2017 15 000.kmd");
const QString PinnedTop10 = QStringLiteral("Ruzadidazazo Map ISOM 2017 10 000.kmd");
const QString PinnedSprint = QStringLiteral("Ruzadidazazo Map ISSprOM 2019 4000.kmd");

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool ContainsNoCase(const QStringList& list, const QString& name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
}

QString DecodeListBytes(const QByteArray& bytes)
{
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiCodePage::ToUnicode(bytes);
}

// Blanks and control characters at both ends.
QString TrimLine(const QString& line) { return TrimControlChars(line); }

void Step(int n)
{
    if (Hooks().BeforeStep)
        Hooks().BeforeStep(n);
}

// The template document and its work copy go; only a copy we made is
// deleted, never the template file itself (an encrypted template is read in place).
void FreeTemplate(TKmd*& tpl)
{
    if (!tpl)
        return;
    if (tpl->WorkFile.IsLocked())
        tpl->WorkFile.Delete();
    else
        tpl->WorkFile.Close();
    delete tpl;
    tpl = nullptr;
}

void CopyDisplayPar(TKmd& kmd, const TKmd& tpl)
{
    QString d;
    const bool tree = GetBoolField(tpl.DisplayPar, QLatin1Char('t'), false);
    SetBoolField(d, QLatin1Char('t'), tree);
    if (tree) {
        const int32_t group = GetIntField(tpl.DisplayPar, QLatin1Char('g'), -1);
        SetIntField(d, QLatin1Char('g'), group);
        kmd.Symbols->SymTreeGroup = group;
        SetIntField(d, QLatin1Char('p'), GetIntField(tpl.DisplayPar, QLatin1Char('p'), 0));
    }
    SetIntField(d, QLatin1Char('v'), GetIntField(tpl.DisplayPar, QLatin1Char('v'), 268));
    kmd.DisplayPar = d;
    if (!kmd.SavePStringType(d, DisplayParRecType))
        throw std::runtime_error("display parameters not saved");
}

double NewScale(double templateScale, const TNewFileOptions& options)
{
    if (!options.UseScaleText || options.ScaleText.trimmed().isEmpty())
        return templateScale;
    double scale = 0;
    if (!ReadScaleText(options.ScaleText, scale) || !std::isfinite(scale))
        return templateScale;
    return scale;
}

void ScaleSymbols(TKmd& kmd, double factor)
{
    auto& enlarge = Hooks().EnlargeSymbol;
    if (!enlarge)
        return;
    TSymList& list = kmd.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        PBaseSym sym = list.GetSym(i);
        if (!enlarge(sym, factor))
            throw std::runtime_error("symbol not enlarged");
        if (sym != list.GetSym(i))
            list.SetSym(i, sym);
        if (!Symbols::SaveSymbol(&kmd, i, true))
            throw std::runtime_error("symbol not saved");
    }
    kmd.BuildSymTable();
}

}  // namespace

TNewFileHooks& Hooks()
{
    static TNewFileHooks hooks;
    return hooks;
}

int32_t ValidMapType(int32_t stored) { return stored >= 0 && stored < MapTypeCount ? stored : mtTopographic; }

QString SymbolFolder()
{
    const QString folder = Cfg.DefaultSymbolFolder.trimmed();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return WithSlash(folder);
    return WithSlash(Platform::ProgramDataFolder()) + QStringLiteral("Symbol/");
}

QStringList ReadListFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = DecodeListBytes(f.readAll());
    QStringList names;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString name = TrimLine(line);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList LoadRuzadidazazoMapList(const QString& folder)
{
    return ReadListFile(folder + QStringLiteral("RuzadidazazoMapList.Default.txt"))
           + ReadListFile(folder + QStringLiteral("RuzadidazazoMapList.User.txt"));
}

QStringList LoadThematicMapList(const QString& folder)
{
    return ReadListFile(folder + QStringLiteral("ThematicMapList.Default.txt"));
}

bool IsEmptySymbolSetName(const QString& fileName)
{
    return std::any_of(std::begin(EmptySymbolSetNames), std::end(EmptySymbolSetNames),
                       [&](const char* n) { return fileName == QString::fromUtf8(n); });
}

bool IsCourseSettingTemplate(uint8_t fileType, int16_t version)
{
    const bool knows = (version >= 8 && version <= 12) || version == CurrentZelkFileVersion;
    return (fileType & 1) != 0 && knows;
}

int SortedPosition(const QStringList& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (name.compare(list[i], Qt::CaseInsensitive) < 0)
            return int(i);
    return int(list.size());
}

int InsertPosition(const QStringList& list, const QString& name)
{
    if (name == PinnedTop15 || name == PinnedTop10)
        return 0;
    if (name == PinnedSprint)
        return int(std::min<qsizetype>(2, list.size()));
    return SortedPosition(list, name);
}

QStringList ListTemplates(const QString& folder, int32_t mapType, const QStringList& ruzadidazazoList,
                          const QStringList& thematicList,
                          const std::function<void(const QString& fileName, const QString& reason)>& onError)
{
    QStringList result;
    // Name order, so the pinned names land the same on every file system.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.kmd")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            if (onError)
                onError(name, f.errorString());
            continue;
        }
        const QByteArray bytes = f.read(TFileHeader::Size());
        f.close();
        if (bytes.size() < qsizetype(TFileHeader::Size()))
            continue;
        TFileHeader header;
        header.FromBytes(bytes);
        if (header.ZELKMark != ZelkFileMark || header.Version > CurrentZelkFileVersion)
            continue;
        const bool course = IsCourseSettingTemplate(header.FileType, header.Version);
        bool listed = false;
        switch (mapType) {
        case mtTopographic:
            listed = !course && !ContainsNoCase(ruzadidazazoList, name) && !ContainsNoCase(thematicList, name)
                     && !IsEmptySymbolSetName(name);
            break;
        case mtRuzadidazazo:
            listed = ContainsNoCase(ruzadidazazoList, name);
            break;
        case mtCourseSetting:
            listed = course;
            break;
        case mtEmptySymbolSet:
            listed = IsEmptySymbolSetName(name);
            break;
        default:
            break;
        }
        if (!listed)
            continue;
        result.insert(mapType == mtRuzadidazazo ? InsertPosition(result, name) : SortedPosition(result, name), name);
    }
    return result;
}

bool ReadScaleText(const QString& text, double& scale) { return TryTextToFloatNoThousands(text, scale); }

bool CreateEmptyFile(TKmd& kmd, bool courseSetting)
{
    try {
        if (Hooks().SaveSettings)
            Hooks().SaveSettings();
        TFileHeader& h = kmd.FileHeader;
        h.Init();
        h.FileType = courseSetting ? 1 : 0;
        h.FileStatus = 0;
        h.Version = CurrentZelkFileVersion;
        h.Subversion = ProgramSubversion();
        h.SubSubversion = ProgramSubSubversion();
        h.FirstSymbolIndexBlockPosition = 0;
        h.ObjectIndexBlockPosition = 0;
        h.FirstStringIndexBlockPosition = 0;
        if (!CreateWorkFile(kmd.WorkFile))
            throw std::runtime_error("no work file");
        if (!h.Write(kmd.WorkFile) || !kmd.SaveFileNameInHeader(kmd.FileName))
            throw std::runtime_error("header not written");
        kmd.nIndex = 0;
        if (Hooks().ShowEntireMap)
            Hooks().ShowEntireMap();
        return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("NewFileDlg"), QStringLiteral("CreateEmptyFile"),
                                 QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool LoadSymbols(TKmd& kmd, TKmd& templateKmd)
{
    try {
        kmd.Symbols->SymList.Clear();
        const TSymList& from = templateKmd.Symbols->SymList;
        for (int i = 0; i < from.Count(); ++i)
            if (Symbols::AppendSymbol(&kmd, CopySym(from.GetSym(i))) == 0)
                throw std::runtime_error("symbol not appended");
        kmd.BuildSymTable();
        if (!kmd.SavePStringList(templateKmd.Symbols->SymTreeList, SymbolTreeRecType)
            || !kmd.LoadPStringList(kmd.Symbols->SymTreeList, SymbolTreeRecType))
            throw std::runtime_error("symbol tree not copied");
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("NewFile.LoadSymbols"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool CreateNewFile(const QString& templateName, const TNewFileOptions& options)
{
    TKmd* const previous = CurrentKmd;
    const bool wasOpen = MapIsOpen;
    TKmd* kmd = nullptr;
    TKmd* tpl = nullptr;
    bool window = false;
    bool ok = false;
    Files::TFilesHooks& files = Files::FilesHooks();
    if (files.HourGlass)
        files.HourGlass(true);
    try {
        Step(1);
        kmd = new TKmd;
        SetCurrentKmd(kmd);
        Step(2);
        if (!OpenKmd(templateName, QString(), true, true, tpl, true)) {
            tpl = nullptr;
            throw std::runtime_error("the template cannot be opened");
        }
        SetCurrentKmd(kmd);
        Step(3);
        if (files.CreateNewChild) {
            if (!files.CreateNewChild(QString()))
                throw std::runtime_error("no document window");
            window = true;
        }
        Step(4);
        if (!CreateEmptyFile(*kmd, KmdFeatures::IsCourseSetting(*tpl)))
            throw std::runtime_error("no empty file");
        Step(5);
        if (options.Translate && Hooks().TranslateSymbolSet
            && !Hooks().TranslateSymbolSet(*tpl, options.TranslationPs))
            throw std::runtime_error("symbol set not translated");
        Step(6);
        if (!kmd->Colors->ReplaceExistingColorsAndSpotColors(tpl->ColorList, tpl->SpotColorList))
            throw std::runtime_error("colours not copied");
        if (!LoadSymbols(*kmd, *tpl))
            throw std::runtime_error("symbols not copied");
        Step(7);
        TScaleAndCooSystem& cs = *kmd->ScaleCs;
        cs.CopyScaleCsFrom(*tpl->ScaleCs);
        cs.SetDefaultCoordinateSystem(DefaultCoordinateSystem);
        Step(8);
        const double templateScale = tpl->ScaleCs->MapScale;
        cs.MapScale = NewScale(templateScale, options);
        Step(9);
        if (options.ScaleSymbols && cs.MapScale > 0 && templateScale > 0 && cs.MapScale != templateScale)
            ScaleSymbols(*kmd, templateScale / cs.MapScale);
        Step(10);
        const TXmlNewFile& x = options.Xml;
        if (x.isMapScale)
            cs.MapScale = x.MapScale;
        if (x.isEasting && x.isNorthing)
            cs.IsRealWorldCord = true;
        if (x.isEasting)
            cs.RealWorldOfsX = x.Easting;
        if (x.isNorthing)
            cs.RealWorldOfsY = x.Northing;
        if (x.isAngle)
            cs.RealWorldAngle = x.Angle;
        Step(11);
        cs.SaveDataInParameterStrings();
        Step(12);
        CopyDisplayPar(*kmd, *tpl);
        Step(14);
        KmdParts::CopyFromTemplate(KmdParts::pCs, *kmd, *tpl);
        Step(15);
        KmdParts::CopyFromTemplate(KmdParts::pDb, *kmd, *tpl);
        Step(16);
        kmd->FileChanged = true;
        Step(17);
        FreeTemplate(tpl);
        kmd->FlushWork();
        if (!kmd->LoadKmd(true))
            throw std::runtime_error("the new map cannot be loaded");
        kmd->Init(false);
        // The view's draft percentages start full for the map and the background.
        Step(13);
        kmd->View->DraftPercMap = 100;
        kmd->View->DraftPercBackgroundMap = 100;
        kmd->View->DraftPercMapOnlyFavorites = 50;
        kmd->View->DraftPercBackgroundMapOnlyFavorites = 50;
        Step(18);
        if (!Files::InitOpenedDocument(false))
            throw std::runtime_error("the new map cannot be shown");
        Step(19);
        SingleSelectedObject = 0;
        ok = true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("NewFileDlg"), QStringLiteral("CreateNewFile"),
                                 QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
    FreeTemplate(tpl);
    if (!ok) {
        if (window && Hooks().DiscardWindow)
            Hooks().DiscardWindow(kmd);
        if (kmd) {
            kmd->FileChanged = false;
            Files::CloseDocument(kmd);
        }
        SetCurrentKmd(previous);
        MapIsOpen = wasOpen;
    }
    if (files.HourGlass)
        files.HourGlass(false);
    return ok;
}

}
