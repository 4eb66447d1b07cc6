#pragma once
// The acidity page as table rows, as the window shows and exports it:
// two header rows ("NO.", "Index", the acidity "PH", "Abs", then the
// wavelength captions "WL(nm)", "B WL1(nm)", "B WL2(nm)" over the
// wavelengths in nm), then one row per sample: number from 1, cell, acidity
// (empty when the sample has none yet), formula value, the readings. Values
// carry the page's decimals (2 to 5); a value that is missing is empty.

#include <QString>
#include <QStringList>
#include <vector>

#include "modes/acidity/acidity_record.h"

namespace absorbix {

struct TAcidityCaptions {
    QString Number = QStringLiteral("NO.");
    QString Index = QStringLiteral("Index");
    QString Acidity = QStringLiteral("PH");
    QString Abs = QStringLiteral("Abs");
    QStringList Waves{QStringLiteral("WL(nm)"), QStringLiteral("B WL1(nm)"), QStringLiteral("B WL2(nm)")};
};

QString AcidityValueText(const std::optional<double>& value, int decimals);
std::vector<QStringList> AcidityTable(const TAcidityRecord& record, const TAcidityCaptions& captions = {});

}  // namespace absorbix
