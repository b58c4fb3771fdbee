// DemProductDlgParts.h — what the elevation products' dialogs share: the
// output file row, the proposed file name, the OK/Cancel/Help row, the rows
// of the two models a product reads and the run of a product with its
// progress and the hourglass.
#pragma once
#include <functional>
#include <QString>
#include "forms/QtClassDeclarations.h"

class TDem;

namespace DemProductDlg {

// The model's file name without ".kmdDem" (and a builder's "_DTM"), "_",
// the product's name and the extension; beside the document without a file.
QString ProposedFileName(const TDem& dem, const QString& product, const QString& extension);
// The current map's loaded model for the product of that caption; none (the
// check has told the user) without a map or a loaded model.
TDem* LoadedGrid(const QString& caption);
// "File" row with its "..." button asking for a name with the save dialog.
QLineEdit* AddFileRow(QDialog& dialog, QBoxLayout& layout, const QString& filter, const QString& extension);
void AddButtonRow(QDialog& dialog, QBoxLayout& layout, int helpContext);
// The check box that loads the exported raster as background map.
QCheckBox* AddLoadAsBackgroundMapRow(QDialog& dialog, QBoxLayout& layout);
// The product's progress bar, 0 to 100, on a row of its own.
QProgressBar* AddProgressRow(QDialog& dialog, QBoxLayout& layout);

// One of the two models a product reads: its label, its name's edit and the
// object name of its "..." button, which calls choose.
struct TDemFileRow {
    QString Label;
    QLineEdit* Edit;
    const char* ButtonName;
    std::function<void()> Choose;
};
// The two models' rows in a grid; the buttons are made after both edits, so
// the tab order runs through the names first. The first row's button.
QPushButton* AddDemFileRows(QDialog& dialog, QBoxLayout& layout, const TDemFileRow& first, const TDemFileRow& second);
// Asks for a model to open with title, starting at edit's name; the name
// chosen is shown in edit and given.
bool ChooseDemFile(QDialog& dialog, QLineEdit* edit, const QString& title, QString& name);
// Runs the product with the hourglass, its percentages on bar.
bool RunProduct(QProgressBar* bar, const std::function<bool(std::function<void(int)>)>& product);
// Runs make (one of record's routines) so, the record's progress on bar.
template <class TRecord, class TMake>
bool RunRecord(QProgressBar* bar, TRecord& record, TMake make)
{
    return RunProduct(bar, [&record, &make](std::function<void(int)> progress) {
        record.Progress = std::move(progress);
        const bool ok = make();
        record.Progress = nullptr;
        return ok;
    });
}
// The message that a product has no file name.
void AskForFileName();
// Makes the record's product so; without a file name it asks for one and
// makes nothing.
template <class TRecord>
bool MakeProduct(QProgressBar* bar, TRecord& record)
{
    if (record.Filename.isEmpty()) {
        AskForFileName();
        return false;
    }
    return RunRecord(bar, record, [&record] { return record.Command(); });
}

}
