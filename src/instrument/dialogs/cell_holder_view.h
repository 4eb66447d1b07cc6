#pragma once
// Picture of the cell holder beside the "Set Cell" check list: one panel per
// place, green when the place is chosen, black otherwise. Holders of 2, 4
// and 8 places have their own arrangement; other sizes stand in one column.

#include <QWidget>
#include <set>

namespace absorbix {

class CellHolderView : public QWidget {
    Q_OBJECT
public:
    CellHolderView(int places, int referencePlace, QWidget* parent = nullptr);

    void setChosen(const std::set<int>& cells);
    const std::set<int>& chosen() const { return chosen_; }
    // Rows and columns of the arrangement for a holder size.
    static QSize Arrangement(int places);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int places_ = 0;
    int reference_ = 0;  // place shown as "Ref" (0: none)
    std::set<int> chosen_;
};

}  // namespace absorbix
