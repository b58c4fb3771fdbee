// The hint window: a picture or a local page explaining an option.
#include "shell/HintFm.h"

#include <algorithm>
#include <exception>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "forms/DpiSys.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace {

// A hint page may show pictures and link to other hints beside it, but
// nothing from elsewhere on the disk and nothing from the network.
bool IsHintFile(const QUrl& url) {
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    // canonicalPath() gives the folder that holds the file with symbolic links resolved, so a link
    // pointing elsewhere fails, and so does a file in a subfolder. It is empty for something
    // missing; isFile() keeps two empty paths from comparing equal.
    return file.isFile() && QDir(THintFm::HelpImagesFolder()).canonicalPath() == file.canonicalPath();
}

class THintBrowser : public QTextBrowser {
public:
    explicit THintBrowser(QWidget* parent) : QTextBrowser(parent) {
        // With opening off, a click only emits anchorClicked, and the handler below decides
        // whether the page changes. Switched on, the browser would also follow the link by itself.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
            const QUrl target = source().resolved(link);
            if (IsHintFile(target))
                setSource(target);
        });
    }

protected:
    // QTextBrowser calls this for the page itself as well as for its pictures, so both pass the
    // same check. An invalid QVariant means nothing is loaded.
    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = source().resolved(name);
        if (!IsHintFile(url))
            return QVariant();
        return QTextBrowser::loadResource(type, url);
    }
};

// A bare file name: no folder parts, nothing that leaves the folder.
bool IsBareFileName(const QString& name) {
    // Backslashes are refused on every platform, and a null character because system calls would
    // end the name there.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace

THintFm::THintFm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("HintFm"));
    setWindowTitle(QStringLiteral("Hint"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    HintBrowser = new THintBrowser(this);
    HintBrowser->setObjectName(QStringLiteral("HintBrowser"));
    layout->addWidget(Image1);
    layout->addWidget(HintBrowser);
    FormCreate();
}

// Defaulted here because the header only forward-declares QMovie, and unique_ptr needs the
// complete type to delete it.
THintFm::~THintFm() = default;

void THintFm::FormCreate() {
    UpdateStartupProgress();
    Image1->hide();
}

QString THintFm::HelpImagesFolder() { return Platform::ProgramDataFolder() + QStringLiteral("/HelpImages"); }

QString THintFm::PageTitle(const QString& html) {
    const qsizetype open = html.indexOf(QLatin1String("<title>"));
    const qsizetype close = html.indexOf(QLatin1String("</title>"));
    if (open < 0 || close < 0)
        return QString();
    // 7 is the length of the opening tag. With open at 0 and close at 11, start is 7 and four
    // characters are returned. An empty title, or a closing tag that comes first, gives an empty
    // string.
    const qsizetype start = open + 7;
    return close > start ? html.mid(start, close - start) : QString();
}

void THintFm::SetToolWindow(bool tool) {
    const Qt::WindowFlags flags = tool ? Qt::Tool : Qt::Window;
    // Only the type bits are compared. Leaving early when the type already fits keeps a visible
    // window on screen, since setWindowFlags would hide it.
    if ((windowFlags() & Qt::WindowType_Mask) == flags)
        return;
    // A new frame hides the window; Command shows it again.
    setWindowFlags(flags);
}

void THintFm::ShowPicture(const QString& path, bool animated) {
    QSize size;
    if (animated) {
        if (Shown != path || !Movie) {
            Movie = std::make_unique<QMovie>(path);
            // The first frame is decoded now so that currentImage() has a size to fit the window
            // to.
            Movie->jumpToFrame(0);
            Image1->setMovie(Movie.get());
            Movie->start();
        }
        size = Movie->currentImage().size();
    } else {
        if (Shown != path) {
            Image1->setMovie(nullptr);
            Movie.reset();
            Image1->setPixmap(QPixmap(path));
        }
        size = Image1->pixmap().size();
    }
    HintBrowser->hide();
    Image1->show();
    SetToolWindow(true);
    auto px = [this](int n) { return TDpiAware::GetScaledPixelsByMonitor(n, this); };
    // A 400 by 300 picture asks for px(442) by px(334). A 100 by 100 one gets px(300) by px(200),
    // as does an unreadable file, whose size is 0 by 0.
    const int width = std::max(px(size.width() + 42), px(300));
    const int height = std::max(px(size.height() + 34), px(200));
    setFixedSize(width, height);
    setWindowTitle(s_Hint);
}

void THintFm::ShowPage(const QString& path) {
    auto px = [this](int n) { return TDpiAware::GetScaledPixelsByMonitor(n, this); };
    Image1->setMovie(nullptr);
    Movie.reset();
    Image1->clear();
    Image1->hide();
    HintBrowser->show();
    SetToolWindow(false);
    setMinimumSize(px(620), px(300));
    // Lifts the upper limit that setFixedSize left behind after a picture; without this the page
    // window could not be enlarged.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(px(620), px(420));
    if (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            setWindowTitle(PageTitle(QString::fromUtf8(f.readAll())));
    }
    if (Shown != path)
        HintBrowser->setSource(QUrl::fromLocalFile(path));
}

void THintFm::Command(const QString& fileName) {
    try {
        if (!IsBareFileName(fileName))
            return;
        const QString path = HelpImagesFolder() + QLatin1Char('/') + fileName;
        if (!QFileInfo(path).isFile())
            return;
        const bool gif = path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
        if (gif || path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            ShowPicture(path, gif);
        else
            ShowPage(path);
        // Set last, since ShowPicture and ShowPage compare Shown with the new path to decide
        // whether to load.
        Shown = path;
        // Also brings the window back when SetToolWindow has hidden it; showing it runs showEvent,
        // which raises it.
        if (!isVisible())
            show();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("HintFm.Command"), QString::fromUtf8(e.what()));
    }
}

void THintFm::FormShow() {
    raise();
    activateWindow();
}

void THintFm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

THintFm& HintFm() { return MessageDialogs::Instance<THintFm>(); }
