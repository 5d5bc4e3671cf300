/*
 * Checks that copying or assigning a tariff proxy carries over its data and leaves each copy with
 * working signals. For each class, the good values listed in ProxyRobustness are fed to a source,
 * and a snapshot text of the source is compared with those of its copies. A member forgotten in a
 * copy is noticed only if the snapshot shows it.
 */
#include "DlmsActivityCalendar.h"
#include "DlmsCalibration.h"
#include "DlmsLcdSetting.h"
#include "DlmsLimiter.h"
#include "DlmsRegisterActivation.h"
#include "DlmsScriptTable.h"
#include "DlmsSingleActionSchedule.h"
#include "DlmsHolidaysTable.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;

namespace TariffProxyCopies {

const ProxyRobustness::ProxyClass* findClass(const QString& name)
{
    for (const ProxyRobustness::ProxyClass& proxyClass : ProxyRobustness::classes()) {
        if (proxyClass.name == name)
            return &proxyClass;
    }
    return nullptr;
}

// A copy and an assigned proxy hold every member of the source and report
// their own results.
template <typename Proxy>
void checkCopies(const QString& name)
{
    const ProxyRobustness::ProxyClass* proxyClass = findClass(name);
    // A failed check leaves this function but not the calling test, which goes on to the next
    // class.
    QVERIFY2(proxyClass, qPrintable(name));
    Proxy source{DlmsObject(proxyClass->description, nullptr)};
    for (const ProxyRobustness::Attribute& attribute : proxyClass->attributes)
        reply(&source, attribute.attribute, attribute.good);
    const QString expected = proxyClass->snapshot(&source);

    Proxy copy(source);
    QCOMPARE(proxyClass->snapshot(&copy), expected);
    // Starts as class 1 with an empty name, so the assignment has to replace the description as
    // well as the values.
    Proxy assigned{DlmsObject(describe(1, DLMS::Obis(), {}), nullptr)};
    assigned = source;
    QCOMPARE(proxyClass->snapshot(&assigned), expected);
    QCOMPARE(assigned.object()->classId(), source.object()->classId());

    // The log listens to the copy itself, so a result reported through the source would be missed
    // here.
    for (Proxy* proxy : {&copy, &assigned}) {
        SignalLog log(proxy);
        reply(proxy, 1, DLMS::Variant(QByteArray(6, '\0')));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(1)"}));
    }
}


class TariffProxyCopiesTest : public QObject
{
    Q_OBJECT
private slots:
    void copiesCarryEveryMember()
    {
        // One registration covers one message, and two are expected over the whole run.
        QTest::ignoreMessage(QtWarningMsg, "\"unexpected attribute 1\"");
        QTest::ignoreMessage(QtWarningMsg, "\"unexpected attribute 1\"");
        checkCopies<DlmsActivityCalendar>(QStringLiteral("DlmsActivityCalendar"));
        checkCopies<DlmsSpecialDaysTable>(QStringLiteral("DlmsSpecialDaysTable"));
        checkCopies<DlmsScriptTable>(QStringLiteral("DlmsScriptTable"));
        checkCopies<DlmsSingleActionSchedule>(QStringLiteral("DlmsSingleActionSchedule"));
        checkCopies<DlmsRegisterActivation>(QStringLiteral("DlmsRegisterActivation"));
        checkCopies<DlmsLimiter>(QStringLiteral("DlmsLimiter"));
        checkCopies<DlmsCalibration>(QStringLiteral("DlmsCalibration"));
        checkCopies<DlmsLcdSetting>(QStringLiteral("DlmsLcdSetting"));
    }
};

KALVIO_TEST(TariffProxyCopiesTest)
} // namespace TariffProxyCopies

#include "tst_TariffProxyCopiesTest.moc"
