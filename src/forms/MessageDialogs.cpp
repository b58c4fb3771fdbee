/*
 * Lays out and places the message dialogs, and deletes their single instances when the application
 * object goes. Instance in the header creates a dialog once and registers it through DeleteAtExit.
 */
#include "forms/MessageDialogs.h"

#include <vector>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/DpiSys.h"

namespace MessageDialogs {
namespace {
std::vector<QPointer<QWidget>>& Instances() {
    static std::vector<QPointer<QWidget>> instances;
    return instances;
}

void DeleteInstances() {
    // A QPointer turns null when its widget is deleted elsewhere, and deleting null does nothing.
    for (QPointer<QWidget>& w : Instances())
        delete w.data();
    Instances().clear();
}
}  // namespace

void LayOut(QDialog* form, std::initializer_list<QWidget*> content, std::initializer_list<QPushButton*> buttons,
            TFrame frame) {
    auto* column = new QVBoxLayout(form);
    for (QWidget* w : content) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setWordWrap(true);
            // Plain text keeps characters such as < in a message from being read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setMinimumWidth(TDpiAware::GetScaledPixelsByMonitor(320, form));
        }
        column->addWidget(w);
    }
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        // Keeps a focused button from becoming the default by itself; a form names its default
        // after LayOut.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    column->addLayout(row);
    form->setWindowFlag(Qt::WindowStaysOnTopHint);
    form->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (frame == FixedSize)
        column->setSizeConstraint(QLayout::SetFixedSize);
}

void CenterOnMainWindow(QWidget* form) {
    QWidget* main = QApplication::activeWindow();
    if (!main || main == form)
        return;
    // The size must be settled first, since the centre is computed from it.
    form->adjustSize();
    form->move(main->frameGeometry().center() - form->rect().center());
}

void DeleteAtExit(QWidget* instance) {
    // The list is empty only before the first registration, so the routine is added once.
    if (Instances().empty())
        qAddPostRoutine(DeleteInstances);
    Instances().emplace_back(instance);
}

}
