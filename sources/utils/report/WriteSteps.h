#pragma once

#include <QString>
#include <QStringList>

namespace Utils {

// A Write that goes to the meter in steps, one SET after the other: when a
// step fails, what the meter now holds is the steps taken before it, and
// the engineer is told so, step by step.
class WriteSteps
{
public:
    void written(const QString& step) { m_written << step; }
    void notWritten(const QString& step) { m_notWritten << step; }
    bool isComplete() const { return m_notWritten.isEmpty(); }
    const QStringList& writtenSteps() const { return m_written; }

    // The headline, then "Written: ..." and "Not written: ...", then what
    // the meter now holds when that needs saying.
    QString report(const QString& headline, const QString& meterHolds = QString()) const;
    static QString report(const QString& headline, const QStringList& written, const QStringList& notWritten,
                          const QString& meterHolds = QString());

private:
    QStringList m_written;
    QStringList m_notWritten;
};

} // namespace Utils
