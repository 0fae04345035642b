#pragma once
// The devices of the sales screen: the serial ports of the pole display and
// the eight-digit price display (over Qt Serial Port), the scale and the
// starter of the second-screen program.
#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace qevra::touch {

// A serial control: port number, handshaking mode (0 none, 1 XOn/XOff,
// 2 RTS/CTS, 3 both), open flag and text output.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual bool setPort(int number) = 0;
    virtual int handshaking() const = 0;
    virtual void setHandshaking(int mode) = 0;
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    virtual void close() = 0;
};

// A port of this computer: number n is COMn on Windows, /dev/ttyS(n-1) elsewhere.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;
    static QString portName(int number);
    bool setPort(int number) override;
    int handshaking() const override;
    void setHandshaking(int mode) override;
    bool open() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;
    void close() override;

private:
    std::unique_ptr<QSerialPort> m_port;
};

// The scale: the weight read on a port, 0 when nothing was read.
class Scale {
public:
    virtual ~Scale() = default;
    virtual double readWeight(int port) = 0;
};

// Starts the second-screen program without waiting for it.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool startDetached(const QString &absolutePath) = 0;
};

// The real starter: only an absolute path to an existing program is started.
class DetachedStarter : public ProgramStarter {
public:
    bool startDetached(const QString &absolutePath) override;
};

} // namespace qevra::touch
