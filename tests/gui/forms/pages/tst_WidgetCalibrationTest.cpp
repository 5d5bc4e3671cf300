#include "DlmsAppCore.h"
#include "DlmsCalibration.h"
#include "EditorCalibration.h"
#include "PageTestSupport.h"
#include "SimServiceObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WidgetCalibration.h"

#include <QGroupBox>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using PageTest::child;
using Answer = TestSupport::ModalAnswerer;

namespace {

const DLMS::Obis makerCalibration(QStringLiteral("0.0.128.0.0.255"));

} // namespace

// The calibration page in both of its forms against the simulated meter.
class WidgetCalibrationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    EditorMeter& m() { return *m_meter; }

    bool start(bool makerObject, bool dataObject)
    {
        m_meter = std::make_unique<EditorMeter>();
        if (!m().isValid())
            return false;
        if (makerObject)
            SimObjects::addCalibration(m().server(), makerCalibration);
        if (dataObject)
            SimObjects::addCalibrationData(m().server());
        return m().connect();
    }

private slots:
    void cleanup() { m_meter.reset(); }

    // The maker's object wins; its VPP calibration is offered whichever of
    // page and editor activated first.
    void makerObjectForm()
    {
        QVERIFY(start(true, true));
        WidgetCalibration page(m().core());
        QVERIFY(!page.isTabHidden());
        QVERIFY(child<QGroupBox>(&page, "groupBoxFactorsEditor")->isVisibleTo(&page));
        QVERIFY(!child<QGroupBox>(&page, "groupBoxFactors")->isVisibleTo(&page));
        QVERIFY(child<QGroupBox>(&page, "groupBoxTemperature")->isVisibleTo(&page));
        QVERIFY(child(&page, "pushButtonCalibrateVPP")->isVisibleTo(&page));
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 5));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QVERIFY(m().log(SimObjects::calibrationDataName, true).isEmpty());
        QCOMPARE(m().log(makerCalibration, true), (QStringList{"GET 2", "GET 3", "GET 4", "GET 5"}));
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonCalibrateVPP"), 1));
        QCOMPARE(m().log(makerCalibration).size(), 1);
        QVERIFY(m().log(makerCalibration).first().startsWith(QStringLiteral("ACTION 1")));
    }

    // The table form: nothing written before a whole read, then all 34
    // elements, the start current factor last.
    void tableForm()
    {
        QVERIFY(start(false, true));
        WidgetCalibration page(m().core());
        QVERIFY(child<QGroupBox>(&page, "groupBoxFactors")->isVisibleTo(&page));
        QVERIFY(!child<QGroupBox>(&page, "groupBoxFactorsEditor")->isVisibleTo(&page));
        QVERIFY(!child(&page, "pushButtonCalibrateVPP")->isVisibleTo(&page));
        auto* write = child(&page, "pushButtonWrite");
        auto* factor = child<QSpinBox>(&page, "spinBoxStartupPower");
        QVERIFY(write->isEnabled());

        m().boxes.expect(Answer::clickOk());
        write->click();
        QCOMPARE(m().boxes.seen().size(), 1);
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());

        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QCOMPARE(factor->value(), 35);
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 2));
        QCOMPARE(m().server().value(SimObjects::calibrationDataName, 2), SimObjects::calibrationData(35));
        factor->setValue(-7);
        QVERIFY(PageTest::clickAndWait(m(), &page, write, 2));
        const DLMS::Variant written = m().server().value(SimObjects::calibrationDataName, 2);
        QCOMPARE(written.elements().size(), 34);
        QCOMPARE(written, SimObjects::calibrationData(-7));
    }

    // A value of another shape changes neither the factor nor the meter.
    void valueOfAnotherShape()
    {
        QVERIFY(start(false, true));
        m().server().setValue(SimObjects::calibrationDataName, 2,
                              DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint32(1)), DLMS::Variant(qint32(99))},
                                            true));
        WidgetCalibration page(m().core());
        auto* factor = child<QSpinBox>(&page, "spinBoxStartupPower");
        factor->setValue(12);
        QVERIFY(PageTest::clickAndWait(m(), &page, child(&page, "pushButtonRead"), 2));
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QCOMPARE(factor->value(), 12);
        m().server().clearLog();
        m().boxes.expect(Answer::clickOk());
        child(&page, "pushButtonWrite")->click();
        QCOMPARE(m().boxes.seen().size(), 1);
        QTest::qWait(50);
        QVERIFY(m().log(SimObjects::calibrationDataName).isEmpty());
    }

    void hiddenWithoutCalibration()
    {
        m_meter = std::make_unique<EditorMeter>();
        QVERIFY(m().isValid());
        m().server().addData(SimObjects::temperatureFactorName, DLMS::Variant(qint16(3)));
        QVERIFY(m().connect());
        WidgetCalibration page(m().core());
        QVERIFY(page.isTabHidden());
        QVERIFY(!page.isEnabled());
    }
};

KALVIO_TEST(WidgetCalibrationTest)
#include "tst_WidgetCalibrationTest.moc"
