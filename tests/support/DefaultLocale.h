#pragma once

#include <QLocale>

namespace TestSupport {

// Numbers and dates shown and typed as the given locale writes them, whatever
// the desktop's, for as long as this lives: QLocale's default, which every
// widget made meanwhile takes (one made before keeps its own). The default
// before comes back afterwards.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    const QLocale m_previous;
};

// Texts compared and typed as the C locale writes them ("12345678.9",
// "25 Oct"), on a desktop of any locale.
class CNotation : public DefaultLocale
{
public:
    CNotation() : DefaultLocale(QLocale::c()) {}
};

} // namespace TestSupport
