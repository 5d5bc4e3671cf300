/*
 * Sets up display lists, profiles and single values on a simulated DLMS server, for tests. The
 * live profile does the most: its reader and method handlers share one LiveProfile with the
 * caller, and all reach the rows through one helper that first checks the capture objects. The
 * handlers keep a reference to the server, so it must outlive them.
 */
#include "SimValueObjects.h"

#include "SimDlmsServer.h"
#include "SimObjects.h"

namespace SimObjects {

DLMS::Obis displayListName(quint8 e)
{
    return DLMS::Obis(QStringLiteral("0.0.21.0.%1.255").arg(e));
}

void addDisplayList(SimDlmsServer& server, quint8 e, const QVector<DLMS::CaptureObject>& columns, quint32 period)
{
    const DLMS::Obis name = displayListName(e);
    server.addProfile(name, columns, {}, period);
    server.setAccess(name, 3, SimDlmsServer::ReadWrite);
    server.setAccess(name, 4, SimDlmsServer::ReadWrite);
}

QSharedPointer<LiveProfile> addLiveProfile(SimDlmsServer& server, const DLMS::Obis& name,
                                           const QVector<DLMS::CaptureObject>& columns,
                                           const QVector<QVector<DLMS::Variant>>& rows, bool shortList)
{
    auto state = QSharedPointer<LiveProfile>::create();
    for (const QVector<DLMS::Variant>& row : rows)
        state->rows << DLMS::Variant(row, true);
    if (shortList) {
        addShortProfile(server, name, columns, {});
    } else {
        server.addProfile(name, columns, {});
        server.setValue(name, 8, DLMS::Variant(quint32(1000)));
    }
    // Taken back from the server rather than from the argument, so the later comparison is between
    // two values of the same form.
    state->columns = server.value(name, 3);
    server.setAccess(name, 3, SimDlmsServer::ReadWrite);
    server.setAccess(name, 4, SimDlmsServer::ReadWrite);
    server.setSelectors(name, 2, {1, 2});
    // The rows belong to the capture objects they were taken with: a new
    // list, however it was set, starts an empty buffer.
    const auto current = [&server, name, state]() -> QVector<DLMS::Variant>& {
        const DLMS::Variant columnsNow = server.value(name, 3);
        // The check runs on access, not at the SET: the returned state still holds the old rows
        // until attribute 2 is read or a method runs.
        if (columnsNow != state->columns) {
            state->columns = columnsNow;
            state->rows.clear();
        }
        return state->rows;
    };
    server.setReader(name, 2, [current] { return DLMS::Variant(current()); });
    // The count of what a GET of the buffer answers now, as addProfile's.
    if (shortList)
        server.setReader(name, 6, [&server, name] { return DLMS::Variant(quint32(server.value(name, 2).count())); });
    server.setMethodHandler(name, 1, [current, state](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
        current().clear();
        ++state->resets;
        return quint8(0);
    });
    server.setMethodHandler(name, 2, [&server, current, state](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
        // Comes before the loop because it also refreshes state->columns, which the loop walks.
        QVector<DLMS::Variant>& buffer = current();
        QVector<DLMS::Variant> row;
        for (const DLMS::Variant& column : state->columns.elements()) {
            // An entry too short to name an attribute gives a null cell, so later cells stay under
            // their own columns. Otherwise element 1 is the object's name and element 2 the
            // attribute index.
            if (column.count() < 3) {
                row << DLMS::Variant();
                continue;
            }
            row << server.value(column.at(1).toObis(), quint8(column.at(2).toInt()));
        }
        buffer << DLMS::Variant(row, true);
        ++state->captures;
        return quint8(0);
    });
    return state;
}

void setLimiterThresholdType(SimDlmsServer& server, const DLMS::Obis& name, quint8 type)
{
    for (quint8 index : {3, 4, 5})
        server.setValue(name, index, DLMS::Variant::convert(server.value(name, index), type));
}

void setModel(SimDlmsServer& server, const QString& model)
{
    server.setValue(SimDlmsServer::modelName, 2, DLMS::Variant(model));
}

} // namespace SimObjects
