#pragma once

// The load profile the profile benchmarks read: 1.0.99.1.0.255, each entry
// the capture time, six energy registers and a status byte, one every 15
// minutes from 1 January 2024, readable by entry and by range.

#include "Obis.h"
#include "SimDlmsServer.h"
#include "Variant.h"

#include <QDateTime>

namespace Bench {

const DLMS::Obis ProfileName(QStringLiteral("1.0.99.1.0.255"));
constexpr int Columns = 8;

inline void addLoadProfile(SimDlmsServer& server, int entries)
{
    const DLMS::Obis clock(QStringLiteral("0.0.1.0.0.255"));
    const DLMS::Obis status(QStringLiteral("0.0.96.10.1.255"));
    server.addObject(8, clock);
    QVector<DLMS::CaptureObject> columns{{8, clock, 2}};
    for (int c = 1; c <= 6; ++c) {
        const DLMS::Obis energy(QStringLiteral("1.0.%1.8.0.255").arg(c));
        server.addData(energy, DLMS::Variant(quint32(0)));
        columns.append({3, energy, 2});
    }
    server.addData(status, DLMS::Variant(quint8(0)));
    columns.append({1, status, 2});

    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    QVector<QVector<DLMS::Variant>> rows;
    rows.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        QVector<DLMS::Variant> row{DLMS::Variant(start.addSecs(qint64(i) * 900), 0, 0)};
        for (int c = 0; c < 6; ++c)
            row << DLMS::Variant(quint32(i * 7 + c * 100000));
        row << DLMS::Variant(quint8(i % 256));
        rows << row;
    }
    server.addProfile(ProfileName, columns, rows, 900);
    server.setSelectors(ProfileName, 2, {1, 2});
}

} // namespace Bench
