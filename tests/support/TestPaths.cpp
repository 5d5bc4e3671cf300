/*
 * Hands tests the paths of fixtures, sources, helper programs and tools. Each comes from a macro
 * that must be a string literal when this is compiled, so the paths are fixed in the executable
 * and not looked up when it runs.
 */
#include "TestPaths.h"

namespace TestSupport {

QString fixturesDir()
{
    return QStringLiteral(KALVIO_FIXTURES_DIR);
}

QString fixturePath(const QString& relative)
{
    return fixturesDir() + QLatin1Char('/') + relative;
}

QString sourceDir()
{
    return QStringLiteral(KALVIO_SOURCE_DIR);
}

QString simmeterExe()
{
    return QStringLiteral(KALVIO_SIMMETER_EXE);
}

QString logwriterExe()
{
    return QStringLiteral(KALVIO_LOGWRITER_EXE);
}

QString settingswriterExe()
{
    return QStringLiteral(KALVIO_SETTINGSWRITER_EXE);
}

QString programExe()
{
    return QStringLiteral(KALVIO_PROGRAM_EXE);
}

QString messageprobeExe()
{
    return QStringLiteral(KALVIO_MESSAGEPROBE_EXE);
}

QString lupdateExe()
{
    return QStringLiteral(KALVIO_LUPDATE);
}

QString python3Exe()
{
    return QStringLiteral(KALVIO_PYTHON3);
}

QString xlsxDumpScript()
{
    return QStringLiteral(KALVIO_XLSX_DUMP);
}

} // namespace TestSupport
