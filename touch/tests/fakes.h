#pragma once
// Recording stand-ins for the sales screen's devices.
#include "touch/devices.h"
#include <QList>

namespace qevra::touch::test {

class RecordingPort : public SerialPort {
public:
    bool failOpen = false;
    int port = 0;
    int mode = 2;              // handshaking the host had set
    bool opened = false;
    QList<int> modesAtWrite;
    QByteArray sent;
    int opens = 0, closes = 0;

    bool setPort(int number) override { port = number; return number > 0; }
    int handshaking() const override { return mode; }
    void setHandshaking(int m) override { mode = m; }
    bool open() override
    {
        if (failOpen)
            return false;
        ++opens;
        opened = true;
        return true;
    }
    bool isOpen() const override { return opened; }
    bool write(const QByteArray &bytes) override
    {
        if (!opened)
            return false;
        modesAtWrite << mode;
        sent += bytes;
        return true;
    }
    void close() override
    {
        if (opened)
            ++closes;
        opened = false;
    }
};

// Records the programs it is asked to start.
class RecordingStarter : public ProgramStarter {
public:
    QStringList started;
    bool startDetached(const QString &path) override
    {
        started << path;
        return true;
    }
};

// A scale that answers the weights queued, then 0.
class FakeScale : public Scale {
public:
    QList<double> weights;
    QList<int> ports;
    double readWeight(int port) override
    {
        ports << port;
        return weights.isEmpty() ? 0 : weights.takeFirst();
    }
};

} // namespace qevra::touch::test
