#pragma once
// Texts from files written on other systems: UTF-8 when the bytes are valid
// UTF-8 (a leading byte-order mark is dropped), else the Chinese national
// code page GB18030 that older Windows installations wrote, else UTF-8 with
// replacement characters.

#include <QByteArray>
#include <QString>

namespace absorbix {

QString DecodeFileText(const QByteArray& raw);

}  // namespace absorbix
