// ImportDlgParts.h — what the DXF and shape import dialogs build alike: the
// group with the file's size, the editable map scale with the scale list and
// the OK/Cancel/Help buttons.
#pragma once

#include <QString>
#include "forms/QtClassDeclarations.h"

class TOForm;

namespace ImportDlgParts {

// A group of that title with two rows, a caption and its value label each.
void AddSizeGroup(QWidget* dialog, QBoxLayout* layout, const QString& title, const QString& first,
                  QLabel*& firstValue, const QString& second, QLabel*& secondValue);
// An editable box with the program's list of map scales.
QComboBox* MapScaleBox(QWidget* parent);
// OK, Cancel and Help in a button box at the foot: OK and Cancel end the
// form with their results, Help shows its page.
void AddButtonBox(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

}
