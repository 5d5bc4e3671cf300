#include "AwesomeTab.h"
#include "DefaultLocale.h"
#include "Designer.h"
#include "DesktopTimes.h"
#include "EditedFields.h"
#include "TestMain.h"
#include "WideSpinBox.h"

#include <QApplication>
#include <QBitArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

// The one binding of the fields that show a meter's values: what a field not
// read shows, what counts as the engineer's edit, and how a flag not read looks.
class BoundFieldsTest : public QObject
{
    Q_OBJECT

    static QImage look(QCheckBox& box, Qt::CheckState state, bool enabled)
    {
        box.setTristate(true);
        box.setCheckState(state);
        box.setEnabled(enabled);
        return box.grab().toImage();
    }

private slots:
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    // In every skin, enabled and disabled, a flag not read is painted unlike
    // both on and off.
    void notReadFlagLooksNeitherOnNorOff_data()
    {
        QTest::addColumn<QString>("skin");
        for (const char* skin : {":skins/dark", ":skins/light", ":skins/pink"})
            QTest::newRow(skin) << QString::fromLatin1(skin);
    }
    void notReadFlagLooksNeitherOnNorOff()
    {
        QFETCH(QString, skin);
        QVERIFY(Designer::loadTheme(skin));
        QVERIFY(Designer::loadStyleSheet());
        QWidget window;
        auto* box = new QCheckBox(QStringLiteral("Flag"), &window);
        window.show();
        for (bool enabled : {true, false}) {
            const QImage notRead = look(*box, Qt::PartiallyChecked, enabled);
            QVERIFY2(notRead != look(*box, Qt::Unchecked, enabled), enabled ? "enabled: as off" : "disabled: as off");
            QVERIFY2(notRead != look(*box, Qt::Checked, enabled), enabled ? "enabled: as on" : "disabled: as on");
        }
    }

    // Bound fields start not read; a value shown is no edit and ends the
    // look; every change the engineer makes is one, even to a value equal
    // to the one the field held unseen.
    // The parts of one attribute shown in several fields: which of them the
    // engineer changed, until the attribute is read, forgotten or cleared.
    void fieldEditsOfOneAttribute()
    {
        QLineEdit head;
        QLineEdit password;
        EditedFields fields;
        fields.bind(2, &head, QStringLiteral("head"));
        fields.bind(2, &password, QStringLiteral("password"));
        {
            const EditedFields::Fill filling(&fields);
            password.setText(QStringLiteral("shown"));
        }
        QVERIFY(!fields.isFieldEdited(&password));
        head.setText(QStringLiteral("typed"));
        QVERIFY(fields.isEdited(2));
        QVERIFY(fields.isFieldEdited(&head));
        QVERIFY(!fields.isFieldEdited(&password));
        password.setText(QStringLiteral("typed"));
        QVERIFY(fields.isFieldEdited(&password));
        fields.markRead(2);
        QVERIFY(!fields.isFieldEdited(&head) && !fields.isFieldEdited(&password));
        password.setText(QStringLiteral("again"));
        fields.forget(2);
        QVERIFY(!fields.isFieldEdited(&password));
        password.setText(QStringLiteral("once more"));
        fields.clear();
        QVERIFY(!fields.isFieldEdited(&password));
    }

    void editsAndNotRead()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* flag = new QCheckBox(&page);
        auto* number = new QSpinBox(&page);
        number->setRange(0, 100);
        auto* real = new QDoubleSpinBox(&page);
        real->setRange(-5.0, 5.0);
        auto* text = new QLineEdit(&page);
        auto* choice = new QComboBox(&page);
        choice->addItems({QStringLiteral("a"), QStringLiteral("b")});
        auto* time = new QTimeEdit(&page);
        auto* wide = new WideSpinBox(&page);
        wide->setRange(0, std::numeric_limits<quint64>::max());
        for (QWidget* w : std::initializer_list<QWidget*>{flag, number, real, text, choice, time, wide})
            layout->addWidget(w);
        page.show();

        EditedFields fields;
        quint16 attr = 2;
        for (QWidget* w : std::initializer_list<QWidget*>{flag, number, real, text, choice, time, wide})
            fields.bind(attr++, w);
        QCOMPARE(fields.bindings().size(), 7);
        QVERIFY(EditedFields::registries().contains(&fields));
        for (const EditedFields::Binding& b : fields.bindings())
            QVERIFY2(EditedFields::showsNotRead(b.field), b.field->metaObject()->className());
        QCOMPARE(number->text().trimmed(), QString());
        QCOMPARE(time->text(), QString());
        // Shown again or left, a time edit writes its value into its text.
        time->hide();
        time->show();
        time->setFocus();
        number->setFocus();
        QTRY_COMPARE(time->text(), QString());
        QVERIFY(!fields.isEdited(7));

        {
            const EditedFields::Fill filling = fields.fill();
            flag->setChecked(false);
            number->setValue(0);
            real->setValue(-5.0);
            text->setText(QStringLiteral("x"));
            choice->setCurrentIndex(0);
            time->setTime(QTime(0, 0));
            wide->setUnsignedValue(0);
        }
        for (quint16 a = 2; a < attr; ++a) {
            fields.markRead(a);
            QVERIFY(!fields.isEdited(a));
        }
        for (const EditedFields::Binding& b : fields.bindings())
            QVERIFY2(!EditedFields::showsNotRead(b.field), b.field->metaObject()->className());
        QCOMPARE(number->text(), QStringLiteral("0"));
        QCOMPARE(number->minimum(), 0);
        QCOMPARE(real->minimum(), -5.0);
        QCOMPARE(wide->text(), QStringLiteral("0"));

        // A wide number not read: passing through it is no edit, typing the
        // value it held is one.
        fields.forget(8);
        QVERIFY(EditedFields::showsNotRead(wide));
        wide->setFocus();
        QTest::keyClick(wide, Qt::Key_Tab);
        QVERIFY(!fields.isEdited(8));
        QVERIFY(EditedFields::showsNotRead(wide));
        wide->setFocus();
        QTest::keyClick(wide, Qt::Key_0);
        QVERIFY(fields.isEdited(8));
        QVERIFY(!EditedFields::showsNotRead(wide));

        // A refused re-read: not read again, and neither read nor edited.
        fields.forget(2);
        fields.forget(3);
        QVERIFY(EditedFields::showsNotRead(flag));
        QVERIFY(EditedFields::showsNotRead(number));
        QVERIFY(!fields.isRead(3));

        // The first click on a flag not read is an edit, and makes it two-state.
        QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(8, flag->height() / 2));
        QVERIFY(fields.isEdited(2));
        QCOMPARE(flag->checkState(), Qt::Checked);
        QVERIFY(!flag->isTristate());

        // Typing the box's lowest value into a blank number is an edit.
        number->setFocus();
        QTest::keyClick(number, Qt::Key_0);
        QVERIFY(fields.isEdited(3));
        QCOMPARE(number->value(), 0);
        QCOMPARE(number->minimum(), 0);

        // A new connection: everything bound shows not read.
        fields.clear();
        for (const EditedFields::Binding& b : fields.bindings())
            QVERIFY2(EditedFields::showsNotRead(b.field), b.field->metaObject()->className());
        QVERIFY(!fields.isEdited(2) && !fields.isRead(2));
    }

    // A table, list or label bound to an attribute: not read as a whole on
    // every activation and after a refused re-read, its old rows gone; rows
    // shown end it, and every change of its rows by the engineer is an edit.
    void viewsAndLabels()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* items = new QStandardItemModel(0, 2, &page);
        QStandardItemModel& model = *items;
        auto* table = new QTableView(&page);
        table->setModel(items);
        auto* list = new QListWidget(&page);
        auto* label = new QLabel(&page);
        for (QWidget* w : std::initializer_list<QWidget*>{table, list, label})
            layout->addWidget(w);
        page.show();

        EditedFields fields;
        fields.bindView(2, table);
        fields.bind(3, list);
        fields.bind(4, label);
        for (QWidget* w : std::initializer_list<QWidget*>{table, list, label})
            QVERIFY2(EditedFields::showsNotRead(w), w->metaObject()->className());
        const auto overlay = [table] {
            auto* note = table->viewport()->findChild<QLabel*>();
            return note && note->isVisible() && note->text() == AwesomeTab::notReadText();
        };
        QVERIFY(overlay());

        const auto show = [&] {
            const EditedFields::Fill filling = fields.fill();
            model.appendRow({new QStandardItem(QStringLiteral("a")), new QStandardItem(QStringLiteral("1"))});
            list->addItem(QStringLiteral("x"));
            label->setText(QStringLiteral("42"));
        };
        show();
        for (quint16 attr : {2, 3, 4})
            fields.markRead(attr);
        for (QWidget* w : std::initializer_list<QWidget*>{table, list, label})
            QVERIFY2(!EditedFields::showsNotRead(w), w->metaObject()->className());
        QVERIFY(!overlay());
        QVERIFY(!fields.isEdited(2) && !fields.isEdited(3));

        // A refused re-read: no old row stays, and nothing of it is an edit.
        fields.forget(2);
        fields.forget(4);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(EditedFields::showsNotRead(table));
        QVERIFY(overlay());
        QVERIFY(EditedFields::showsNotRead(label));
        QVERIFY(!fields.isEdited(2) && !fields.isRead(2));
        QVERIFY(!EditedFields::showsNotRead(list));

        // A cell changed, a row added, a row taken away: each an edit.
        show();
        fields.markRead(2);
        fields.markRead(3);
        model.item(0, 1)->setText(QStringLiteral("2"));
        QVERIFY(fields.isEdited(2));
        fields.markRead(2);
        model.appendRow(new QStandardItem(QStringLiteral("b")));
        QVERIFY(fields.isEdited(2));
        fields.markRead(2);
        model.removeRow(0);
        QVERIFY(fields.isEdited(2));
        list->item(0)->setText(QStringLiteral("y"));
        QVERIFY(fields.isEdited(3));

        // A new connection.
        fields.clear();
        QCOMPARE(list->count(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{table, list, label})
            QVERIFY2(EditedFields::showsNotRead(w), w->metaObject()->className());
        QVERIFY(!fields.isEdited(2) && !fields.isEdited(3));

        // An empty table read is shown as read, empty.
        {
            const EditedFields::Fill filling = fields.fill();
            model.clear();
        }
        QVERIFY(!EditedFields::showsNotRead(table));

        // Bound anew to another set's attribute, an edit is that attribute's.
        fields.rebind(table, 6);
        model.setColumnCount(2);
        model.appendRow(new QStandardItem(QStringLiteral("c")));
        QVERIFY(fields.isEdited(6));
        QVERIFY(!fields.isEdited(2));
    }

    // A value its field cannot show shows not read, never as the value shown
    // before nor as the nearest the field holds; its tool tip names it. Any
    // value then entered is an edit and ends it, and so does a refused re-read.
    void valueFieldCannotShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("value");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("held");
        const auto row = [](const char* name, const char* kind, QVariantList value, bool shown, const char* held) {
            QTest::newRow(name) << QString::fromLatin1(kind) << value << shown << QString::fromLatin1(held);
        };
        row("number above its box", "number", {3}, false, "3");
        row("number 255", "number", {255}, false, "255");
        row("number below its box", "number", {-1}, false, "-1");
        row("number beyond an int", "number", {qint64(5000000000)}, false, "5000000000");
        row("number at the top", "number", {2}, true, "");
        row("real above its box", "real", {7.5}, false, "7.5");
        row("real in its box", "real", {-4.5}, true, "");
        row("real not a number", "real", {std::nan("")}, false, "nan");
        row("choice no item has", "choice", {7}, false, "7");
        row("choice -1000", "choice", {-1000}, false, "-1000");
        row("choice with an item", "choice", {2}, true, "");
        row("hour not specified", "time", {0xFF, 30}, false, "FF:30");
        row("minute not specified", "time", {12, 0xFF}, false, "12:FF");
        row("time", "time", {23, 59}, true, "");
    }
    void valueFieldCannotShow()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantList, value);
        QFETCH(bool, shown);
        QFETCH(QString, held);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* number = new QSpinBox(&page);
        number->setRange(0, 2);
        auto* real = new QDoubleSpinBox(&page);
        real->setRange(-5.0, 5.0);
        auto* choice = new QComboBox(&page);
        for (int data : {0, 1, 2})
            choice->addItem(QString::number(data * 10), data);
        auto* time = new QTimeEdit(&page);
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        QWidget* field = kind == QLatin1String("number") ? static_cast<QWidget*>(number)
                         : kind == QLatin1String("real") ? static_cast<QWidget*>(real)
                         : kind == QLatin1String("choice") ? static_cast<QWidget*>(choice)
                                                            : static_cast<QWidget*>(time);
        layout->addWidget(field);
        page.show();
        EditedFields fields;
        fields.bind(2, field);
        const auto show = [&](const QVariantList& v) {
            const EditedFields::Fill filling = fields.fill();
            bool done = false;
            if (field == number)
                done = EditedFields::showNumber(number, v.at(0).toLongLong());
            else if (field == real)
                done = EditedFields::showNumber(real, v.at(0).toDouble());
            else if (field == choice)
                done = EditedFields::showChoice(choice, v.at(0));
            else
                done = EditedFields::showTime(time, v.at(0).toInt(), v.at(1).toInt());
            fields.markRead(2);
            return done;
        };
        // Another value shown first: it must not stay.
        QVERIFY(show(field == time ? QVariantList{1, 0} : QVariantList{1}));
        QVERIFY(!EditedFields::showsNotRead(field));
        QCOMPARE(show(value), shown);
        QCOMPARE(EditedFields::showsNotRead(field), !shown);
        QCOMPARE(EditedFields::holdsUnshown(field), !shown);
        QVERIFY(!fields.isEdited(2));
        QVERIFY(fields.isRead(2));
        if (shown) {
            QVERIFY(field->toolTip().isEmpty());
            return;
        }
        QVERIFY2(field->toolTip().contains(held), qPrintable(field->toolTip()));

        // A refused re-read: not read, with nothing said of the value.
        fields.forget(2);
        QVERIFY(!EditedFields::holdsUnshown(field));
        QVERIFY(field->toolTip().isEmpty() || field->toolTip() == AwesomeTab::notReadText());
        QVERIFY(!show(value));

        // The engineer's value: an edit, shown, the tool tip gone.
        if (field == number) {
            number->setFocus();
            QTest::keyClick(number, Qt::Key_2);
        } else if (field == real) {
            real->setFocus();
            QTest::keyClick(real, Qt::Key_Up);
        } else if (field == choice) {
            choice->setCurrentIndex(0);
        } else {
            time->setTime(QTime(0, 0));
        }
        QVERIFY(fields.isEdited(2));
        QVERIFY(!EditedFields::showsNotRead(field));
        QVERIFY(!EditedFields::holdsUnshown(field));
        QVERIFY(field->toolTip().isEmpty());
    }

    // A mask shorter than its boxes: the boxes beyond its bits show not read
    // and take no input; a mask that fills them all shows every box again.
    void maskShorterThanItsBoxes()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        QList<QCheckBox*> boxes;
        EditedFields fields;
        for (int i = 0; i < 16; ++i) {
            boxes << new QCheckBox(&page);
            layout->addWidget(boxes.last());
            fields.bind(2, boxes.last());
        }
        page.show();
        const auto bitsOf = [](quint32 value, int size) {
            QBitArray bits(size);
            for (int i = 0; i < size; ++i)
                bits.setBit(size - 1 - i, value & (1u << i));
            return bits;
        };
        {
            const EditedFields::Fill filling = fields.fill();
            QVERIFY(!EditedFields::showMask(boxes, bitsOf(0xA5, 8)));
        }
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(boxes.at(i)->isEnabled(), i < 8);
            QCOMPARE(EditedFields::showsNotRead(boxes.at(i)), i >= 8);
            QCOMPARE(EditedFields::holdsUnshown(boxes.at(i)), i >= 8);
            if (i < 8)
                QCOMPARE(boxes.at(i)->isChecked(), bool(0xA5 & (1 << i)));
        }
        QVERIFY(!fields.isEdited(2));
        {
            const EditedFields::Fill filling = fields.fill();
            QVERIFY(EditedFields::showMask(boxes, bitsOf(0x8001, 16)));
        }
        for (int i = 0; i < 16; ++i) {
            QVERIFY(boxes.at(i)->isEnabled());
            QVERIFY(!EditedFields::showsNotRead(boxes.at(i)));
            QVERIFY(!EditedFields::holdsUnshown(boxes.at(i)));
            QVERIFY(boxes.at(i)->toolTip().isEmpty());
            QCOMPARE(boxes.at(i)->isChecked(), i == 0 || i == 15);
        }
    }

    // A number box that takes no number below zero refuses a minus typed,
    // read or not: a decimal box would show one at a minimum of zero, a box
    // not read one a step below its range, and the focus leaving would drop
    // it without a word.
    void minusRefusedWhereNoNumberBelowZero_data()
    {
        QTest::addColumn<int>("decimals"); // -1: a whole-number box
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seconds, read") << 0 << 4294967295.0 << true << "-42" << "42";
        QTest::newRow("seconds, not read") << 0 << 4294967295.0 << false << "-42" << "42";
        QTest::newRow("places, read") << 2 << 100.0 << true << "-1.5" << "1.50";
        QTest::newRow("whole, not read") << -1 << 255.0 << false << "-1" << "1";
        QTest::newRow("whole, read") << -1 << 255.0 << true << "-7" << "7";
    }
    void minusRefusedWhereNoNumberBelowZero()
    {
        QFETCH(int, decimals);
        QFETCH(double, maximum);
        QFETCH(bool, read);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const TestSupport::CNotation notation;
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        QAbstractSpinBox* box = nullptr;
        if (decimals < 0) {
            auto* whole = new QSpinBox(&page);
            whole->setRange(0, int(maximum));
            box = whole;
        } else {
            auto* real = new QDoubleSpinBox(&page);
            real->setDecimals(decimals);
            real->setRange(0, maximum);
            box = real;
        }
        layout->addWidget(box);
        layout->addWidget(new QLineEdit(&page));
        EditedFields fields;
        fields.bind(2, box);
        if (read) {
            const EditedFields::Fill filling = fields.fill();
            if (auto* whole = qobject_cast<QSpinBox*>(box))
                whole->setValue(60);
            else
                qobject_cast<QDoubleSpinBox*>(box)->setValue(60);
            fields.markRead(2);
        }
        page.show();
        QApplication::setActiveWindow(&page);
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
        box->selectAll();
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed.mid(1));
        QVERIFY(fields.isEdited(2));
        // Left, it holds what it showed.
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != box);
        QCOMPARE(box->text(), shown);
    }

    // A moment at a page's placeholder (its special text, at its minimum):
    // one typed over it key by key shows as typed and is the one held, the
    // focus gone too, also the first moment the desktop's zone skips this
    // year; focus passing through leaves the placeholder, and the page
    // shows it again where it holds the minimum.
    void momentTypedOverPlaceholder_data() { addSkippedHourRows(); }
    void momentTypedOverPlaceholder()
    {
        const SkippedHourRow row;
        if (!row.unusable.isEmpty())
            QSKIP(qPrintable(row.unusable));
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* moment = new QDateTimeEdit(&page);
        moment->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        moment->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        const QString placeholder = QStringLiteral("_._._ _:_");
        moment->setSpecialValueText(placeholder);
        auto* other = new QLineEdit(&page);
        layout->addWidget(moment);
        layout->addWidget(other);
        EditedFields fields;
        fields.bind(5, moment);
        const auto showPlaceholder = [&] {
            const EditedFields::Fill filling = fields.fill();
            moment->setDateTime(moment->minimumDateTime());
            fields.markRead(5);
        };
        showPlaceholder();
        page.show();
        QApplication::setActiveWindow(&page);
        QCOMPARE(moment->text(), placeholder);

        moment->setFocus(Qt::TabFocusReason);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(moment->text(), placeholder);
        QVERIFY(!fields.isEdited(5));

        moment->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), moment);
        QTest::keyClicks(moment, row.begins.toString(QStringLiteral("ddMMyyyy HHmm")));
        const QString shown = row.begins.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        QCOMPARE(moment->text(), shown);
        QCOMPARE(moment->dateTime(), row.begins);
        QVERIFY(fields.isEdited(5));
        other->setFocus(Qt::MouseFocusReason);
        QCOMPARE(moment->text(), shown);
        QCOMPARE(moment->dateTime(), row.begins);

        showPlaceholder();
        QCOMPARE(moment->text(), placeholder);
    }
};

KALVIO_TEST(BoundFieldsTest)
#include "tst_BoundFieldsTest.moc"
