/*
 * Has a Python script read a workbook, keeps the JSON it prints and answers questions about sheets
 * and cells from that copy. The constructor does all the reading; the lookups start no process and
 * go through sheet() into the object held in m_root. Where a sheet, cell or key does not exist,
 * Qt's JSON classes give undefined or empty values, so the lookups end in empty results.
 */
#include "XlsxDump.h"
#include "TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cmath>

namespace TestSupport {

XlsxDump::XlsxDump(const QString& path)
{
    QProcess python;
    python.start(TestSupport::python3Exe(), {TestSupport::xlsxDumpScript(), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        // The arg() with three texts fills all places in one pass, so a percent sign in the path
        // or in the script's output is not taken for a place.
        m_error = QStringLiteral("reader failed on %1: %2 %3")
                      .arg(path, python.errorString(), QString::fromUtf8(python.readAllStandardError()));
        return;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError)
        m_error = parse.errorString();
    // After a parse error the document is null and gives an empty object, so sheetCount() is 0.
    m_root = document.object();
}

QJsonObject XlsxDump::sheet(int index) const
{
    return m_root.value(QStringLiteral("sheets")).toArray().at(index).toObject();
}

int XlsxDump::sheetCount() const
{
    return m_root.value(QStringLiteral("sheets")).toArray().size();
}

QStringList XlsxDump::sheetNames() const
{
    QStringList names;
    for (int i = 0; i < sheetCount(); ++i)
        names << sheet(i).value(QStringLiteral("name")).toString();
    return names;
}

QVariant XlsxDump::cell(int index, const QString& ref) const
{
    const QJsonValue value =
        sheet(index).value(QStringLiteral("cells")).toObject().value(ref).toObject().value(QStringLiteral("value"));
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toVariant().userType() == QMetaType::QString ? QVariant(value.toString())
                                                              : QVariant(value.toDouble());
}

QString XlsxDump::cellType(int index, const QString& ref) const
{
    return sheet(index).value(QStringLiteral("cells")).toObject().value(ref).toObject()
        .value(QStringLiteral("type")).toString();
}

QStringList XlsxDump::cellRefs(int index) const
{
    return sheet(index).value(QStringLiteral("cells")).toObject().keys();
}

QString XlsxDump::refBeside(int index, const QString& label) const
{
    // A label in A10 gives B10. The keys come in string order, so with the same label in A2 and
    // A10 the one in A10 is found first.
    for (const QString& ref : cellRefs(index)) {
        if (ref.startsWith(QLatin1Char('A')) && cell(index, ref).toString() == label)
            return QStringLiteral("B") + ref.mid(1);
    }
    return QString();
}

int XlsxDump::columnWidth(int index, int column) const
{
    const QJsonValue width =
        sheet(index).value(QStringLiteral("widths")).toObject().value(QString::number(column));
    // A stored width of 12.71 gives 12; a missing one is undefined, not a double, and gives -1.
    return width.isDouble() ? int(std::floor(width.toDouble())) : -1;
}

QStringList XlsxDump::merged(int index) const
{
    QStringList ranges;
    for (const QJsonValue& range : sheet(index).value(QStringLiteral("merged")).toArray())
        ranges << range.toString();
    return ranges;
}

} // namespace TestSupport
