// ReferencePointSys.h (interface) — the 3 × 3 selector of a rectangle's
// reference point that the extent dialogs show.
#pragma once
#include <cstdint>
#include <functional>
#include <QStringList>
#include <QWidget>

#include "exchange/ReferencePointSys.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/StringLists.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/QtClassDeclarations.h"

namespace ReferencePointSys {

// A rectangle's fields in the part-of-map dialogs: by its reference point
// (x, y, width, height) or by its four sides, each edit with its label.
struct TRectangleField {
    QLineEdit* Edit;
    QLabel* Label;
};
struct TRectangleFields {
    TRectangleField X, Y, Width, Height, Left, Bottom, Right, Top;
    // The texts of the eight edits in this order.
    QStringList Texts() const;
};

// The size group's grid: the choice of the reference point with its selector
// and four rows, then the choice of the rectangle with its four; units holds
// the eight rows' unit labels in the fields' order.
void LayOutRectangleFields(QGridLayout* grid, const TRectangleFields& f, QRadioButton* byReference, QWidget* selector,
                           QRadioButton* byRectangle, QLabel* const* units);
// The units' group, the rectangle's fields and the named rectangles are
// alike in the part-of-map dialogs: a dialog with the members CordB, PaperB,
// RealWorldB, ReferencePointRb, RectangleRb, ReferencePointPb, XL … TopL,
// SaveNameL, SaveBtn, LoadBtn, DeleteBtn, OKBtn, CancelBtn and HelpBtn gets
// their texts here.
template <class TDialog>
void SetSharedTexts(TDialog& d) {
    d.CordB->setTitle(s_Coordinates);
    d.PaperB->setText(s_Paper);
    d.RealWorldB->setText(s_RealWorld);
    d.ReferencePointRb->setText(s_ReferencePointWidthAndHeight);
    d.RectangleRb->setText(s_Rectangle);
    d.ReferencePointPb->setToolTip(s_ReferencePoint);
    d.XL->setText(QStringLiteral("X:"));
    d.YL->setText(QStringLiteral("Y:"));
    d.WidthL->setText(s_Width + ":");
    d.HeightL->setText(s_Height + ":");
    d.LeftL->setText(s_Left + ":");
    d.BottomL->setText(s_Bottom + ":");
    d.RightL->setText(s_Right + ":");
    d.TopL->setText(s_Top + ":");
    d.SaveNameL->setText(s_Name + ":");
    d.SaveBtn->setText(s_Save);
    d.LoadBtn->setText(s_Load);
    d.DeleteBtn->setText(s_Delete);
    d.OKBtn->setText(s_Ok);
    d.CancelBtn->setText(s_Cancel);
    d.HelpBtn->setText(s_Help);
}
// The units' group with paper (chosen) and real world.
void CreateUnits(QWidget* parent, QGroupBox*& group, QRadioButton*& paper, QRadioButton*& realWorld);
// The controls of the named rectangles, in this order: the name to save
// under (an edit named SaveNameE) and Save, the names' caption, box, Load and Delete.
void CreateNames(QWidget* parent, QLabel*& saveL, QLineEdit*& saveE, QPushButton*& save, QLabel*& loadL,
                 QComboBox*& names, QPushButton*& load, QPushButton*& erase);
// Paper and real world side by side in the units' group.
void LayOutUnits(QGroupBox* group, QRadioButton* paper, QRadioButton* realWorld);
// Save with its name, then the choice of a named rectangle with Load and Delete.
void LayOutNames(QGridLayout* grid, QLabel* saveL, QLineEdit* saveE, QPushButton* save, QLabel* loadL,
                 QComboBox* names, QPushButton* load, QPushButton* erase);
// The names of the named rectangles, the one at selected (kept in range) chosen.
void FillNames(QComboBox* box, const TNumStringList& rectangles, int selected);
// The reference point's fields and its selector are open while it is
// chosen, the sides' fields otherwise.
void EnableRectangleFields(const TRectangleFields& f, QWidget* selector, bool byReference);

// The rectangle as the fields show it: shown in the unit and way chosen, and
// read back with those it was shown in, only when a field was edited (the
// numbers shown are rounded, the rectangle is exact).
struct TShownRectangle {
    bool Paper = true;
    bool Reference = true;
    QStringList Texts;
    // Shows r (normalised) and sets the eight unit labels to mm or m.
    void Show(const TRectangleFields& f, QLabel* const* units, LRect& r, bool paper, bool byReference, int32_t index);
    void Read(const TRectangleFields& f, LRect& r, int32_t index);
};

// Normalises r and shows it in the fields of the reference point (the sides
// show 0) or in those of its sides (x and y show 0, width and height 1).
void ShowRectangle(const TRectangleFields& f, LRect& r, bool paper, bool byReference, int32_t index);
// The rectangle of the fields shown in that way.
void ReadRectangle(const TRectangleFields& f, LRect& r, bool paper, bool byReference, int32_t index);
// The fields shown in that way hold numbers in mm or m within the map's
// coordinates, a width and height of at least 1; else the message and focus.
bool CheckRectangleFields(const TRectangleFields& f, bool paper, bool byReference);

// Sizes the paint box to the selector and paints it with index chosen; the
// sizes are scaled for the monitor of window.
void DrawReferencePointBox(QWidget* paintBox, QPainter& p, int32_t index, const QWidget* window);

}

// A paint box showing the selector; a press hands its pixel position on.
class TReferencePointBox : public QWidget {
public:
    explicit TReferencePointBox(QWidget* parent = nullptr);
    int32_t Index = 0;
    std::function<void(int32_t x, int32_t y)> OnMouseDown;
    // The scaled pixel count of n at 96 dpi for this box's monitor.
    int32_t Scaled(int32_t n) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
