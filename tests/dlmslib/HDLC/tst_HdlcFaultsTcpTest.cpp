#include "HdlcBench.h"
#include "TestMain.h"

using namespace HdlcBench;

// A faulty meter on the TCP line (the other line's faults run beside).
class HdlcFaultsTcpTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(socatFound(), "socat is needed (scripts/packages.txt)"); }

    void faults_data() { faultRows(Line::Tcp); }
    void faults() { checkFault(); }
};

KALVIO_TEST(HdlcFaultsTcpTest)
#include "tst_HdlcFaultsTcpTest.moc"
