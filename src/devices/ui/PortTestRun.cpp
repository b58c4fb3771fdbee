// PortTestRun.cpp — a serial device's test form shown with its port open.
#include "devices/ui/PortTestRun.h"

#include "devices/GpsSys.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"

namespace PortTestRun {

void Show(TOForm& form, bool& showing, const std::function<bool()>& open, const std::function<QString()>& portName,
          const std::function<void()>& close) {
    if (!open() && !CheckComPort(portName()))
        ErrorMessage(QStringLiteral("No COM port found!\r\nPort: ") + portName(), QString(), form.HelpContext);
    showing = true;
    // The port closes however the run ends, also when it was connected before.
    struct TEnd {
        bool& Flag;
        const std::function<void()>& Close;
        ~TEnd() {
            Flag = false;
            Close();
        }
    } end{showing, close};
    form.ShowModal();
}

}
