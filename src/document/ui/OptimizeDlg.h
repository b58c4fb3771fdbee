// OptimizeDlg.h — the result dialog of Map > Optimize/Repair and the
// command's entry from the menu; the work itself is Optimize's.
#pragma once
#include <cstdint>

#include "document/Optimize.h"
#include "forms/ZelkVcl.h"

class QLabel;
class QPushButton;

class TOptimizeDlg : public TOForm {
public:
    explicit TOptimizeDlg(QWidget* parent = nullptr);

    QLabel* OldFileSizeL;
    QLabel* OldFileSizeB;
    QLabel* NewFileSizeL;
    QLabel* NewFileSizeB;
    QLabel* RepairedL;
    QLabel* RepairedB;
    QLabel* DeletedL;
    QLabel* DeletedB;
    QLabel* SpuriousL;
    QLabel* SpuriousB;
    QLabel* UnsymbolizedObjectsL;
    QLabel* UnsymbolizedObjectsB;
    QLabel* UnknownSymL;
    QLabel* UnknownSymB;
    QLabel* InvalidSymL;
    QLabel* InvalidSymB;
    QLabel* SketchFeaturesL;
    QLabel* SketchFeaturesB;
    QLabel* EmbeddedDemL;
    QLabel* EmbeddedDemB;
    QPushButton* OkBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    bool Command(bool ShowDialog);
    bool Command(bool ShowDialog, uint32_t& ReplacementIndex);
    // The value labels from a run's counts.
    void ShowResult(const Optimize::TOptimizeResult& r);

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

// The one instance, made at first use.
TOptimizeDlg& OptimizeDlg();
// The result dialog behind the model's hook and the Map menu's entry.
void InstallOptimizeDlg();
