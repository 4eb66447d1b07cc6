#include "kit/file_chooser.h"

#include <QFileDialog>

namespace absorbix {
namespace {

FileChooser& Chooser() {
    static FileChooser chooser;
    return chooser;
}

}  // namespace

void SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& filter) {
    if (Chooser()) return Chooser()(FileChoice::Save, folder, filter);
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter);
}

QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    if (Chooser()) return Chooser()(FileChoice::Open, folder, filter);
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

}  // namespace absorbix
