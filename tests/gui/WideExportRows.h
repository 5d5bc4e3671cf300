#pragma once

#include "Variant.h"
#include "XlsxDump.h"

#include <QString>
#include <QStringList>
#include <QVector>

// 64-bit numbers about and past 2^53 as a meter sends them, each under a
// scaler, and what a workbook is to hold for them: the meter's digits as text
// where a double would be another number, else a number cell.
struct WideExport {
    const char* name;
    DLMS::Variant value;
    qint8 scaler;
    const char* digits; // the meter's integer with the scaler applied
    bool number;        // a number cell; else a text cell
};

inline QVector<WideExport> wideExports()
{
    const quint64 two53 = quint64(1) << 53;
    return {
        {"long64-unsigned past 2^53", DLMS::Variant(quint64(1234567890123456789ULL)), 0, "1234567890123456789", false},
        {"long64 past 2^53, scaler -3", DLMS::Variant(qint64(1234567890123456789LL)), -3, "1234567890123456.789",
         false},
        {"negative long64 past 2^53, scaler -3", DLMS::Variant(qint64(-1234567890123456789LL)), -3,
         "-1234567890123456.789", false},
        {"long64-unsigned near the top", DLMS::Variant(quint64(18446744073709551557ULL)), 0, "18446744073709551557",
         false},
        {"long64 -(2^53 + 1)", DLMS::Variant(-qint64(two53) - 1), 0, "-9007199254740993", false},
        // A double, but of 17 digits: a workbook keeps 16.
        {"long64-unsigned 2^54", DLMS::Variant(two53 * 2), 0, "18014398509481984", false},
        // The nearest double's shortest digits are these, but the file keeps 16.
        {"long64 of 17 digits, scaler -2", DLMS::Variant(qint64(12345678901234567LL)), -2, "123456789012345.67",
         false},
        {"negative long64 of 17 digits, scaler -2", DLMS::Variant(qint64(-12345678901234567LL)), -2,
         "-123456789012345.67", false},
        {"long64-unsigned 2^53", DLMS::Variant(two53), 0, "9007199254740992", true},
        {"long64, scaler -3, a double's digits", DLMS::Variant(qint64(123456789)), -3, "123456.789", true},
        {"long64 -2^53, scaler -3, a double's 16 digits", DLMS::Variant(-qint64(two53)), -3, "-9007199254740.992",
         true},
    };
}

// How the cell differs from what the row wants; empty when it does not.
inline QString wideExportMismatch(const TestSupport::XlsxDump& book, int sheet, const QString& ref,
                                  const WideExport& row)
{
    const QString digits = QString::fromLatin1(row.digits);
    const QString type = book.cellType(sheet, ref);
    const QVariant cell = book.cell(sheet, ref);
    const bool agrees = row.number ? type == QLatin1String("n") && cell.toDouble() == digits.toDouble()
                                   : type == QLatin1String("s") && cell.toString() == digits;
    if (agrees)
        return QString();
    return QStringLiteral("%1: %2 cell %3 at %4, wanted %5 %6")
        .arg(QString::fromLatin1(row.name), type.isEmpty() ? QStringLiteral("no") : type, cell.toString(),
             ref.isEmpty() ? QStringLiteral("nowhere") : ref,
             row.number ? QStringLiteral("the number") : QStringLiteral("the text"), digits);
}
