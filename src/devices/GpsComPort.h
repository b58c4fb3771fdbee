// GpsComPort.h — the serial port of the real-time GPS receiver: opened by the
// Linux name of the settings at their speed, 8N1 without flow control and
// with DTR and RTS off; its received bytes go to the NMEA reading, only while
// a document window is active (otherwise they wait in the port).
#pragma once
#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>

class QSerialPort;

class TGpsComPort : public QObject {
public:
    TGpsComPort();
    ~TGpsComPort() override;

    // Opens the port the settings name ("PortName", else "ttyS" with "Port" - 1)
    // at "Speed"; the same port at the same speed stays open with its buffer.
    // A name that is no character device opens nothing and tells nothing.
    // A refused port switches "RealTime" off and the settings are saved;
    // AskRetryHook may switch it on again and try once more.
    bool OpenGpsComPort();
    // Opens the configured port again after a loss: once, without a question,
    // "RealTime" left as it is; false while the device is not back.
    bool ReopenGpsComPort();
    void CloseGpsComPort();
    bool IsGpsComPortOpen() const;
    // The device name the settings give.
    static QString ConfiguredPortName();
    // The serial devices there are, and the stored name, sorted by name.
    static QStringList LoadAvailableComPorts();
    // The serial devices below devFolder: ttyS* that sysTtyFolder shows as a
    // real port (a type other than 0), ttyUSB*, ttyACM*, and serial/by-id/*
    // as full paths. The folders are parameters so a test can lay out its own.
    static QStringList SerialDevices(const QString& devFolder, const QString& sysTtyFolder);

    // Whether a document window is active; without it, reading goes on.
    std::function<bool()> DocumentActiveHook;
    // Asked after a refused open with the message; true tries again.
    std::function<bool(const QString& message)> AskRetryHook;
    // Writes the program settings.
    std::function<void()> SaveSettingsHook;
    // Called when a port is (re)opened: the receive buffer empties.
    std::function<void()> BufferClearHook;
    // Called after received bytes were read.
    std::function<void(const QByteArray& bytes)> ReceivedHook;
    // Called once the open port went away (hang-up, read error); it is closed by then.
    std::function<void()> LostHook;
    // Line settings the device refused (DTR and RTS on a pseudo-terminal), for tests.
    QStringList RefusedLineSettings;

    // Reads what waits in the port (also called on each reception).
    void ReadWaiting();

    // The laser rangefinder's port: "LaserDistanceMeterPortName" (else "ttyS"
    // with "LaserDistanceMeterPort" - 1) at "LaserDistanceMeterBaudRate".
    // Opening empties the laser's buffer; a refused port switches
    // "LaserDistanceMeterConnected" off with a message.
    bool OpenLaserComPort();
    void CloseLaserComPort();
    bool IsLaserComPortOpen() const;
    static QString ConfiguredLaserPortName();
    void ReadLaserWaiting();

private:
    bool OpenGpsDevice(const QString& path, QString& error);
    void GpsDeviceLost();
    std::unique_ptr<QSerialPort> Device;
    QString OpenName;
    int32_t OpenSpeed = 0;
    std::unique_ptr<QSerialPort> LaserDevice;
    QString LaserOpenName;
    int32_t LaserOpenSpeed = 0;
};

// The one holder of the program.
TGpsComPort& GpsComPort();
// Joins the holder and the real-time reading (port hooks one way, received
// bytes the other); Uninstall parts them.
void InstallGpsComPortSource();
void UninstallGpsComPortSource();
