#pragma once

#include "Variant.h"

#include <QString>
#include <QTest>

#include <limits>

// The columns and rows of a table of 64-bit numbers about and past 2^53,
// where a double no longer holds every whole number, shown under a scaler:
// the number read, the scaler, the text the field shows, the text typed over
// it (both as the C locale writes them: TestSupport::CNotation) and what the
// meter is to hold after a Write.
inline void addWideNumberRows()
{
    QTest::addColumn<DLMS::Variant>("read");
    QTest::addColumn<int>("scaler");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<DLMS::Variant>("sent");

    const quint64 two53 = quint64(1) << 53;
    const quint64 top = std::numeric_limits<quint64>::max();
    const qint64 low = std::numeric_limits<qint64>::min();
    const qint64 high = std::numeric_limits<qint64>::max();
    const auto lu64 = [](quint64 n) { return DLMS::Variant(n); };
    const auto l64 = [](qint64 n) { return DLMS::Variant(n); };
    struct Row {
        const char* name;
        DLMS::Variant read;
        int scaler;
        const char* shown;
        const char* typed; // null: the number shown
        DLMS::Variant sent; // null: the number read
    };
    const Row rows[] = {
        {"long64-unsigned 0, scaler -2", lu64(0), -2, "0.00", nullptr, {}},
        {"long64-unsigned 2^53, scaler -2", lu64(two53), -2, "90071992547409.92", nullptr, {}},
        {"long64-unsigned 2^53+1, scaler -2", lu64(two53 + 1), -2, "90071992547409.93", nullptr, {}},
        {"long64-unsigned past 2^53, scaler -2", lu64(10000000000000000001ULL), -2, "100000000000000000.01", nullptr,
         {}},
        {"long64-unsigned maximum, scaler -2", lu64(top), -2, "184467440737095516.15", nullptr, {}},
        {"long64-unsigned 0, scaler 0", lu64(0), 0, "0", nullptr, {}},
        {"long64-unsigned 2^53, scaler 0", lu64(two53), 0, "9007199254740992", nullptr, {}},
        {"long64-unsigned 2^53+1, scaler 0", lu64(two53 + 1), 0, "9007199254740993", nullptr, {}},
        {"long64-unsigned maximum, scaler 0", lu64(top), 0, "18446744073709551615", nullptr, {}},
        {"long64 0, scaler -2", l64(0), -2, "0.00", nullptr, {}},
        {"long64 -2^53, scaler -2", l64(-qint64(two53)), -2, "-90071992547409.92", nullptr, {}},
        {"long64 -(2^53+1), scaler -2", l64(-qint64(two53) - 1), -2, "-90071992547409.93", nullptr, {}},
        {"long64 minimum, scaler -2", l64(low), -2, "-92233720368547758.08", nullptr, {}},
        {"long64 maximum, scaler -2", l64(high), -2, "92233720368547758.07", nullptr, {}},
        {"long64 minimum, scaler 0", l64(low), 0, "-9223372036854775808", nullptr, {}},
        // Another number than read: the one a double showed for it, and
        // ones a double cannot tell from the number read.
        {"long64-unsigned past 2^53, the nearest double typed", lu64(10000000000000000001ULL), -2,
         "100000000000000000.01", "100000000000000000.00", lu64(10000000000000000000ULL)},
        {"long64-unsigned 2^53, 2^53+1 typed, scaler -2", lu64(two53), -2, "90071992547409.92", "90071992547409.93",
         lu64(two53 + 1)},
        {"long64-unsigned 2^53, 2^53+1 typed, scaler 0", lu64(two53), 0, "9007199254740992", "9007199254740993",
         lu64(two53 + 1)},
        {"long64-unsigned maximum, one less typed", lu64(top), -2, "184467440737095516.15", "184467440737095516.14",
         lu64(top - 1)},
        {"long64 -(2^53+1), -(2^53+3) typed", l64(-qint64(two53) - 1), -2, "-90071992547409.93", "-90071992547409.95",
         l64(-qint64(two53) - 3)},
        {"long64 0, minimum typed", l64(0), -2, "0.00", "-92233720368547758.08", l64(low)},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.read << row.scaler << QString::fromLatin1(row.shown)
                                << QString::fromLatin1(row.typed ? row.typed : row.shown)
                                << (row.sent.isNull() ? row.read : row.sent);
    }
}
