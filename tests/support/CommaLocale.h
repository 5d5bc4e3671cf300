#pragma once

#include <QByteArray>
#include <QString>

namespace TestSupport {

// The C library's numbers written with a decimal comma, as on a ru_RU
// desktop, for as long as this lives. Where no such locale is installed one
// is made once per run with localedef into a temporary folder (LOCPATH);
// when that cannot be done, error() tells why, for the test to skip.
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    QByteArray m_previous;
    QString m_error;
};

} // namespace TestSupport
