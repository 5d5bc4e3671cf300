/*
 * Presents the buffer of a meter profile as a read-only table: column 0 numbers the rows and
 * capture object c stands in column c + 1. Each buffer update is checked against the capture
 * objects, queued in m_waitingRows and moved to m_rows by flushRows(), at most once per append
 * interval; only then does a view see the rows. Values are kept as received and turned into text
 * when data() asks, using column descriptions drawn from the capture objects and the dictionary. A
 * changed capture list rebuilds those descriptions and drops rows read under another list.
 */
#include "ProfileGenericModel.h"

#include "ApplicationInfo.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ValueText.h"

#include <QDebug>
#include <QLocale>
#include <QMessageBox>

#include <algorithm>

namespace {

const quint16 profileDataClass = 1;
const quint8 profileDataValue = 2;

// The received bits of a status column, first bit sent first; a number
// stands for the bits of its own width, as the dictionary's conversion
// would give them.
QString profileStatusBits(const DLMS::Variant& value)
{
    if (value.isBitString())
        return value.toString();
    if (DLMS::Variant::numericWidth(value) > 0)
        return DLMS::Variant::convert(value, DLMS::BitString).toString();
    // Empty means the value has no bits to show; cellValue() then goes on to its ordinary text.
    return QString();
}

bool isBinaryText(const QString& text)
{
    // An empty text is not a bit string, so it never gets a status text.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
    }
    return true;
}

// 1 << bit in lower-case hexadecimal, for any bit number.
QString profileBitHex(int bit)
{
    // Bit 6 gives 1 << 2, or "4", followed by one zero: "40". Building the digits as text avoids
    // shifting an int past its width.
    return QString::number(1 << (bit % 4), 16) + QString(bit / 4, QLatin1Char('0'));
}

// The bits, last character as bit 0, as an upper-case hexadecimal number
// without leading zeros.
QString profileMaskHex(const QString& bits)
{
    QString hex;
    const int n = bits.size();
    // Takes four bits at a time from the end: "1010010" gives 0010, then 101, so "2" and then "5"
    // before it: "52".
    for (int low = 0; low < n; low += 4) {
        int nibble = 0;
        for (int k = 0; k < 4 && low + k < n; ++k) {
            if (bits.at(n - 1 - (low + k)) == QLatin1Char('1'))
                nibble |= 1 << k;
        }
        hex.prepend(QString::number(nibble, 16).toUpper());
    }
    // One digit is always left, so a status with no bit set reads "0".
    while (hex.size() > 1 && hex.startsWith(QLatin1Char('0')))
        hex.remove(0, 1);
    return hex;
}

} // namespace

ProfileGenericModel::ProfileGenericModel(DlmsApp::Core* core, QSharedPointer<DlmsProfileGeneric> profile)
    : QAbstractTableModel(nullptr)
    , m_core(core)
{
    // Single shot: each run of the timer stands for one delayed flush, and onUpdateBuffer() starts
    // it again when more rows have to wait.
    m_appendTimer.setSingleShot(true);
    connect(&m_appendTimer, &QTimer::timeout, this, &ProfileGenericModel::flushRows);
    setProfile(profile);
}

void ProfileGenericModel::setAppendInterval(int ms)
{
    // A negative interval counts as 0, which inserts waiting rows now and each later block on
    // arrival. A timer already running keeps its old time when the interval changes to another
    // positive value.
    m_appendInterval = std::max(ms, 0);
    if (m_appendInterval == 0)
        flushRows();
}

void ProfileGenericModel::flushRows()
{
    m_appendTimer.stop();
    // With nothing waiting, the last row announced would lie before the first, which
    // beginInsertRows() does not allow. With 10 rows shown and 3 waiting it announces 10 to 12.
    if (m_waitingRows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + m_waitingRows.size() - 1);
    m_rows += m_waitingRows;
    m_waitingRows.clear();
    endInsertRows();
    // The interval to the next insertion is measured from here.
    m_sinceAppend.start();
}

void ProfileGenericModel::setProfile(QSharedPointer<DlmsProfileGeneric> profile)
{
    beginResetModel();
    m_appendTimer.stop();
    // Waiting rows join inside the reset, where they need no insertion of their own. Rows already
    // held stay when the profile changes; clear() is what empties the table.
    m_rows += m_waitingRows;
    m_waitingRows.clear();
    // Without this the former profile would go on adding its buffers here, and setting the same
    // profile twice would handle each update twice.
    if (m_profile)
        m_profile->disconnect(this);
    m_profile = profile;
    if (m_profile) {
        connect(m_profile.data(), &DlmsProfileGeneric::updateCaptureObject, this,
                &ProfileGenericModel::onUpdateCaptureObject);
        connect(m_profile.data(), &DlmsProfileGeneric::updateBuffer, this, &ProfileGenericModel::onUpdateBuffer);
        m_columns = describeColumns(m_profile->captureObjects());
    } else {
        m_columns.clear();
    }
    endResetModel();
}

void ProfileGenericModel::clear()
{
    beginResetModel();
    m_appendTimer.stop();
    m_rows.clear();
    m_waitingRows.clear();
    // With no rows left there is no list they were read under, so the next change of capture
    // objects does not report rows as forgotten.
    m_rowsCaptured.reset();
    endResetModel();
}

bool ProfileGenericModel::readBuffer()
{
    // The entries do not come back from this call; they arrive through the profile's updateBuffer
    // signal. Without a profile the result is false.
    return m_profile && m_profile->readBuffer();
}

bool ProfileGenericModel::readCaptureObjects()
{
    return m_profile && m_profile->readCaptureObjects();
}

int ProfileGenericModel::rowCount(const QModelIndex& parent) const
{
    // Waiting rows are not counted: a view may learn of them only through the insertion
    // flushRows() announces.
    return parent.isValid() ? 0 : m_rows.size();
}

int ProfileGenericModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return (m_profile ? m_profile->captureObjects().size() : 0) + 1;
}

Qt::ItemFlags ProfileGenericModel::flags(const QModelIndex&) const
{
    return Qt::ItemIsEnabled;
}

Dictionary::Object* ProfileGenericModel::findInstalled(const DLMS::Obis& logicalName) const
{
    // Null without a core or dictionary as well as for a name not found, so callers need just one
    // check.
    if (!m_core || !m_core->dictionaryHelper())
        return nullptr;
    return m_core->dictionaryHelper()->findObject(logicalName);
}

QVector<ProfileGenericModel::Column> ProfileGenericModel::describeColumns(
    const QVector<DLMS::CaptureObject>& captureObjects) const
{
    // There is one description per capture object in every case; without a dictionary, or for an
    // object it lacks, the entry stays not known and cells use the generic text.
    QVector<Column> columns(captureObjects.size());
    // The capture objects alone tell a clock's time.
    for (int c = 0; c < captureObjects.size(); ++c)
        columns[c].dateTime = Utils::valueKind(captureObjects.at(c).classId, captureObjects.at(c).attributeIndex,
                                               DLMS::DontCare)
                              == Utils::ValueKind::DateTime;
    if (!m_core || !m_core->dictionaryHelper() || !m_core->dictionaryHelper()->collection())
        return columns;
    const Dictionary::DictionaryCollection* collection = m_core->dictionaryHelper()->collection();
    for (int c = 0; c < captureObjects.size(); ++c) {
        const DLMS::CaptureObject& captured = captureObjects.at(c);
        const Dictionary::Object* object = collection->object(captured.logicalName);
        if (!object)
            continue;
        Column& column = columns[c];
        column.known = true;
        // A copy, so the description does not depend on the dictionary's object staying in place.
        column.object = *object;
        const auto attribute = object->attributes.constFind(captured.attributeIndex);
        // The dictionary can add the date-time mark but does not take away one the capture object
        // already gave.
        if (attribute != object->attributes.constEnd()
            && Utils::valueKind(object->classId, captured.attributeIndex, attribute->type) == Utils::ValueKind::DateTime)
            column.dateTime = true;
        if (object->classId == profileDataClass) {
            const auto it = object->attributes.constFind(profileDataValue);
            if (it != object->attributes.constEnd()) {
                column.status = it->type == DLMS::BitString;
                column.enumerated = it->type == DLMS::Enum;
            }
        }
    }
    return columns;
}

QVariant ProfileGenericModel::cell(const Row& row, int column)
{
    // Uses the shape the row was received with, not m_columns, so a row keeps its formatting when
    // the column descriptions are rebuilt.
    return cellValue(row.shape->columns.at(column), row.shape->attributes.at(column), row.values.at(column));
}

QVariant ProfileGenericModel::cellValue(const Column& column, quint8 attribute, const DLMS::Variant& value)
{
    // The order matters: a moment first, then status bits, then the dictionary's text. A value
    // that does not read as a moment or has no bits falls through to the next form instead of
    // leaving the cell blank.
    if (column.dateTime) {
        const QString moment = Utils::dateTimeText(value, true);
        if (!moment.isNull())
            return moment;
    }
    if (column.status) {
        const QString bits = profileStatusBits(value);
        if (!bits.isEmpty())
            return bits;
    }
    const QString text = Dictionary::DictionaryHelper::castValue(column.known ? &column.object : nullptr,
                                                                 attribute, value);
    // Only a number in a column the dictionary knows is handed to numberCell(); a status column
    // without bits keeps its text, as does an unknown object.
    if (!column.known || !value.isNumber() || column.status)
        return text;
    return Utils::numberCell(text);
}

void ProfileGenericModel::onUpdateBuffer()
{
    if (!m_profile)
        return;
    const QVector<DLMS::Variant> buffer = m_profile->buffer();
    const QVector<DLMS::CaptureObject> captureObjects = m_profile->captureObjects();
    // Remembered so that onUpdateCaptureObject() can tell whether the rows held belong to the list
    // the profile has then.
    m_rowsCaptured = captureObjects;
    m_columns = describeColumns(captureObjects);
    // The meter's own tag makes a date-time column too, decided by the first entry.
    if (!buffer.isEmpty() && buffer.first().count() == m_columns.size()) {
        const QVector<DLMS::Variant>& first = buffer.first().elements();
        // The first entry was just found to have as many values as there are columns, so both can
        // be indexed by c.
        for (int c = 0; c < m_columns.size(); ++c) {
            const quint8 type = first.at(c).type();
            if (type == DLMS::DateTimeType || type == DLMS::DateType || type == DLMS::TimeType)
                m_columns[c].dateTime = true;
        }
    }

    // Checked before the insertion is announced, so that the announcement
    // names exactly the rows appended.
    const qint64 limit = m_answerLimit ? m_answerLimit() : -1;
    // No callback or a negative limit means no limit. With a limit of 100 and 103 entries
    // received, 100 are considered and the last 3 are reported in the log.
    const int asked = limit >= 0 && limit < buffer.size() ? int(limit) : buffer.size();
    int accepted = 0;
    // Stops at the first entry whose number of values differs from the capture objects: with four
    // objects and entries of 4, 4, 3 and 4 values, two are accepted and the last is left out too,
    // though it would fit.
    while (accepted < asked && buffer.at(accepted).count() == captureObjects.size())
        ++accepted;
    if (asked < buffer.size())
        qWarning().noquote() << tr("%1: the meter sent %2 entries for the %3 asked; the last %4 were not taken")
                                    .arg(m_profile->object()->logicalName().toString())
                                    .arg(buffer.size())
                                    .arg(asked)
                                    .arg(buffer.size() - asked);

    if (accepted > 0) {
        // All rows of a block share one shape, so the column descriptions are not copied per row;
        // it is handed out as const because a change would reach every row.
        auto shape = QSharedPointer<Shape>::create();
        shape->columns = m_columns;
        shape->attributes.reserve(captureObjects.size());
        for (const DLMS::CaptureObject& captured : captureObjects)
            shape->attributes.append(quint8(captured.attributeIndex));
        const QSharedPointer<const Shape> shared = shape;
        m_waitingRows.reserve(m_waitingRows.size() + accepted);
        for (int r = 0; r < accepted; ++r)
            m_waitingRows.append(Row{buffer.at(r).elements(), shared});
        // The first block counts as overdue and is shown at once. With an interval of 500 ms and
        // the last insertion 200 ms ago, the timer is set to 300 ms; blocks arriving meanwhile
        // only join the waiting rows and do not push the timer back.
        const qint64 since = m_sinceAppend.isValid() ? m_sinceAppend.elapsed() : m_appendInterval;
        if (since >= m_appendInterval)
            flushRows();
        else if (!m_appendTimer.isActive())
            m_appendTimer.start(int(m_appendInterval - since));
    } else if (m_rows.isEmpty() && m_waitingRows.isEmpty()) {
        // An empty table read is shown too, its columns remembered.
        beginResetModel();
        endResetModel();
    }
    // The page says it once per read: a read in blocks would say it per block.
    if (accepted < asked)
        emit bufferMismatch();
}

void ProfileGenericModel::onUpdateCaptureObject()
{
    beginResetModel();
    m_appendTimer.stop();
    m_rows += m_waitingRows;
    m_waitingRows.clear();
    // Rows of another list would stand under the headers of other objects;
    // the meter has started a new buffer for the new list anyway.
    const bool forgotten = m_profile && m_rowsCaptured && *m_rowsCaptured != m_profile->captureObjects();
    // Rows are dropped only if a buffer was read and its list differs from the present one;
    // reading the same list again keeps them.
    if (forgotten) {
        m_rows.clear();
        m_rowsCaptured.reset();
    }
    if (m_profile) {
        Dictionary::Object* installed = findInstalled(m_profile->object()->logicalName());
        // An unchanged list is not stored again. A non-null object also proves that the core and
        // its dictionary helper exist, so they are used below without a check.
        if (installed && installed->captureObjects != m_profile->captureObjects()) {
            // Only this profile's capture objects change in the collection as
            // it is now, not the copy made when the meter was identified.
            const QVector<DLMS::CaptureObject> captured = m_profile->captureObjects();
            const bool saved = m_core->dictionaryHelper()->changeStoredObject(
                m_core->dictionaryControl(), m_profile->object()->logicalName(),
                [&](Dictionary::Object& object) { object.captureObjects = captured; });
            // A failed save does not stop the update: the table still goes over to the meter's new
            // list, and the page is told the dictionary's error.
            if (!saved) {
                qWarning() << tr("The dictionary with the new capture objects could not be saved");
                emit captureObjectsNotSaved(m_core->dictionaryControl()->lastError());
            }
        }
        m_columns = describeColumns(m_profile->captureObjects());
    }
    endResetModel();
    // Sent after the reset has ended, so a receiver that asks the model finds it complete and
    // without the old rows.
    if (forgotten)
        emit rowsForgotten();
}

QVariant ProfileGenericModel::statusText(const Column& column, const QString& bits) const
{
    const QMap<quint8, QString> descriptions = column.object.attributes.value(profileDataValue).bitMask;
    QStringList lines;
    const int n = bits.size();
    // Bit 0 is the last character: "101" gives lines for 0x1 and 0x4 under the heading "Status:
    // 0x5. Count of events: 2".
    for (int i = 0; i < n; ++i) {
        if (bits.at(n - 1 - i) != QLatin1Char('1'))
            continue;
        // The descriptions are keyed by an 8-bit number; without the limit bit 256 would be looked
        // up as bit 0.
        const QString description = i < 256 && descriptions.contains(quint8(i)) ? descriptions.value(quint8(i))
                                                                               : tr("Description missing");
        lines << QStringLiteral("%1: %2").arg(QStringLiteral("0x%1").arg(profileBitHex(i)), description);
    }
    // The heading goes in last, so that lines.size() counts the events alone.
    lines.prepend(tr("Status: 0x%1. Count of events: %2").arg(profileMaskHex(bits)).arg(lines.size()));
    return lines.join(QLatin1Char('\n'));
}

bool ProfileGenericModel::isMultiLine(const QModelIndex& index) const
{
    // Has to agree with the text data() gives for the same cell, and comes to its answer without
    // building that text where it can.
    if (!index.isValid() || index.column() == 0 || index.row() < 0 || index.row() >= m_rows.size())
        return false;
    const Row& row = m_rows.at(index.row());
    const int c = index.column() - 1;
    // A date-time cell is one line whatever it holds: its text is not made.
    if (c >= row.values.size() || (c < m_columns.size() && m_columns.at(c).dateTime))
        return false;
    const QVariant value = cell(row, c);
    if (value.type() != QVariant::String)
        return false;
    const QString text = value.toString();
    if (c < m_columns.size()) {
        const Column& column = m_columns.at(c);
        // The status text has a line for each bit set under its first.
        if (column.status && isBinaryText(text))
            return text.contains(QLatin1Char('1'));
        // The enumeration's text is added by data(), not by cell(), so a line break in it can be
        // found only there.
        if (column.enumerated)
            return data(index).toString().contains(QLatin1Char('\n'));
    }
    return text.contains(QLatin1Char('\n'));
}

QVariant ProfileGenericModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= m_rows.size())
        return QVariant();
    // DisplayRole gives the text for the screen, UserRole the typed value for a workbook; both
    // share the path below except for date-times and doubles.
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return QVariant();
    if (index.column() == 0)
        return index.row() + 1;
    const Row& row = m_rows.at(index.row());
    const int c = index.column() - 1;
    // A row can have fewer values than the table has columns now; the cells past its end are
    // empty.
    if (c >= row.values.size())
        return QVariant();
    // A workbook gets a real moment as a date cell, here without its text.
    if (role == Qt::UserRole && c < m_columns.size() && m_columns.at(c).dateTime && !m_columns.at(c).status
        && !m_columns.at(c).enumerated && row.shape->columns.at(c).dateTime) {
        // Only where the text would be a whole moment of four-digit year; any
        // other goes the way of its text.
        DLMS::DateTime moment;
        // The range test on the year and Qt's own checks of date and time leave out a moment with
        // an impossible part; such a cell goes on to the text path below.
        if (Utils::cosemDateTime(row.values.at(c), true, &moment) && moment.date.year >= 1000
            && moment.date.year <= 9999 && QDate(moment.date.year, moment.date.month, moment.date.day).isValid()
            && QTime(moment.time.hour, moment.time.minute, moment.time.second).isValid())
            return Utils::dateTimeCell(moment);
    }
    const QVariant cell = ProfileGenericModel::cell(row, c);
    if (c < m_columns.size()) {
        const Column& column = m_columns.at(c);
        // Text that is not made of 0 and 1 comes from a value without bits and is shown as it is.
        if (column.status && isBinaryText(cell.toString()))
            return statusText(column, cell.toString());
        if (column.enumerated) {
            bool isNumber = false;
            const uint value = cell.toString().toUInt(&isNumber);
            const QMap<quint8, QString> texts = column.object.attributes.value(profileDataValue).enumeration;
            // The limit keeps the cast to 8 bits from wrapping: 257 would otherwise show the text
            // of 1. A number without a text is shown alone.
            if (isNumber && value < 256 && texts.contains(quint8(value)))
                return QStringLiteral("%1: %2").arg(value).arg(texts.value(quint8(value)));
            return cell.toString();
        }
    }
    // A double is the meter's number: its shortest digits are the ones sent.
    if (role == Qt::DisplayRole && cell.type() == QVariant::Double)
        return QString::number(cell.toDouble(), 'f', QLocale::FloatingPointShortest);
    // A workbook gets a real moment as a date cell.
    if (role == Qt::UserRole && c < m_columns.size() && m_columns.at(c).dateTime)
        return Utils::dateTimeCell(cell.toString());
    return cell;
}

QVariant ProfileGenericModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (section == 0)
        return QStringLiteral("\u2116");
    // Sections run from 1 to the number of capture objects, so a section equal to that number is
    // still the last column.
    if (!m_profile || section > m_profile->captureObjects().size())
        return QVariant();
    const DLMS::Obis name = m_profile->captureObjects().at(section - 1).logicalName;
    // Without a dictionary the column is headed by its logical name.
    if (!m_core || !m_core->dictionaryHelper())
        return name.toString();
    Dictionary::DictionaryHelper* helper = m_core->dictionaryHelper();
    QString text = helper->objectDescription(name);
    if (const Dictionary::Object* object = findInstalled(name)) {
        // The unit follows a comma, and only for an installed object that has one.
        const QString unit = helper->descriptionUnit(object->unit);
        if (!unit.isEmpty())
            text += QStringLiteral(", ") + unit;
    }
    return text;
}
