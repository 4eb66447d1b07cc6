/*
 * Builds the "Save Mode" group: two check boxes in a non-exclusive button group, kept to at most
 * one checked, then a file edit and a browse button below them. setValues checks the given mode's
 * box and fills the edit. saveMode reads the checked id back, mapping none to 2. browse asks the
 * shared file chooser for a save name and gives it the extension of the box's exam file type.
 */
#include "kit/dialogs/save_mode_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kit/dialogs/dialog_names.h"
#include "kit/file_chooser.h"

namespace absorbix {

TSaveModeBox::TSaveModeBox(const QString& filter, TExamFileType type, QWidget* parent)
    : QGroupBox(QStringLiteral("Save Mode"), parent), filter_(filter), type_(type) {
    setObjectName(QStringLiteral("gbSaveMode"));
    auto* layout = new QGridLayout(this);
    mode_ = new QButtonGroup(this);
    mode_->setExclusive(false);  // value 2: neither is chosen
    const QStringList items{QStringLiteral("Auto Save"), QStringLiteral("Manual")};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QCheckBox(items[i], this);  // items of the group, unnamed
        mode_->addButton(r, i);
        layout->addWidget(r, 0, i);
    }
    // One of the two at most, or none.
    connect(mode_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Unchecking the other box (id 1 - id, so 0 and 1 swap) keeps at most one checked, while
        // leaving both unchecked stays possible.
        if (on) mode_->button(1 - id)->setChecked(false);
    });
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("edtDataFile"));
    auto* browse = new QPushButton(QStringLiteral("......"), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TSaveModeBox::browse);
    layout->addWidget(NamedLabel(this, "lblDataFile", QStringLiteral("Data File：")), 1, 0);
    layout->addWidget(file_, 1, 1);
    layout->addWidget(browse, 1, 2);
}

void TSaveModeBox::setValues(int saveMode, const QString& fileName) {
    // Any other value, 2 included, checks nothing and leaves the boxes as they were.
    if (saveMode == 0 || saveMode == 1) mode_->button(saveMode)->setChecked(true);
    file_->setText(fileName);
}

int TSaveModeBox::saveMode() const {
    const int id = mode_->checkedId();
    // checkedId gives -1 when no box is checked, which is reported as 2.
    return id < 0 ? 2 : id;
}

QString TSaveModeBox::fileName() const { return file_->text().trimmed(); }

void TSaveModeBox::browse() {
    QString name = ChooseSaveFile(this, file_->text(), filter_);
    // An empty name means the user cancelled, and the edit keeps its text.
    if (name.isEmpty()) return;
    ChangeExamFileExt(name, type_);
    file_->setText(name);
}

}  // namespace absorbix
