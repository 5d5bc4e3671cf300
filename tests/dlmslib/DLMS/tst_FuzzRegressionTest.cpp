/*
 * Feeds stored inputs back through JsonConverter, one test row per file, and checks that a value
 * read from JSON survives being written and read again.
 */
#include "JsonConverter.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QDir>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Every input a fuzz target ever failed on, kept under the target's name.
void addInputs(const char* target)
{
    QTest::addColumn<QString>("path");
    const QDir dir(TestSupport::fixturePath(QStringLiteral("fuzz/")) + QLatin1String(target));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // A missing or empty directory fails here instead of leaving the slot without inputs.
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

QByteArray contents(const QString& path)
{
    // An unreadable file yields no bytes, which the isObject() check of the slot then turns into a
    // failure.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Replays the inputs that the fuzz targets found failing, with the property
// that failed.
class FuzzRegressionTest : public QObject
{
    Q_OBJECT
private slots:
    void jsonValueReadsBackAsWritten_data() { addInputs("json_value"); }
    void jsonValueReadsBackAsWritten()
    {
        QFETCH(QString, path);
        const QJsonDocument document = QJsonDocument::fromJson(contents(path));
        QVERIFY(document.isObject());

        // The read flags start true and the write flag starts false: reading only clears its flag,
        // while writing has to set it.
        bool ok = true;
        DLMS::JsonConverter converter;
        const QSharedPointer<DLMS::Variant> value = converter.jsonToVariant(document.object(), &ok);
        QVERIFY(ok);
        bool written = false;
        const QSharedPointer<QJsonObject> json = converter.variantToJson(*value, &written);
        QVERIFY(written);
        bool reread = true;
        const QSharedPointer<DLMS::Variant> again = converter.jsonToVariant(*json, &reread);
        QVERIFY(reread);
        // Values are compared rather than JSON text, because the input need not be in the form the
        // writer produces.
        QCOMPARE(*again, *value);
    }
};

KALVIO_TEST(FuzzRegressionTest)
#include "tst_FuzzRegressionTest.moc"
