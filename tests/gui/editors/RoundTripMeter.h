#pragma once

#include "EditorMeter.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class AwesomeTab;
class QPushButton;

namespace DlmsApp {
class Core;
}

// What the round-trip classes share: a simulated meter with the pages'
// identity, what it stores byte for byte, and a page or editor driven through
// Read, then Write without an edit. Waits end on the page's and the meter's
// own events, not on the clock.
//
//     RoundTripMeter rt;
//     SimDefaultMeter::addObjects(rt.server());
//     QVERIFY(rt.connect());
//     const RoundTripMeter::Snapshot before = rt.snapshot();
//     EditorHDLCSetup page(rt.core(), SimDefaultMeter::hdlcSetup);
//     QVERIFY(rt.readThenWrite(page, {"pushButtonRead"}, {"pushButtonWrite"}));
//     QCOMPARE(rt.changedSince(before), QStringList());
class RoundTripMeter
{
public:
    using Snapshot = QMap<QString, QByteArray>;

    // One page or editor: built, shown, its Read buttons, then its Write
    // buttons; `written` are the attributes ("logical name/attribute") that
    // must have been SET, so that no pass holds by writing nothing.
    struct Pass {
        using Make = std::function<AwesomeTab*(DlmsApp::Core*)>;
        using Prepare = std::function<void(RoundTripMeter&, AwesomeTab&)>;
        Pass() = default;
        Pass(Make make, QStringList reads, QStringList writes, QStringList written = {}, Prepare prepare = {})
            : make(std::move(make)), reads(std::move(reads)), writes(std::move(writes)),
              written(std::move(written)), prepare(std::move(prepare))
        {
        }
        Make make;
        QStringList reads;
        QStringList writes;
        QStringList written;
        // Before Read: the boxes the pass answers, a choice it makes.
        Prepare prepare;
    };

    static QString key(const DLMS::Obis& name, int attribute);

    // No model: the server's own.
    explicit RoundTripMeter(const QString& firmware = QStringLiteral("2.2.0"),
                            const QString& model = QStringLiteral("Z43M.10-GK"));

    EditorMeter& m() { return *m_meter; }
    SimDlmsServer& server() { return m_meter->server(); }
    DlmsApp::Core* core() const { return m_meter->core(); }
    bool connect() { return m_meter->connect(); }

    // The bytes of every attribute of every object of the meter's list.
    Snapshot snapshot();
    // "logical name/attribute: before -> after" of each attribute that
    // differs; the clock's time moves on by itself and is left out.
    QStringList changedSince(const Snapshot& before);
    // "logical name/attribute" of each SET since the log was cleared, in
    // blocks or not.
    QStringList sets() const;

    // The page's requests have ended and the meter heard nothing new.
    bool settle(AwesomeTab& page);
    // How press() and pressAll() click a button; by default click(), which
    // moves no focus.
    using Click = std::function<void(AwesomeTab&, QPushButton*)>;
    void setClick(Click click) { m_click = std::move(click); }
    // Clicks the button so and settles.
    bool click(AwesomeTab& page, QPushButton* button);
    // Clicks the enabled button of that name and settles.
    bool press(AwesomeTab& page, const QString& name);
    // Clicks every visible, enabled button with that text (rows a page
    // builds in code), one after the other; with `wanted`, only those it
    // answers true for.
    bool pressAll(AwesomeTab& page, const QString& text,
                  const std::function<bool(QPushButton*)>& wanted = {});
    // The page shown, its Read buttons, then its Write buttons (by name, or
    // else every one with that text).
    bool readThenWrite(AwesomeTab& page, const QStringList& reads, const QStringList& writes, bool strict = true);
    // The pass from a clear log; false with the reason when it could not
    // run, a box came that it did not answer, the meter refused a SET, or a
    // SET in `written` is missing. Not strict: a Write the page keeps disabled (it refused what
    // it read) is skipped, and `written` is not asked for.
    bool run(const Pass& pass, QString* problem, bool strict = true);
    // The pass run as above, then every stored byte compared: empty when
    // the meter holds what it held, else why it could not run or what
    // changed, a line each.
    QString runUnchanged(const Pass& pass, bool strict = true);
    // A data column "pass" with a row for each.
    static void addRows(const QStringList& passes);
    // Read, then Write, of one attribute through the attribute editor.
    bool attributeRoundTrip(const DLMS::Obis& name, quint16 attribute);


private:
    std::unique_ptr<EditorMeter> m_meter;
    Click m_click;
};
