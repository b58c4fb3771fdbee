#include "platform/PlatformMessages.h"

#include <cstdio>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Platform {
namespace {

TMessageBoxAnswerer& Answerer() {
    static TMessageBoxAnswerer answerer;
    return answerer;
}

QMessageBox::Icon IconOf(int style) {
    switch (style & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct TButton { QString Label; int Result; QMessageBox::ButtonRole Role; };

std::vector<TButton> ButtonsOf(const TMessageBoxRequest& r) {
    std::vector<TButton> b;
    if (r.ToAll != TToAllButtons::None) {
        b.push_back({QMessageBox::tr("&Yes"), IDYES, QMessageBox::YesRole});
        b.push_back({QMessageBox::tr("&No"), IDNO, QMessageBox::NoRole});
        if (r.ToAll == TToAllButtons::NoToAll || r.ToAll == TToAllButtons::Both)
            b.push_back({QMessageBox::tr("N&o to All"), mrNoToAll, QMessageBox::NoRole});
        if (r.ToAll == TToAllButtons::YesToAll || r.ToAll == TToAllButtons::Both)
            b.push_back({QMessageBox::tr("Yes to &All"), mrYesToAll, QMessageBox::YesRole});
        return b;
    }
    switch (r.Style & 0xF) {
    case MB_OKCANCEL:
        b.push_back({QMessageBox::tr("OK"), IDOK, QMessageBox::AcceptRole});
        b.push_back({QMessageBox::tr("Cancel"), IDCANCEL, QMessageBox::RejectRole});
        break;
    case MB_YESNOCANCEL:
        b.push_back({QMessageBox::tr("&Yes"), IDYES, QMessageBox::YesRole});
        b.push_back({QMessageBox::tr("&No"), IDNO, QMessageBox::NoRole});
        b.push_back({QMessageBox::tr("Cancel"), IDCANCEL, QMessageBox::RejectRole});
        break;
    case MB_YESNO:
        b.push_back({QMessageBox::tr("&Yes"), IDYES, QMessageBox::YesRole});
        b.push_back({QMessageBox::tr("&No"), IDNO, QMessageBox::NoRole});
        break;
    default:
        b.push_back({QMessageBox::tr("OK"), IDOK, QMessageBox::AcceptRole});
        break;
    }
    return b;
}

std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}

// Without a GUI (scripts, batch runs) the box goes to standard error and the
// first button answers.
int HeadlessBox(const TMessageBoxRequest& r) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(r.Caption), qPrintable(r.Text));
    return ButtonsOf(r).front().Result;
}

}  // namespace

void SetMessageBoxHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

void SetMessageBoxAnswerer(TMessageBoxAnswerer answerer) { Answerer() = std::move(answerer); }
bool HasMessageBoxAnswerer() { return bool(Answerer()); }

int RunMessageBox(const TMessageBoxRequest& request) {
    if (Answerer())
        return Answerer()(request);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return HeadlessBox(request);

    QMessageBox box(IconOf(request.Style), request.Caption, request.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (request.Style & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const std::vector<TButton> buttons = ButtonsOf(request);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const TButton& b : buttons)
        made.emplace_back(box.addButton(b.Label, b.Role), b.Result);
    QAbstractButton* help = request.HelpContext > 0 ? box.addButton(QMessageBox::Help) : nullptr;
    // Escape answers Cancel where there is one, else No, else OK.
    for (int wanted : {int(IDCANCEL), int(IDNO), int(IDOK)}) {
        auto it = std::find_if(made.begin(), made.end(),
                               [wanted](const auto& m) { return m.second == wanted; });
        if (it != made.end()) {
            box.setEscapeButton(it->first);
            break;
        }
    }
    // Help opens the topic and asks again: it is no answer to the question.
    box.exec();
    while (help && box.clickedButton() == help) {
        if (HelpHandler())
            HelpHandler()(request.HelpContext);
        box.exec();
    }
    for (const auto& [button, result] : made)
        if (box.clickedButton() == button)
            return result;
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(),
                                       [](const TButton& b) { return b.Result == IDCANCEL; });
    return hasCancel ? IDCANCEL : buttons.back().Result;
}

void ErrorBeep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

}
