// main() of the GUI tests: one QApplication for every test, offscreen unless
// the caller chose a platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "emulator/sim_port.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns about every top-level window it cannot size
// from hints; that noise hides real warnings.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    previousHandler = qInstallMessageHandler(FilterMessages);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Absorbix"));
    absorbix::sim::RegisterSimulatedPort();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
