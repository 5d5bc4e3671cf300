/*
 * Sends good, wrong, common and random values to each attribute of the proxy classes listed by
 * classes(). The tables and the random run share one path: primed() makes a proxy that already
 * holds a good value, and check() takes a snapshot, sends the value under test and compares log
 * and snapshot. The mustRefuse flag separates values known to be bad from those that may be taken
 * or refused, as long as the proxy is consistent about it.
 */
#include "AXDRConverter.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace ProxyRobustness;
using namespace ProxyTest;

// Lets a ProxyClass be a test data column and be fetched with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ProxyRobustness::ProxyClass)

// Every proxy's parser against wrong and random replies: one outcome each, a
// refused reply changes no member and emits no update.
class ProxyRobustnessTest : public QObject
{
    Q_OBJECT

    // The proxy with the good reply of the attribute stored, so that a change is seen.
    static std::unique_ptr<IDlmsBaseObject> primed(const ProxyClass& proxyClass, const Attribute& attribute)
    {
        std::unique_ptr<IDlmsBaseObject> proxy(proxyClass.make(DlmsObject(proxyClass.description, nullptr)));
        SignalLog log(proxy.get());
        reply(proxy.get(), attribute.attribute, attribute.good);
        // Only a warning, because on failure QCOMPARE returns without a value, which a function
        // with a result cannot do.
        if (log.outcomes() != QStringList{QStringLiteral("readSuccess(%1)").arg(attribute.attribute)})
            qWarning() << "good reply not taken:" << log.entries;
        return proxy;
    }

    static void addRows(bool refusedOnly)
    {
        QTest::addColumn<ProxyClass>("proxyClass");
        QTest::addColumn<int>("index");
        QTest::addColumn<DLMS::Variant>("value");
        for (const ProxyClass& proxyClass : classes()) {
            for (int i = 0; i < proxyClass.attributes.size(); ++i) {
                const Attribute& attribute = proxyClass.attributes.at(i);
                const Values values = refusedOnly ? attribute.bad : commonValues();
                for (const auto& value : values) {
                    // The position i is in the name as well, so two entries for the same attribute
                    // number still get distinct rows.
                    const QString name =
                        QStringLiteral("%1 %2 %3: %4").arg(proxyClass.name).arg(attribute.attribute).arg(i).arg(value.first);
                    QTest::newRow(qPrintable(name)) << proxyClass << i << value.second;
                }
            }
        }
    }

    // Exactly one outcome; a refusal leaves every member and emits no update.
    static void check(const ProxyClass& proxyClass, const Attribute& attribute, const DLMS::Variant& value,
                      bool mustRefuse)
    {
        std::unique_ptr<IDlmsBaseObject> proxy = primed(proxyClass, attribute);
        const QString before = proxyClass.snapshot(proxy.get());
        // Created after priming, so the good reply's update and readSuccess are not counted.
        SignalLog log(proxy.get());
        reply(proxy.get(), attribute.attribute, value);
        const QString refused = QStringLiteral("parseError(%1)").arg(attribute.attribute);
        // Without mustRefuse the proxy's own outcome picks the branch: a lone parseError is held
        // to the rules for refusals.
        if (mustRefuse || log.outcomes() == QStringList{refused}) {
            // Compares all entries, not just outcomes, so an update emitted before the refusal
            // fails too.
            QCOMPARE(log.entries, QStringList{refused});
            QCOMPARE(proxyClass.snapshot(proxy.get()), before);
        } else {
            // No outcome, two outcomes, or a success mixed with an error all end up here and fail.
            QCOMPARE(log.outcomes(), QStringList{QStringLiteral("readSuccess(%1)").arg(attribute.attribute)});
        }
    }

private slots:
    void goodRepliesAreStored()
    {
        // With no classes the loops below would pass without testing anything.
        QVERIFY(!classes().isEmpty());
        for (const ProxyClass& proxyClass : classes()) {
            for (const Attribute& attribute : proxyClass.attributes) {
                std::unique_ptr<IDlmsBaseObject> proxy(proxyClass.make(DlmsObject(proxyClass.description, nullptr)));
                const QString initial = proxyClass.snapshot(proxy.get());
                SignalLog log(proxy.get());
                reply(proxy.get(), attribute.attribute, attribute.good);
                QVERIFY2(log.outcomes() == QStringList{QStringLiteral("readSuccess(%1)").arg(attribute.attribute)},
                         qPrintable(proxyClass.name + ": " + log.entries.join(' ')));
                QVERIFY2(log.updates().size() == 1, qPrintable(proxyClass.name + ": " + log.entries.join(' ')));
                // The update came before readSuccess.
                QVERIFY(!log.entries.first().contains('('));
                // A null good value is exempt, as storing it need not change the snapshot.
                QVERIFY2(proxyClass.snapshot(proxy.get()) != initial || attribute.good.isNull(),
                         qPrintable(proxyClass.name + " " + QString::number(attribute.attribute)));
            }
        }
    }

    void wrongRepliesAreRefused_data() { addRows(true); }
    void wrongRepliesAreRefused()
    {
        QFETCH(ProxyClass, proxyClass);
        QFETCH(int, index);
        QFETCH(DLMS::Variant, value);
        check(proxyClass, proxyClass.attributes.at(index), value, true);
    }

    void commonShapes_data() { addRows(false); }
    void commonShapes()
    {
        QFETCH(ProxyClass, proxyClass);
        QFETCH(int, index);
        QFETCH(DLMS::Variant, value);
        check(proxyClass, proxyClass.attributes.at(index), value, false);
    }

    // Values decoded from seeded random bytes, to every attribute of every class.
    void randomValues()
    {
        // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
        QRandomGenerator random(20261214);
        int decoded = 0;
        for (int round = 0; round < 20000; ++round) {
            // bounded() excludes its limit, so lengths run from 1 to 48.
            QByteArray bytes(1 + int(random.bounded(48)), '\0');
            for (char& byte : bytes)
                byte = char(random.bounded(256));
            // Mostly small containers, so that nested shapes come up.
            if (round % 2 == 0 && bytes.size() > 1) {
                // In every second round, the first byte becomes tag 1 or 2, array or structure,
                // and the next a count from 0 to 7.
                bytes[0] = char(1 + random.bounded(2));
                bytes[1] = char(random.bounded(8));
            }
            bool ok = true;
            DLMS::AXDRConverter converter;
            // Taken after the edits above, since writing through a non-const QByteArray may move
            // its data.
            const char* cursor = bytes.constData();
            // Bytes that do not decode are skipped; only the proxies are under test.
            const QSharedPointer<DLMS::Variant> value = DLMS::AXDRConverter::decode(cursor, bytes, &ok, &converter);
            if (!ok || !value)
                continue;
            ++decoded;
            for (const ProxyClass& proxyClass : classes()) {
                for (const Attribute& attribute : proxyClass.attributes) {
                    check(proxyClass, attribute, *value, false);
                    // A failed QCOMPARE returns from check() alone, so the loop has to stop
                    // itself, and it prints the bytes first.
                    if (QTest::currentTestFailed()) {
                        qWarning() << "bytes" << bytes.toHex() << proxyClass.name << attribute.attribute;
                        return;
                    }
                }
            }
        }
        // Guards against a run in which nearly all rounds were skipped: more than 1000 of the
        // 20000 have to decode.
        QVERIFY2(decoded > 1000, qPrintable(QString::number(decoded)));
    }
};

KALVIO_TEST(ProxyRobustnessTest)
#include "tst_ProxyRobustnessTest.moc"
