// The GSM sub-page against the simulated meter: what its test classes share.
#pragma once

#include "PageMeter.h"
#include "SimDefaultMeter.h"
#include "SimModemObjects.h"
#include "TestMain.h"
#include "WidgetConfigModules.h"
#include "WidgetConfigurationGSM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using SimDefaultMeter::moduleGprsSetup;
using SimDefaultMeter::moduleGsmDiagnostic;
using SimDefaultMeter::moduleModemSetup;
using SimDefaultMeter::moduleSimType;

enum class GsmSetup { Modem, IPv4 };

// Text of one expected write: attribute 2 gives "SET 2 " followed by the value as EditorMeter
// prints it.
inline QString gsmSet(quint16 attr, const DLMS::Variant& value)
{
    return QStringLiteral("SET %1 %2").arg(attr).arg(EditorMeter::text(value));
}

// Only csq varies between callers; the other elements are fixed. The casts matter, because a
// Variant carries its integer type along with the number.
inline DLMS::Variant gsmCellInfo(quint8 csq)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(4660)), DLMS::Variant(quint16(22136)),
                                                DLMS::Variant(csq), DLMS::Variant(quint8(0))},
                         true);
}

Q_DECLARE_METATYPE(GsmSetup)

// The page, its meter and the steps the tests take with them.
class GsmPageFixture : public QObject
{
protected:
    // Declared before the page, so the page is destroyed first and never outlives the core it
    // works on. open() and checkAndReset() reset the two in the same order.
    std::unique_ptr<EditorMeter> m_meter;
    std::unique_ptr<WidgetConfigurationGSM> m_page;
    // Counted up by both saveFile() and exported(), and left alone by open() and checkAndReset(),
    // so file names stay distinct across the tests of one object.
    int m_exports = 0;
    // The page's status lines, the last Write's last.
    QStringList m_lines;
    QString lastLine() const { return m_lines.isEmpty() ? QString() : m_lines.last(); }

    // Replaces the page and meter of an earlier call, so a test may open several times. False
    // covers a meter that could not be made or connected as well as a page that did not become
    // enabled in time.
    bool open(GsmSetup setup = GsmSetup::Modem, const QString& model = QStringLiteral("Z43M.10-GK"),
              const QString& maker = QString::fromLatin1(EditorMeter::maker))
    {
        m_page.reset();
        m_meter = pageMeter(maker, QStringLiteral("2.2.0"), model);
        if (!m_meter)
            return false;
        // Added before connect(), so that the object is on the meter from the start of the link.
        if (setup == GsmSetup::IPv4)
            SimObjects::addIPv4Setup(m_meter->server(), moduleModemSetup);
        if (!m_meter->connect())
            return false;
        m_page = std::make_unique<WidgetConfigurationGSM>(m_meter->core());
        m_lines.clear();
        // Connected before show(), so that lines given while the page comes up are kept too.
        connect(m_page.get(), &AwesomeTab::statusMessage, this, [this](const QString& line) { m_lines << line; });
        m_page->show();
        return editorWait([this] { return m_page->isEnabled(); });
    }

    // The type defaults to a button, so other widgets need it named, as in child<QSpinBox>(name).
    // An unknown name or a wrong type gives null, and the helpers below use the result unchecked,
    // so names must match the page's.
    template <class T = QPushButton>
    T* child(const char* name) const
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }

    // Clicks and waits until every request of the page is answered.
    bool press(const char* name)
    {
        child(name)->click();
        // Runs what the click has queued, so that work started through the event loop can mark the
        // page busy before the first look at isBusy().
        QCoreApplication::processEvents();
        return editorWait([this] { return !m_page->isBusy() && child("pushButtonRead")->isEnabled(); });
    }
    // Clicks a Write with the mouse and waits for the line that ends it.
    bool clickWrite(const char* name)
    {
        // Tells a new line from an old one: with two lines so far, the wait ends when a third has
        // come and the page is idle.
        const int lines = m_lines.size();
        QTest::mouseClick(child(name), Qt::LeftButton);
        return editorWait([&] { return m_lines.size() > lines && !m_page->isBusy(); });
    }
    bool readAll()
    {
        const bool done = press("pushButtonRead");
        // Clears the log whether or not the read succeeded, so that what a test finds there next
        // comes from its own steps.
        m_meter->server().clearLog();
        return done;
    }
    QStringList sets(const DLMS::Obis& name) const { return m_meter->log(name); }

    // Every field the settings file carries, as text.
    QStringList fields() const
    {
        // The order is fixed, so two snapshots can be compared as whole lists: 8 texts, 4 spin
        // boxes, 5 check boxes as 1 or 0 and the combo box make 18 entries.
        QStringList values;
        for (const char* name : {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword", "lineAddressIPTCP",
                                 "lineEditTrustedNumber1", "lineEditTrustedNumber2", "lineEditTrustedNumber3",
                                 "lineEditSmsPassword"})
            values << edit(name)->text();
        for (const char* name : {"spinPortTCPIP", "spinBoxWelcomeMessageTimeout", "spinBoxPingRequestTimeout",
                                 "spinBoxModuleRestartPeriod"})
            values << child<QSpinBox>(name)->text();
        for (const char* name : {"checkBoxWelcomeMessageEnable", "checkBoxGSM_RS", "checkBoxGSM_RF",
                                 "checkBoxSmsHandlingEnable", "checkBoxSmsUseWhiteList"})
            values << QString::number(box(name)->isChecked());
        values << child<QComboBox>("comboOperatingMode")->currentText();
        return values;
    }

    QString saveFile(const QByteArray& content)
    {
        // The counter goes up before it is used, so the first file of a fresh object is
        // settings-1.json. An empty path tells the caller that the file could not be opened.
        const QString path = QDir::current().filePath(QStringLiteral("settings-%1.json").arg(++m_exports));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return path;
    }

    QByteArray exported(bool withPasswords)
    {
        // A new name each time: the dialog would ask before replacing a file.
        const QString path = QDir::current().filePath(QStringLiteral("gsm-%1.json").arg(++m_exports));
        // Both answers are queued before the click, because a modal dialog can hold click() until
        // it is closed. Their order matters: first the file name, then the question about the
        // passwords.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m_meter->boxes.expect(withPasswords ? TestSupport::ModalAnswerer::clickYes() : TestSupport::ModalAnswerer::cancel());
        child("pushButtonExport")->click();
        if (!QTest::qWaitFor([this] { return m_meter->boxes.pending() == 0; }))
            return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void import(const QString& path)
    {
        // The saveAs() answer also serves to give the path to the dialog that Import opens.
        // Nothing is waited for here, so the caller has to wait for the effect of the import.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        child("pushButtonImport")->click();
    }

    // After each test: no modal box the test did not expect.
    void checkAndReset()
    {
        // The meter is null when open() was not called or could not make one.
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_page.reset();
        m_meter.reset();
    }
};
