#pragma once

#include "DlmsNumbers.h"
#include "WriteSteps.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class AwesomeTab;
class DecimalSpinBox;
class IDlmsBaseObject;
namespace DLMS {
class Obis;
}
namespace Dictionary {
struct Object;
}
class QAbstractItemModel;
class QAbstractItemView;
class QBitArray;
class QModelIndex;
class QCheckBox;
class QComboBox;
class QDateTime;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QLineEdit;
class QVariant;
class QWidget;

// What a page knows of each attribute it shows: whether its value arrived
// since the page was activated, and whether the engineer changed its field
// since. A field is written only when the engineer changed it, so a value
// the page shows altered (cut, clamped, without an item, one route of
// several) never goes back as shown, and nothing is sent that was neither
// read nor entered. Programmatic changes made under fill() are not edits.
//
// It is also the one binding of the fields that show a meter's values: a
// field bound to its attribute (and, for a composite attribute, the member it
// shows) shows "not read" whenever its page is activated (a new connection,
// a window left open across connections), whenever a re-read of its object
// brings no value, and until a value is shown; any change the engineer makes
// to it is an edit. Every registry is listed, so that one sweep walks the
// bound fields of every page.
class EditedFields : public QObject
{
    Q_OBJECT
public:
    explicit EditedFields(QObject* parent = nullptr);
    ~EditedFields() override;

    // Changes of the widget outside fill() mark the attribute edited.
    // Line edits, spin boxes, check boxes, combo boxes and list widgets.
    void watch(quint16 attr, QWidget* field);

    // Watches the field and binds it: it shows not read now, on every
    // forget() of its attribute and on clear(). Check boxes, spin boxes
    // (double ones too), date and time edits, line edits, combo boxes,
    // labels, and views (see bindView).
    void bind(quint16 attr, QWidget* field, const QString& member = QString());
    // A table, list or tree over its model (set before), bound as a whole:
    // not read, its rows are gone and "Not read" shows over it; rows shown
    // (an empty table read too) end that. A cell changed, a row added or
    // taken away outside fill() is an edit. `empty` empties the model where
    // taking away every row would not (a tree, a model with fixed rows).
    // Labels are bound with bind(): not read, they show a dash.
    void bindView(quint16 attr, QAbstractItemView* view, std::function<void()> empty = {});
    // As bindView, for a view only the meter fills (a profile's buffer): the
    // engineer edits none of its rows, so no change of them is an edit,
    // however the page lets them in (in batches, on a timer of the model).
    void bindReadOnlyView(quint16 attr, QAbstractItemView* view, std::function<void()> empty = {});
    // The field shows another attribute from now on (one of several sets the
    // page switches between); what it shows is the page's to set.
    void rebind(QWidget* field, quint16 attr);
    // Reads of the object that end without a value forget the attribute,
    // and so does a SET or method another window got granted on the object
    // (changedElsewhere).
    void followObject(IDlmsBaseObject* object);
    IDlmsBaseObject* followedObject() const;
    // Such a read of the attribute leaves its fields to the page: a table
    // read in parts keeps the parts that came.
    void keepOnReadWithoutValue(quint16 attr) { m_kept.insert(attr); }

    struct Binding {
        quint16 attr = 0;
        QWidget* field = nullptr;
        QString member;
    };
    QVector<Binding> bindings() const;
    // Every registry alive, for the sweep.
    static QVector<EditedFields*> registries();
    // Whether the field shows "not read" now.
    static bool showsNotRead(const QWidget* field);
    // A widget of the page's own (what to read, how to show it) that shows
    // no value of the meter: the sweep of bound fields passes it by.
    static void markPageControl(QWidget* widget);
    static bool isPageControl(const QWidget* widget);
    // The field shows "not read"; a value shown or entered ends it.
    static void showFieldNotRead(QWidget* field);
    // The edit holds a meter's date and time as they are, in no zone of the
    // desktop's (DLMS::MeterTimeSpec): every moment a meter can hold, the
    // hour local time skips included, is one it shows and takes. Its range
    // and value keep their fields. bind() does it for a moment edit; an edit
    // that takes a meter's moment from the engineer alone (a time to set, a
    // span to read) does it itself, before it is given any moment.
    static void takeMeterMoments(QDateTimeEdit* edit);
    // A moment edit's placeholder stands for a moment the meter holds with
    // parts not specified, shown as `standIn` once a key is typed at it: the
    // keys type over that moment, not over the edit's minimum. An invalid
    // `standIn` says it stands for none; either way nothing is typed over.
    static void setPlaceholderMoment(QDateTimeEdit* edit, const QDateTime& standIn);
    // Whether keys typed at the placeholder typed over that moment since;
    // then `standIn` is it and `sections` (QDateTimeEdit::Sections) those
    // keys, arrows or the wheel changed.
    static bool typedOver(const QDateTimeEdit* edit, QDateTime* standIn, int* sections);

    // A value of the meter's that its field cannot show (a number outside
    // the box's range, a choice that no item has, a time whose hour or
    // minute is not specified, bits a mask's boxes go beyond) is never shown
    // as another: the field shows not read and its tool tip names the value
    // held. The page keeps the value read as the baseline it compares with
    // (and writes back unedited); any value the engineer enters differs from
    // it, so it is an edit, which the page sends in the type the meter sent.
    // Each answers whether the value is shown; call them under fill().
    static bool showNumber(QSpinBox* box, qint64 value);
    static bool showNumber(QDoubleSpinBox* box, double value);
    // A whole number of the meter's under `scaler`, every digit, in a box
    // set to its type (DecimalSpinBox::setWholeNumbers).
    static bool showNumber(DecimalSpinBox* box, const DLMS::Variant& number, int scaler);
    // The item whose data equals `value`; `held` names the value in the tool
    // tip when no item has it (by default its text).
    static bool showChoice(QComboBox* combo, const QVariant& value, const QString& held = QString());
    // Hour, minute and second as the meter sent them (0xFF not specified);
    // the second only counts where the edit shows seconds.
    static bool showTime(QDateTimeEdit* edit, int hour, int minute, int second = 0);
    // Box i shows bit i of the mask (0: the last bit that travels); boxes
    // beyond the bits the meter sent show not read and are disabled, as no
    // bit of its value is theirs. Answers whether every box shows a bit.
    static bool showMask(const QList<QCheckBox*>& boxes, const QBitArray& bits);
    // The field shows not read for a value held that it cannot show; `held`
    // is how its tool tip names the value.
    static void showUnshown(QWidget* field, const QString& held);
    // Whether the field shows not read for a value it could not show: until
    // a value is shown or entered, or the field shows not read again.
    static bool holdsUnshown(const QWidget* field);
    // A line edit shows the text as read, an empty one too: not read ends
    // even where the text does not change.
    static void showText(QLineEdit* edit, const QString& text);
    // A text a file brings is an edit whatever the edit showed: over not
    // read (or a value it could not show) it is edited even where its text
    // stays as it was, an empty one too, and no longer shows not read. Over
    // a value shown, only a change is an edit: the value read stays unsent.
    // (A box, a flag or a choice not read changes with any value it takes.)
    // Either way its registry holds it imported (isFieldImported).
    static void importText(QLineEdit* edit, const QString& text);
    // The bytes of a visible-string or utf8-string, when they are text a line
    // edit shows and gives back byte for byte; otherwise not read, naming the
    // bytes held. Answers whether the text is shown.
    static bool showString(QLineEdit* edit, const QByteArray& bytes, quint8 type);
    // Whether a SET of the type carries the text as typed: what showString
    // would show back as that text (a visible-string printable ASCII); a
    // type that is no string takes any text a field shows whole (no control
    // character, no invisible format character).
    static bool carriesText(quint8 type, const QString& text);
    // The test of a typed text before its SET: false when the type cannot
    // carry it, and the Write's held-back list `held` then names `what`.
    static bool textGoes(quint8 type, const QString& text, const QString& what, QStringList* held);
    // A proxy's text member of the attribute: as the string it was read from
    // (IDlmsBaseObject::readString), or as the member says when it was made
    // of no string the proxy last read.
    static bool showString(QLineEdit* edit, const IDlmsBaseObject* object, quint16 attr, const QString& text);

    // While the returned guard lives, widget changes are not edits.
    class Fill
    {
    public:
        explicit Fill(EditedFields* owner) : m_owner(owner) { ++m_owner->m_filling; }
        ~Fill() { --m_owner->m_filling; }
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;

    private:
        EditedFields* m_owner;
    };
    Fill fill() { return Fill(this); }
    bool isFilling() const { return m_filling > 0; }

    // Shows each answer of the attribute as a fill and marks it read.
    template <class Sender, class Signal, class Show>
    void follow(Sender* sender, Signal signal, quint16 attr, Show show)
    {
        connect(sender, signal, this, [this, attr, show] {
            const Fill filling(this);
            show();
            markRead(attr);
        });
    }

    // A value of the meter's was shown: the field holds it, unedited.
    void markRead(quint16 attr);
    void markEdited(quint16 attr);
    // A re-read brought no value: the field is neither read nor edited, and
    // its bound fields show not read.
    void forget(quint16 attr);
    bool isRead(quint16 attr) const { return m_read.contains(attr); }
    bool isEdited(quint16 attr) const { return m_edited.contains(attr); }
    // Another window changed the attribute on the meter: not edited, it is
    // forgotten; edited, the entry stays shown but is no longer read, and
    // the proxy holds its Write back until the attribute is read again.
    void changedElsewhere(quint16 attr);
    // Edited, and what was read of it changed since in another window.
    bool isOutdated(quint16 attr) const { return m_outdated.contains(attr); }
    // Whether the engineer changed this field (or a file loaded into it)
    // since its attribute was last read, forgotten or cleared: one part of a
    // composite attribute can be edited while another is unknown.
    bool isFieldEdited(const QWidget* field) const;
    // Whether a file gave the field's text since then (importText), typed
    // over since or not: it stands for no value read, even where it reads as
    // the blank of a value the field could not show.
    bool isFieldImported(const QWidget* field) const { return m_importedFields.contains(field); }
    // The field's part of its attribute is read, or typed or imported since.
    bool isPartKnown(quint16 attr, const QWidget* field) const { return isRead(attr) || isFieldEdited(field); }
    // A text whose parts go to the meter whole (an access point's name,
    // login and password), each field with the label that names it. A part
    // not known would go as an empty one and replace the meter's: the
    // held-back line of `what`, naming the first such part in the order
    // given; empty when every part is known.
    QString unknownPartHeldBack(quint16 attr, const QString& what,
                                const QVector<QPair<const QWidget*, const QLabel*>>& parts) const;
    // Edited, and either never read or now different from what was read.
    bool shouldWrite(quint16 attr, bool differsFromRead) const
    {
        return isEdited(attr) && (!isRead(attr) || differsFromRead);
    }
    // Nothing read nor edited; every bound field shows not read. Answers to
    // reads sent through readCell() before it are not shown.
    void clear();

    // A grid whose rows or cells each show one value of the meter, each under
    // a key of its own (one object, one key): `keyOf` gives the key of a cell
    // of the model, or -1 for a cell that shows no value of the meter (a
    // name). The view shows the model through the binding: a cell whose key
    // is not read shows "Not read" (the look of bindView's views, cell by
    // cell), on every activation (clear) and after a read of its key that
    // brought no value. boundCells() gives the same for another model of the
    // rows, for an export: it says not read where the page does.
    using CellKey = std::function<int(const QModelIndex&)>;
    QAbstractItemModel* bindCells(QAbstractItemView* view, QAbstractItemModel* model, const CellKey& keyOf);
    QAbstractItemModel* boundCells(QAbstractItemModel* model, const CellKey& keyOf);
    // The views bound cell by cell, for the sweep.
    QVector<QAbstractItemView*> cellViews() const;
    // The key of a cell of such a view (an index of its model), or -1 for a
    // cell that shows no value of the meter's, or a view not bound so.
    static int cellKey(const QAbstractItemView* view, const QModelIndex& cell);
    // The key shows the object's attribute, as read through readCell(): the
    // answer to the newest read sent marks it read, when `shown` (if given)
    // says its cell can show the value. A read that ends without a value, and
    // an answer that a newer read sent since (or a clear) outdates, leave it
    // not read; a change of the attribute in another window is taken as
    // changedElsewhere() takes it.
    void followCell(IDlmsBaseObject* object, quint16 attr, quint16 key, std::function<bool()> shown = {});
    // Sends a read of the key's value (`send` answers whether the proxy took
    // the request): until its answer the key is not read.
    void readCell(quint16 key, const std::function<bool()>& send);

    // Titles the page after the object and finds its description; a null
    // name stands for the first object of `nullClass` (when not 0).
    static const Dictionary::Object* describe(AwesomeTab* page, const DLMS::Obis& name, quint16 nullClass);
    // Whether one of the attributes first to last is writable.
    static bool anyWritable(const IDlmsBaseObject* object, quint16 first, quint16 last);

    // Whether anything was read since the last clear().
    bool anyRead() const;

signals:
    // The key was read, or forgotten; -1: every key (clear).
    void readChanged(int key);

public:

    // The one way a Write ends, on every page: its status line names each
    // value held back (made by heldBack(), or a sentence that names the
    // field), beside what the meter took once the answers are in; a Write
    // that sent nothing and held back nothing says whether nothing was
    // changed or nothing read (anyRead). Call it once per Write, after the
    // requests were queued.
    static void endWrite(AwesomeTab* page, bool sent, const QStringList& heldBack, bool anyRead);
    // A Write of synchronous steps, one SET waited for after the other: no
    // signal tells the steps the meter took, so the page's line waits until
    // endWriteSteps() counts them (`unconfirmed`: a step was sent and its
    // answer never came); endWrite() then ends the Write as usual.
    static void beginWriteSteps(AwesomeTab* page);
    static void endWriteSteps(AwesomeTab* page, int taken, bool unconfirmed = false);
    // Each step of a Write in steps while it is with the meter: the SET of
    // `attr` of the object, and where the Write stands. A page that goes
    // before the step ends has the history and the log say, once it does,
    // what went, what did not and what the meter now holds.
    static void stepOnLine(AwesomeTab* page, const IDlmsBaseObject* object, quint16 attr,
                           const Utils::WriteSteps::Stand& stand);
    static void stepEnded(AwesomeTab* page);
    enum class HeldBack {
        NotRead,      // neither read (or read again after a refusal) nor entered
        AfterFailure, // a step of the Write before it failed
        SentWith,     // goes to the meter with `other`, by that part's own Write
        Incomplete,   // only part of it entered, the rest not read: it goes whole
        PartUnknown,  // its part `other` holds nothing read, imported or entered
        Invalid,      // what was entered is not what it must hold (`other`)
        Cancelled,    // its request was taken out of the queue before it ran
        Declined,     // the engineer answered No to the question before it goes
    };
    // What to put in a Write's held-back list: the field or attribute as
    // the page names it, and why, in the same words on every page.
    static QString heldBack(const QString& what, HeldBack why, const QString& other = QString());
    // What must hold an entry that did not become a value of the type read,
    // in the units shown (DlmsNumbers::fromShown): the type's range, or the
    // step of the meter's.
    static QString entryReason(const DlmsNumbers::Entry& entry, quint8 type, int scaler = 0);
    // The held-back line of such an entry.
    static QString heldBackEntry(const QString& what, const DlmsNumbers::Entry& entry, quint8 type,
                                 int scaler = 0)
    {
        return heldBack(what, HeldBack::Invalid, entryReason(entry, type, scaler));
    }

    // One SET a Write is to queue, with the test its input must pass first.
    struct PendingWrite {
        quint16 attr = 0;
        std::function<bool()> send;  // false when the proxy took no request
        std::function<bool()> check; // empty: nothing to test
    };
    // Runs every check first: one that fails (and warns) stops the Write
    // before anything is queued. Then queues each SET in order; one the
    // proxy did not take although writable is reported by the page.
    // Ends with endWrite(): held back what `heldBack` names; with nothing to
    // queue nor held back, the status line says why (given the fields,
    // whether anything was read).
    static void writeAll(AwesomeTab* page, IDlmsBaseObject* object, const QVector<PendingWrite>& writes,
                         const EditedFields* fields = nullptr, const QStringList& heldBack = {});

    // The check of a field whose validator must take its text as complete;
    // otherwise a warning names the field and says what it must hold.
    static std::function<bool()> completeCheck(QWidget* page, const QLineEdit* field, const QString& label,
                                               const QString& expected);
    // What an IPv4 address field must hold, for the warning.
    static QString ipv4Expected() { return tr("four numbers from 0 to 255 separated by dots"); }
    static void warnIncomplete(QWidget* page, const QString& label, const QString& text, const QString& expected);

private:
    // bind() without watching the field for edits.
    void bindShown(quint16 attr, QWidget* field, const QString& member);
    void showBoundNotRead(quint16 attr, bool all);
    // The attribute the field shows now; `attr` when it is not bound.
    quint16 shownAttr(const QWidget* field, quint16 attr) const;
    // The field and the attribute it shows now are edited.
    void markFieldEdited(const QWidget* field, quint16 attr);
    void dropFieldEdits(quint16 attr);
    // A read of the key ended: whether it was the newest one sent.
    bool endCellRead(quint16 key);
    static void sayUnshown(QWidget* field, const QString& said);

    QSet<quint16> m_read;
    QSet<quint16> m_edited;
    QSet<quint16> m_outdated;
    // The fields changed outside fill(), with the attribute each showed.
    QHash<const QWidget*, quint16> m_editedFields;
    // The fields a file gave a text, the same way.
    QHash<const QWidget*, quint16> m_importedFields;
    QSet<quint16> m_kept;
    int m_filling = 0;
    struct Bound {
        quint16 attr;
        QPointer<QWidget> field;
        QString member;
    };
    QVector<Bound> m_bound;
    QPointer<IDlmsBaseObject> m_object;
    // Reads sent through readCell() not yet ended, by key.
    QHash<quint16, int> m_reading;
    QVector<QPointer<QAbstractItemView>> m_cellViews;
};

// A check box that shows its value but takes no mouse or keyboard input
// when read-only, instead of looking disabled.
void setWidgetReadOnly(QWidget* widget, bool readOnly);

// A flag not read shows neither on nor off (partly checked, "Not read" as its
// tool tip); EditedFields::showsNotRead() tells it apart, as isChecked()
// answers true for it. A click makes it an ordinary two-state box again.
void showFlagNotRead(QCheckBox* box);
// The flag as the meter sent it.
void showFlag(QCheckBox* box, bool on);
