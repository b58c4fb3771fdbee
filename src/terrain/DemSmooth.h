// DemSmooth.h — every elevation tile of a folder smoothed with the low-pass
// filter into an output folder ("Dem.Smooth"), worked through a template map.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

struct TDemSmoothSettings {
    QString TemplateFile;
    QString DemInputFolder;
    QString DemOutputFolder;
    int32_t FilterRadius = 0;
};

namespace DemSmoothDlg {

// How the batch opens its template as the current document and closes it
// again; the interface installs the closing of the document window.
struct TDemSmoothHooks {
    std::function<bool(const QString& templateFile)> OpenTemplate;
    std::function<void()> CloseDocument;
};
TDemSmoothHooks& DemSmoothHooks();

// Opens the template, writes "<output>/<name>_filter_<R>.kmdDem" for every
// "*.kmdDem" of the input folder and closes the template. False, with
// nothing touched, when the template does not open; false when a tile fails.
bool CommandXml(const TDemSmoothSettings& settings);

}  // namespace DemSmoothDlg
