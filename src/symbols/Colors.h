// Colors.h — the colour table and spot colours of a document, kept as
// parameter strings (one per colour, position 0 drawn last, on top).
#pragma once
#include <QString>

#include "symbols/ColorGroup.h"

class TNumStringList;
class TSymbolHost;

class TColors {
public:
    explicit TColors(TSymbolHost* owner) : o(owner) {}
    ~TColors() { o = nullptr; }

    TSymbolHost* o;

    bool ColorNumberExists(int ColorNumber);
    int GetFirstFreeColorNumber(int ColorNumberStart);
    int GetColorIndex(int ColorNumber);
    QString GetParameterString(int ColorNumber);
    TColorGroup GetColorGroup(int ColorNumber);
    void InsertColor(int iPosition, const QString& sParameterString);
    void ChangeColorNumberInAllGraphicObjects(int OldColorNumber, int NewColorNumber);
    bool ReplaceExistingColorsAndSpotColors(TNumStringList& TemplateColorList, TNumStringList& TemplateSpotColorList);
    // Lines of a colour text file: four header lines, then one colour a line.
    bool ReplaceExistingColors(const QStringList& FileStringList);
    bool AddColorsAndSpotColors(TNumStringList& TemplateColorList, TNumStringList& TemplateSpotColorList,
                                TNumStringList& ChangedColorNumberList);
    void CleanUpSpotColorsInColorList();
};

// Builds a colour parameter string from scratch, fields in the writers' order.
QString MakeColorString(const QString& name, int number, double c, double m, double y, double k,
                        bool overprint, int opacity);
