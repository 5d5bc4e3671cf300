/*
 * Converts IPv4 addresses between number and dotted text, and edits a list of connections in group
 * boxes whose order in m_boxes is the order of the entries. setAccess() has to come before show(),
 * which does nothing while the list is unreadable and builds boxes with the writable flag of that
 * moment. show() fills the boxes and marks the attribute read; addWrite() has collect() read them
 * back and appends at most one pending write.
 */
#include "MulticonnectionGroup.h"

#include "NumberSpinBox.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace Ipv4Text {

QString format(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

bool parse(const QString& text, quint32* address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString& part : parts) {
        // Three digits at most also keep the sum below from overflowing: it reaches 999 before the
        // range check.
        if (part.isEmpty() || part.size() > 3)
            return false;
        uint number = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            number = number * 10 + uint(c.unicode() - '0');
        }
        if (number > 255)
            return false;
        value = (value << 8) | number;
    }
    *address = value;
    return true;
}

bool equals(const QString& text, quint32 address)
{
    quint32 parsed = 0;
    return parse(text, &parsed) && parsed == address;
}

// The pattern of one number goes in as it is, so one with alternatives must bring its own
// parentheses, or its | would split the whole expression.
QString pattern(const char* octetPattern)
{
    const QString octet = QString::fromLatin1(octetPattern);
    const QString more = QStringLiteral("(\\.") + octet + QStringLiteral(")");
    return QStringLiteral("^") + octet + more + more + more + QStringLiteral("$");
}

} // namespace Ipv4Text

MulticonnectionGroup::MulticonnectionGroup(QWidget* contents, QBoxLayout* layout,
                                           const QRegularExpression& addressPattern, const Texts& texts,
                                           EditedFields* fields, quint16 attr)
    : m_contents(contents)
    , m_layout(layout)
    , m_pattern(addressPattern)
    , m_texts(texts)
    , m_fields(fields)
    , m_attr(attr)
{
}

MulticonnectionGroup::~MulticonnectionGroup()
{
    // The boxes are children of m_contents too, so this group must be destroyed before that
    // widget; afterwards these pointers would dangle.
    qDeleteAll(m_boxes);
}

void MulticonnectionGroup::setAccess(bool readable, bool writable)
{
    m_readable = readable;
    m_writable = writable;
}

void MulticonnectionGroup::show(const QList<MulticonnectionEntry>& list)
{
    if (!m_readable)
        return;
    // Held until the function returns, so that it spans the rebuilding, the refilling and
    // markRead() alike.
    const EditedFields::Fill filling = m_fields->fill();
    if (m_boxes.size() != list.size()) {
        qDeleteAll(m_boxes);
        // Emptied before the first createBox(), which numbers a box by the size of m_boxes.
        m_boxes.clear();
        for (const MulticonnectionEntry& entry : list)
            m_boxes.append(createBox(entry));
    } else {
        for (int i = 0; i < list.size(); ++i) {
            QLineEdit* address = addressField(m_boxes.at(i));
            QSpinBox* port = portField(m_boxes.at(i));
            if (!address || !port)
                break;
            address->setText(Ipv4Text::format(list.at(i).ipAddress));
            port->setValue(list.at(i).port);
        }
    }
    m_fields->markRead(m_attr);
}

void MulticonnectionGroup::clear()
{
    // The validators and fields are the boxes' children and go with them.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_fields->forget(m_attr);
}

bool MulticonnectionGroup::collect(QList<MulticonnectionEntry>* entries, QString* field, QString* text) const
{
    entries->clear();
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QLineEdit* address = addressField(m_boxes.at(i));
        const QSpinBox* port = portField(m_boxes.at(i));
        // A box without its fields gives true with an empty list: addWrite() then sees a length
        // other than that of a list read with entries, and sends nothing.
        if (!address || !port) {
            entries->clear();
            return true;
        }
        MulticonnectionEntry entry;
        // The validator's pattern comes from the caller, so the text must pass both it and
        // parse(), which also fills in the entry's address.
        if (!address->hasAcceptableInput() || !Ipv4Text::parse(address->text(), &entry.ipAddress)) {
            entries->clear();
            *field = QStringLiteral("%1: %2").arg(m_boxes.at(i)->title(), m_texts.ipLabel);
            *text = address->text();
            return false;
        }
        // The cast loses nothing: createBox() limits the port to 0 to 65535.
        entry.port = quint16(port->value());
        entries->append(entry);
    }
    return true;
}

void MulticonnectionGroup::addWrite(QVector<EditedFields::PendingWrite>* writes, QWidget* page, quint16 attr,
                                    const QList<MulticonnectionEntry>& read,
                                    const std::function<bool(const QList<MulticonnectionEntry>&)>& write) const
{
    if (!m_writable || !isEdited())
        return;
    QList<MulticonnectionEntry> entries;
    QString field;
    QString text;
    if (!collect(&entries, &field, &text)) {
        // The texts are captured by value, since the closure outlives this call and its locals.
        const QString expected = EditedFields::ipv4Expected();
        writes->append({attr, {}, [page, field, text, expected] {
                            EditedFields::warnIncomplete(page, field, text, expected);
                            return false;
                        }});
        return;
    }
    // An entry changed and typed back, such as port 80 to 81 to 80, counts as edited but equals
    // the list read, so no write is added.
    if (entries.size() != read.size() || entries == read)
        return;
    writes->append({attr, [write, entries] { return write(entries); }, {}});
}

QGroupBox* MulticonnectionGroup::createBox(const MulticonnectionEntry& entry)
{
    // The new box joins m_boxes only after this returns, so the first one is titled 1 while its
    // fields are bound under member 0.
    auto* box = new QGroupBox(m_texts.title.arg(m_boxes.size() + 1), m_contents);
    auto* form = new QFormLayout(box);
    auto* address = new QLineEdit(box);
    address->setValidator(new QRegularExpressionValidator(m_pattern, address));
    address->setReadOnly(!m_writable);
    auto* port = new NumberSpinBox(box);
    port->setRange(0, 65535);
    port->setReadOnly(!m_writable);
    // Bound before the value shows: a bound field starts as not read.
    const QString member = QString::number(m_boxes.size());
    m_fields->bind(m_attr, address, member + QStringLiteral(".address"));
    m_fields->bind(m_attr, port, member + QStringLiteral(".port"));
    address->setText(Ipv4Text::format(entry.ipAddress));
    port->setValue(entry.port);
    form->addRow(new QLabel(m_texts.ipLabel, box), address);
    form->addRow(new QLabel(m_texts.portLabel, box), port);
    m_layout->addWidget(box);
    return box;
}

QLineEdit* MulticonnectionGroup::addressField(const QGroupBox* box)
{
    // Direct children first: a spin box's own text field is no address.
    auto* direct = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return direct ? direct : box->findChild<QLineEdit*>();
}

QSpinBox* MulticonnectionGroup::portField(const QGroupBox* box)
{
    auto* direct = box->findChild<QSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
    // The second search goes to any depth; null when that finds none either, which show() and
    // collect() check for.
    return direct ? direct : box->findChild<QSpinBox*>();
}
