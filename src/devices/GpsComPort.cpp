/*
 * Owns two serial ports, the GPS receiver's and the laser rangefinder's, and feeds their bytes to
 * the code that reads them. QSerialPort signals drive the flow: readyRead leads to ReadWaiting or
 * ReadLaserWaiting, and a lost device leads to a queued close. Both ports keep the path and speed
 * they were opened with, so a repeated open with unchanged settings leaves them alone. The GPS
 * side reaches its consumer through hooks, which InstallGpsComPortSource connects to GpsRealTime;
 * laser bytes go straight to LaserDistanceMeter.
 */
#include "devices/GpsComPort.h"

#include <algorithm>
#include <QSerialPort>
#include <QDir>
#include <QFile>

#include "devices/GpsRealTime.h"
#include "devices/GpsSys.h"
#include "devices/LaserDistanceMeter.h"
#include "foundation/Messages.h"
#include "settings/Settings.h"

TGpsComPort::TGpsComPort() = default;
TGpsComPort::~TGpsComPort() = default;

TGpsComPort& GpsComPort() {
    static TGpsComPort port;
    return port;
}

QString TGpsComPort::ConfiguredPortName() {
    if (!PortName.trimmed().isEmpty())
        return PortName.trimmed();
    // Port counts from 1 while Linux counts from 0: Port 3 gives ttyS2, and 0 or less is held at
    // ttyS0.
    return QStringLiteral("ttyS") + QString::number(std::max(0, Port - 1));
}

QStringList TGpsComPort::SerialDevices(const QString& devFolder, const QString& sysTtyFolder) {
    QStringList names;
    const QDir dev(devFolder);
    // Device nodes are no regular files to QDir, so the System filter is needed to see them.
    for (const QString& name : dev.entryList({QStringLiteral("ttyS*")}, QDir::System | QDir::Files)) {
        // The kernel makes ttyS0 to ttyS31 whether or not a UART is behind them.
        QFile type(QDir(sysTtyFolder).filePath(name + QStringLiteral("/type")));
        // The type file holds a number and a line end: "4" keeps the name and "0" drops it. A name
        // whose type file cannot be opened is dropped too.
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() != "0")
            names << name;
    }
    names << dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System | QDir::Files);
    const QDir byId(dev.filePath(QStringLiteral("serial/by-id")));
    for (const QString& name : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        names << byId.filePath(name);
    return names;
}

QStringList TGpsComPort::LoadAvailableComPorts() {
    QStringList names = SerialDevices(QStringLiteral("/dev"), QStringLiteral("/sys/class/tty"));
    const QString stored = PortName.trimmed();
    // The stored port stays in the list while its device is unplugged, so the present setting can
    // still be shown and chosen.
    if (!stored.isEmpty() && !names.contains(stored))
        names << stored;
    names.sort();
    names.removeDuplicates();
    return names;
}

bool TGpsComPort::IsGpsComPortOpen() const { return Device && Device->isOpen(); }

bool TGpsComPort::OpenGpsDevice(const QString& path, QString& error) {
    CloseGpsComPort();
    // The old port is closed by now, and the hook drops a half-received sentence, which must not
    // run into the first bytes of the new connection.
    if (BufferClearHook)
        BufferClearHook();
    Device = std::make_unique<QSerialPort>();
    Device->setPortName(path);
    // While no document window is active nothing is read: the port keeps
    // a bounded backlog, the driver drops the rest.
    Device->setReadBufferSize(GpsRealTime::MaxBufferLength);
    if (!Device->open(QIODevice::ReadWrite)) {
        error = Device->errorString();
        // Device goes back to null, and CloseGpsComPort has already emptied OpenName, so a refused
        // open leaves the same state as a closed port.
        Device.reset();
        return false;
    }
    RefusedLineSettings.clear();
    // A pseudo-terminal has no lines: refusals are noted, the port stays usable.
    const auto note = [this](bool ok, const char* what) {
        if (!ok)
            RefusedLineSettings << QString::fromLatin1(what);
    };
    note(Device->setBaudRate(Speed), "BaudRate");
    note(Device->setDataBits(QSerialPort::Data8), "DataBits");
    note(Device->setParity(QSerialPort::NoParity), "Parity");
    note(Device->setStopBits(QSerialPort::OneStop), "StopBits");
    // RTS can be set by hand only while hardware flow control is off, so this step comes before
    // it.
    note(Device->setFlowControl(QSerialPort::NoFlowControl), "FlowControl");
    note(Device->setDataTerminalReady(false), "DTR");
    note(Device->setRequestToSend(false), "RTS");
    // A refused setting leaves an error behind. It is cleared, and the handlers are connected only
    // below, so that it is not taken for a lost device.
    Device->clearError();
    if (!RefusedLineSettings.isEmpty())
        SilentErrorLog("GpsComPort.OpenGpsComPort: " + path + " refused " + RefusedLineSettings.join(", "));
    QObject::connect(Device.get(), &QSerialPort::readyRead, this, [this] { ReadWaiting(); });
    // The close is queued because it deletes the port, which must not happen inside the port's own
    // signal.
    QObject::connect(Device.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // The device went away (unplugged, far end closed) or fails to read:
        // after this signal the port is closed, so the reconnection can retry.
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
            QMetaObject::invokeMethod(this, [this] { GpsDeviceLost(); }, Qt::QueuedConnection);
    });
    OpenName = path;
    OpenSpeed = Speed;
    return true;
}

void TGpsComPort::GpsDeviceLost() {
    // Several errors may each have queued a call; one that comes after the port is gone ends here.
    if (!Device)
        return;
    // The log line is written first, as the close clears OpenName and deletes the device that
    // holds the error text.
    SilentErrorLog("GpsComPort: " + OpenName + " went away: " + Device->errorString());
    CloseGpsComPort();
    if (LostHook)
        LostHook();
}

bool TGpsComPort::OpenGpsComPort() {
    bool opened = false, refused = false;
    for (;;) {
        // The settings are read anew on each pass, so a retry takes up a name or speed changed
        // while the question was open.
        const QString name = ConfiguredPortName();
        const QString path = GpsPortDevicePath(name);
        if (path.isEmpty() || !CheckComPort(name))
            break;
        if (IsGpsComPortOpen() && OpenName == path && OpenSpeed == Speed) {
            opened = true;
            break;
        }
        QString error;
        if (OpenGpsDevice(path, error)) {
            opened = true;
            break;
        }
        SilentErrorLog("GpsComPort.OpenGpsComPort: " + path + ": " + error);
        RealTime = false;
        // Stays set when a retry succeeds: RealTime is then true again and is saved as such. A
        // name that fails the check above leaves RealTime alone.
        refused = true;
        const QString message = QStringLiteral("The GPS receiver's port could not be opened.\r\nPort: ") + name +
                                QStringLiteral(", speed: ") + QString::number(Speed) + QStringLiteral("\r\n") + error +
                                QStringLiteral("\r\nRetry?");
        if (!AskRetryHook || !AskRetryHook(message))
            break;
        RealTime = true;
    }
    // A refused port switched "RealTime" off: that is kept at once.
    if (refused && SaveSettingsHook)
        SaveSettingsHook();
    return opened;
}

bool TGpsComPort::ReopenGpsComPort() {
    const QString name = ConfiguredPortName();
    const QString path = GpsPortDevicePath(name);
    if (path.isEmpty() || !CheckComPort(name))
        return false;
    if (IsGpsComPortOpen() && OpenName == path && OpenSpeed == Speed)
        return true;
    QString error;
    return OpenGpsDevice(path, error);
}

void TGpsComPort::CloseGpsComPort() {
    try {
        if (Device) {
            // Disconnected first, so that closing cannot call back into ReadWaiting or the error
            // handler.
            QObject::disconnect(Device.get(), nullptr, this, nullptr);
            if (Device->isOpen())
                Device->close();
            Device.reset();
        }
        OpenName.clear();
        OpenSpeed = 0;
    } catch (const std::exception& e) {
        SilentErrorLog("GpsComPort.CloseGpsComPort: " + ExceptionText(e));
    }
}

void TGpsComPort::ReadWaiting() {
    try {
        // An unset DocumentActiveHook counts as active. Bytes left in the port here are picked up
        // by readAll at a later reception, together with the new ones.
        if (!IsGpsComPortOpen() || (DocumentActiveHook && !DocumentActiveHook()))
            return;
        const QByteArray bytes = Device->readAll();
        if (!bytes.isEmpty() && ReceivedHook)
            ReceivedHook(bytes);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsComPortDlg.VaCommGpsRxChar."), ExceptionText(e));
    }
}

QString TGpsComPort::ConfiguredLaserPortName() {
    if (!LaserDistanceMeterPortName.trimmed().isEmpty())
        return LaserDistanceMeterPortName.trimmed();
    return QStringLiteral("ttyS") + QString::number(std::max(0, LaserDistanceMeterPort - 1));
}

bool TGpsComPort::IsLaserComPortOpen() const { return LaserDevice && LaserDevice->isOpen(); }

bool TGpsComPort::OpenLaserComPort() {
    const QString name = ConfiguredLaserPortName();
    const QString path = GpsPortDevicePath(name);
    if (path.isEmpty() || !CheckComPort(name))
        return false;
    if (IsLaserComPortOpen() && LaserOpenName == path && LaserOpenSpeed == LaserDistanceMeterBaudRate)
        return true;
    CloseLaserComPort();
    LaserDistanceMeterData.DataString.clear();
    LaserDevice = std::make_unique<QSerialPort>();
    LaserDevice->setPortName(path);
    LaserDevice->setReadBufferSize(LaserDistanceMeter::MaxDataLength);
    if (!LaserDevice->open(QIODevice::ReadWrite)) {
        const QString error = LaserDevice->errorString();
        LaserDevice.reset();
        // Unlike the GPS port there is no retry and no saving here: the flag is switched off and
        // the user is told once.
        LaserDistanceMeterConnected = false;
        SilentErrorLog("GpsComPort.OpenLaserComPort: " + path + ": " + error);
        ErrorMessage(QStringLiteral("The laser rangefinder's port could not be opened."),
                     QStringLiteral("Port: ") + name + QStringLiteral("\r\n") + error, 0, false);
        return false;
    }
    // A pseudo-terminal has no lines: what it refuses does not matter.
    LaserDevice->setBaudRate(LaserDistanceMeterBaudRate);
    LaserDevice->setDataBits(QSerialPort::Data8);
    LaserDevice->setParity(QSerialPort::NoParity);
    LaserDevice->setStopBits(QSerialPort::OneStop);
    LaserDevice->setFlowControl(QSerialPort::NoFlowControl);
    LaserDevice->clearError();
    QObject::connect(LaserDevice.get(), &QSerialPort::readyRead, this, [this] { ReadLaserWaiting(); });
    QObject::connect(LaserDevice.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError)
            QMetaObject::invokeMethod(this, [this] { CloseLaserComPort(); }, Qt::QueuedConnection);
    });
    LaserOpenName = path;
    LaserOpenSpeed = LaserDistanceMeterBaudRate;
    return true;
}

void TGpsComPort::CloseLaserComPort() {
    try {
        if (LaserDevice) {
            QObject::disconnect(LaserDevice.get(), nullptr, this, nullptr);
            if (LaserDevice->isOpen())
                LaserDevice->close();
            LaserDevice.reset();
        }
        LaserOpenName.clear();
        LaserOpenSpeed = 0;
    } catch (const std::exception& e) {
        SilentErrorLog("GpsComPort.CloseLaserComPort: " + ExceptionText(e));
    }
}

void TGpsComPort::ReadLaserWaiting() {
    try {
        if (!IsLaserComPortOpen() || (DocumentActiveHook && !DocumentActiveHook()))
            return;
        const QByteArray bytes = LaserDevice->readAll();
        if (!bytes.isEmpty())
            LaserDistanceMeter::Receive(bytes);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsComPortDlg.VaCommLaserRxChar."), ExceptionText(e));
    }
}

void InstallGpsComPortSource() {
    GpsRealTime::THooks& h = GpsRealTime::Hooks();
    // The lambdas fetch the holder at each call and capture nothing, so they stay valid however
    // often the port is reopened.
    h.OpenPort = [] { return GpsComPort().OpenGpsComPort(); };
    h.PortOpen = [] { return GpsComPort().IsGpsComPortOpen(); };
    h.ReopenPort = [] { return GpsComPort().ReopenGpsComPort(); };
    h.ClosePort = [] { GpsComPort().CloseGpsComPort(); };
    GpsComPort().LostHook = [] { GpsRealTime::RealTimeData().ConnectionLost(); };
    GpsComPort().BufferClearHook = [] { GpsRealTime::RealTimeData().sGpsComm.clear(); };
    GpsComPort().ReceivedHook = [](const QByteArray& bytes) { GpsRealTime::RealTimeData().Receive(bytes); };
}

void UninstallGpsComPortSource() {
    GpsRealTime::THooks& h = GpsRealTime::Hooks();
    h.OpenPort = nullptr;
    h.PortOpen = nullptr;
    h.ReopenPort = nullptr;
    h.ClosePort = nullptr;
    // LostHook goes before the close and the other two after it: a port closed on purpose must not
    // report a lost connection, and no bytes come in once it is closed.
    GpsComPort().LostHook = nullptr;
    GpsComPort().CloseGpsComPort();
    GpsComPort().BufferClearHook = nullptr;
    GpsComPort().ReceivedHook = nullptr;
}
