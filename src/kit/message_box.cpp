#include "kit/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "kit/language_file.h"

namespace absorbix {

namespace {

struct Recorder {
    bool on = false;
    std::vector<RecordedMessage> messages;
};

Recorder& TheRecorder() {
    static Recorder r;
    return r;
}

QString Title(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return UiText2(QStringLiteral("Information"), QStringLiteral("信息"));
    case MessageKind::Warning:
        return UiText2(QStringLiteral("Warning"), QStringLiteral("警告"));
    case MessageKind::Error:
        return UiText2(QStringLiteral("Error"), QStringLiteral("错误"));
    }
    return {};
}

}  // namespace

void ShowMessage(QWidget* parent, MessageKind kind, const QString& text) {
    Recorder& r = TheRecorder();
    if (r.on) {
        r.messages.push_back({kind, text});
        return;
    }
    QMessageBox::Icon icon = kind == MessageKind::Information ? QMessageBox::Information
                             : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                              : QMessageBox::Critical;
    QMessageBox box(icon, Title(kind), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(UiText2(QStringLiteral("OK"), QStringLiteral("确定")));
    box.exec();
}

void InformationBox(QWidget* parent, const QString& text) { ShowMessage(parent, MessageKind::Information, text); }
void WarningBox(QWidget* parent, const QString& text) { ShowMessage(parent, MessageKind::Warning, text); }
void ErrorBox(QWidget* parent, const QString& text) { ShowMessage(parent, MessageKind::Error, text); }

void SetMessageBoxRecording(bool on) { TheRecorder().on = on; }
bool MessageBoxRecording() { return TheRecorder().on; }
const std::vector<RecordedMessage>& RecordedMessages() { return TheRecorder().messages; }
void ClearRecordedMessages() { TheRecorder().messages.clear(); }
QString LastRecordedMessage() {
    const auto& m = TheRecorder().messages;
    return m.empty() ? QString() : m.back().text;
}

}  // namespace absorbix
