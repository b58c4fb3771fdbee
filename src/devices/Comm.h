// Comm.h — a small serial-port component for request-and-reply devices: opens
// a port by name at a speed, data bits and parity (one stop bit), sends byte
// strings and, polled every 100 ms, hands over the bytes received as text
// lines or as whole DLE-framed packets of a handheld receiver's link layer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>

class QSerialPort;

constexpr char CommDle = 0x10;
constexpr char CommEtx = 0x03;
// The largest packet: 255 data bytes, DLE, id, size, checksum, DLE, ETX.
constexpr qsizetype CommMaxPacket = 255 + 6;

class TComm {
public:
    TComm();
    ~TComm();
    TComm(const TComm&) = delete;
    TComm& operator=(const TComm&) = delete;

    // Parity: 0 none, 1 odd, 2 even, 3 mark, 4 space. Receive mode 0 lines, 1
    // packets. An open port is opened again with the new values (false when
    // that fails); a closed one stays closed and gives false.
    bool SetParams(const QString& sPort, int32_t BaudRate, int32_t Bits, int32_t Parity, int32_t ReceiveMode);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Sends the bytes in one write while the port is open.
    void SendString(const QByteArray& s);
    // One tick: the bytes the driver holds, as many as the buffer takes.
    void Poll();
    // The receive side of a tick without a port (tests, and Poll itself).
    void Receive(const QByteArray& bytes);
    // Room left in the receive buffer.
    qsizetype Room() const { return BufferSize - sRec.size(); }

    std::function<void(TComm& sender, const QByteArray& s)> OnLine;
    // Packets dropped for a bad checksum or a missing DLE ETX.
    int64_t BadPackets = 0;

    QString Port() const { return FPort; }
    int32_t ReceiveMode() const { return FReceiveMode; }
    // Two largest packets: a tick may complete one and start the next.
    static constexpr qsizetype BufferSize = 2 * CommMaxPacket;

private:
    bool Open();
    void Close();
    void DeliverPackets();
    void Resync();
    void DeliverLine();

    bool FEnabled = false;
    QString FPort;
    int32_t FBaudrate = 9600, FBits = 8, FParity = 0, FReceiveMode = 0;
    QByteArray sRec;
    // A DLE ended the last tick's bytes: a DLE first in the next pairs with it.
    bool PendingDle = false;
    std::unique_ptr<QSerialPort> Device;
};
