/*
 * Runs a serial port by polling and cuts the received bytes into lines or packets. Poll moves what
 * the driver holds into sRec through Receive, which passes control to DeliverPackets or
 * DeliverLine according to FReceiveMode, and these hand finished pieces to OnLine. SetEnabled and
 * SetParams open and close the device, and opening empties sRec so that bytes of two connections
 * never mix. A piece leaves sRec before OnLine is called with it.
 */
#include "devices/Comm.h"

#include <QSerialPort>

#include "devices/GpsSys.h"
#include "foundation/Messages.h"

TComm::TComm() = default;

TComm::~TComm() { SetEnabled(false); }

bool TComm::SetParams(const QString& sPort, int32_t BaudRate, int32_t Bits, int32_t Parity, int32_t ReceiveMode) {
    FPort = sPort;
    FBaudrate = BaudRate;
    FBits = Bits;
    FParity = Parity;
    FReceiveMode = ReceiveMode;
    // The values are stored first, so a closed port takes them up at its next SetEnabled(true).
    if (!FEnabled)
        return false;
    Close();
    FEnabled = Open();
    return FEnabled;
}

void TComm::SetEnabled(bool value) {
    if (value && !FEnabled)
        FEnabled = Open();
    else if (!value && FEnabled) {
        Close();
        FEnabled = false;
    }
}

bool TComm::Open() {
    // Only a character device under /dev: the name comes from the settings.
    const QString path = GpsPortDevicePath(FPort);
    if (path.isEmpty() || !CheckComPort(FPort))
        return false;
    auto d = std::make_unique<QSerialPort>();
    d->setPortName(path);
    if (!d->open(QIODevice::ReadWrite))
        return false;
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    // A pseudo-terminal refuses some line settings; it still carries bytes.
    d->setBaudRate(FBaudrate);
    // The enum cast holds for 5 to 8 only; 9, for one, gives Data8, just as a parity outside 0 to
    // 4 gives NoParity instead of an index past the table.
    d->setDataBits(FBits >= 5 && FBits <= 8 ? QSerialPort::DataBits(FBits) : QSerialPort::Data8);
    d->setParity(FParity >= 0 && FParity <= 4 ? parities[FParity] : QSerialPort::NoParity);
    d->setStopBits(QSerialPort::OneStop);
    d->clear();
    d->clearError();
    Device = std::move(d);
    sRec.clear();
    PendingDle = false;
    return true;
}

void TComm::Close() {
    if (Device) {
        Device->close();
        Device.reset();
    }
}

void TComm::SendString(const QByteArray& s) {
    if (!FEnabled || !Device)
        return;
    Device->write(s);
    Device->waitForBytesWritten(0);
}

void TComm::Poll() {
    if (!FEnabled || !Device)
        return;
    try {
        // Takes in what the driver holds without waiting for more.
        Device->waitForReadyRead(0);
        if (Device->error() == QSerialPort::ResourceError) {
            SilentErrorLog("Comm.Poll: " + FPort + ": " + Device->errorString());
            Device->clearError();
        }
        // The read is capped at Room(), so Receive has to drop nothing; what does not fit stays in
        // the port for a later tick.
        const qsizetype n = std::min<qsizetype>(Device->bytesAvailable(), Room());
        if (n <= 0)
            return;
        Receive(Device->read(n));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Comm.Poll"), ExceptionText(e));
    }
}

void TComm::Receive(const QByteArray& bytes) {
    if (FReceiveMode == 1) {
        // Each doubled DLE stands for one, also when the pair spans two ticks.
        for (char b : bytes) {
            if (b == CommDle && PendingDle) {
                PendingDle = false;
                continue;
            }
            if (sRec.size() >= BufferSize)
                break;
            sRec.append(b);
            PendingDle = b == CommDle;
        }
        DeliverPackets();
    } else {
        sRec.append(bytes.left(Room()));
        if (FReceiveMode == 0)
            DeliverLine();
    }
}

void TComm::DeliverPackets() {
    for (;;) {
        const qsizetype start = sRec.indexOf(CommDle);
        if (start < 0) {
            sRec.clear();
            return;
        }
        sRec.remove(0, start);
        if (sRec.size() < 3)
            return;
        // Six bytes frame the data. Example in hex: 10 06 02 0A 00 EE 10 03 has the size byte 2,
        // so 2 + 6 = 8 bytes; id, size, data and checksum add up to 100, which is 0 in one byte.
        const qsizetype size = uint8_t(sRec[2]) + 6;
        if (sRec.size() < size)
            return;
        uint8_t sum = 0;
        for (qsizetype i = 1; i < size - 2; ++i)
            sum = uint8_t(sum + uint8_t(sRec[i]));
        if (sum != 0 || sRec[size - 2] != CommDle || sRec[size - 1] != CommEtx) {
            // Not a packet: the DLE was noise or the size byte was damaged;
            // the search starts again after it.
            ++BadPackets;
            SilentErrorLog("Comm.DeliverPackets: a damaged packet was dropped: " + QString::fromLatin1(sRec.left(size).toHex(' ')));
            // Only the leading DLE goes, since a real packet may begin inside the bytes just
            // rejected.
            sRec.remove(0, 1);
            Resync();
            continue;
        }
        const QByteArray packet = sRec.left(size);
        sRec.remove(0, size);
        if (OnLine)
            OnLine(*this, packet);
    }
}

void TComm::Resync() {
    // A DLE followed by ETX ends a packet and starts none.
    for (;;) {
        const qsizetype at = sRec.indexOf(CommDle);
        if (at < 0 || at + 1 >= sRec.size() || sRec[at + 1] != CommEtx)
            return;
        sRec.remove(0, at + 2);
    }
}

void TComm::DeliverLine() {
    qsizetype i = sRec.indexOf('\r');
    if (i < 0)
        i = sRec.indexOf('\n');
    if (i < 0) {
        // A full buffer without a line end would leave Room() at 0 and keep Poll from reading any
        // more, so it is thrown away.
        if (sRec.size() >= BufferSize)
            sRec.clear();
        return;
    }
    const QByteArray line = sRec.left(i);
    qsizetype end = i;
    // The whole run of CR and LF goes with the line, so CR LF counts as one ending. An LF that
    // arrives later makes an empty line, which is not handed over.
    while (end < sRec.size() && (sRec[end] == '\r' || sRec[end] == '\n'))
        ++end;
    sRec.remove(0, end);
    if (!line.isEmpty() && OnLine)
        OnLine(*this, line);
}
