// MessageDialogs.h — what the message dialogs share: their layout, font and
// the single instance each keeps for the program's life.
#pragma once
#include <initializer_list>
#include <QCoreApplication>
#include "forms/QtClassDeclarations.h"

namespace MessageDialogs {

enum TFrame { FixedSize, Resizable };

// The content widgets stacked, the buttons in a row at the bottom right;
// always on top, like every message.
void LayOut(QDialog* form, std::initializer_list<QWidget*> content, std::initializer_list<QPushButton*> buttons,
            TFrame frame);

// Centres the form on the main window (the active window) before it shows.
void CenterOnMainWindow(QWidget* form);

// Deletes the instances when the application goes, before the widgets' world does.
void DeleteAtExit(QWidget* instance);

template <typename T>
T*& InstanceSlot() {
    static T* instance = nullptr;
    return instance;
}

template <typename T>
T& Instance() {
    T*& instance = InstanceSlot<T>();
    if (!instance) {
        instance = new T();
        DeleteAtExit(instance);
        QObject::connect(instance, &QObject::destroyed, [] { InstanceSlot<T>() = nullptr; });
    }
    return *instance;
}

// The instance while it exists; nullptr before it is first used.
template <typename T>
T* Existing() {
    return InstanceSlot<T>();
}

}
