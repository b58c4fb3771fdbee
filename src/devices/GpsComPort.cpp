#include "devices/GpsComPort.h"

#include <algorithm>
#include <QSerialPort>
#include <QSerialPortInfo>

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
    return QStringLiteral("ttyS") + QString::number(std::max(0, Port - 1));
}

QStringList TGpsComPort::LoadAvailableComPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (!names.contains(info.portName()))
            names << info.portName();
    const QString stored = PortName.trimmed();
    if (!stored.isEmpty() && !names.contains(stored))
        names << stored;
    names.sort();
    return names;
}

bool TGpsComPort::IsGpsComPortOpen() const { return Device && Device->isOpen(); }

bool TGpsComPort::OpenGpsComPort() {
    bool opened = false, refused = false;
    for (;;) {
        const QString name = ConfiguredPortName();
        const QString path = GpsPortDevicePath(name);
        if (path.isEmpty() || !CheckComPort(name))
            break;
        if (IsGpsComPortOpen() && OpenName == path && OpenSpeed == Speed) {
            opened = true;
            break;
        }
        CloseGpsComPort();
        if (BufferClearHook)
            BufferClearHook();
        Device = std::make_unique<QSerialPort>();
        Device->setPortName(path);
        // While no document window is active nothing is read: the port keeps
        // a bounded backlog, the driver drops the rest.
        Device->setReadBufferSize(GpsRealTime::MaxBufferLength);
        QString error;
        if (Device->open(QIODevice::ReadWrite)) {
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
            note(Device->setFlowControl(QSerialPort::NoFlowControl), "FlowControl");
            note(Device->setDataTerminalReady(false), "DTR");
            note(Device->setRequestToSend(false), "RTS");
            Device->clearError();
            if (!RefusedLineSettings.isEmpty())
                SilentErrorLog("GpsComPortDlg.OpenGpsComPort: " + path + " refused " + RefusedLineSettings.join(", "));
            QObject::connect(Device.get(), &QSerialPort::readyRead, this, [this] { ReadWaiting(); });
            QObject::connect(Device.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
                // The device went away (unplugged, far end closed): closed, so the reconnection can retry.
                if (e == QSerialPort::ResourceError)
                    QMetaObject::invokeMethod(this, [this] { CloseGpsComPort(); }, Qt::QueuedConnection);
            });
            OpenName = path;
            OpenSpeed = Speed;
            opened = true;
            break;
        }
        error = Device->errorString();
        Device.reset();
        RealTime = false;
        refused = true;
        const QString message = "GpsComPortDlg.OpenGpsComPort failed.\r\nPort=" + name +
                                " SpeedRealTime=" + QString::number(Speed) + "\r\n" + error + "\r\nRetry?";
        if (!AskRetryHook || !AskRetryHook(message))
            break;
        RealTime = true;
    }
    // A refused port switched "RealTime" off: that is kept at once.
    if (refused && SaveSettingsHook)
        SaveSettingsHook();
    return opened;
}

void TGpsComPort::CloseGpsComPort() {
    try {
        if (Device) {
            QObject::disconnect(Device.get(), nullptr, this, nullptr);
            if (Device->isOpen())
                Device->close();
            Device.reset();
        }
        OpenName.clear();
        OpenSpeed = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsComPortDlg.CloseGpsComPort failed."), ExceptionText(e));
    }
}

void TGpsComPort::ReadWaiting() {
    try {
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
        LaserDistanceMeterConnected = false;
        InternalErrorMessage(QStringLiteral("GpsComPortDlg.OpenLaserComPort failed."), name + "\r\n" + error);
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
        InternalErrorMessage(QStringLiteral("GpsComPortDlg.CloseLaserComPort failed."), ExceptionText(e));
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
    h.OpenPort = [] { return GpsComPort().OpenGpsComPort(); };
    h.PortOpen = [] { return GpsComPort().IsGpsComPortOpen(); };
    h.ClosePort = [] { GpsComPort().CloseGpsComPort(); };
    GpsComPort().BufferClearHook = [] { GpsRealTime::RealTimeData().sGpsComm.clear(); };
    GpsComPort().ReceivedHook = [](const QByteArray& bytes) { GpsRealTime::RealTimeData().Receive(bytes); };
}

void UninstallGpsComPortSource() {
    GpsRealTime::THooks& h = GpsRealTime::Hooks();
    h.OpenPort = nullptr;
    h.PortOpen = nullptr;
    h.ClosePort = nullptr;
    GpsComPort().CloseGpsComPort();
    GpsComPort().BufferClearHook = nullptr;
    GpsComPort().ReceivedHook = nullptr;
}
