#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class EditedFields;
class QLineEdit;

// The access point of a GPRS modem setup as the maker's modules hold it:
// "apn","login","password", possibly followed by more text and zero bytes.
// The parts are ranges of the bytes read, so that whatever the engineer
// leaves as it was shown goes back byte for byte (padding, text after the
// parts, bytes that are not UTF-8).
class AccessPointText
{
public:
    AccessPointText() = default;
    explicit AccessPointText(const QByteArray& read);

    // A value was read (an empty one counts).
    bool isRead() const { return m_isRead; }
    const QByteArray& bytes() const { return m_read; }
    // The three quoted parts were found at the start of the text.
    bool hasParts() const { return m_hasParts; }
    // The three parts as shown; empty texts when there are none.
    QStringList parts() const { return m_parts; }
    // A text was read that the parts do not split (a plain access point
    // name, as a standard GPRS setup holds it).
    bool isWhole() const;
    // The three fields of a page: the parts, or a whole text in the first.
    // A part whose bytes are no text a field can show is an empty text here.
    QStringList fields() const;
    // The bytes each field stands for.
    QByteArray fieldBytes(int field) const;
    // The fields go back as one text in the form read, not as three parts:
    // a whole text with no login and no password entered.
    bool keepsWhole(const QStringList& fields) const;
    // The text before the first zero byte.
    QString text() const;
    // The text before the password part ("apn","login"); the whole text
    // when there are no parts.
    QString head() const;
    QByteArray headBytes() const;

    // The value for the three fields: the bytes read when each is as shown,
    // a whole text as typed while it keeps its form, otherwise the parts
    // rebuilt, unedited ones and the rest as read. A field `given` (a file's
    // text) over bytes it could not show goes as it stands, although it
    // reads as the blank shown for them.
    QByteArray compose(const QStringList& fields, const QVector<bool>& given = {}) const;
    // The same for a page's name, login and password fields, each given
    // where the page's registry says a file gave its text.
    QByteArray compose(const QList<QLineEdit*>& fields, const EditedFields& registry) const;
    // The value for a head and a password field, as head() splits it.
    QByteArray compose(const QString& head, const QString& password) const;

    static QByteArray build(const QStringList& fields);
    // Whether a file's text can stand in a field: no quote, which would end
    // the part, and no control or invisible format character, which the
    // field cannot show.
    static bool isPartText(const QString& text);

private:
    // The field shows none of its bytes read: they are no text.
    bool unshown(int field) const { return fields().at(field).isEmpty() && !fieldBytes(field).isEmpty(); }
    QByteArray part(int index) const { return m_read.mid(m_start[index], m_end[index] - m_start[index]); }

    QByteArray m_read;
    bool m_isRead = false;
    bool m_hasParts = false;
    // The bytes of each part's content, without its quotes.
    int m_start[3] = {0, 0, 0};
    int m_end[3] = {0, 0, 0};
    QStringList m_parts{QString(), QString(), QString()};
};
