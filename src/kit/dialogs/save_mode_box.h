#pragma once
// The "Save Mode" group of a parameter dialog: "Auto Save" or "Manual" (at
// most one of them; neither is save mode 2) and the data file the automatic
// save names its files after, chosen with "......" in the mode's file type.

#include <QGroupBox>
#include <QString>

#include "records/exam_file.h"

class QButtonGroup;
class QLineEdit;

namespace absorbix {

class TSaveModeBox : public QGroupBox {
    Q_OBJECT
public:
    // `filter`: the file dialog's filter; `type`: the extension a chosen
    // name gets.
    TSaveModeBox(const QString& filter, TExamFileType type, QWidget* parent = nullptr);

    void setValues(int saveMode, const QString& fileName);
    // 0 automatic, 1 by hand, 2 neither chosen.
    int saveMode() const;
    QString fileName() const;

    QButtonGroup* modeGroup() const { return mode_; }
    QLineEdit* fileEdit() const { return file_; }

private:
    void browse();

    QButtonGroup* mode_ = nullptr;
    QLineEdit* file_ = nullptr;
    QString filter_;
    TExamFileType type_;
};

}  // namespace absorbix
