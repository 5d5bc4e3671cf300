#include "HdlcBench.h"
#include "TestMain.h"

using namespace HdlcBench;

// A faulty meter on the serial line (the other line's faults run beside).
class HdlcFaultsSerialTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(socatFound(), "socat is needed (scripts/packages.txt)"); }

    void faults_data() { faultRows(Line::Serial); }
    void faults() { checkFault(); }
};

KALVIO_TEST(HdlcFaultsSerialTest)
#include "tst_HdlcFaultsSerialTest.moc"
