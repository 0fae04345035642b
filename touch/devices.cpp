/*
 * Drives a serial port through Qt for text sent one way, and starts a program on its own. A port
 * must be named by setPort before open can succeed, and write works only while it is open.
 * Failures come back as false, without a message.
 */
#include "touch/devices.h"
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>

namespace qevra::touch {

QtSerialPort::QtSerialPort() : m_port(std::make_unique<QSerialPort>()) {}
QtSerialPort::~QtSerialPort() = default;

QString QtSerialPort::portName(int number)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

bool QtSerialPort::setPort(int number)
{
    if (number < 1)
        return false;
    // An open port is closed before it takes another name, so the caller has to open it again
    // after setPort.
    if (m_port->isOpen())
        m_port->close();
    m_port->setPortName(portName(number));
    return true;
}

int QtSerialPort::handshaking() const
{
    switch (m_port->flowControl()) {
    case QSerialPort::SoftwareControl: return 1;
    case QSerialPort::HardwareControl: return 2;
    default: return 0;
    }
}

void QtSerialPort::setHandshaking(int mode)
{
    // Mode 3 is set as hardware control and therefore reads back as 2.
    m_port->setFlowControl(mode == 1 ? QSerialPort::SoftwareControl
                           : mode >= 2 ? QSerialPort::HardwareControl
                                       : QSerialPort::NoFlowControl);
}

bool QtSerialPort::open() { return !m_port->portName().isEmpty() && m_port->open(QIODevice::WriteOnly); }
bool QtSerialPort::isOpen() const { return m_port->isOpen(); }

bool QtSerialPort::write(const QByteArray &bytes)
{
    if (!m_port->isOpen() || m_port->write(bytes) != bytes.size())
        return false;
    // Waits at most one second for the bytes to go out; a timeout counts as a failure.
    return m_port->waitForBytesWritten(1000);
}

void QtSerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool DetachedStarter::startDetached(const QString &absolutePath)
{
    const QFileInfo fi(absolutePath);
    if (absolutePath.isEmpty() || !fi.isAbsolute() || !fi.isFile() || !fi.isExecutable())
        return false;
    return QProcess::startDetached(fi.absoluteFilePath(), {});
}

} // namespace qevra::touch
