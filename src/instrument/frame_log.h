#pragma once
// The record of frames sent to and received from the instrument: one line
// per frame, "Send: 5A 02 01 80 00 00 13 88 E2" / "Recv: 5A 00 01 80 00 00 7F".
// Lines go to the logging category "absorbix.frames" and, when a file is set,
// to that file as well.

#include <QLoggingCategory>
#include <QString>
#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcFrames)

namespace absorbix {

class FrameLog {
public:
    // Starts writing frame lines to a file (appending). Returns false with a
    // reason when the file cannot be opened. An empty path stops file output.
    static bool setFile(const QString& path, QString* error = nullptr);
    static void send(const uint8_t* frame, int length);
    static void recv(const uint8_t* frame, int length);
    static void line(const char* label, const uint8_t* frame, int length);
};

}  // namespace absorbix
