#pragma once
// The dialog "Channel Color Settings": one row per overlay channel colour,
// its colour cell painted with the colour. "Add" appends a black row;
// double-clicking a row opens the colour dialog.

#include <QColor>
#include <QStringList>
#include <functional>

#include "kit/dialogs/language_dialog.h"

class QTableWidget;

namespace absorbix {

class TFormChannelColor : public LanguageDialog {
    Q_OBJECT
public:
    // `colors`: the channel colour list (decimal colour numbers).
    explicit TFormChannelColor(const QStringList& colors, QWidget* parent = nullptr);

    // Colour number of a colour (blue << 16 | green << 8 | red).
    static long ColorNumber(const QColor& color);
    // The rows' colours in row order, as decimal colour numbers.
    QStringList colors() const;
    int rowCount() const;
    QColor rowColor(int row) const;
    void setRowColor(int row, const QColor& color);
    void addRow(const QColor& color = Qt::black);
    // Opens the colour chooser for a row (double click).
    void chooseColor(int row);

    // Replaces the colour dialog (tests): returns the chosen colour, or an
    // invalid colour for Cancel.
    void setColorChooser(std::function<QColor(const QColor&)> chooser) { chooser_ = std::move(chooser); }

    QTableWidget* grid() const { return grid_; }

private:
    QTableWidget* grid_ = nullptr;
    std::function<QColor(const QColor&)> chooser_;
};

}  // namespace absorbix
