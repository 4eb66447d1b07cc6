#pragma once
// The right-aligned accept/Cancel row at the foot of the program's dialogs.

#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;

namespace absorbix {

struct DialogButtonRow {
    QHBoxLayout* row = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Adds a row to `layout`: a stretch, the accept button ("OK", object name
// "btnOK" unless told otherwise; the dialog's default button when
// `okIsDefault`) and "Cancel" ("btnCancel"). The caller connects both
// buttons; widgets meant to stand left of the stretch can be put in with
// row->insertWidget(0, ...).
DialogButtonRow AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const QString& okText = QStringLiteral("OK"),
                               const QString& okName = QStringLiteral("btnOK"), bool okIsDefault = true);

}  // namespace absorbix
