/*
 * Objects found in the dictionary by name or pattern each get one DlmsData proxy, which the model
 * owns. Reading asks every proxy for its value, and each reply arrives in onRead(), which fills
 * the object's fixed row or appends a new one. With a row per object, m_objects and m_rows run in
 * parallel and one index serves both, so the mode has to be chosen before objects are added. A
 * shared balance of busy and ready signals decides what the model reports about outstanding reads.
 */
#include "RegisterAndDataViewModel.h"

#include "DictionaryHelper.h"
#include "DictionaryCollection.h"
#include "DlmsAppCore.h"
#include "ValueText.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {

// In both classes attribute 2 is the value, which lets one proxy type read either.
const quint16 viewDataClass = 1;
const quint16 viewRegisterClass = 3;

} // namespace

const QMap<uchar, QString> RegisterAndDataViewModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("RegisterAndDataViewModel", "Parameter name"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("RegisterAndDataViewModel", "Parameter value"))},
};

RegisterAndDataViewModel::RegisterAndDataViewModel(DlmsApp::Core* core, QObject* parent)
    : QAbstractTableModel(parent)
    , m_core(core)
{
}

RegisterAndDataViewModel::~RegisterAndDataViewModel()
{
    // The proxies are created with no parent passed, so the model deletes them itself.
    qDeleteAll(m_objects);
}

void RegisterAndDataViewModel::addValue(std::initializer_list<short int> pattern)
{
    addMatching(QVector<qint16>(pattern.begin(), pattern.end()));
}

void RegisterAndDataViewModel::addValue(const DLMS::Obis& logicalName)
{
    const QByteArray bytes = logicalName.toByteArray();
    QVector<qint16> pattern;
    // The step through quint8 matters where char is signed: a group of 255 would otherwise become
    // -1, and a negative group counts as free in a pattern.
    for (char byte : bytes)
        pattern.append(qint16(quint8(byte)));
    addMatching(pattern);
}

void RegisterAndDataViewModel::addMatching(const QVector<qint16>& pattern)
{
    // Without a dictionary there is nothing to match against, and the call adds nothing.
    if (!m_core || !m_core->dictionaryHelper())
        return;
    // A pattern with a free group also meets objects of other classes (the
    // instantaneous profile 1.0.94.7.0.255 under 1.0.x.7.0.255): those are
    // not this model's and no fault. Only a name given whole expects a value.
    const bool named = pattern.size() >= 6
        && std::none_of(pattern.begin(), pattern.begin() + 6, [](qint16 group) { return group < 0; });
    const QVector<Dictionary::Object> found = m_core->dictionaryHelper()->findObjects(pattern, 0);
    for (const Dictionary::Object& object : found) {
        if (object.classId != viewDataClass && object.classId != viewRegisterClass) {
            if (named)
                qWarning() << tr("object {%0} has an invalid class").arg(object.logicalName.toString());
            continue;
        }
        // Overlapping patterns can find the same object twice; a second proxy would read it twice
        // and show it twice.
        bool held = false;
        for (const DlmsData* proxy : qAsConst(m_objects)) {
            if (proxy->object()->logicalName() == object.logicalName) {
                held = true;
                break;
            }
        }
        if (held)
            continue;
        auto* proxy = new DlmsData(DlmsObject(object, m_core));
        m_objects.append(proxy);
        connect(proxy, &IDlmsBaseObject::readinessChange, this, &RegisterAndDataViewModel::onReadinessChange);
        connect(proxy, &DlmsData::updateValue, this, &RegisterAndDataViewModel::onRead);
        // The row takes the same position as its proxy in m_objects, which onRead() relies on. Its
        // value is empty until a reply comes and is shown as "-".
        if (m_perObject) {
            Row row;
            row.source = proxy;
            row.name = m_core->dictionaryHelper()->objectName(object.logicalName);
            beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
            m_rows.append(row);
            endInsertRows();
        }
    }
}

void RegisterAndDataViewModel::readValues()
{
    // The rows go before the requests are sent, so that replies gather in an empty table.
    if (!m_perObject) {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    for (DlmsData* proxy : qAsConst(m_objects))
        proxy->readValue();
}

void RegisterAndDataViewModel::forgetOutstanding()
{
    // Deleted proxies never report back: a page must not stay busy for them.
    const bool busy = m_balance != 0;
    // Zeroed before the signal, so that a slot which starts new reads counts from zero. If nothing
    // was outstanding, no signal is sent.
    m_balance = 0;
    if (busy)
        emit readinessChange(true);
}

void RegisterAndDataViewModel::clear()
{
    beginResetModel();
    qDeleteAll(m_objects);
    m_objects.clear();
    m_rows.clear();
    endResetModel();
    // Called after the reset has ended, so a listener to readinessChange finds a consistent, empty
    // table.
    forgetOutstanding();
}

void RegisterAndDataViewModel::onReadinessChange(bool ready)
{
    // A proxy turning busy takes one off, turning ready adds one. If three turn busy the balance
    // goes to -3, and true is emitted only when the third is ready again; each step before that
    // emits false.
    m_balance += ready ? 1 : -1;
    emit readinessChange(m_balance == 0);
}

void RegisterAndDataViewModel::onRead()
{
    auto* proxy = qobject_cast<DlmsData*>(sender());
    // The position is looked up by the sender; a signal from anything not held gives -1 and is
    // dropped.
    const int held = proxy ? m_objects.indexOf(proxy) : -1;
    if (held < 0)
        return;
    if (m_perObject) {
        fillRow(m_rows[held], proxy);
        // Both columns are announced because fillRow() writes the name again as well as the value.
        emit dataChanged(index(held, 0), index(held, 1));
        return;
    }
    Row row;
    fillRow(row, proxy);
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows.append(row);
    endInsertRows();
}

// Keeps the reply itself beside its text, since data() needs the reply's type to tell a number.
// Without a dictionary the row shows the logical name and the value's plain text.
void RegisterAndDataViewModel::fillRow(Row& row, DlmsData* proxy) const
{
    row.source = proxy;
    row.received = proxy->value();
    const DLMS::Obis name = proxy->object()->logicalName();
    if (m_core && m_core->dictionaryHelper()) {
        row.name = m_core->dictionaryHelper()->objectName(name);
        row.value = m_core->dictionaryHelper()->castValue(name, 2, row.received);
        const Dictionary::DictionaryCollection* collection = m_core->dictionaryHelper()->collection();
        const Dictionary::Object* object = collection ? collection->object(name) : nullptr;
        // An object the dictionary lacks passes false here; the row then counts as a moment only
        // if dateTimeText() still returns a text for the value.
        const bool dateTime = object
            && Utils::valueKind(object->classId, 2, object->attributes.value(2).type) == Utils::ValueKind::DateTime;
        row.moment = !Utils::dateTimeText(row.received, dateTime).isNull();
    } else {
        row.name = name.toString();
        row.value = row.received.toString();
    }
}

DLMS::Obis RegisterAndDataViewModel::logicalName(int row) const
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).source)
        return DLMS::Obis();
    return m_rows.at(row).source->object()->logicalName();
}

int RegisterAndDataViewModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows.size();
}

int RegisterAndDataViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

Qt::ItemFlags RegisterAndDataViewModel::flags(const QModelIndex&) const
{
    return Qt::ItemIsEnabled;
}

QVariant RegisterAndDataViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.column() >= 2
        || index.row() >= m_rows.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole)
        return QVariant();
    const Row& row = m_rows.at(index.row());
    const QString text = index.column() == 0 ? row.name : row.value;
    // Only Qt::UserRole gets typed values, and a moment is tried before a number; display and edit
    // roles get the text.
    if (index.column() == 1 && role == Qt::UserRole && row.moment)
        return Utils::dateTimeCell(text);
    if (index.column() == 1 && role == Qt::UserRole && row.received.isNumber()) {
        // A double only where it is the meter's number; else the digits.
        const QVariant number = Utils::numberCell(text);
        if (number.userType() == QMetaType::Double)
            return number;
    }
    // An empty name or value becomes "-" in each accepted role, including Qt::UserRole when no
    // typed value was returned above.
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QVariant RegisterAndDataViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The range is checked before the cast: section 256 would wrap to 0 and take the first
    // heading.
    if (section >= 0 && section <= 255 && HEADERS.contains(uchar(section)))
        return QCoreApplication::translate("RegisterAndDataViewModel", HEADERS.value(uchar(section)).toUtf8().constData());
    return tr("Column %0").arg(section);
}
