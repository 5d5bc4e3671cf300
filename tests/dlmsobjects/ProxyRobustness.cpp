/*
 * Keeps the shared list of proxy classes under test, along with the common wrong values and the
 * text forms used to compare them. Row files append to the list through add() during static
 * initialisation. The text() overloads turn stored values into strings, so two snapshots can be
 * compared as plain text.
 */
#include "ProxyRobustness.h"

namespace ProxyRobustness {

QVector<ProxyClass>& classes()
{
    // Built on the first call, so registrations from other files work in whatever order their
    // statics are initialised.
    static QVector<ProxyClass> all;
    return all;
}

// Returns a value so that a row can register itself as the initialiser of a constant.
int add(const ProxyClass& proxyClass)
{
    classes() << proxyClass;
    return classes().size();
}

Values commonValues()
{
    // The second argument makes a structure; without it the same list becomes an array.
    const auto s = [](const QVector<DLMS::Variant>& e) { return DLMS::Variant(e, true); };
    const auto a = [](const QVector<DLMS::Variant>& e) { return DLMS::Variant(e); };
    return {
        {"null-data", DLMS::Variant()},
        {"boolean", DLMS::Variant(true)},
        {"enum", DLMS::Variant(quint8(7), true)},
        {"unsigned", DLMS::Variant(quint8(7))},
        {"long64-unsigned too large", DLMS::Variant(quint64(0xFFFFFFFFFFFFull))},
        {"negative long64", DLMS::Variant(qint64(-1))},
        {"float64 fraction", DLMS::Variant(0.5)},
        {"visible-string", DLMS::Variant(QStringLiteral("text"))},
        {"empty octet-string", DLMS::Variant(QByteArray())},
        {"octet-string of 5", DLMS::Variant(QByteArray(5, '\1'))},
        {"octet-string of 11", DLMS::Variant(QByteArray(11, '\1'))},
        {"octet-string of 13", DLMS::Variant(QByteArray(13, '\1'))},
        {"empty array", a({})},
        {"empty structure", s({})},
        {"array of booleans", a({DLMS::Variant(true), DLMS::Variant(false)})},
        {"structure of 2 booleans", s({DLMS::Variant(true), DLMS::Variant(false)})},
        {"structure of 7 nulls", s(QVector<DLMS::Variant>(7))},
        {"nested structures", s({s({s({DLMS::Variant(quint8(1))})})})},
    };
}

QString text(const DLMS::Variant& value)
{
    // The type comes first, so unsigned 7 and enum 7 give different text.
    QString result = QString::number(value.type()) + QLatin1Char(':');
    if (value.isArray() || value.isStructure()) {
        QStringList items;
        for (const DLMS::Variant& element : value.elements())
            items << text(element);
        return result + QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // Hex keeps unprintable bytes visible.
    if (value.isOctetString())
        return result + QString::fromLatin1(value.toOctetString().toHex());
    return result + value.toString();
}

// Deviation and status are appended separately, so a change in either shows whatever toString()
// prints.
QString text(const DLMS::DateTime& value)
{
    return value.toString(true) + QStringLiteral(" dev %1 status %2").arg(value.deviation).arg(value.clockStatus);
}

QString text(const DLMS::CaptureObject& value)
{
    return QStringLiteral("{%1,%2,%3}").arg(value.classId).arg(value.logicalName.toString()).arg(value.attributeIndex);
}

} // namespace ProxyRobustness
