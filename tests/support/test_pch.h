// Precompiled header of the test programs: the program's own, GoogleTest and
// the widget headers the dialog tests pull in.
#pragma once
#include "../../src/pch.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
