/*
 * Writes one text line per instrument frame, labelled Send or Recv, to the Qt logging category
 * and, when set, to an appended file. A single global mutex guards the file, so frame lines from
 * run workers and a concurrent setFile do not interleave.
 */
#include "instrument/frame_log.h"

#include <QFile>
#include <memory>
#include <mutex>

#include "instrument/protocol.h"

// Debug output is off by default, so frame lines reach the category only when logging rules enable
// it.
Q_LOGGING_CATEGORY(lcFrames, "absorbix.frames", QtWarningMsg)

namespace absorbix {
namespace {
std::mutex g_mutex;
std::unique_ptr<QFile> g_file;
}  // namespace

bool FrameLog::setFile(const QString& path, QString* error) {
    std::lock_guard l(g_mutex);
    // The old file closes before the new path is tried, so a failed open leaves no file output at
    // all.
    g_file.reset();
    if (path.isEmpty()) return true;
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) *error = QStringLiteral("Cannot open frame log %1: %2").arg(path, f->errorString());
        return false;
    }
    g_file = std::move(f);
    return true;
}

void FrameLog::line(const char* label, const uint8_t* frame, int length) {
    const bool toCategory = lcFrames().isDebugEnabled();
    std::lock_guard l(g_mutex);
    // With neither destination, return before the hex text is built.
    if (!toCategory && !g_file) return;
    const std::string text = std::string(label) + ": " + HexBytes(frame, length);
    if (toCategory) qCDebug(lcFrames).noquote() << QString::fromStdString(text);
    if (g_file) {
        g_file->write(text.data(), static_cast<qint64>(text.size()));
        g_file->write("\n", 1);
        // Flushing every line keeps the file complete up to the last frame even if the program
        // ends abruptly.
        g_file->flush();
    }
}

void FrameLog::send(const uint8_t* frame, int length) { line("Send", frame, length); }
void FrameLog::recv(const uint8_t* frame, int length) { line("Recv", frame, length); }

}  // namespace absorbix
