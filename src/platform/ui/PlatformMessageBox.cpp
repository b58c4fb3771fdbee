#include "platform/ui/PlatformMessageBox.h"

#include <algorithm>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/PlatformMessages.h"
#include "platform/ui/PlatformFocusReturn.h"

namespace Platform {
namespace {

// Pixels of a title bar besides its text: the window icon and three buttons.
constexpr int TitleBarExtra = 140;

QMessageBox::Icon IconOf(int style) {
    switch (style & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole RoleOf(TMessageBoxRole role) {
    switch (role) {
    case TMessageBoxRole::Reject: return QMessageBox::RejectRole;
    case TMessageBoxRole::Yes: return QMessageBox::YesRole;
    case TMessageBoxRole::No: return QMessageBox::NoRole;
    default: return QMessageBox::AcceptRole;
    }
}

int ShowBox(const TMessageBoxRequest& request) {
    const TFocusReturn focusReturn;
    QMessageBox box(IconOf(request.Style), request.Caption, request.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (request.Style & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // A box is only as wide as its text, and the long program title would be
    // cut in the title bar: the box takes the title's width, with room for the
    // title bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth = QFontMetrics(box.font()).horizontalAdvance(request.Caption) * 6 / 5 + TitleBarExtra;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const std::vector<TMessageBoxButton> buttons = MessageBoxButtons(request);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const TMessageBoxButton& b : buttons)
        made.emplace_back(box.addButton(b.Label, RoleOf(b.Role)), b.Result);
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
        OpenMessageBoxHelp(request.HelpContext);
        box.exec();
    }
    for (const auto& [button, result] : made)
        if (box.clickedButton() == button)
            return result;
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(),
                                       [](const TMessageBoxButton& b) { return b.Result == IDCANCEL; });
    return hasCancel ? IDCANCEL : buttons.back().Result;
}

}  // namespace

void InstallWidgetMessageBox() {
    SetMessageBoxShower(ShowBox);
    SetErrorBeeper([] { QApplication::beep(); });
}

}
