/*
 * Edits a TPrintParam in a three-tab dialog. The constructor builds the Page, Content and Option
 * tabs and fills them from the given parameters, and param() reads a fresh TPrintParam back from
 * the same widgets. The caller keeps its own copy and replaces it with param() only after an
 * accept, so cancelling changes nothing.
 */
#include "shell/report/form_report_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "kit/dialogs/dialog_buttons.h"

namespace absorbix {

TFormReportEdit::TFormReportEdit(const TPrintParam& p, QWidget* parent) : LanguageDialog(parent) {
    setObjectName(QStringLiteral("FormReportEdit"));
    setWindowTitle(QStringLiteral("Report Edit"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pcReport"));
    layout->addWidget(tabs_);

    // Sets the object name and returns the widget as QWidget*, which is why each use casts back to
    // the concrete type it has just created.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    // Page: head and foot.
    auto* page = named(new QWidget, "tsPage");
    auto* pl = new QFormLayout(page);
    // Each check box sits in the label column of its row, with its text box beside it.
    head_ = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Page head"), page), "cbPageHead"));
    headText_ = static_cast<QLineEdit*>(named(new QLineEdit(page), "edtPageHead"));
    foot_ = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Page foot"), page), "cbPageFoot"));
    footText_ = static_cast<QLineEdit*>(named(new QLineEdit(page), "edtPageFoot"));
    pl->addRow(head_, headText_);
    pl->addRow(foot_, footText_);
    tabs_->addTab(page, QStringLiteral("Page"));

    // Content.
    auto* content = named(new QWidget, "tsContent");
    auto* cl = new QFormLayout(content);
    // Labels take the Content page as parent and carry object names, like the fields they stand
    // beside.
    auto label = [content](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), content);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    title_ = static_cast<QLineEdit*>(named(new QLineEdit(content), "edtTitle"));
    sample_ = static_cast<QLineEdit*>(named(new QLineEdit(content), "edtSample"));
    operator_ = static_cast<QLineEdit*>(named(new QLineEdit(content), "edtOperator"));
    remarks_ = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(content), "memRemarks"));
    // The remarks box is capped at 90 pixels high, so the Content tab stays compact beside the
    // one-line fields.
    remarks_->setMaximumHeight(90);
    cl->addRow(label("lblTitle", "Title:"), title_);
    cl->addRow(label("lblSample", "Sample:"), sample_);
    cl->addRow(label("lblOperator", "Operator:"), operator_);
    cl->addRow(label("lblRemarks", "Remarks:"), remarks_);
    tabs_->addTab(content, QStringLiteral("Content"));

    // Option.
    auto* option = named(new QWidget, "tsOption");
    auto* ol = new QVBoxLayout(option);
    auto* orient = new QGroupBox(QStringLiteral("Orientation"), option);
    orient->setObjectName(QStringLiteral("rgOrientation"));
    auto* orl = new QHBoxLayout(orient);
    // The two radio buttons share the group box as parent, so Qt's auto-exclusivity lets only one
    // of them be checked.
    portrait_ = new QRadioButton(QStringLiteral("Portrait"), orient);
    landscape_ = new QRadioButton(QStringLiteral("Landscape"), orient);
    orl->addWidget(portrait_);
    orl->addWidget(landscape_);
    orl->addStretch(1);
    ol->addWidget(orient);
    ol->addStretch(1);
    tabs_->addTab(option, QStringLiteral("Option"));

    // OK accepts and Cancel rejects; neither copies the edits anywhere, which is left to param().
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The widgets are filled only after all tabs and buttons exist.
    head_->setChecked(p.PrintHead);
    foot_->setChecked(p.PrintFoot);
    headText_->setText(p.PageHead);
    footText_->setText(p.PageFoot);
    title_->setText(p.PageTile);
    sample_->setText(p.Sample);
    operator_->setText(p.Operator);
    remarks_->setPlainText(p.Remarks);
    (p.Orientation == 1 ? landscape_ : portrait_)->setChecked(true);
    resize(420, 280);
}

TPrintParam TFormReportEdit::param() const {
    TPrintParam p;
    p.PrintHead = head_->isChecked();
    p.PrintFoot = foot_->isChecked();
    p.PageHead = headText_->text();
    p.PageFoot = footText_->text();
    p.PageTile = title_->text();
    p.Sample = sample_->text();
    p.Operator = operator_->text();
    p.Remarks = remarks_->toPlainText();
    // Orientation 1 shows Landscape; any other value shows Portrait and comes back as 0, so a
    // value of 2 returns as 0.
    p.Orientation = landscape_->isChecked() ? 1 : 0;
    return p;
}

}  // namespace absorbix
