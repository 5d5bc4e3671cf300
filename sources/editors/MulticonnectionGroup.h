#pragma once

#include "EditedFields.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVector>

class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// An IPv4 address as the maker's objects hold it: the first number of the
// dotted form is the top byte.
namespace Ipv4Text {
QString format(quint32 address);
// Exactly four decimal numbers 0-255 of one to three digits, so that
// 010.000.0.1 is 10.0.0.1; no short forms, no octal.
bool parse(const QString& text, quint32* address);
// Whether the text is that address.
bool equals(const QString& text, quint32 address);
// "^O(\.O)(\.O)(\.O)$" for the pattern O of one number.
QString pattern(const char* octetPattern);
} // namespace Ipv4Text

// One further server connection, whichever proxy it came from.
struct MulticonnectionEntry {
    quint32 ipAddress = 0;
    quint16 port = 0;
    bool operator==(const MulticonnectionEntry& o) const { return ipAddress == o.ipAddress && port == o.port; }
    bool operator!=(const MulticonnectionEntry& o) const { return !(*this == o); }
};

template <class Entry>
QList<MulticonnectionEntry> toMulticonnectionEntries(const QList<Entry>& list)
{
    QList<MulticonnectionEntry> entries;
    for (const Entry& e : list)
        entries.append({e.ipAddress, e.port});
    return entries;
}

template <class Entry>
QList<Entry> fromMulticonnectionEntries(const QList<MulticonnectionEntry>& entries)
{
    QList<Entry> list;
    for (const MulticonnectionEntry& e : entries) {
        Entry entry;
        entry.ipAddress = e.ipAddress;
        entry.port = e.port;
        list.append(entry);
    }
    return list;
}

// The further server connections of the maker's modem and IPv4 setups: one
// group box per entry below the page's other fields, the address and port
// edited in place. The number of boxes is always the number of entries read.
// Each box's fields are bound to the attribute in the editor's fields, which
// tell whether the list was read and edited.
class MulticonnectionGroup
{
public:
    struct Texts {
        QString title; // holds %0, the box's 1-based position
        QString ipLabel;
        QString portLabel;
    };

    MulticonnectionGroup(QWidget* contents, QBoxLayout* layout, const QRegularExpression& addressPattern,
                         const Texts& texts, EditedFields* fields, quint16 attr);
    ~MulticonnectionGroup();
    MulticonnectionGroup(const MulticonnectionGroup&) = delete;
    MulticonnectionGroup& operator=(const MulticonnectionGroup&) = delete;

    // Taken on every activation; boxes made afterwards follow the writable flag.
    void setAccess(bool readable, bool writable);
    bool isReadable() const { return m_readable; }
    bool isWritable() const { return m_writable; }

    // Rebuilds the boxes when the count changed, refills them otherwise;
    // nothing while the list is not readable. Marks the attribute read.
    void show(const QList<MulticonnectionEntry>& list);
    // No box; the list is neither read nor edited.
    void clear();
    const QVector<QGroupBox*>& boxes() const { return m_boxes; }

    // Whether any box was edited since the last show().
    bool isEdited() const { return m_fields->isEdited(m_attr); }

    // The boxes read back. False when an address is not four complete
    // numbers: `field` then names the box and its address row.
    bool collect(QList<MulticonnectionEntry>* entries, QString* field, QString* text) const;

    // Adds the SET of the whole list to a Write when the engineer changed an
    // entry and it now differs from the list read (of the same length); an
    // address that is not complete stops the Write with a warning instead.
    void addWrite(QVector<EditedFields::PendingWrite>* writes, QWidget* page, quint16 attr,
                  const QList<MulticonnectionEntry>& read,
                  const std::function<bool(const QList<MulticonnectionEntry>&)>& write) const;

private:
    QGroupBox* createBox(const MulticonnectionEntry& entry);
    static QLineEdit* addressField(const QGroupBox* box);
    static QSpinBox* portField(const QGroupBox* box);

    QWidget* m_contents;
    QBoxLayout* m_layout;
    QRegularExpression m_pattern;
    Texts m_texts;
    EditedFields* m_fields;
    quint16 m_attr;
    QVector<QGroupBox*> m_boxes;
    bool m_readable = false;
    bool m_writable = false;
};
