#include "AppSettings.h"
#include "AwesomeTab.h"
#include "Designer.h"
#include "ResourcePaths.h"
#include "CommandModel.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "DlmsProfileGeneric.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "EditorProfileGeneric.h"
#include "ModalAnswerer.h"
#include "ProfileGenericModel.h"
#include "SelectiveAccess.h"
#include "SimObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "ValueEditorFixture.h"
#include "WideExportRows.h"
#include "WidgetMeasurementProfiles.h"
#include "XlsxDump.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QHeaderView>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace ValueEditorTest;

namespace {

const DLMS::Obis profileTestName(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis profileTestEnergy(QStringLiteral("1.0.1.8.0.255"));
const DLMS::Obis profileTestCounter(QStringLiteral("0.0.96.128.42.255"));

QVector<QVector<DLMS::Variant>> profileTestRows(int count)
{
    QVector<QVector<DLMS::Variant>> rows;
    for (int i = 0; i < count; ++i)
        rows << QVector<DLMS::Variant>{DLMS::Variant(quint32(1000 + i)), DLMS::Variant(quint16(i))};
    return rows;
}

} // namespace

// The profile generic editor end to end against the simulated meter.
class EditorProfileGenericTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    ProfileGenericSettings m_savedSettings;
    QSharedPointer<SimObjects::LiveProfile> m_live;
    ValueEditorFixture& f() { return *m_fixture; }

    // With shortList the object list stops at attribute 7: the entries in
    // use are attribute 6.
    Dictionary::Object profile(const DLMS::Obis& name = profileTestName, bool shortList = false)
    {
        QMap<quint16, Dictionary::Attribute> attributes;
        for (quint16 a : {2, 3, 5, 6, 7, 8}) {
            if (a != 8 || !shortList)
                attributes.insert(a, attribute(a, 1));
        }
        attributes[2].accessSelectors = {1, 2};
        attributes.insert(4, attribute(4, 3, DLMS::DoubleLongUnsigned));
        return object(7, name, attributes, 0, {{1, method(1)}, {2, method(2)}});
    }
    bool serve(int rows, const DLMS::Obis& name = profileTestName, bool shortList = false)
    {
        f().server().addData(profileTestCounter, DLMS::Variant(quint16(77)), SimDlmsServer::ReadWrite);
        SimObjects::addRegister(f().server(), profileTestEnergy, DLMS::Variant(quint32(5555)), 0, 30);
        m_live = SimObjects::addLiveProfile(f().server(), name, {{3, profileTestEnergy, 2}, {1, profileTestCounter, 2}},
                                            profileTestRows(rows), shortList);
        return f().connect({profile(name, shortList)});
    }
    ProfileGenericSettings& settings() { return *AppSettings::instance()->profileGenericSettings(); }

    QList<SimDlmsServer::Request> bufferReads(const DLMS::Obis& name = profileTestName)
    {
        QList<SimDlmsServer::Request> reads;
        for (const SimDlmsServer::Request& r : f().requests(name, SimDlmsServer::Service::Get)) {
            if (r.index == 2)
                reads << r;
        }
        return reads;
    }
    QList<int> gets(const DLMS::Obis& name = profileTestName)
    {
        QList<int> indexes;
        for (const SimDlmsServer::Request& r : f().requests(name, SimDlmsServer::Service::Get))
            indexes << r.index;
        return indexes;
    }
    QPushButton* button(EditorProfileGeneric& e, const char* name) { return e.findChild<QPushButton*>(QString::fromLatin1(name)); }
    bool idle(EditorProfileGeneric& e)
    {
        return waitUntil([&] { return e.profile()->isReady() && button(e, "pushButtonReadData")->isEnabled()
                                   && e.findChild<QFrame*>(QStringLiteral("frameToolBar"))->isEnabled(); });
    }
    void readAll(EditorProfileGeneric& e)
    {
        e.findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        button(e, "pushButtonReadData")->click();
    }

    // "Excel export" refused: the text of the one box it opens, answered
    // with OK; empty when none came.
    QString exportRefusal(EditorProfileGeneric& e, TestSupport::ModalAnswerer& answerer)
    {
        const int before = answerer.seen().size();
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        button(e, "pushButtonExcelExport")->click();
        if (!waitUntil([&] { return answerer.seen().size() > before && answerer.pending() == 0; }))
            return QString();
        return answerer.seen().last().text;
    }

    // Exports the table and gives the energy column of the rows written
    // (each entry k holds 999 + k) and the lines above them.
    void exportTable(EditorProfileGeneric& e, TestSupport::ModalAnswerer& answerer, QStringList* above,
                     QStringList* energies)
    {
        const QString path = QStringLiteral("profile.xlsx");
        QFile::remove(path);
        const int before = answerer.seen().size();
        answerer.expect(TestSupport::ModalAnswerer::saveAs(path));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        button(e, "pushButtonExcelExport")->click();
        QTRY_COMPARE(answerer.seen().size(), before + 2);
        QCOMPARE(answerer.seen().last().text, QStringLiteral("File saved successfully!"));
        TestSupport::XlsxDump dump(path);
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // Below the meter's identity: the lines (alone on their rows), an
        // empty row, the header.
        const auto cell = [&dump](char column, int row) { return dump.cell(0, QStringLiteral("%1%2").arg(column).arg(row)); };
        int row = 8;
        for (; cell('A', row).isValid() && !cell('B', row).isValid(); ++row)
            above->append(cell('A', row).toString());
        if (!above->isEmpty())
            ++row;
        for (++row; cell('B', row).isValid(); ++row)
            energies->append(cell('B', row).toString());
    }
    static QStringList energiesOf(const QList<int>& entries)
    {
        QStringList values;
        for (int k : entries)
            values << QString::number(999 + k);
        return values;
    }

private slots:
    void init()
    {
        m_savedSettings = settings();
        settings() = ProfileGenericSettings{false, true, true, true, 5};
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
    }
    void cleanup()
    {
        m_fixture.reset();
        settings() = m_savedSettings;
        AppSettings::instance()->setStartModeForTests(0);
    }

    void blocksOfFive_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<QList<int>>("bounds"); // first, last of each request; empty: one whole read
        QTest::newRow("23 by 5") << 23 << 5 << QList<int>{1, 5, 6, 10, 11, 15, 16, 20, 21, 23};
        QTest::newRow("10 by 5") << 10 << 5 << QList<int>{1, 5, 6, 10};
        QTest::newRow("none in use") << 0 << 5 << QList<int>{1, 1};
        QTest::newRow("block size below 1: one request") << 7 << -3 << QList<int>{};
    }
    void blocksOfFive()
    {
        QFETCH(int, entries);
        QFETCH(int, blockSize);
        QFETCH(QList<int>, bounds);
        settings().blockSize = blockSize;
        QVERIFY(serve(entries));
        EditorProfileGeneric editor(f().core(), profileTestName);
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), entries);
        const QList<SimDlmsServer::Request> reads = bufferReads();
        if (bounds.isEmpty()) {
            QCOMPARE(reads.size(), 1);
            QCOMPARE(int(reads.first().selector), 0);
            return;
        }
        QCOMPARE(reads.size(), bounds.size() / 2);
        for (int i = 0; i < reads.size(); ++i) {
            QCOMPARE(int(reads.at(i).selector), 2);
            QCOMPARE(reads.at(i).parameter,
                     DLMS::entryDescriptor(quint32(bounds.at(2 * i)), quint32(bounds.at(2 * i + 1)), 1, 0));
        }
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditCount"))->text(), QString::number(entries));
    }

    // Rows come in batches and text is measured on a sample: still every
    // cell fits its column, a row with a cell of several lines is as tall as
    // that cell, and a row of single lines keeps the common height.
    void rowsAndColumnsFitTheirCells()
    {
        settings().blockSize = 5;
        f().server().addData(profileTestCounter, DLMS::Variant(quint16(0)), SimDlmsServer::ReadWrite);
        SimObjects::addRegister(f().server(), profileTestEnergy, DLMS::Variant(quint32(0)), 0, 30);
        // Status words: none set in the first entry, more bits further on.
        QVector<QVector<DLMS::Variant>> rows;
        for (int i = 0; i < 23; ++i)
            rows << QVector<DLMS::Variant>{DLMS::Variant(quint32(i == 17 ? 4000000000u : i)),
                                           DLMS::Variant(quint16(i == 0 ? 0 : (1u << (i % 16)) | 1u))};
        m_live = SimObjects::addLiveProfile(f().server(), profileTestName,
                                            {{3, profileTestEnergy, 2}, {1, profileTestCounter, 2}}, rows);
        QVERIFY(f().connect({profile(), object(1, profileTestCounter, {{2, attribute(2, 1, DLMS::BitString)}})}));
        EditorProfileGeneric editor(f().core(), profileTestName);
        editor.show();
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 23);
        auto* view = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.fontMetrics = QFontMetrics(view->font());
        for (int row = 0; row < 23; ++row) {
            for (int column = 0; column < editor.model()->columnCount(); ++column) {
                const QSize hint = view->itemDelegate()->sizeHint(option, editor.model()->index(row, column));
                QVERIFY2(view->columnWidth(column) >= hint.width(), qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
                QVERIFY2(view->rowHeight(row) >= hint.height(), qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
            }
        }
        QVERIFY(view->rowHeight(1) > view->rowHeight(0));
        QCOMPARE(view->rowHeight(0), view->verticalHeader()->defaultSectionSize());
    }

    // Under the program's skin, as the engineer sees it: no cell of the
    // clock's column is cut.
    void clockColumnFitsUnderTheSkin()
    {
        const QString sheet = qApp->styleSheet();
        QVERIFY(Designer::loadTheme(ResourcePaths::skinLight));
        const auto restore = qScopeGuard([sheet] { qApp->setStyleSheet(sheet); });
        settings().blockSize = 5;
        const DLMS::Obis clock(QStringLiteral("0.0.1.0.0.255"));
        SimObjects::addClock(f().server(), clock);
        SimObjects::addRegister(f().server(), profileTestEnergy, DLMS::Variant(quint32(0)), 0, 30);
        QVector<QVector<DLMS::Variant>> rows;
        for (int i = 0; i < 12; ++i)
            rows << QVector<DLMS::Variant>{
                DLMS::Variant(QByteArray::fromHex("07EA0C0D0712") + QByteArray(1, char(i)) + QByteArray::fromHex("00FF800000")),
                DLMS::Variant(quint32(1222817 + i))};
        m_live = SimObjects::addLiveProfile(f().server(), profileTestName, {{8, clock, 2}, {3, profileTestEnergy, 2}}, rows);
        QVERIFY(f().connect({profile()}));
        EditorProfileGeneric editor(f().core(), profileTestName);
        editor.resize(900, 600);
        editor.show();
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 12);
        auto* view = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        for (int column = 0; column < editor.model()->columnCount(); ++column)
        {
            const int needed = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
            QVERIFY2(view->columnWidth(column) >= needed,
                     qPrintable(QStringLiteral("column %1: %2 < %3").arg(column).arg(view->columnWidth(column)).arg(needed)));
        }
    }

    // Entries that do not match the capture objects: one message for the
    // read, and the blocks after the first are not asked for.
    void mismatchIsSaidOncePerRead()
    {
        // Entries of one value for two capture objects.
        QVector<QVector<DLMS::Variant>> rows;
        for (int i = 0; i < 25; ++i)
            rows << QVector<DLMS::Variant>{DLMS::Variant(quint16(i))};
        f().server().addProfile(profileTestName, {{3, profileTestEnergy, 2}, {1, profileTestCounter, 2}}, rows);
        QVERIFY(f().connect({profile()}));
        EditorProfileGeneric editor(f().core(), profileTestName);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        readAll(editor);
        QVERIFY(idle(editor));
        QTest::qWait(300);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text,
                 QStringLiteral("The data received does not correspond to the list of captured objects!"));
        // The block queued behind the first was asked for before the mismatch
        // was known; none after it.
        QVERIFY(bufferReads().size() <= 2);
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A count the meter did not give is no count: the buffer is read whole,
    // never as entry 1 to 1; a known depth bounds the blocks.
    void blocksFollowOnlyCountsTheMeterGave()
    {
        QVERIFY(serve(12));
        f().server().refuseRead(profileTestName, 7, 3);
        EditorProfileGeneric editor(f().core(), profileTestName);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        readAll(editor);
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));
        QList<SimDlmsServer::Request> reads = bufferReads();
        QCOMPARE(reads.size(), 1);
        QCOMPARE(int(reads.first().selector), 0);
        QCOMPARE(editor.model()->rowCount(), 12);

        f().server().clearFaults();
        f().server().setValue(profileTestName, 8, DLMS::Variant(quint32(7)));
        f().clearLog();
        readAll(editor);
        QVERIFY(idle(editor));
        reads = bufferReads();
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads.last().parameter, DLMS::entryDescriptor(6, 7, 1, 0));
    }

    // A meter that claims four billion entries gets one request, not a queue
    // that never ends.
    void hostileCountIsNotQueuedBlockByBlock()
    {
        QVERIFY(serve(3));
        f().server().setReader(profileTestName, 7, [] { return DLMS::Variant(quint32(4294967295u)); });
        f().server().refuseRead(profileTestName, 8, 3);
        EditorProfileGeneric editor(f().core(), profileTestName);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        readAll(editor);
        QVERIFY(idle(editor));
        const QList<SimDlmsServer::Request> reads = bufferReads();
        QCOMPARE(reads.size(), 1);
        QCOMPARE(int(reads.first().selector), 0);
        QCOMPARE(editor.model()->rowCount(), 3);
    }

    void propertiesAreAskedOncePerActivation()
    {
        settings().countRead = false;
        settings().depthRead = false;
        QVERIFY(serve(3));
        EditorProfileGeneric editor(f().core(), profileTestName);
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(gets(), (QList<int>{4, 5, 6, 7, 8, 3, 2}));
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditSortMethod"))->text(), QStringLiteral("FIFO"));

        f().clearLog();
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(gets(), (QList<int>{2}));

        f().setReady(false);
        f().setReady(true);
        QVERIFY(idle(editor));
        f().clearLog();
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(gets(), (QList<int>{4, 5, 6, 7, 8, 2}));
    }

    // Numbers a double cannot hold are exported as the meter's digits, under
    // the collection's scalers; the others stay numbers.
    void wideNumbersExportedAsTheMetersDigits()
    {
        const QVector<WideExport> rows = wideExports();
        QVector<DLMS::CaptureObject> columns;
        QVector<DLMS::Variant> entry;
        QVector<Dictionary::Object> objects{profile()};
        for (int i = 0; i < rows.size(); ++i) {
            const DLMS::Obis name(QStringLiteral("1.0.1.8.%1.255").arg(i));
            SimObjects::addRegister(f().server(), name, rows.at(i).value, rows.at(i).scaler, 30);
            columns << DLMS::CaptureObject{3, name, 2};
            entry << rows.at(i).value;
            objects << object(3, name, {{2, attribute(2, 1)}, {3, attribute(3, 1)}}, rows.at(i).scaler);
        }
        m_live = SimObjects::addLiveProfile(f().server(), profileTestName, columns, {entry});
        QVERIFY(f().connect(objects));
        EditorProfileGeneric editor(f().core(), profileTestName);
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 1);

        const QString path = QStringLiteral("profile-wide.xlsx");
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(editor, "pushButtonExcelExport")->click();
        QTRY_COMPARE(boxes.seen().size(), 2);
        QCOMPARE(boxes.seen().last().text, QStringLiteral("File saved successfully!"));
        TestSupport::XlsxDump dump(path);
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // The entry's row is the one below the header, whose first title is the number sign.
        int entryRow = 0;
        for (int row = 1; entryRow == 0 && row < 40; ++row) {
            if (dump.cell(0, QStringLiteral("A%1").arg(row)).toString() == QStringLiteral("\u2116"))
                entryRow = row + 1;
        }
        QStringList wrong;
        for (int i = 0; i < rows.size(); ++i) {
            const QString mismatch =
                wideExportMismatch(dump, 0, QStringLiteral("%1%2").arg(QChar('B' + i)).arg(entryRow), rows.at(i));
            if (!mismatch.isEmpty())
                wrong << mismatch;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QCOMPARE(boxes.unexpected(), 0);
    }

    // "Cancel all" of the queue stops a long read: the rows read stay and
    // the editor says it was cancelled.
    void cancelAllStopsABlockRead()
    {
        settings().blockSize = 2;
        QVERIFY(serve(40));
        EditorProfileGeneric editor(f().core(), profileTestName);
        bool cancelled = false;
        connect(editor.profile().data(), &DlmsProfileGeneric::updateBuffer, this, [&] {
            if (cancelled)
                return;
            cancelled = true;
            // As the engineer's click: from the event loop, once the queue
            // shows the next block.
            DLMS::CommandModel* queue = f().core()->dlms()->commandModel();
            QVERIFY(waitUntil([queue] { return queue->rowCount() > 0; }));
            queue->removeRows(0, queue->rowCount(), QModelIndex());
        });
        readAll(editor);
        QVERIFY(waitUntil([&] { return cancelled; }));
        QVERIFY(idle(editor));
        const int rows = editor.model()->rowCount();
        QVERIFY2(rows >= 2 && rows < 40, qPrintable(QString::number(rows)));
        QVERIFY(bufferReads().size() < 20);
        QVERIFY(editor.findChild<QLabel*>(QStringLiteral("labelReadState"))->text().contains(QStringLiteral("cancelled")));
        // The export says what the cancel left out.
        TestSupport::ModalAnswerer boxes;
        QStringList above;
        QStringList energies;
        exportTable(editor, boxes, &above, &energies);
        QCOMPARE(above, QStringList(QStringLiteral("Entries %1 to 40 were not read.").arg(rows + 1)));
        QCOMPARE(energies.size(), rows);
    }

    // A read by entries that lacks some, without an error (a short answer)
    // or with one (the link lost), says which above its export and on the
    // page; a read that got every entry says nothing.
    void exportSaysWhichEntriesWereNotRead_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<int>>("entries");  // read, of twelve
        QTest::addColumn<QStringList>("missing"); // the lines above the table
        QList<int> all;
        for (int k = 1; k <= 12; ++k)
            all << k;
        QTest::newRow("every block whole") << "none" << all << QStringList();
        QTest::newRow("middle block short") << "short" << QList<int>{1, 2, 3, 4, 5, 6, 7, 11, 12}
                                            << QStringList{"Entries 8 to 10 were not read."};
        QTest::newRow("range answered short")
            << "range" << QList<int>{3, 4, 5, 6} << QStringList{"Entries 7 to 9 were not read."};
        QTest::newRow("range answered long") << "range long" << QList<int>{3, 4, 5, 6, 7, 8, 9} << QStringList();
        // The meter answers one block at a time: the one refused is the one missing.
        QTest::newRow("middle block answered with an exception")
            << "exception" << QList<int>{1, 2, 3, 4, 5, 11, 12} << QStringList{"Entries 6 to 10 were not read."};
        // Entries 6 to 12 where 6 to 10 were asked: each entry once.
        QTest::newRow("middle block answered long") << "long" << all << QStringList();
        QTest::newRow("link lost after the first block")
            << "link" << QList<int>{1, 2, 3, 4, 5} << QStringList{"Entries 6 to 12 were not read."};
        // Read whole, the buffer's third entry of another shape: the table
        // stops before it, and says so as a block read does.
        QTest::newRow("whole buffer cut at entry 3")
            << "whole shape" << QList<int>{1, 2} << QStringList{"Entries 3 to 12 were not read."};
    }
    void exportSaysWhichEntriesWereNotRead()
    {
        QFETCH(QString, fault);
        QFETCH(QList<int>, entries);
        QFETCH(QStringList, missing);
        QVERIFY(serve(12));
        if (fault == QLatin1String("whole shape")) {
            settings().blockSize = 0;
            f().server().misshapeEntry(profileTestName, 3);
        }
        const DLMS::Variant buffer = f().server().value(profileTestName, 2);
        // The first call counts the entries, the second answers the first block.
        auto calls = QSharedPointer<int>::create(0);
        f().server().setReader(profileTestName, 2, [this, buffer, calls, fault] {
            if (++*calls != 2)
                return buffer;
            if (fault == QLatin1String("short"))
                f().server().shortenReads(profileTestName, 2, 2);
            if (fault == QLatin1String("exception"))
                f().server().queueException(2, 1);
            if (fault == QLatin1String("long"))
                f().server().lengthenReads(profileTestName, 2, 2);
            if (fault == QLatin1String("link")) {
                f().server().queueSilence();
                QTimer::singleShot(300, &f().connection->meter, [this] { f().connection->meter.closeConnection(); });
            }
            return buffer;
        });
        if (fault == QLatin1String("long"))
            QTest::ignoreMessage(QtWarningMsg, "1.0.99.1.0.255: the meter sent 7 entries for the 5 asked; the last 2 "
                                               "were not taken");
        if (fault == QLatin1String("range long"))
            QTest::ignoreMessage(QtWarningMsg, "1.0.99.1.0.255: the meter sent 9 entries for the 7 asked; the last 2 "
                                               "were not taken");
        EditorProfileGeneric editor(f().core(), profileTestName);
        // Shown, as a window of the device objects is: its export outlives the link.
        editor.show();
        TestSupport::ModalAnswerer boxes;
        if (fault == QLatin1String("link") || fault == QLatin1String("exception")
            || fault == QLatin1String("whole shape"))
            boxes.expect(TestSupport::ModalAnswerer::clickOk());
        if (fault.startsWith(QLatin1String("range"))) {
            if (fault == QLatin1String("range"))
                f().server().shortenReads(profileTestName, 2, 4);
            else
                f().server().lengthenReads(profileTestName, 2, 2);
            editor.findChild<QSpinBox*>(QStringLiteral("spinBoxEntryStart"))->setValue(3);
            editor.findChild<QSpinBox*>(QStringLiteral("spinBoxEntryEnd"))->setValue(9);
            editor.findChild<QRadioButton*>(QStringLiteral("radioButtonByRange"))->setChecked(true);
            button(editor, "pushButtonReadData")->click();
        } else {
            readAll(editor);
        }
        auto* state = editor.findChild<QLabel*>(QStringLiteral("labelReadState"));
        if (fault == QLatin1String("link")) {
            // The error box of the lost link, then the page at rest.
            QTRY_VERIFY_WITH_TIMEOUT(boxes.seen().size() == 1, 20000);
            QVERIFY(waitUntil([&] { return editor.model()->rowCount() == 5; }));
            // The block that failed ended the read: not a cancel.
            QVERIFY(waitUntil([&] { return !state->text().isEmpty(); }));
            QCOMPARE(state->text(), QStringLiteral("Reading failed: 5 of 12 entries read."));
            // As the main window does when the link is gone.
            f().setReady(false);
            QVERIFY(waitUntil([&] { return button(editor, "pushButtonExcelExport")->isEnabled(); }));
        } else {
            QVERIFY(idle(editor));
            // The refusal's box comes once the page's requests are over,
            // which may be after the page looks idle.
            QVERIFY(waitUntil([&] { return boxes.pending() == 0; }));
            QCOMPARE(state->text(), missing.isEmpty() ? QString() : missing.first());
        }
        QStringList above;
        QStringList energies;
        exportTable(editor, boxes, &above, &energies);
        QCOMPARE(above, missing);
        QCOMPARE(energies, energiesOf(entries));
    }

    void clearSliceAndCapturePeriod()
    {
        QVERIFY(serve(4));
        EditorProfileGeneric editor(f().core(), profileTestName);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::cancel());
        button(editor, "pushButtonReset")->click();
        QTest::qWait(100);
        QCOMPARE(m_live->resets, 0);
        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        button(editor, "pushButtonReset")->click();
        QVERIFY(waitUntil([&] { return m_live->resets == 1; }));
        QVERIFY(idle(editor));

        // On the maker's meter outside the develop mode this profile offers no slice.
        QVERIFY(!button(editor, "pushButtonCut")->isVisibleTo(&editor));
        editor.profile()->capture();
        QVERIFY(waitUntil([&] { return m_live->captures == 1; }));
        QVERIFY(idle(editor));
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 1);

        f().clearLog();
        editor.findChild<QSpinBox*>(QStringLiteral("spinBoxCapturePeriod"))->setValue(900);
        button(editor, "pushButtonWriteCapturePeriod")->click();
        QVERIFY(idle(editor));
        QCOMPARE(f().requests(profileTestName, SimDlmsServer::Service::Set).size(), 1);
        QCOMPARE(gets(), QList<int>{4});
        QCOMPARE(f().server().value(profileTestName, 4), DLMS::Variant(quint32(900)));
    }

    // A reset the meter ran emptied its buffer, a capture added an entry:
    // the rows and the count read before are no longer shown as read, nor
    // exported. A refused method leaves them as read.
    void methodsForgetTheEntries_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("refused");
        QTest::newRow("reset") << "reset" << false;
        QTest::newRow("capture") << "capture" << false;
        QTest::newRow("reset refused") << "reset" << true;
    }
    void methodsForgetTheEntries()
    {
        QFETCH(QString, method);
        QFETCH(bool, refused);
        AppSettings::instance()->setStartModeForTests(2);
        QVERIFY(serve(4));
        EditorProfileGeneric editor(f().core(), profileTestName);
        auto* table = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        auto* count = editor.findChild<QLineEdit*>(QStringLiteral("lineEditCount"));
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 4);
        QCOMPARE(count->text(), QStringLiteral("4"));

        const bool reset = method == QLatin1String("reset");
        TestSupport::ModalAnswerer answerer;
        if (refused) {
            f().server().setMethod(profileTestName, 1, 3);
            answerer.expect(TestSupport::ModalAnswerer::clickYes());
            answerer.expect(TestSupport::ModalAnswerer::clickOk()); // the refusal
        } else if (reset) {
            answerer.expect(TestSupport::ModalAnswerer::clickYes());
        }
        f().clearLog();
        button(editor, reset ? "pushButtonReset" : "pushButtonCut")->click();
        QVERIFY(waitUntil([&] { return !f().requests(profileTestName, SimDlmsServer::Service::Action).isEmpty(); }));
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));
        QCOMPARE(m_live->resets + m_live->captures, refused ? 0 : 1);

        if (refused) {
            QVERIFY(!EditedFields::showsNotRead(table));
            QCOMPARE(editor.model()->rowCount(), 4);
            QCOMPARE(count->text(), QStringLiteral("4"));
            QStringList above;
            QStringList energies;
            exportTable(editor, answerer, &above, &energies);
            QCOMPARE(energies, energiesOf({1, 2, 3, 4}));
            QCOMPARE(answerer.unexpected(), 0);
            return;
        }
        QVERIFY(EditedFields::showsNotRead(table));
        QCOMPARE(editor.model()->rowCount(), 0);
        QVERIFY(EditedFields::showsNotRead(count));
        QCOMPARE(count->text(), QString());
        QCOMPARE(exportRefusal(editor, answerer), QStringLiteral("Read data for export"));

        // Read again, the page shows what the meter holds now.
        readAll(editor);
        QVERIFY(idle(editor));
        QVERIFY(!EditedFields::showsNotRead(table));
        QCOMPARE(editor.model()->rowCount(), reset ? 0 : 5);
        QCOMPARE(count->text(), QString::number(reset ? 0 : 5));
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A reset or a capture granted in one window: the other window of the
    // profile forgets the entries and their count on its own numbering (a
    // journal whose object list stops at attribute 7 counts them at 6) and
    // keeps the depth, which did not change; its table shows not read, as
    // one never read, with no row of before held back. Its next read in
    // blocks plans from the count the meter gives then. The attribute editor
    // on the count is a plain proxy of the object and forgets it too. A
    // method the meter refused touches nothing: the table read stays, shown
    // and exported.
    void grantInAnotherWindowForgetsTheCount_data()
    {
        QTest::addColumn<bool>("shortList");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::newRow("journal of 7 attributes, reset, its page") << true << "reset" << "page" << false;
        QTest::newRow("journal of 7 attributes, capture, its page") << true << "capture" << "page" << false;
        QTest::newRow("journal of 7 attributes, reset, the count's attribute editor")
            << true << "reset" << "attribute" << false;
        QTest::newRow("profile of 8 attributes, reset, its page") << false << "reset" << "page" << false;
        QTest::newRow("profile of 8 attributes, capture, its page") << false << "capture" << "page" << false;
        QTest::newRow("load profile of 8 attributes, capture, the measurement profiles page")
            << false << "capture" << "measurement" << false;
        QTest::newRow("journal of 7 attributes, reset refused, its page") << true << "reset" << "page" << true;
        QTest::newRow("profile of 8 attributes, capture refused, its page") << false << "capture" << "page" << true;
    }
    void grantInAnotherWindowForgetsTheCount()
    {
        QFETCH(bool, shortList);
        QFETCH(QString, method);
        QFETCH(QString, second);
        QFETCH(bool, refused);
        // The measurement profiles page shows the load profile.
        const bool measurement = second == QLatin1String("measurement");
        const DLMS::Obis name = measurement ? profileTestName : DLMS::Obis(QStringLiteral("0.0.99.98.20.255"));
        // The slice is offered; the count read before is not asked again.
        AppSettings::instance()->setStartModeForTests(2);
        settings().countRead = false;
        QVERIFY(serve(12, name, shortList));
        const quint16 count = shortList ? 6 : 7;
        EditorProfileGeneric first(f().core(), name);
        first.show();
        std::unique_ptr<AwesomeTab> window;
        EditorProfileGeneric* page = nullptr;
        std::unique_ptr<EditorAttribute> countEditor;
        QLineEdit* countField = nullptr;
        QLineEdit* depthField = nullptr;
        QTableView* table = nullptr;
        TestSupport::ModalAnswerer answerer;
        QStringList above;
        QStringList energies;
        if (second != QLatin1String("attribute")) {
            if (measurement) {
                window = std::make_unique<WidgetMeasurementProfiles>(f().core());
                QCOMPARE(window->subTabs().size(), 1);
                page = qobject_cast<EditorProfileGeneric*>(window->subTabs().first());
                QVERIFY(page);
            } else {
                window = std::make_unique<EditorProfileGeneric>(f().core(), name);
                page = static_cast<EditorProfileGeneric*>(window.get());
            }
            window->show();
            // The blocks of a read come within one batch of the table, however
            // busy the machine: their rows are let in after the answers.
            page->model()->setAppendInterval(60 * 1000);
            countField = page->findChild<QLineEdit*>(QStringLiteral("lineEditCount"));
            depthField = page->findChild<QLineEdit*>(QStringLiteral("lineEditDepth"));
            table = page->findChild<QTableView*>(QStringLiteral("tableView"));
            page->findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
            QTest::mouseClick(button(*page, "pushButtonReadData"), Qt::LeftButton);
            QVERIFY(idle(*page));
            QCOMPARE(page->model()->rowCount(), 12);
            QVERIFY(!EditedFields::showsNotRead(table));
            QCOMPARE(countField->text(), QStringLiteral("12"));
            QCOMPARE(depthField->text(), QStringLiteral("1000"));
        } else {
            countEditor = std::make_unique<EditorAttribute>(f().core(), name, count);
            countEditor->show();
            auto* read = countEditor->findChild<QPushButton*>(QStringLiteral("pushButtonRead"));
            QVERIFY(waitUntil([&] { return read->isVisible() && read->isEnabled(); }));
            QTest::mouseClick(read, Qt::LeftButton);
            QVERIFY(waitUntil([&] { return countEditor->text() == QLatin1String("12"); }));
        }

        const bool reset = method == QLatin1String("reset");
        if (reset)
            answerer.expect(TestSupport::ModalAnswerer::clickYes());
        if (refused) {
            f().server().setMethod(name, reset ? 1 : 2, 3);
            answerer.expect(TestSupport::ModalAnswerer::clickOk()); // the refusal
        }
        f().clearLog();
        QPushButton* grant = button(first, reset ? "pushButtonReset" : "pushButtonCut");
        QVERIFY(waitUntil([&] { return grant->isVisible() && grant->isEnabled(); }));
        QTest::mouseClick(grant, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !f().requests(name, SimDlmsServer::Service::Action).isEmpty(); }));
        QVERIFY(idle(first));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));
        QCOMPARE(m_live->resets + m_live->captures, refused ? 0 : 1);

        if (refused) {
            // Nothing changed on the meter: the page's table is what it read.
            QVERIFY(idle(*page));
            QVERIFY(!EditedFields::showsNotRead(table));
            QCOMPARE(page->model()->rowCount(), 12);
            QCOMPARE(countField->text(), QStringLiteral("12"));
            exportTable(*page, answerer, &above, &energies);
            QCOMPARE(above, QStringList());
            QCOMPARE(energies, energiesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
            QCOMPARE(answerer.unexpected(), 0);
            return;
        }

        if (countEditor) {
            QVERIFY2(waitUntil([&] { return countEditor->text().isEmpty(); }), qPrintable(countEditor->text()));
            QTest::mouseClick(countEditor->findChild<QPushButton*>(QStringLiteral("pushButtonRead")), Qt::LeftButton);
            QVERIFY(waitUntil([&] { return countEditor->text() == QLatin1String("0"); }));
            QCOMPARE(answerer.unexpected(), 0);
            return;
        }
        QVERIFY(waitUntil([&] { return EditedFields::showsNotRead(countField); }));
        QCOMPARE(countField->text(), QString());
        // The entries read before are no longer the meter's: neither shown
        // nor exported.
        QVERIFY(EditedFields::showsNotRead(table));
        QCOMPARE(page->model()->rowCount(), 0);
        QCOMPARE(exportRefusal(*page, answerer), QStringLiteral("Read data for export"));
        QVERIFY(!EditedFields::showsNotRead(depthField));
        QCOMPARE(depthField->text(), QStringLiteral("1000"));

        // "Read data" asks for the count first, and reads the blocks it gives.
        f().clearLog();
        QTest::mouseClick(button(*page, "pushButtonReadData"), Qt::LeftButton);
        QVERIFY(idle(*page));
        const int held = reset ? 0 : 13;
        QVERIFY(waitUntil([&] { return page->model()->rowCount() == held; }));
        const QList<int> asked = gets(name);
        QVERIFY(asked.contains(count) && asked.indexOf(count) < asked.indexOf(2));
        const QList<int> bounds = reset ? QList<int>{1, 1} : QList<int>{1, 5, 6, 10, 11, 13};
        const QList<SimDlmsServer::Request> reads = bufferReads(name);
        QCOMPARE(reads.size(), bounds.size() / 2);
        for (int i = 0; i < reads.size(); ++i) {
            QCOMPARE(int(reads.at(i).selector), 2);
            QCOMPARE(reads.at(i).parameter,
                     DLMS::entryDescriptor(quint32(bounds.at(2 * i)), quint32(bounds.at(2 * i + 1)), 1, 0));
        }
        QCOMPARE(countField->text(), QString::number(held));
        QVERIFY(!EditedFields::showsNotRead(table));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("labelReadState"))->text(), QString());
        exportTable(*page, answerer, &above, &energies);
        QCOMPARE(above, QStringList());
        QCOMPARE(energies.size(), held);
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A reset or a capture granted in another window while this page reads
    // in blocks: the blocks were planned from the count before, and those
    // answered since the grant hold entries of another buffer. The read
    // stops there, as one cut short: no block more is asked for, nothing of
    // the read is shown or exported, the table and the count show not read,
    // no line claims entries read or missing, and the page is usable again.
    // Read again, it shows the buffer the meter holds now, from entry 1.
    void grantWhileReadingInBlocks_data()
    {
        QTest::addColumn<bool>("shortList");
        QTest::addColumn<QString>("method");
        QTest::newRow("journal of 7 attributes, reset") << true << "reset";
        QTest::newRow("journal of 7 attributes, capture") << true << "capture";
        QTest::newRow("profile of 8 attributes, reset") << false << "reset";
        QTest::newRow("profile of 8 attributes, capture") << false << "capture";
    }
    void grantWhileReadingInBlocks()
    {
        QFETCH(bool, shortList);
        QFETCH(QString, method);
        const DLMS::Obis name(QStringLiteral("0.0.99.98.20.255"));
        AppSettings::instance()->setStartModeForTests(2);
        settings().blockSize = 2;
        const int rows = 60;
        QVERIFY(serve(rows, name, shortList));
        EditorProfileGeneric first(f().core(), name);
        first.show();
        EditorProfileGeneric page(f().core(), name);
        page.show();
        auto* table = page.findChild<QTableView*>(QStringLiteral("tableView"));
        auto* countField = page.findChild<QLineEdit*>(QStringLiteral("lineEditCount"));
        auto* state = page.findChild<QLabel*>(QStringLiteral("labelReadState"));
        auto* progress = page.findChild<QProgressBar*>(QStringLiteral("progressBar"));

        const bool reset = method == QLatin1String("reset");
        TestSupport::ModalAnswerer answerer;
        if (reset)
            answerer.expect(TestSupport::ModalAnswerer::clickYes());
        QPushButton* grant = button(first, reset ? "pushButtonReset" : "pushButtonCut");
        QVERIFY(waitUntil([&] { return grant->isVisible() && grant->isEnabled(); }));
        // The other window's button is clicked once the first block came.
        bool clicked = false;
        connect(page.profile().data(), &DlmsProfileGeneric::updateBuffer, this, [&] {
            if (clicked)
                return;
            clicked = true;
            QMetaObject::invokeMethod(this, [&] { QTest::mouseClick(grant, Qt::LeftButton); }, Qt::QueuedConnection);
        });
        f().clearLog();
        page.findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        QTest::mouseClick(button(page, "pushButtonReadData"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return m_live->resets + m_live->captures == 1; }));
        QVERIFY(idle(first));
        QVERIFY(idle(page));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));

        // The blocks read before the method and after it: at most the two
        // already queued behind it went after it.
        int before = 0;
        int after = 0;
        bool granted = false;
        for (const SimDlmsServer::Request& r : f().requests(name)) {
            if (r.service == SimDlmsServer::Service::Action)
                granted = true;
            else if (r.service == SimDlmsServer::Service::Get && r.index == 2)
                ++(granted ? after : before);
        }
        QVERIFY2(granted && before < rows / 2, "the method did not go while the page read");
        QVERIFY2(after <= 2, qPrintable(QStringLiteral("%1 blocks asked for after the method").arg(after)));
        QVERIFY(EditedFields::showsNotRead(table));
        QCOMPARE(page.model()->rowCount(), 0);
        QVERIFY(EditedFields::showsNotRead(countField));
        QCOMPARE(state->text(), QString());
        QVERIFY(!progress->isVisible());
        QCOMPARE(exportRefusal(page, answerer), QStringLiteral("Read data for export"));

        // Read again: the meter's buffer as it is now, numbered from entry 1.
        QTest::mouseClick(button(page, "pushButtonReadData"), Qt::LeftButton);
        QVERIFY(idle(page));
        const int held = reset ? 0 : rows + 1;
        QVERIFY(waitUntil([&] { return page.model()->rowCount() == held; }));
        QVERIFY(!EditedFields::showsNotRead(table));
        QCOMPARE(countField->text(), QString::number(held));
        QCOMPARE(state->text(), QString());
        QStringList above;
        QStringList energies;
        exportTable(page, answerer, &above, &energies);
        QCOMPARE(above, QStringList());
        QCOMPARE(energies.size(), held);
        if (!reset)
            QCOMPARE(energies.mid(0, 3), energiesOf({1, 2, 3}));
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A read in one request queued behind another window's Clear was planned
    // from the count before it, and the meter answers with the buffer the
    // Clear left: the answer alone says what it holds of the range, so no
    // entry is named as not read, and no more rows are taken than were
    // asked for. A Clear granted after the answer leaves what the read said;
    // a read in blocks it overtakes shows nothing of it, as before.
    void grantOvertakesAReadInOneRequest_data()
    {
        QTest::addColumn<QString>("read");     // "range", "range, then the Clear", "blocks"
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("left");         // the entries the Clear leaves
        QTest::addColumn<int>("answer");       // >0: short to so many; <0: so many more
        QTest::addColumn<QList<int>>("entries"); // shown and exported
        QTest::addColumn<QString>("state");    // the page's status line
        QTest::newRow("range 1 to 12, the buffer emptied") << "range" << 1 << 12 << 0 << 0 << QList<int>() << QString();
        // The meter captured after the Clear: what it answers is all it holds.
        QTest::newRow("range 1 to 12, 2 entries left") << "range" << 1 << 12 << 2 << 0 << QList<int>{1, 2} << QString();
        QTest::newRow("range 3 to 4, 6 entries left, answered long")
            << "range" << 3 << 4 << 6 << -2 << QList<int>{3, 4} << QString();
        QTest::newRow("range 1 to 12 answered short, then the Clear")
            << "range, then the Clear" << 1 << 12 << 0 << 9 << QList<int>() << "Entries 10 to 12 were not read.";
        QTest::newRow("blocks, the buffer emptied") << "blocks" << 1 << 12 << 0 << 0 << QList<int>() << QString();
    }
    void grantOvertakesAReadInOneRequest()
    {
        QFETCH(QString, read);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, left);
        QFETCH(int, answer);
        QFETCH(QList<int>, entries);
        QFETCH(QString, state);
        // Neither the count nor the depth is asked again: the read goes as
        // planned from the count read before.
        settings().countRead = false;
        settings().depthRead = false;
        QVERIFY(serve(12));
        const QSharedPointer<SimObjects::LiveProfile> live = m_live;
        f().server().setMethodHandler(profileTestName, 1, [live, left](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
            live->rows.clear();
            for (const QVector<DLMS::Variant>& row : profileTestRows(left))
                live->rows << DLMS::Variant(row, true);
            ++live->resets;
            return quint8(0);
        });
        EditorProfileGeneric other(f().core(), profileTestName);
        other.show();
        EditorProfileGeneric page(f().core(), profileTestName);
        page.show();
        auto* table = page.findChild<QTableView*>(QStringLiteral("tableView"));
        auto* label = page.findChild<QLabel*>(QStringLiteral("labelReadState"));
        page.findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        QTest::mouseClick(button(page, "pushButtonReadData"), Qt::LeftButton);
        QVERIFY(idle(page));
        QCOMPARE(page.model()->rowCount(), 12);
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("lineEditCount"))->text(), QStringLiteral("12"));

        const bool blocks = read == QLatin1String("blocks");
        const bool clearAfter = read == QLatin1String("range, then the Clear");
        if (!blocks) {
            page.findChild<QSpinBox*>(QStringLiteral("spinBoxEntryStart"))->setValue(first);
            page.findChild<QSpinBox*>(QStringLiteral("spinBoxEntryEnd"))->setValue(last);
            page.findChild<QRadioButton*>(QStringLiteral("radioButtonByRange"))->setChecked(true);
        }
        if (answer > 0)
            f().server().shortenReads(profileTestName, 2, answer);
        if (answer < 0) {
            f().server().lengthenReads(profileTestName, 2, -answer);
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("1.0.99.1.0.255: the meter sent %1 entries for "
                                                                         "the %2 asked; the last %3 were not taken")
                                                              .arg(last - first + 1 - answer)
                                                              .arg(last - first + 1)
                                                              .arg(-answer)));
        }
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        QPushButton* clear = button(other, "pushButtonReset");
        QVERIFY(waitUntil([&] { return clear->isVisible() && clear->isEnabled(); }));
        f().clearLog();
        if (clearAfter) {
            QTest::mouseClick(button(page, "pushButtonReadData"), Qt::LeftButton);
            QVERIFY(idle(page));
            QCOMPARE(label->text(), state);
            QTest::mouseClick(clear, Qt::LeftButton);
        } else {
            // The meter keeps its answer to the Clear until this page's read
            // waits behind it in the queue.
            f().connection->meter.holdAnswers();
            QTest::mouseClick(clear, Qt::LeftButton);
            QVERIFY(waitUntil([&] { return !f().requests(profileTestName, SimDlmsServer::Service::Action).isEmpty(); }));
            QTest::mouseClick(button(page, "pushButtonReadData"), Qt::LeftButton);
            QVERIFY(bufferReads().isEmpty());
            f().connection->meter.releaseAnswers();
        }
        QVERIFY(waitUntil([&] { return live->resets == 1; }));
        QVERIFY(idle(other));
        QVERIFY(idle(page));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));

        // The Clear went first, then the read, in one request or as planned.
        const QList<SimDlmsServer::Request> log = f().requests(profileTestName);
        const auto action = std::find_if(log.cbegin(), log.cend(), [](const SimDlmsServer::Request& r) {
            return r.service == SimDlmsServer::Service::Action;
        });
        QVERIFY(action != log.cend());
        const QList<SimDlmsServer::Request> reads = bufferReads();
        if (!blocks) {
            QCOMPARE(reads.size(), 1);
            QCOMPARE(int(reads.first().selector), 2);
            QCOMPARE(reads.first().parameter, DLMS::entryDescriptor(quint32(first), quint32(last), 1, 0));
        }
        QCOMPARE(std::find_if(log.cbegin(), log.cend(),
                              [](const SimDlmsServer::Request& r) {
                                  return r.service == SimDlmsServer::Service::Get && r.index == 2;
                              }) < action,
                 clearAfter);

        QCOMPARE(label->text(), state);
        if (blocks || clearAfter) {
            // What was read before the Clear, or planned from the count
            // before it, is not the meter's any more.
            QVERIFY(EditedFields::showsNotRead(table));
            QCOMPARE(page.model()->rowCount(), 0);
            QCOMPARE(exportRefusal(page, answerer), QStringLiteral("Read data for export"));
        } else {
            QVERIFY(!EditedFields::showsNotRead(table));
            QCOMPARE(page.model()->rowCount(), entries.size());
            QStringList above;
            QStringList energies;
            exportTable(page, answerer, &above, &energies);
            QCOMPARE(above, QStringList());
            QCOMPARE(energies, energiesOf(entries));
        }
        QCOMPARE(answerer.unexpected(), 0);
    }

    // The capture period goes back only when the engineer changed it, in
    // the type the meter sent; a period is shown whole or not at all.
    void capturePeriodWrite_data()
    {
        QTest::addColumn<DLMS::Variant>("served");
        QTest::addColumn<int>("entered");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("said");
        const QString unchanged = QStringLiteral("nothing to write: no value was changed");
        QTest::newRow("read, unchanged") << DLMS::Variant(quint32(60)) << -1 << "60" << DLMS::Variant(quint32(60))
                                         << unchanged;
        QTest::newRow("long-unsigned entered") << DLMS::Variant(quint16(60)) << 900 << "60"
                                               << DLMS::Variant(quint16(900)) << QString();
        QTest::newRow("above 2^24") << DLMS::Variant(quint32(20000000)) << -1 << "20000000"
                                    << DLMS::Variant(quint32(20000000)) << unchanged;
        QTest::newRow("too long for the box") << DLMS::Variant(quint32(3000000000u)) << -1 << ""
                                              << DLMS::Variant(quint32(3000000000u))
                                              << QStringLiteral("nothing was written: read the values");
    }
    void capturePeriodWrite()
    {
        QFETCH(DLMS::Variant, served);
        QFETCH(int, entered);
        QFETCH(QString, shown);
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, said);
        QVERIFY(serve(1));
        f().server().setValue(profileTestName, 4, served);
        EditorProfileGeneric editor(f().core(), profileTestName);
        auto* period = editor.findChild<QSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        button(editor, "pushButtonReadCapturePeriod")->click();
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return gets().contains(4); }));
        QVERIFY(idle(editor));
        QCOMPARE(period->text().trimmed(), shown);
        if (entered >= 0) {
            period->setFocus();
            period->findChild<QLineEdit*>()->selectAll();
            QTest::keyClicks(period, QString::number(entered));
        }
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        f().clearLog();
        button(editor, "pushButtonWriteCapturePeriod")->click();
        QVERIFY(idle(editor));
        QCOMPARE(f().requests(profileTestName, SimDlmsServer::Service::Set).size(), entered >= 0 ? 1 : 0);
        QCOMPARE(f().server().value(profileTestName, 4), stored);
        QCOMPARE(f().server().value(profileTestName, 4).type(), stored.type());
        if (!said.isEmpty()) {
            QCOMPARE(lines.count(), 1);
            QVERIFY2(lines.first().first().toString().contains(said), qPrintable(lines.first().first().toString()));
        }
    }

    // A collection that names the profile without its attributes: the
    // buttons stay off and the status line says which attributes it lacks.
    void collectionWithoutAttributesSaysSo()
    {
        f().server().addData(profileTestCounter, DLMS::Variant(quint16(77)), SimDlmsServer::ReadWrite);
        m_live = SimObjects::addLiveProfile(f().server(), profileTestName, {{1, profileTestCounter, 2}}, {});
        QVERIFY(f().connect({object(7, profileTestName, {}, 0, {})}));
        QSignalSpy said(PageStatus::instance(), &PageStatus::message);
        EditorProfileGeneric editor(f().core(), profileTestName);
        QVERIFY(!button(editor, "pushButtonReadData")->isEnabled());
        editor.show();
        QCOMPARE(said.count(), 1);
        const QString text = said.first().at(1).toString();
        // Without attribute 8 the counts are attributes 6 and 7.
        QVERIFY2(text.contains(QStringLiteral("(attributes: 2, 3, 6, 7)")), qPrintable(text));
    }

    void makerGates_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<bool>("slice");
        QTest::addColumn<bool>("clear");
        QTest::newRow("journal, old firmware") << "1.17.9" << "0.0.99.98.3.255" << 0 << false << false;
        QTest::newRow("journal, 1.18.0") << "1.18.0" << "0.0.99.98.3.255" << 0 << false << true;
        QTest::newRow("load profile, old firmware") << "1.17.9" << "1.0.99.1.0.255" << 0 << false << true;
        QTest::newRow("the sliced profile") << "1.17.9" << "1.0.94.7.0.255" << 0 << true << true;
        QTest::newRow("develop mode") << "1.17.9" << "1.0.99.1.0.255" << 2 << true << true;
    }
    void makerGates()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, name);
        QFETCH(int, startMode);
        QFETCH(bool, slice);
        QFETCH(bool, clear);
        AppSettings::instance()->setStartModeForTests(startMode);
        f().server().setValue(SimDlmsServer::firmwareName, 2, DLMS::Variant(firmware));
        SimObjects::setModel(f().server(), QStringLiteral("Z21-3PH"));
        QVERIFY(serve(1, DLMS::Obis(name)));
        QVERIFY(f().core()->isMakerDevice());
        EditorProfileGeneric editor(f().core(), DLMS::Obis(name));
        QCOMPARE(button(editor, "pushButtonCut")->isVisibleTo(&editor), slice);
        QCOMPARE(button(editor, "pushButtonReset")->isVisibleTo(&editor), clear);
    }

    // The table shows not read until entries come: on a new editor, after
    // a re-read the meter refuses (its export refused too), after new
    // columns while not read, and after a new connection.
    void tableShowsNotReadUntilRead()
    {
        QVERIFY(serve(3));
        EditorProfileGeneric editor(f().core(), profileTestName);
        auto* table = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        QVERIFY(EditedFields::showsNotRead(table));
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 3);
        QVERIFY(!EditedFields::showsNotRead(table));
        button(editor, "pushButtonCaptureObjects")->click();
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 3);
        QVERIFY(!EditedFields::showsNotRead(table));

        f().server().refuseRead(profileTestName, 2, 3);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        readAll(editor);
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return answerer.pending() == 0; }));
        QVERIFY(EditedFields::showsNotRead(table));
        QCOMPARE(editor.model()->rowCount(), 0);
        QCOMPARE(exportRefusal(editor, answerer), QStringLiteral("Read data for export"));
        button(editor, "pushButtonCaptureObjects")->click();
        QVERIFY(idle(editor));
        QVERIFY(EditedFields::showsNotRead(table));

        f().server().clearFaults();
        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 3);
        f().setReady(false);
        f().setReady(true);
        QVERIFY(idle(editor));
        QVERIFY(EditedFields::showsNotRead(table));
        QCOMPARE(editor.model()->rowCount(), 0);
        QCOMPARE(answerer.unexpected(), 0);
    }

    // Capture objects read again name the columns of the rows read before
    // only when they are the same list: in another order, or with another
    // column, the rows (which the meter no longer holds) are forgotten, not
    // shown nor exported under the new headers.
    void newCaptureObjectsForgetTheRows_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the same list") << 3 << "same" << true;
        QTest::newRow("the columns reordered") << 3 << "reorder" << false;
        QTest::newRow("another object in a column") << 3 << "other" << false;
        QTest::newRow("a column more") << 3 << "more" << false;
        QTest::newRow("an empty buffer, the columns reordered") << 0 << "reorder" << false;
    }
    void newCaptureObjectsForgetTheRows()
    {
        QFETCH(int, entries);
        QFETCH(QString, change);
        QFETCH(bool, kept);
        QVERIFY(serve(entries));
        EditorProfileGeneric editor(f().core(), profileTestName);
        auto* table = editor.findChild<QTableView*>(QStringLiteral("tableView"));
        readAll(editor);
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return bufferReads().size() == 1; }));
        QVERIFY(!EditedFields::showsNotRead(table));
        QCOMPARE(editor.model()->rowCount(), entries);
        const QString energyHeader = editor.model()->headerData(1, Qt::Horizontal).toString();

        // The meter takes its new list and starts an empty buffer.
        DLMS::Variant columns = f().server().value(profileTestName, 3);
        QVector<DLMS::Variant>& list = columns.elements();
        if (change == QLatin1String("reorder"))
            std::swap(list[0], list[1]);
        else if (change == QLatin1String("other"))
            list[1].at(1) = DLMS::Variant(DLMS::Obis(QStringLiteral("0.0.96.128.43.255")));
        else if (change == QLatin1String("more"))
            list << list.at(0);
        f().server().setValue(profileTestName, 3, columns);
        button(editor, "pushButtonCaptureObjects")->click();
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return editor.profile()->captureObjects().size() == list.size(); }));
        QCOMPARE(editor.model()->headerData(1, Qt::Horizontal).toString() == energyHeader,
                 change != QLatin1String("reorder"));

        TestSupport::ModalAnswerer answerer;
        QCOMPARE(EditedFields::showsNotRead(table), !kept);
        QCOMPARE(editor.model()->rowCount(), kept ? entries : 0);
        if (kept) {
            QStringList above;
            QStringList energies;
            exportTable(editor, answerer, &above, &energies);
            QCOMPARE(energies, energiesOf({1, 2, 3}));
        } else {
            QCOMPARE(exportRefusal(editor, answerer), QStringLiteral("Read data for export"));
            // Read again: the meter's empty buffer under the new list.
            readAll(editor);
            QVERIFY(idle(editor));
            QVERIFY(!EditedFields::showsNotRead(table));
            QCOMPARE(editor.model()->rowCount(), 0);
        }
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A buffer without entries is a table read: empty, not "not read".
    void emptyBufferIsRead()
    {
        QVERIFY(serve(0));
        EditorProfileGeneric editor(f().core(), profileTestName);
        readAll(editor);
        QVERIFY(idle(editor));
        QVERIFY(waitUntil([&] { return bufferReads().size() == 1; }));
        QVERIFY(!EditedFields::showsNotRead(editor.findChild<QTableView*>(QStringLiteral("tableView"))));
        QCOMPARE(editor.model()->rowCount(), 0);
    }

    // A window of the device objects outlives the connection: on the next
    // meter it shows nothing of the previous one and exports nothing until
    // it has read; a property whose re-read is refused is shown as not read.
    void nextMeterShowsNothingOfThePrevious()
    {
        QVERIFY(serve(3));
        EditorProfileGeneric editor(f().core(), profileTestName);
        const auto text = [&](const char* name) { return editor.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); };
        auto* period = editor.findChild<QSpinBox*>(QStringLiteral("spinBoxCapturePeriod"));
        QCOMPARE(period->text().trimmed(), QString());
        TestSupport::ModalAnswerer answerer;
        QCOMPARE(exportRefusal(editor, answerer), QStringLiteral("Read data for export"));
        QCOMPARE(answerer.seen().size(), 1);

        readAll(editor);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 3);
        QCOMPARE(text("lineEditCount"), QStringLiteral("3"));
        QCOMPARE(text("lineEditSortMethod"), QStringLiteral("FIFO"));
        QVERIFY(period->value() >= 0 && !period->text().trimmed().isEmpty());

        // The entries in use refused on a re-read: no longer the count read before.
        f().server().refuseRead(profileTestName, 7, 3);
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        button(editor, "pushButtonEntriesInUse")->click();
        QVERIFY(idle(editor));
        QTRY_COMPARE(answerer.seen().size(), 2);
        QCOMPARE(text("lineEditCount"), QString());

        f().setReady(false);
        QVERIFY(f().connection->close());
        f().server().setValue(SimDlmsServer::serialNumberName, 2, DLMS::Variant(QStringLiteral("00099999")));
        QVERIFY(f().connection->identify());
        QCOMPARE(f().core()->serialNumber(), QStringLiteral("00099999"));
        f().setReady(true);
        QVERIFY(idle(editor));
        QCOMPARE(editor.model()->rowCount(), 0);
        for (const char* name : {"lineEditCount", "lineEditDepth", "lineEditSortMethod", "lineEditSortObject"})
            QVERIFY2(text(name).isEmpty(), name);
        QCOMPARE(period->text().trimmed(), QString());
        QCOMPARE(exportRefusal(editor, answerer), QStringLiteral("Read data for export"));
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.unexpected(), 0);
    }
};

KALVIO_TEST(EditorProfileGenericTest)
#include "tst_EditorProfileGenericTest.moc"
