/*
 * Shows a meter's clock object and writes its time, time zone and daylight saving settings,
 * besides running its adjust and shift methods. A reading arrives as a signal of m_clock, passes
 * through m_fields to an onUpdate handler, and that handler fills the widget and sets what may be
 * edited by the attribute's access rights. Set buttons take the opposite path: they gather pending
 * writes and held-back lines and hand both to EditedFields::writeAll(). Attribute numbers 2 to 9
 * tie widgets, reads, edits and writes together. A one-second timer keeps the shown times running
 * between readings.
 */
#include "EditorClock.h"

#include "AppSettings.h"
#include "CosemDateTime.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsClock.h"
#include "EditedFields.h"
#include "FitLayouts.h"
#include "ItemDelegates.h"
#include "MomentStandIn.h"
#include "NumberSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeZone>

#include <limits>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used by the device time and the time to set; the two daylight saving fields take their format
// from CellEditor in the constructor instead.
const char* const clockDateFormat = "dd.MM.yyyy H:mm:ss";
// A daylight saving moment with parts not specified (any year, the last day
// of a month, ...) shows this, at the field's minimum.
const char* const clockPlaceholder = "_._._  _:_:_";
// Dynamic property in which showMoment() remembers the tool tip it set, so that the tip can later
// be told from one set elsewhere.
const char* const placeholderTipProperty = "clockPlaceholderTip";
// The meter's time zone when it is not specified.
constexpr qint16 timeZoneNotSpecified = std::numeric_limits<qint16>::min();

// Early and fixed, so that no daylight saving moment a meter holds is taken
// for the placeholder.
QDateTime placeholderMoment()
{
    // Becomes the minimum of both daylight saving fields. A QDateTimeEdit shows its special value
    // text at exactly its minimum, so this moment is what the placeholder looks like in code.
    return DLMS::meterMoment(QDate(1900, 1, 1), QTime(0, 0));
}

// What a held-back entry must hold: the minutes the meter's type can.
QString typeRangeText(const QPair<qint64, qint64>& range)
{
    // Free functions have no tr() of their own: the text is looked up in EditorClock's context,
    // where the page's other texts are.
    return EditorClock::tr("a number from %1 to %2, the range of the meter's type")
        .arg(range.first)
        .arg(range.second);
}

// A sunken horizontal separator. The parent owns it, so callers just place it in a layout.
QFrame* clockLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Holds plain pointers to the page's widgets. Qt's parent chain owns the widgets themselves, so
// deleting this object frees none of them. Ranges, bindings and signal connections are added by
// the EditorClock constructor after setupUi().
class Ui_EditorClock
{
public:
    QScrollArea* scrollArea;
    QGroupBox* groupBox;
    QGroupBox* groupBox_2;
    QGroupBox* groupBox_3;
    // Attribute 2 as read, moved on by tick() between readings; after the first second it is
    // therefore no longer the exact value m_clock holds.
    QDateTimeEdit* dateDeviceTime;
    QPushButton* pushButtonUpdateTime;
    // Meter time minus desktop time, worked out when a reading arrives and not on the timer.
    QLineEdit* lineEditTimeDeviation;
    // While checked, dateTimeEdit follows the desktop's clock and cannot be typed in; unchecked,
    // the time typed there is what Set sends.
    QCheckBox* checkBoxSystemTime;
    QDateTimeEdit* dateTimeEdit;
    // Makes the system time the wall clock of the zone chosen below it, instead of the desktop's
    // own. It has an effect only together with checkBoxSystemTime.
    QCheckBox* checkBoxTimeWithTimeZone;
    // An item's data is its offset from UTC in minutes, positive to the east. Item 0, "Undefined",
    // carries no data, and code tells it by that.
    QComboBox* comboBoxTimeZone;
    QPushButton* pushButtonSaveDateTime;
    // Seconds to shift the meter's clock by, for method 6; it goes back to 0 after use.
    QSpinBox* spinBoxSoftCorrection;
    QPushButton* pushButtonShiftTime;
    // Attribute 8. Unchecked, it disables the begin, end and shift fields beside it.
    QCheckBox* checkBoxDaylightEnabled;
    QDateTimeEdit* dateTimeEditDaylightBegin;
    QDateTimeEdit* dateTimeEditDaylightEnd;
    QSpinBox* spinBoxDaylightDeviation;
    QPushButton* pushButtonSaveDaylight;
    // Attribute 4 as a number; the meanings of its set bits go to the tool tip.
    QSpinBox* spinBoxStatus;
    QLineEdit* lineEditClockBase;
    QPushButton* pushButtonAdjustToQuarter;
    QPushButton* pushButtonAdjustToMeasuringPeriod;
    QPushButton* pushButtonAdjusMinute;
    QPushButton* pushButtonAdjustToPresetTime;
    QPushButton* pushButtonRead;

    // Builds the widgets in one pass: a scroll area with the three groups, then a separator and
    // the row of method buttons outside it, so that the buttons stay in view while the groups
    // scroll.
    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("EditorClock"));
        form->setWindowTitle(QStringLiteral("Form"));
        auto* layout = new QVBoxLayout(form);
        scrollArea = new QScrollArea(form);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setWidgetResizable(true);
        auto* contents = new QWidget(scrollArea);
        auto* column = new QVBoxLayout(contents);
        scrollArea->setWidget(contents);
        layout->addWidget(scrollArea);
        layout->addWidget(clockLine(form));

        // The methods take more lines where the page is narrow.
        auto* buttons = new FlowLayout;
        buttons->addStretch();
        // Creates a button, names it and adds it to the row, so the order of the calls below is
        // the order on the page.
        const auto button = [form, buttons](const char* name, const QString& text) {
            auto* b = new QPushButton(text, form);
            b->setObjectName(QString::fromLatin1(name));
            buttons->addWidget(b);
            return b;
        };
        pushButtonAdjustToQuarter = button("pushButtonAdjustToQuarter", EditorClock::tr("Adjust to quarter"));
        pushButtonAdjustToMeasuringPeriod =
            button("pushButtonAdjustToMeasuringPeriod", EditorClock::tr("Adjust to measuring period"));
        pushButtonAdjusMinute = button("pushButtonAdjusMinute", EditorClock::tr("Adjust to minute"));
        pushButtonAdjustToPresetTime = button("pushButtonAdjustToPresetTime", EditorClock::tr("Adjust to preset time"));
        pushButtonRead = button("pushButtonRead", EditorClock::tr("Read"));
        layout->addLayout(buttons);

        const auto named = [](QWidget* widget, const char* name) {
            widget->setObjectName(QString::fromLatin1(name));
            return widget;
        };
        // Names wrap, and a field with its switch stands below it, so that
        // the groups fit a narrow page.
        const auto label = [](const QString& text, QWidget* parent) {
            auto* name = new QLabel(text, parent);
            name->setWordWrap(true);
            return name;
        };
        // Returns a layout without a parent; the addLayout() call that receives it takes
        // ownership.
        const auto stacked = [](QWidget* top, QWidget* bottom) {
            auto* box = new QVBoxLayout;
            box->addWidget(top);
            box->addWidget(bottom);
            return box;
        };

        groupBox = new QGroupBox(EditorClock::tr("Time"), contents);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        auto* time = new QGridLayout(groupBox);
        dateDeviceTime = new QDateTimeEdit(groupBox);
        named(dateDeviceTime, "dateDeviceTime");
        dateDeviceTime->setReadOnly(true);
        dateDeviceTime->setDisplayFormat(QString::fromLatin1(clockDateFormat));
        // An icon: no font the program can count on has a refresh arrow.
        pushButtonUpdateTime = new QPushButton(groupBox->style()->standardIcon(QStyle::SP_BrowserReload), QString(),
                                               groupBox);
        pushButtonUpdateTime->setToolTip(EditorClock::tr("Read the device time"));
        named(pushButtonUpdateTime, "pushButtonUpdateTime");
        pushButtonUpdateTime->setFlat(true);
        pushButtonUpdateTime->setMaximumWidth(32);
        lineEditTimeDeviation = new QLineEdit(groupBox);
        named(lineEditTimeDeviation, "lineEditTimeDeviation");
        lineEditTimeDeviation->setReadOnly(true);
        checkBoxSystemTime = new QCheckBox(EditorClock::tr("System"), groupBox);
        named(checkBoxSystemTime, "checkBoxSystemTime");
        dateTimeEdit = new QDateTimeEdit(groupBox);
        named(dateTimeEdit, "dateTimeEdit");
        dateTimeEdit->setCalendarPopup(true);
        dateTimeEdit->setDisplayFormat(QString::fromLatin1(clockDateFormat));
        checkBoxTimeWithTimeZone = new QCheckBox(EditorClock::tr("Change time"), groupBox);
        named(checkBoxTimeWithTimeZone, "checkBoxTimeWithTimeZone");
        comboBoxTimeZone = new QComboBox(groupBox);
        named(comboBoxTimeZone, "comboBoxTimeZone");
        pushButtonSaveDateTime = new QPushButton(EditorClock::tr("Set"), groupBox);
        named(pushButtonSaveDateTime, "pushButtonSaveDateTime");
        spinBoxSoftCorrection = new NumberSpinBox(groupBox);
        named(spinBoxSoftCorrection, "spinBoxSoftCorrection");
        pushButtonShiftTime = new QPushButton(EditorClock::tr("Apply"), groupBox);
        named(pushButtonShiftTime, "pushButtonShiftTime");
        auto* deviceTime = new QHBoxLayout;
        deviceTime->addWidget(dateDeviceTime, 1);
        deviceTime->addWidget(pushButtonUpdateTime);
        time->addWidget(label(EditorClock::tr("Device time"), groupBox), 0, 0);
        time->addLayout(deviceTime, 0, 1);
        time->addWidget(label(EditorClock::tr("Time discrepancy"), groupBox), 1, 0);
        time->addWidget(lineEditTimeDeviation, 1, 1);
        time->addWidget(label(EditorClock::tr("Set time"), groupBox), 2, 0, Qt::AlignTop);
        time->addLayout(stacked(checkBoxSystemTime, dateTimeEdit), 2, 1);
        time->addWidget(label(EditorClock::tr("Time zone"), groupBox), 3, 0, Qt::AlignTop);
        time->addLayout(stacked(checkBoxTimeWithTimeZone, comboBoxTimeZone), 3, 1);
        time->addWidget(pushButtonSaveDateTime, 4, 1, Qt::AlignRight);
        time->addWidget(clockLine(groupBox), 5, 0, 1, 2);
        time->addWidget(label(EditorClock::tr("Time correction, sec"), groupBox), 6, 0);
        time->addWidget(spinBoxSoftCorrection, 6, 1);
        time->addWidget(pushButtonShiftTime, 7, 1, Qt::AlignRight);
        // Spare width goes to the column of fields, and the column of wrapping names stays narrow.
        time->setColumnStretch(1, 1);
        column->addWidget(groupBox);

        groupBox_2 = new QGroupBox(EditorClock::tr("Daylight saving time"), contents);
        groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
        auto* daylight = new QGridLayout(groupBox_2);
        checkBoxDaylightEnabled = new QCheckBox(EditorClock::tr("Allow daylight savings time"), groupBox_2);
        named(checkBoxDaylightEnabled, "checkBoxDaylightEnabled");
        dateTimeEditDaylightBegin = new QDateTimeEdit(groupBox_2);
        named(dateTimeEditDaylightBegin, "dateTimeEditDaylightBegin");
        dateTimeEditDaylightEnd = new QDateTimeEdit(groupBox_2);
        named(dateTimeEditDaylightEnd, "dateTimeEditDaylightEnd");
        spinBoxDaylightDeviation = new NumberSpinBox(groupBox_2);
        named(spinBoxDaylightDeviation, "spinBoxDaylightDeviation");
        pushButtonSaveDaylight = new QPushButton(EditorClock::tr("Set"), groupBox_2);
        named(pushButtonSaveDaylight, "pushButtonSaveDaylight");
        daylight->addWidget(checkBoxDaylightEnabled, 0, 0, 1, 2);
        daylight->addWidget(label(EditorClock::tr("Date of daylight saving time"), groupBox_2), 1, 0);
        daylight->addWidget(dateTimeEditDaylightBegin, 1, 1);
        daylight->addWidget(label(EditorClock::tr("Date of transition to winter time"), groupBox_2), 2, 0);
        daylight->addWidget(dateTimeEditDaylightEnd, 2, 1);
        daylight->addWidget(label(EditorClock::tr("Daylight saving time shift, min"), groupBox_2), 3, 0);
        daylight->addWidget(spinBoxDaylightDeviation, 3, 1);
        daylight->addWidget(pushButtonSaveDaylight, 4, 1, Qt::AlignRight);
        daylight->setColumnStretch(1, 1);
        column->addWidget(groupBox_2);

        groupBox_3 = new QGroupBox(EditorClock::tr("Clock property"), contents);
        groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
        auto* property = new QGridLayout(groupBox_3);
        spinBoxStatus = new NumberSpinBox(groupBox_3);
        named(spinBoxStatus, "spinBoxStatus");
        lineEditClockBase = new QLineEdit(groupBox_3);
        named(lineEditClockBase, "lineEditClockBase");
        lineEditClockBase->setReadOnly(true);
        property->addWidget(label(EditorClock::tr("Clock status"), groupBox_3), 0, 0);
        property->addWidget(spinBoxStatus, 0, 1);
        property->addWidget(label(EditorClock::tr("Clock base"), groupBox_3), 1, 0);
        property->addWidget(lineEditClockBase, 1, 1);
        column->addWidget(groupBox_3);
        column->addStretch();
    }
};

// The strings are only marked for translation here. Static data is built before a translator can
// be installed, so onUpdateClockBase() calls tr() on the name when it shows it.
const QMap<quint8, const char*> EditorClock::clockBaseNames = {
    {0, QT_TRANSLATE_NOOP("EditorClock", "Not defined")},
    {1, QT_TRANSLATE_NOOP("EditorClock", "Internal crystal")},
    {2, QT_TRANSLATE_NOOP("EditorClock", "Mains frequency 50 Hz")},
    {3, QT_TRANSLATE_NOOP("EditorClock", "Mains frequency 60Hz")},
    {4, QT_TRANSLATE_NOOP("EditorClock", "GPS")},
    {5, QT_TRANSLATE_NOOP("EditorClock", "Radio controlled")},
};

// Keys are bit numbers, not masks. A status of 129 (0x81) has bits 0 and 7 set and gives "Invalid
// value" and "Daylight saving activate". Bits 4 to 6 have no entry and are passed over.
const QMap<int, QString> EditorClock::clockStatusBitNames = {
    {0, QStringLiteral("Invalid value")},
    {1, QStringLiteral("Doubtful value")},
    {2, QStringLiteral("Different clock base")},
    {3, QStringLiteral("Invalid clock status")},
    {7, QStringLiteral("Daylight saving activate")},
};

// A whole value, to be compared before the bits are looked at: 0xFF has every bit set and would
// otherwise list all the names above.
const QPair<quint8, QString> EditorClock::clockStatusNotSpecified = {0xFF, QStringLiteral("Parameter is not specified")};

// Wires the page once for its whole life. m_clock starts around an empty DlmsObject, and
// activate() later assigns a new value into the same object, so the bindings and connections made
// here by its address stay good.
EditorClock::EditorClock(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/clock.png")), tr("Clock"), parent)
    , ui(new Ui_EditorClock)
    , m_logicalName(logicalName)
    , m_clock(new DlmsClock(DlmsObject()))
    , m_timer(new QTimer(this))
    , m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    m_timer->setInterval(1000);

    // The zones' names cost most of the page's start: the box is filled when
    // it is first shown or the page is first activated.
    ui->comboBoxTimeZone->installEventFilter(this);

    for (QDateTimeEdit* edit :
         {ui->dateDeviceTime, ui->dateTimeEdit, ui->dateTimeEditDaylightBegin, ui->dateTimeEditDaylightEnd})
        EditedFields::takeMeterMoments(edit);
    // Format, minimum and special text belong together: without the minimum the placeholder text
    // would appear at the widget's default lowest date instead of at placeholderMoment().
    for (QDateTimeEdit* edit : {ui->dateTimeEditDaylightBegin, ui->dateTimeEditDaylightEnd}) {
        edit->setDisplayFormat(CellEditor::dateTimeFormat(edit->locale()));
        edit->setMinimumDateTime(placeholderMoment());
        edit->setSpecialValueText(QString::fromLatin1(clockPlaceholder));
        // What the tool tip said of the moment held goes once another shows.
        connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [edit] {
            // Nothing happens while the field stands at its minimum, so showMoment() can move it
            // there and set the tip afterwards.
            const QVariant tip = edit->property(placeholderTipProperty);
            if (edit->dateTime() != edit->minimumDateTime() && tip.isValid()) {
                // Only the remembered text is cleared; a tool tip that something else has set in
                // the meantime stays.
                if (edit->toolTip() == tip.toString())
                    edit->setToolTip(QString());
                edit->setProperty(placeholderTipProperty, QVariant());
            }
        });
    }
    ui->spinBoxStatus->setRange(0, 255);
    ui->spinBoxStatus->setReadOnly(true);
    ui->spinBoxStatus->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Fifteen minutes either way, in seconds. The range also keeps the value within the qint16
    // that applyTimeCorrection() casts it to.
    ui->spinBoxSoftCorrection->setRange(-900, 900);
    // Within the -128 to 127 of the qint8 that writeDaylightSavings() casts the value to; a wider
    // range would let the cast change the number.
    ui->spinBoxDaylightDeviation->setRange(-120, 120);
    // Done before toggled is connected further down, so followSystemCheck() does not run during
    // the set-up.
    ui->checkBoxSystemTime->setChecked(true);

    // The time to set, its zone switch and the shift are what the engineer
    // enters for a Set or a method, never a value of the meter's.
    for (QWidget* own : {static_cast<QWidget*>(ui->checkBoxSystemTime),
                         static_cast<QWidget*>(ui->checkBoxTimeWithTimeZone), static_cast<QWidget*>(ui->dateTimeEdit),
                         static_cast<QWidget*>(ui->spinBoxSoftCorrection)})
        EditedFields::markPageControl(own);
    // The number is the attribute's, and it must match the one given to follow(), isRead(),
    // isEdited() and the pending writes. Attribute 2 has two widgets, since the discrepancy is
    // derived from the same reading.
    m_fields->bind(2, ui->dateDeviceTime);
    m_fields->bind(2, ui->lineEditTimeDeviation);
    m_fields->bind(3, ui->comboBoxTimeZone);
    m_fields->bind(4, ui->spinBoxStatus);
    m_fields->bind(5, ui->dateTimeEditDaylightBegin);
    m_fields->bind(6, ui->dateTimeEditDaylightEnd);
    m_fields->bind(7, ui->spinBoxDaylightDeviation);
    m_fields->bind(8, ui->checkBoxDaylightEnabled);
    m_fields->bind(9, ui->lineEditClockBase);
    m_fields->followObject(m_clock);
    // The names of the status bits belong to the status shown.
    connect(ui->spinBoxStatus, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (EditedFields::showsNotRead(ui->spinBoxStatus))
            ui->spinBoxStatus->setToolTip(QString());
    });

    for (QWidget* field : {static_cast<QWidget*>(ui->dateTimeEditDaylightBegin),
                           static_cast<QWidget*>(ui->dateTimeEditDaylightEnd),
                           static_cast<QWidget*>(ui->spinBoxDaylightDeviation)}) {
        // Just Unchecked disables the fields: a partially checked box leaves them enabled.
        connect(ui->checkBoxDaylightEnabled, &QCheckBox::stateChanged, field,
                [field](int state) { field->setEnabled(state != Qt::Unchecked); });
    }
    // Requests attributes 2 to 9 in turn. One that fails does not stop those after it.
    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        // Pairs an attribute number, needed for the access check and the failure report, with the
        // member function that reads it.
        const QVector<std::pair<quint8, bool (DlmsClock::*)()>> reads = {
            {2, &DlmsClock::readTime},
            {3, &DlmsClock::readTimeZone},
            {4, &DlmsClock::readStatus},
            {5, &DlmsClock::readDaylightSavingsBegin},
            {6, &DlmsClock::readDaylightSavingsEnd},
            {7, &DlmsClock::readDaylightSavingsDeviation},
            {8, &DlmsClock::readDaylightSavingsEnabled},
            {9, &DlmsClock::readClockBase},
        };
        for (const auto& read : reads) {
            // Tells apart two reasons for a read to return false: an attribute that may not be
            // read is passed over in silence, while a readable one is reported as having no open
            // connection.
            const bool allowed = m_clock->isReadable(read.first);
            if (!(m_clock->*read.second)() && allowed)
                reportFailure(m_clock, Request::Read, read.first, DLMS::ConnectionNotOpen);
        }
    });
    connect(ui->pushButtonUpdateTime, &QPushButton::clicked, this, [this] {
        if (!m_clock->readTime() && m_clock->isReadable(2))
            reportFailure(m_clock, Request::Read, 2, DLMS::ConnectionNotOpen);
    });
    // Connects a button to a method of the clock. The index is the method's number and has to
    // agree with the member function passed, as the access check and the failure report go by it
    // alone.
    const auto method = [this](QPushButton* button, quint8 index, bool (DlmsClock::*call)()) {
        connect(button, &QPushButton::clicked, this, [this, index, call] {
            if (!(m_clock->*call)() && m_clock->isExecutable(index))
                reportFailure(m_clock, Request::Execute, index, DLMS::ConnectionNotOpen);
        });
    };
    method(ui->pushButtonAdjustToQuarter, 1, &DlmsClock::adjustToQuarter);
    method(ui->pushButtonAdjustToMeasuringPeriod, 2, &DlmsClock::adjustToMeasuringPeriod);
    method(ui->pushButtonAdjusMinute, 3, &DlmsClock::adjustToMinute);
    method(ui->pushButtonAdjustToPresetTime, 4, &DlmsClock::adjustToPresetTime);
    // An adjust or a shift moved the meter's time: the reading before is no
    // longer its time, so it goes and the time is read again, as after a Set.
    connect(m_clock, &IDlmsBaseObject::executeSuccess, this, [this](ushort index) {
        // Lets through the four adjust methods and the shift, 1 to 4 and 6. Method 5 has no button
        // on this page and causes no new reading.
        if ((index < 1 || index > 4) && index != 6)
            return;
        // Forgetting comes before the read is requested, so a request that cannot be sent leaves
        // the field not read rather than showing the old time.
        m_fields->forget(2);
        if (!m_clock->readTime() && m_clock->isReadable(2))
            reportFailure(m_clock, Request::Read, 2, DLMS::ConnectionNotOpen);
    });
    connect(ui->pushButtonSaveDaylight, &QPushButton::clicked, this, &EditorClock::writeDaylightSavings);
    connect(ui->pushButtonSaveDateTime, &QPushButton::clicked, this, &EditorClock::writeTimeAndZone);
    connect(ui->pushButtonShiftTime, &QPushButton::clicked, this, &EditorClock::applyTimeCorrection);
    // Slots run in the order they were connected: the field is made read-only or editable first,
    // then followSystemCheck() adjusts its content and the zone switch.
    connect(ui->checkBoxSystemTime, &QCheckBox::toggled, ui->dateTimeEdit, &QDateTimeEdit::setReadOnly);
    connect(ui->checkBoxSystemTime, &QCheckBox::toggled, this, &EditorClock::followSystemCheck);
    // Matters where the system time is shown in the chosen zone: the time to set follows a new
    // zone at once instead of at the next tick.
    connect(ui->comboBoxTimeZone, &QComboBox::currentTextChanged, this, &EditorClock::updateSystemTime);
    // From here on follow() joins a signal of m_clock to its attribute number and to the handler
    // that shows it. The handlers take the value from m_clock, not from the signal.
    m_fields->follow(m_clock, &DlmsClock::updateTime, 2, [this] { onUpdateTime(); });
    m_fields->follow(m_clock, &DlmsClock::updateTimeZone, 3, [this] { onUpdateTimeZone(); });
    m_fields->follow(m_clock, &DlmsClock::updateStatus, 4, [this] { onUpdateStatus(); });
    m_fields->follow(m_clock, &DlmsClock::updateDaylightSavingsBegin, 5, [this] { onUpdateDaylightSavingsBegin(); });
    m_fields->follow(m_clock, &DlmsClock::updateDaylightSavingsEnd, 6, [this] { onUpdateDaylightSavingsEnd(); });
    m_fields->follow(m_clock, &DlmsClock::updateDaylightSavingsDeviation, 7,
                     [this] { onUpdateDaylightSavingsDeviation(); });
    m_fields->follow(m_clock, &DlmsClock::updateDaylightSavingsEnabled, 8,
                     [this] { onUpdateDaylightSavingsEnabled(); });
    m_fields->follow(m_clock, &DlmsClock::updateClockBase, 9, [this] { onUpdateClockBase(); });
    followReadiness(m_clock);
    connectObject(m_clock);

    // Gives the field a current time at once; the first tick comes a second later.
    ui->dateTimeEdit->setDateTime(DLMS::meterNow());
    connect(m_timer, &QTimer::timeout, this, &EditorClock::tick);
    m_timer->start();
    // In other start modes the switch stays hidden and unchecked, and systemClock() then gives the
    // desktop's own time.
    ui->checkBoxTimeWithTimeZone->setVisible(AppSettings::instance()->startMode() == 2);
    connect(ui->checkBoxTimeWithTimeZone, &QCheckBox::toggled, this, &EditorClock::updateSystemTime);

    startLife();
}

// Maps an item's text to its offset in minutes at the given moment. Zones that share an offset
// produce the same text and the same value, so they fall together into one item.
QMap<QString, int> EditorClock::timeZoneItems(const QDateTime& moment)
{
    // The clock's zone is the deviation of local normal time, never the
    // daylight saving one: an item is named by the offset it carries, so no
    // zone's name can stand for another offset.
    QMap<QString, int> zones;
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    for (const QByteArray& id : ids) {
        const QTimeZone zone(id);
        if (!zone.isValid())
            continue;
        // The offset comes in seconds and without daylight saving: 19800 becomes 330 minutes and
        // -12600 becomes -210. The moment matters because a zone's standard offset can change over
        // the years.
        const int minutes = zone.standardTimeOffset(moment) / 60;
        // The sign is written once and both parts are taken from the absolute value: -210 gives 3
        // and 30, hence "UTC-03:30". Dividing the negative number directly would put a second
        // minus sign into the text.
        zones.insert(QStringLiteral("UTC%1%2:%3")
                         .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                         .arg(qAbs(minutes) / 60, 2, 10, QLatin1Char('0'))
                         .arg(qAbs(minutes) % 60, 2, 10, QLatin1Char('0')),
                     minutes);
    }
    return zones;
}

// Fills the box a single time, whoever calls first: the event filter, activate() or
// onUpdateTimeZone(). Since "Undefined" is added in any case, a count above zero means the work is
// done.
void EditorClock::fillTimeZones()
{
    QComboBox* box = ui->comboBoxTimeZone;
    if (box->count() > 0)
        return;
    // The map orders the texts by code.
    const QMap<QString, int> zones = timeZoneItems(QDateTime::currentDateTime());
    // Adding the first item to an empty combo box makes it current and emits signals. Blocked,
    // that does not reach updateSystemTime() or pass for a choice of the user's.
    const QSignalBlocker quiet(box);
    // Must stay the first item and without data: onUpdateTimeZone() selects it by index 0, and
    // writeTimeAndZone() recognises it by its invalid data.
    box->addItem(tr("Undefined"));
    // '+' sorts before '-', so the items from UTC eastward come first and the negative offsets
    // follow them.
    for (auto it = zones.cbegin(); it != zones.cend(); ++it)
        box->addItem(it.key(), it.value());
    // Until the meter's zone is read the box shows none, as after clearContent().
    box->setCurrentIndex(-1);
    // The width the box took while empty goes: it sizes itself by the zones.
    const QComboBox::SizeAdjustPolicy policy = box->sizeAdjustPolicy();
    // Setting the policy the box already has does nothing. Switching to a different one and back
    // is what makes it drop its remembered size.
    box->setSizeAdjustPolicy(policy == QComboBox::AdjustToContents ? QComboBox::AdjustToContentsOnFirstShow
                                                                   : QComboBox::AdjustToContents);
    box->setSizeAdjustPolicy(policy);
}

// Fills the zone box just before it handles its own Show event. The event is not consumed here:
// the base class decides about it as for any other.
bool EditorClock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->comboBoxTimeZone && event->type() == QEvent::Show)
        fillTimeZones();
    return AwesomeTab::eventFilter(watched, event);
}

// ui holds pointers only, and the widgets go with their Qt parents afterwards. m_clock was created
// without a parent, so it is deleted by hand.
EditorClock::~EditorClock()
{
    delete ui;
    delete m_clock;
}

// Points the page at the clock of the current dictionary and sets up what can be used before
// anything has been read. Fields that depend on write access stay as they are until their reading
// arrives and the onUpdate handlers run.
void EditorClock::activate()
{
    fillTimeZones();
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    setWindowTitle(QStringLiteral("%1 - %2").arg(tr("Clock"), helper->objectName(m_logicalName)));
    // Without a logical name the first object of class 8, the clock class, is taken.
    const Dictionary::Object* description =
        m_logicalName.isNull() ? helper->firstObjectOfClass(8) : helper->findObject(m_logicalName);
    // With no such object the page keeps its new title and is not set active; m_clock keeps its
    // former value.
    if (!description)
        return;
    *m_clock = DlmsClock(DlmsObject(*description, core()));

    // Method 6 is the shift. The field and its button follow the same right, so a number cannot be
    // entered that could not be sent.
    const bool shift = m_clock->isExecutable(6);
    ui->spinBoxSoftCorrection->setReadOnly(!shift);
    ui->pushButtonShiftTime->setEnabled(shift);
    // Entering a time of one's own waits for the first reading: onUpdateTime() enables this box
    // once the time is known to be writable.
    ui->checkBoxSystemTime->setChecked(true);
    ui->checkBoxSystemTime->setEnabled(false);
    ui->pushButtonAdjustToQuarter->setVisible(m_clock->isExecutable(1));
    ui->pushButtonAdjustToMeasuringPeriod->setVisible(m_clock->isExecutable(2));
    ui->pushButtonAdjusMinute->setVisible(m_clock->isExecutable(3));
    ui->pushButtonAdjustToPresetTime->setVisible(m_clock->isExecutable(4));
    // One readable attribute among 2 to 8 is enough to enable Read and make the page active, hence
    // the break at the first.
    for (quint16 attr = 2; attr <= 8; ++attr) {
        if (m_clock->isReadable(attr)) {
            ui->pushButtonRead->setEnabled(true);
            setActive(true);
            break;
        }
    }
}

// Locks what activate() and the onUpdate handlers opened. The adjust buttons are hidden rather
// than disabled, as activate() shows them again by access right.
void EditorClock::diactivate()
{
    AwesomeTab::diactivate();
    ui->dateTimeEdit->setReadOnly(true);
    ui->comboBoxTimeZone->setEnabled(false);
    // Unchecked before it is disabled, so that the zone of one meter does not go on governing the
    // system time for the next.
    ui->checkBoxTimeWithTimeZone->setChecked(false);
    ui->checkBoxTimeWithTimeZone->setEnabled(false);
    ui->spinBoxSoftCorrection->setReadOnly(true);
    ui->spinBoxSoftCorrection->setValue(0);
    ui->dateTimeEditDaylightBegin->setReadOnly(true);
    ui->dateTimeEditDaylightEnd->setReadOnly(true);
    ui->spinBoxDaylightDeviation->setReadOnly(true);
    setWidgetReadOnly(ui->checkBoxDaylightEnabled, true);
    for (QPushButton* button : {ui->pushButtonRead, ui->pushButtonShiftTime, ui->pushButtonUpdateTime,
                                ui->pushButtonSaveDateTime, ui->pushButtonSaveDaylight})
        button->setEnabled(false);
    for (QPushButton* button : {ui->pushButtonAdjustToQuarter, ui->pushButtonAdjustToMeasuringPeriod,
                                ui->pushButtonAdjusMinute, ui->pushButtonAdjustToPresetTime})
        button->setVisible(false);
}

// Goes back to the system time. If the box was unchecked, toggled runs followSystemCheck(), which
// replaces a time typed earlier with the current one.
void EditorClock::clearContent()
{
    ui->checkBoxSystemTime->setChecked(true);
}

// Sends the time and, if the zone is writable, the zone with it, even one that was not edited.
// Parts that cannot go are collected in heldBack and told along with the outcome of the writes.
void EditorClock::writeTimeAndZone()
{
    QVector<EditedFields::PendingWrite> writes;
    if (ui->checkBoxSystemTime->isChecked()) {
        // The desktop's time of the click, not the last tick's, and taken
        // again as the request goes, however long it waited in the queue.
        updateSystemTime();
        // The function returned already holds the zone chosen at the click. A later change of the
        // box does not alter a write still waiting, while the time itself is taken at sending.
        const std::function<QDateTime()> now = systemClock();
        writes.append({2, [this, now] { return m_clock->writeTimeAtSend(now); }, {}});
    } else {
        // A typed time is fixed at the click and captured by value, so what is typed afterwards
        // does not reach the queued request.
        const DLMS::DateTime time(ui->dateTimeEdit->dateTime());
        writes.append({2, [this, time] { return m_clock->writeTime(time); }, {}});
    }
    // "Undefined" is no zone: the meter keeps its own rather than getting UTC.
    // A zone neither read nor chosen is not sent; either is said.
    QStringList heldBack;
    if (m_clock->isWritable(3)) {
        const QString zoneName = tr("Time zone");
        // Invalid for "Undefined" and for a box with nothing selected; the branches below rely on
        // this to tell a real offset from none.
        const QVariant minutes = ui->comboBoxTimeZone->currentData();
        if (m_fields->isEdited(3)) {
            // The meter counts the deviation the other way round from the item: UTC+02:00 carries
            // 120 and is written as -120. onUpdateTimeZone() turns the sign back.
            const qint16 zone = qint16(-minutes.toInt());
            if (minutes.isValid() && m_clock->timeZoneValue(zone).isNull()) {
                // Cut to the meter's type it would be another zone.
                heldBack << EditedFields::heldBack(zoneName, EditedFields::HeldBack::Invalid,
                                                   typeRangeText(m_clock->timeZoneRange()));
            } else if (minutes.isValid()) {
                writes.append({3, [this, zone] { return m_clock->writeTimeZone(zone); }, {}});
            } else {
                heldBack << EditedFields::heldBack(zoneName, EditedFields::HeldBack::Invalid,
                                                   tr("a zone other than \"Undefined\""));
            }
        } else if (m_fields->isRead(3)) {
            // One the box cannot show, or not specified, stays as the meter holds it.
            if (minutes.isValid()) {
                // Unedited, the zone is taken from the reading and not from the box, so it already
                // has the meter's sign.
                const qint16 zone = m_clock->timeZone();
                writes.append({3, [this, zone] { return m_clock->writeTimeZone(zone); }, {}});
            }
        } else {
            heldBack << EditedFields::heldBack(zoneName, EditedFields::HeldBack::NotRead);
        }
    }
    EditedFields::writeAll(this, m_clock, writes, m_fields, heldBack);
    // Requested after the writes, so that the page ends up showing what the meter holds and not
    // what was typed.
    m_clock->readTime();
    m_clock->readTimeZone();
}

// Runs method 6 with the seconds entered. When the meter confirms, the executeSuccess handler in
// the constructor forgets the old time and reads it anew.
void EditorClock::applyTimeCorrection()
{
    if (!m_clock->shiftTime(qint16(ui->spinBoxSoftCorrection->value())) && m_clock->isExecutable(6))
        reportFailure(m_clock, Request::Execute, 6, DLMS::ConnectionNotOpen);
    // Cleared whether or not the request went out, so that a second click does not repeat the same
    // shift.
    ui->spinBoxSoftCorrection->setValue(0);
}

// Builds the writes in the order 8, 5, 6, 7: the switch, both dates, then the shift. For each part
// the choice lies between the field, the value read, or a held-back line.
void EditorClock::writeDaylightSavings()
{
    // The four settings are set together, and only once the engineer changed
    // one: each field goes as shown once changed; unedited, as the meter
    // sent it (a date at its placeholder included, never the placeholder's
    // date); neither read nor changed, not at all.
    QVector<EditedFields::PendingWrite> writes;
    // Also guards the parts below: with nothing edited no write is added, even if all four
    // attributes have been read.
    const bool anyEdited =
        m_fields->isEdited(5) || m_fields->isEdited(6) || m_fields->isEdited(7) || m_fields->isEdited(8);
    QCheckBox* flag = ui->checkBoxDaylightEnabled;
    // An edited box counts by its check mark, an unedited one by the value in m_clock. A box still
    // showing "not read" sends nothing.
    if (anyEdited && !EditedFields::showsNotRead(flag) && (m_fields->isEdited(8) || m_fields->isRead(8))) {
        const bool on = m_fields->isEdited(8) ? flag->isChecked() : bool(m_clock->daylightSavingsEnabled());
        writes.append({8, [this, on] { return m_clock->writeDaylightSavingsEnabled(on); }, {}});
    }
    // The placeholder stands for the moment read with parts not specified:
    // it goes back as read, and is no moment to send otherwise.
    QStringList heldBack;
    // Decides for one date. The value read and the write function are passed in, so begin and end
    // follow identical rules.
    const auto date = [&](quint8 attr, QDateTimeEdit* edit, const DLMS::DateTime& read,
                          bool (DlmsClock::*write)(const DLMS::DateTime&), const QString& name) {
        if (!anyEdited)
            return;
        const bool wasRead = m_fields->isRead(attr);
        // The minimum alone is not enough: a field that shows "not read" must not count as one
        // showing the placeholder.
        const bool placeholder = !EditedFields::showsNotRead(edit) && edit->dateTime() == edit->minimumDateTime();
        // A real moment that differs from the one read. Typing the same moment again does not
        // count, and the value read then goes back whole, including what the field does not
        // display.
        const bool typed = m_fields->isEdited(attr) && !EditedFields::showsNotRead(edit) && !placeholder
            && !(wasRead && read.isShownAs(edit->dateTime()));
        if (typed) {
            QDateTime standIn;
            int sections = 0;
            const DLMS::DateTime value = wasRead && EditedFields::typedOver(edit, &standIn, &sections)
                ? MomentStandIn::typedOverMoment(read, edit->dateTime(), standIn, sections)
                : DLMS::DateTime(edit->dateTime());
            writes.append({attr, [this, write, value] { return (m_clock->*write)(value); }, {}});
        } else if (wasRead && (!placeholder || !m_fields->isEdited(attr) || MomentStandIn::hasWildcards(read))) {
            // Goes back as read: an unedited field, one showing a moment equal to the one read, or
            // a placeholder that stands for a reading with unspecified parts.
            writes.append({attr, [this, write, read] { return (m_clock->*write)(read); }, {}});
        } else if (placeholder && m_fields->isEdited(attr)) {
            // The field was moved to the placeholder though the meter's moment has no unspecified
            // parts, or was not read at all. There is nothing to send in either case, and the line
            // says which it was.
            heldBack << (wasRead ? EditedFields::heldBack(name, EditedFields::HeldBack::Invalid, tr("a date and time"))
                               : EditedFields::heldBack(name, EditedFields::HeldBack::NotRead));
        }
    };
    date(5, ui->dateTimeEditDaylightBegin, m_clock->daylightSavingsBegin(), &DlmsClock::writeDaylightSavingsBegin,
         tr("Date of daylight saving time"));
    date(6, ui->dateTimeEditDaylightEnd, m_clock->daylightSavingsEnd(), &DlmsClock::writeDaylightSavingsEnd,
         tr("Date of transition to winter time"));
    // A deviation its box could not show goes back as read until entered.
    QSpinBox* deviation = ui->spinBoxDaylightDeviation;
    // An edited box must show a number, an unedited one must have been read; failing that, the
    // shift is left out without a held-back line.
    if (anyEdited
        && (m_fields->isEdited(7) ? !EditedFields::showsNotRead(deviation) : m_fields->isRead(7))) {
        // The cast loses nothing from the box, whose range is -120 to 120.
        const qint8 minutes =
            m_fields->isEdited(7) ? qint8(deviation->value()) : qint8(m_clock->daylightSavingsDeviation());
        // A null value means the meter's type cannot hold the number. It is reported with the
        // range allowed instead of being cut to another number.
        if (m_clock->daylightSavingsDeviationValue(minutes).isNull())
            heldBack << EditedFields::heldBack(tr("Daylight saving time shift, min"), EditedFields::HeldBack::Invalid,
                                               typeRangeText(m_clock->daylightSavingsDeviationRange()));
        else
            writes.append({7, [this, minutes] { return m_clock->writeDaylightSavingsDeviation(minutes); }, {}});
    }
    // The zone goes with the time: an edit of it waits for that Set.
    if (m_fields->isEdited(3)) {
        //: Ends "it goes to the meter with ...", preposition included.
        const QString withTime = tr("the time");
        heldBack << EditedFields::heldBack(tr("Time zone"), EditedFields::HeldBack::SentWith, withTime);
    }
    EditedFields::writeAll(this, m_clock, writes, m_fields, heldBack);
}

// Returns a function rather than a time, so one choice of clock serves both the field refreshed on
// each tick and a write that takes its time when it is sent.
std::function<QDateTime()> EditorClock::systemClock() const
{
    if (!ui->checkBoxTimeWithTimeZone->isChecked())
        return [] { return DLMS::meterNow(); };
    // The wall clock of the zone chosen.
    const int minutes = ui->comboBoxTimeZone->currentData().toInt();
    // Starts from UTC, so the desktop's own zone plays no part: at 10:00 UTC an offset of 330
    // minutes gives 15:30.
    return [minutes] { return DLMS::meterMoment(QDateTime::currentDateTimeUtc().toOffsetFromUtc(minutes * 60)); };
}

// Does nothing while the box is unchecked, so callers such as tick() can call it freely without
// overwriting a typed time.
void EditorClock::updateSystemTime()
{
    if (ui->checkBoxSystemTime->isChecked())
        ui->dateTimeEdit->setDateTime(systemClock()());
}

// Splits the difference into days, hours, minutes and seconds. onUpdateTime() calls it only for a
// valid meter moment.
void EditorClock::updateTimeDiscrepancy()
{
    // Against the desktop's clock as it reads, as "Set" would send it: the
    // meter's time has no zone of the desktop's.
    const QDateTime meter = m_clock->time().toMeterMoment();
    const QDateTime now = DLMS::meterNow();
    // Positive when the meter is ahead. A meter 90061 seconds behind gives -90061, which becomes 1
    // day and a rest of 3661 seconds: 1 hour, 1 minute, 1 second.
    const qint64 seconds = now.secsTo(meter);
    const qint64 days = qAbs(seconds / 86400);
    const qint64 rest = qAbs(seconds % 86400);
    // The sign stands before the days and applies to the whole text, so a meter five seconds
    // behind reads "-0 days 0 hours 0 minutes 5 seconds".
    const QString dayText = QStringLiteral("%1%2").arg(meter < now ? QStringLiteral("-") : QString()).arg(days);
    ui->lineEditTimeDeviation->setText(tr("%0 days %1 hours %2 minutes %3 seconds")
                                           .arg(dayText, QString::number(rest / 3600),
                                                QString::number((rest % 3600) / 60), QString::number(rest % 60)));
}

// Runs once a second. The meter's time is advanced from the value shown, without asking the meter;
// a new reading replaces it and ends any drift.
void EditorClock::tick()
{
    QDateTimeEdit* meter = ui->dateDeviceTime;
    if (!EditedFields::showsNotRead(meter)) {
        // Lives until the end of the block, so that the step below counts as filling the field and
        // not as an edit of attribute 2.
        const EditedFields::Fill running = m_fields->fill();
        meter->setDateTime(meter->dateTime().addSecs(1));
    }
    updateSystemTime();
}

// Runs when the system time box changes, after the field's read-only state has been switched.
void EditorClock::followSystemCheck(bool system)
{
    // The field shows whole seconds: what the engineer types from here goes
    // without the hundredths the system time had.
    if (!system) {
        const QDateTime shown = ui->dateTimeEdit->dateTime();
        // Takes off the milliseconds: 12:30:45.370 becomes 12:30:45.000.
        ui->dateTimeEdit->setDateTime(shown.addMSecs(-shown.time().msec()));
    }
    // Checked again, the field leaves the time typed at once, not at the next tick.
    updateSystemTime();
    // The zone switch changes how the system time is computed, so it is offered only with that
    // time and a writable zone. For a typed time it is unchecked as well.
    if (system && m_clock->isWritable(3)) {
        ui->checkBoxTimeWithTimeZone->setEnabled(true);
    } else {
        ui->checkBoxTimeWithTimeZone->setEnabled(false);
        if (!system)
            ui->checkBoxTimeWithTimeZone->setChecked(false);
    }
}

// Shows a moment in one of three ways: as it is, as the placeholder with a tool tip, or as not
// read. Both the device time and the two daylight saving fields pass through here.
void EditorClock::showMoment(QDateTimeEdit* edit, const DLMS::DateTime& read)
{
    // A moment beyond the field, or parts not specified where the field has
    // no placeholder: not read, never another moment; the value read is
    // what goes back unedited.
    const QDateTime moment = read.toMeterMoment();
    // True for the daylight saving fields, which got a special text in the constructor, and false
    // for the device time.
    const bool withPlaceholder = !edit->specialValueText().isEmpty();
    // The field's maximum itself is not accepted. The minimum is accepted only without a
    // placeholder: in a daylight saving field 1 January 1900, 0:00 would look like unspecified
    // parts.
    if (moment.isValid() && moment < edit->maximumDateTime()
        && (moment > edit->minimumDateTime() || (moment == edit->minimumDateTime() && !withPlaceholder))) {
        edit->setDateTime(moment);
        EditedFields::setPlaceholderMoment(edit, QDateTime());
    } else if (withPlaceholder && MomentStandIn::hasWildcards(read)) {
        // The minimum is what makes the field display its special text; the actual value remains
        // in m_clock.
        edit->setDateTime(edit->minimumDateTime());
        EditedFields::setPlaceholderMoment(edit, MomentStandIn::standInFor(read));
        // The encoded bytes go into the tip in hexadecimal, since the field itself cannot show
        // which parts are unspecified.
        QByteArray bytes;
        DLMS::writeDateTime(bytes, read);
        const QString tip = tr("The meter holds %1 (%2), with parts not specified.")
                                .arg(read.toString(), QString::fromLatin1(bytes.toHex(' ').toUpper()));
        edit->setToolTip(tip);
        // The same text is remembered so that the dateTimeChanged handler can recognise and remove
        // the tip once a real moment shows.
        edit->setProperty(placeholderTipProperty, tip);
    } else {
        EditedFields::setPlaceholderMoment(edit, QDateTime());
        EditedFields::showUnshown(edit, read.toString());
    }
}

// Besides showing the time it opens the controls for setting it, because write access takes effect
// on this page when a reading arrives.
void EditorClock::onUpdateTime()
{
    const QDateTime time = m_clock->time().toMeterMoment();
    showMoment(ui->dateDeviceTime, m_clock->time());
    const bool time2 = m_clock->isWritable(2);
    const bool zone3 = m_clock->isWritable(3);
    // Two reasons to keep the field closed: it is following the system time, or the meter does not
    // accept a time.
    ui->dateTimeEdit->setReadOnly(ui->checkBoxSystemTime->isChecked() || !time2);
    ui->comboBoxTimeZone->setEnabled(zone3);
    ui->checkBoxTimeWithTimeZone->setEnabled(zone3 && ui->checkBoxSystemTime->isChecked());
    // One writable attribute is enough: Set sends the time and the zone as separate writes.
    ui->pushButtonSaveDateTime->setEnabled(time2 || zone3);
    ui->pushButtonUpdateTime->setEnabled(true);
    ui->checkBoxSystemTime->setEnabled(time2);
    // A time with unspecified parts may give no valid moment, and then no difference can be worked
    // out.
    if (time.isValid())
        updateTimeDiscrepancy();
    else
        EditedFields::showFieldNotRead(ui->lineEditTimeDeviation);
}

// The box is filled first, because index 0 and the offsets searched for below exist only in a
// filled box.
void EditorClock::onUpdateTimeZone()
{
    fillTimeZones();
    // In the meter's sign, opposite to that of the items: -120 selects the item with 120,
    // "UTC+02:00". The value for "not specified" is tested before the sign is turned, as it is no
    // offset.
    const qint16 zone = m_clock->timeZone();
    // "Undefined" stands for the meter's zone not specified, and for no
    // other: a zone no item has shows not read.
    if (zone == timeZoneNotSpecified)
        ui->comboBoxTimeZone->setCurrentIndex(0);
    else
        EditedFields::showChoice(ui->comboBoxTimeZone, -int(zone), QString::number(zone));
    ui->comboBoxTimeZone->setEnabled(m_clock->isWritable(3));
    ui->pushButtonSaveDateTime->setEnabled(m_clock->isWritable(2) || m_clock->isWritable(3));
}

// Shows the status number and explains it in the tool tip, one line per named bit.
void EditorClock::onUpdateStatus()
{
    const quint16 status = m_clock->status();
    if (!EditedFields::showNumber(ui->spinBoxStatus, status))
        return;
    // Returns before the bits are examined, since 255 means that there is no status and not that
    // every condition applies.
    if (status == clockStatusNotSpecified.first) {
        ui->spinBoxStatus->setToolTip(clockStatusNotSpecified.second);
        return;
    }
    QStringList names;
    for (auto it = clockStatusBitNames.cbegin(); it != clockStatusBitNames.cend(); ++it) {
        // A status of 132 is 128 + 4, so bits 2 and 7 match: "Different clock base" and "Daylight
        // saving activate". With no named bit set the list is empty and the tool tip is cleared.
        if (status & (1u << it.key()))
            names << it.value();
    }
    ui->spinBoxStatus->setToolTip(names.join(QLatin1Char('\n')));
}

void EditorClock::onUpdateDaylightSavingsBegin()
{
    QDateTimeEdit* edit = ui->dateTimeEditDaylightBegin;
    showMoment(edit, m_clock->daylightSavingsBegin());
    // Write access alone decides this; whether the field is enabled depends separately on the
    // daylight saving switch.
    edit->setReadOnly(!m_clock->isWritable(5));
}

void EditorClock::onUpdateDaylightSavingsEnd()
{
    QDateTimeEdit* edit = ui->dateTimeEditDaylightEnd;
    showMoment(edit, m_clock->daylightSavingsEnd());
    edit->setReadOnly(!m_clock->isWritable(6));
}

// A deviation outside the box's range stays in m_clock, from where writeDaylightSavings() sends it
// back if it was not edited.
void EditorClock::onUpdateDaylightSavingsDeviation()
{
    ui->spinBoxDaylightDeviation->setReadOnly(!m_clock->isWritable(7));
    EditedFields::showNumber(ui->spinBoxDaylightDeviation, m_clock->daylightSavingsDeviation());
}

void EditorClock::onUpdateDaylightSavingsEnabled()
{
    // Read-only, not uncheckable: an uncheckable box would show false.
    setWidgetReadOnly(ui->checkBoxDaylightEnabled, !m_clock->isWritable(8));
    const bool enabled = m_clock->daylightSavingsEnabled();
    showFlag(ui->checkBoxDaylightEnabled, enabled);
    // Set here directly as well: stateChanged is not emitted when the box already had this state,
    // and the fields would keep their former one.
    ui->dateTimeEditDaylightBegin->setEnabled(enabled);
    ui->dateTimeEditDaylightEnd->setEnabled(enabled);
    ui->spinBoxDaylightDeviation->setEnabled(enabled);
    // Any one of the four writable attributes makes the button useful, as they are sent as
    // separate writes.
    ui->pushButtonSaveDaylight->setEnabled(m_clock->isWritable(5) || m_clock->isWritable(6)
                                           || m_clock->isWritable(7) || m_clock->isWritable(8));
}

void EditorClock::onUpdateClockBase()
{
    const quint8 base = m_clock->clockBase();
    const char* name = clockBaseNames.value(base, nullptr);
    // A code without a name is shown as its number: 9 appears as "9", while 4 appears as "GPS" or
    // its translation.
    ui->lineEditClockBase->setText(name ? tr(name) : QString::number(base));
}
