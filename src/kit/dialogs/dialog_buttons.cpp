/*
 * Builds the accept/Cancel row. Both buttons are parented to the dialog, the row is nested into
 * the caller's layout, and all three pointers are returned so the caller can connect the buttons.
 */
#include "kit/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace absorbix {

DialogButtonRow AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const QString& okText, const QString& okName,
                               bool okIsDefault) {
    DialogButtonRow r;
    r.row = new QHBoxLayout;
    // The stretch comes before the buttons, which pushes them to the right edge of the row.
    r.row->addStretch(1);
    r.ok = new QPushButton(okText, dialog);
    r.ok->setObjectName(okName);
    if (okIsDefault) r.ok->setDefault(true);
    r.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    r.cancel->setObjectName(QStringLiteral("btnCancel"));
    r.row->addWidget(r.ok);
    r.row->addWidget(r.cancel);
    // Once nested, the row belongs to the caller's layout, and the returned pointers stay usable
    // for connections.
    layout->addLayout(r.row);
    return r;
}

}  // namespace absorbix
