// Precompiled header of the interface's test programs: the model tests' one and
// the widget headers the dialog tests pull in.
#pragma once
#include "../test_pch.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
