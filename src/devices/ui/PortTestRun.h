// PortTestRun.h — a serial device's test form shown with its port open.
#pragma once
#include <functional>
#include <QString>

class TOForm;

namespace PortTestRun {

// Opens the port (open), tells when none answers on portName, and shows the
// form modally with showing set; the port closes (close) and showing clears
// however the run ends.
void Show(TOForm& form, bool& showing, const std::function<bool()>& open, const std::function<QString()>& portName,
          const std::function<void()>& close);

}
