#include <QDir>
#include <QFileInfo>

#include "instrument/serial_port.h"

namespace absorbix {

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> out;
    // Ports with a driver behind them (USB adapters, on-board UARTs).
    const QDir sys(QStringLiteral("/sys/class/tty"));
    for (const QString& entry : sys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (!QDir(sys.filePath(entry) + QStringLiteral("/device")).exists()) continue;
        const QString dev = QStringLiteral("/dev/") + entry;
        if (QFileInfo::exists(dev)) out.push_back(dev.toStdString());
    }
    return out;
}

}  // namespace absorbix
