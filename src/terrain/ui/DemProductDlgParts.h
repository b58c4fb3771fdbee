// DemProductDlgParts.h — what the elevation products' dialogs share: the
// output file row, the proposed file name, the OK/Cancel/Help row and the
// run of a product with its progress and the hourglass.
#pragma once
#include <functional>
#include <QString>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QProgressBar;
class TDem;

namespace DemProductDlg {

// The model's file name without ".kmdDem" (and a builder's "_DTM"), "_",
// the product's name and the extension; beside the document without a file.
QString ProposedFileName(const TDem& dem, const QString& product, const QString& extension);
// "File" row with its "..." button asking for a name with the save dialog.
QLineEdit* AddFileRow(QDialog& dialog, QBoxLayout& layout, const QString& filter, const QString& extension);
void AddButtonRow(QDialog& dialog, QBoxLayout& layout, int helpContext);
// Runs the product with the hourglass, its percentages on bar.
bool RunProduct(QProgressBar* bar, const std::function<bool(std::function<void(int)>)>& product);

}
