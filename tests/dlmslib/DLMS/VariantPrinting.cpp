/*
 * Gives a variant's tag, storage type and text as a heap string that the caller has to delete.
 */
#include "VariantPrinting.h"

#include <QtTest>

namespace DLMS {

char* toString(const Variant& value)
{
    return QTest::toString(QStringLiteral("tag %1 [%2] %3")
                               .arg(value.type())
                               .arg(QString::fromLatin1(value.value().typeName()))
                               .arg(value.toString()));
}

} // namespace DLMS
