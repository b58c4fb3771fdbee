// DialogDump.cpp — pictures, widget trees and focus orders of the dialogs the
// tests open, under <ZELK_DIALOG_DUMP>/<dialog class>/<test>#<n>.
#include "support/ui/DialogDump.h"

#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <gtest/gtest.h>

#include "platform/PlatformModal.h"

namespace ZelkTest {
namespace {

// Takes the dynamic type by typeid, so a class without the Q_OBJECT macro appears under its own
// name and not its base's. The demangler allocates with malloc, hence std::free; when it fails the
// raw name is used.
QString TypeName(const QObject& object) {
    int status = 0;
    const char* mangled = typeid(object).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

// Gives what a user would read on the widget; a kind not listed gives an empty text. Check boxes
// and radio buttons come in through QAbstractButton and carry their state, as in "Grid [x]".
QString WidgetText(QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text() + (b->isCheckable() ? (b->isChecked() ? " [x]" : " [ ]") : "");
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        text = QString("%1 items, %2").arg(c->count()).arg(c->currentText());
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        text = s->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        text = g->title();
    // Keeps each widget on one line of the dump, so that two dumps compare line by line.
    return text.replace('\n', "\\n");
}

// Positions are relative to the parent widget. Hidden children are listed and marked, but children
// that are windows of their own are left out with all they contain.
void WriteTree(QTextStream& out, QWidget* w, int depth) {
    const QRect r = w->geometry();
    out << QString(depth * 2, ' ') << TypeName(*w) << " '" << w->objectName() << "' " << r.x() << ',' << r.y()
        << ' ' << r.width() << 'x' << r.height() << (w->isHidden() ? " hidden" : "")
        << (w->isEnabled() ? "" : " disabled") << " focus=" << int(w->focusPolicy()) << " \"" << WidgetText(w)
        << "\"\n";
    for (QObject* child : w->children())
        if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow())
            WriteTree(out, c, depth + 1);
}

// The focus chain is a ring that leads back to the top widget, where the walk ends; the guard
// stops it after 2000 steps if it never gets there. Visibility is asked relative to the top, so
// the order is also right for a dialog not on screen yet.
void WriteFocusOrder(QTextStream& out, QWidget& top) {
    int guard = 0;
    for (QWidget* w = top.nextInFocusChain(); w && w != &top && guard < 2000; w = w->nextInFocusChain(), ++guard)
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&top) && w->isEnabled() && top.isAncestorOf(w))
            out << TypeName(*w) << " '" << w->objectName() << "' \"" << WidgetText(w) << "\"\n";
}

// Writes one picture and one text file, and may resize the dialog doing so. The static folder is
// read at the first call, so changing the variable later has no effect.
void Dump(QWidget& dialog, const char* how) {
    static const QString folder = qEnvironmentVariable("ZELK_DIALOG_DUMP");
    static std::map<std::string, int> counts;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside";
    const QString dir = folder + '/' + TypeName(dialog).replace(':', '_');
    QDir().mkpath(dir);
    // The counter runs per test, way of opening and class: the second modal opening in test A.B
    // gives "A.B-modal#2". Repeated openings thus do not overwrite each other.
    const QString base = QString("%1/%2-%3#%4").arg(dir, QString::fromStdString(testName), how)
                             .arg(++counts[testName + how + TypeName(dialog).toStdString()]);
    // Style and fonts must be applied before the layout is asked for sizes, as both change them.
    dialog.ensurePolished();
    if (dialog.layout())
        dialog.layout()->activate();
    // As a window is shown: its own size, or its layout's smallest.
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    else
        dialog.resize(dialog.size().expandedTo(dialog.minimumSizeHint()));
    // The picture first: grabbing lays the dialog out as showing would.
    dialog.grab().save(base + ".png");
    QFile file(base + ".txt");
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // Declared after the file and so destroyed before it: the stream's buffer is flushed while
        // the file is still open.
        QTextStream out(&file);
        out << "title: " << dialog.windowTitle() << "\nsize: " << dialog.width() << 'x' << dialog.height() << "\n\n";
        WriteTree(out, &dialog, 0);
        out << "\nfocus order:\n";
        WriteFocusOrder(out, dialog);
    }
}

// Sits on the application object and so sees the events of all its widgets. Returning false lets
// each event go on to its receiver, so watching does not change what a test sees.
class ShowWatcher : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<QDialog*>(object); d && d->isWindow())
                Dump(*d, "shown");
        return false;
    }
};

}  // namespace

void InstallDialogDump() {
    if (qEnvironmentVariableIsEmpty("ZELK_DIALOG_DUMP"))
        return;
    Platform::SetModalWatcher([](QDialog& d) { Dump(d, "modal"); });
    // Needs the application object to exist. The watcher has no parent and stays until the program
    // ends.
    qApp->installEventFilter(new ShowWatcher);
}

}  // namespace ZelkTest
