/*
 * Keeps a button's colour number as a dynamic property beside the style sheet, so reading gives it
 * back exactly, or 0 if none was set.
 */
#include "arrange/buttonback.h"

#include "platform/convert.h"

#include <QPushButton>
#include <QVariant>

namespace arrange {

std::int32_t buttonBack(const QPushButton *b)
{
    return b->property("backValue").toInt();
}

void setButtonBack(QPushButton *b, std::int32_t value)
{
    b->setProperty("backValue", value);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(plat::colorFromValue(value).name()));
}

} // namespace arrange
