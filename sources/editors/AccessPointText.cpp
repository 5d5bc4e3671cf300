/*
 * Splits an access point's bytes into three quoted parts once, on construction, and later turns
 * edited field texts back into bytes. Construction stores only byte ranges and decoded copies; the
 * read bytes stay untouched. The compose overloads compare each text handed in with the one shown:
 * an equal text brings back its original bytes, a different one is encoded as UTF-8. Callers
 * should therefore compose from the same object whose texts they displayed.
 */
#include "AccessPointText.h"

#include "EditedFields.h"
#include "EscapedText.h"
#include "ValueText.h"

#include <QLineEdit>

namespace {

// Bytes that are no text a field shows and gives back show as no text: the
// field shows not read, and unedited they go back as read.
QString decoded(const QByteArray& bytes)
{
    QString text;
    return Utils::fieldText(bytes, DLMS::Utf8String, &text) ? text : QString();
}

int textEnd(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes.size() : zero;
}

} // namespace

// For "a","b","c" the starts become 1, 5, 9 and the ends 2, 6, 10. An early return can leave some
// ranges filled in, so they mean something only once m_hasParts is set.
AccessPointText::AccessPointText(const QByteArray& read) : m_read(read), m_isRead(true)
{
    const int end = textEnd(read);
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at >= end || read.at(at) != ',')
                return;
            ++at;
        }
        if (at >= end || read.at(at) != '"')
            return;
        const int close = read.indexOf('"', at + 1);
        // A quote beyond the first zero byte belongs to the padding and cannot close a part.
        if (close < 0 || close >= end)
            return;
        m_start[i] = at + 1;
        m_end[i] = close;
        at = close + 1;
    }
    m_hasParts = true;
    for (int i = 0; i < 3; ++i)
        m_parts[i] = decoded(part(i));
}

QByteArray AccessPointText::fieldBytes(int field) const
{
    if (isWhole())
        return field == 0 ? m_read.left(textEnd(m_read)) : QByteArray();
    return m_hasParts && field >= 0 && field < 3 ? part(field) : QByteArray();
}

QString AccessPointText::text() const
{
    return decoded(m_read.left(textEnd(m_read)));
}

bool AccessPointText::isWhole() const
{
    // An empty access point is three empty parts, not a text of its own.
    return m_isRead && !m_hasParts && textEnd(m_read) > 0;
}

QStringList AccessPointText::fields() const
{
    return isWhole() ? QStringList{text(), QString(), QString()} : m_parts;
}

bool AccessPointText::keepsWhole(const QStringList& fields) const
{
    return isWhole() && fields.value(1).isEmpty() && fields.value(2).isEmpty();
}

QString AccessPointText::head() const
{
    if (!m_hasParts)
        return text();
    // Up to the comma before the password's opening quote.
    return decoded(m_read.left(m_start[2] - 2));
}

QByteArray AccessPointText::headBytes() const
{
    return m_hasParts ? m_read.left(m_start[2] - 2) : m_read.left(textEnd(m_read));
}

QByteArray AccessPointText::build(const QStringList& fields)
{
    // The three-argument arg() substitutes in one pass, so a "%2" typed in a field stays literal.
    return QStringLiteral("\"%1\",\"%2\",\"%3\"")
        .arg(fields.value(0), fields.value(1), fields.value(2))
        .toUtf8();
}

bool AccessPointText::isPartText(const QString& text)
{
    return !text.contains(QLatin1Char('"')) && !Utils::hasInvisibleCharacter(text);
}

QByteArray AccessPointText::compose(const QStringList& fields, const QVector<bool>& given) const
{
    const QStringList shown = this->fields();
    bool asRead[3];
    // If a part holds only the byte FF, its field is blank: a blank left there keeps FF, a blank
    // given by a file replaces it.
    for (int i = 0; i < 3; ++i)
        asRead[i] = fields.value(i) == shown.at(i) && !(given.value(i) && unshown(i));
    // Without the m_isRead test, three blanks on a default object would give no bytes instead of
    // "","","".
    if (m_isRead && asRead[0] && asRead[1] && asRead[2])
        return m_read;
    // Zero padding after the old text is not carried over here.
    if (keepsWhole(fields))
        return fields.value(0).toUtf8();
    // A whole text left as shown becomes the name part as read, bytes no
    // field can show included.
    if (isWhole() && asRead[0])
        return '"' + m_read.left(textEnd(m_read)) + "\",\"" + fields.value(1).toUtf8() + "\",\""
            + fields.value(2).toUtf8() + '"';
    if (!m_hasParts)
        return build(fields);
    QByteArray value = m_read.left(m_start[0]);
    for (int i = 0; i < 3; ++i) {
        value += asRead[i] ? part(i) : fields.value(i).toUtf8();
        // Copies what lies between two parts, or after the last one its closing quote and the
        // remaining bytes.
        value += m_read.mid(m_end[i], (i < 2 ? m_start[i + 1] : m_read.size()) - m_end[i]);
    }
    return value;
}

QByteArray AccessPointText::compose(const QList<QLineEdit*>& fields, const EditedFields& registry) const
{
    QStringList texts;
    QVector<bool> given;
    for (const QLineEdit* field : fields) {
        texts << field->text();
        given << registry.isFieldImported(field);
    }
    return compose(texts, given);
}

QByteArray AccessPointText::compose(const QString& headText, const QString& password) const
{
    if (!m_hasParts) {
        if (m_isRead && headText == text() && password.isEmpty())
            return m_read;
        return password.isEmpty() ? headText.toUtf8()
                                   : headText.toUtf8() + ",\"" + password.toUtf8() + '"';
    }
    // The third part starts two bytes after the head, past the comma and opening quote, which are
    // copied separately below.
    const QByteArray readHead = m_read.left(m_start[2] - 2);
    QByteArray value = headText == head() ? readHead : headText.toUtf8();
    value += m_read.mid(m_start[2] - 2, 2);
    value += password == m_parts.at(2) ? part(2) : password.toUtf8();
    value += m_read.mid(m_end[2]);
    return value;
}
