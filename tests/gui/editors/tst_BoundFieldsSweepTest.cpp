#include "AXDRConverter.h"
#include "AppSettings.h"
#include "AwesomeTab.h"
#include "CloseInAnswersTurn.h"
#include "DictionaryCollection.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsNumbers.h"
#include "DlmsObject.h"
#include "EditedFields.h"
#include "EditorData.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorGSMDiagnostic.h"
#include "EditorImageTransfer.h"
#include "EditorLocalPortSetup.h"
#include "EditorProfileGeneric.h"
#include "EditorRegister.h"
#include "EditorRegisterActivation.h"
#include "EditorScriptTable.h"
#include "TypedEntry.h"
#include "IDlmsBaseObject.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "WidgetObjectSelector.h"
#include "RoundTripMeter.h"
#include "RoundTripPasses.h"
#include "SimAwkwardValues.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WideSpinBox.h"
#include "WidgetCalibration.h"
#include "WidgetConnection.h"
#include "WidgetCurrentEnergy.h"
#include "WidgetCurrentValues.h"
#include "WidgetDeviceState.h"
#include "WidgetDiagrams.h"
#include "WidgetServiceInfo.h"
#include "WidgetTariffShedule.h"
#include "XlsxDump.h"
#include "forms/MeterHarness.h"
#include "forms/TypedPeer.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSharedPointer>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTreeView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QValidator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

struct Bound {
    EditedFields* fields;
    EditedFields::Binding binding;
};

// The fields bound inside the page, with their registries.
QVector<Bound> boundIn(const AwesomeTab& page)
{
    QVector<Bound> bound;
    for (EditedFields* fields : EditedFields::registries()) {
        for (const EditedFields::Binding& binding : fields->bindings()) {
            if (page.isAncestorOf(binding.field))
                bound.append(Bound{fields, binding});
        }
    }
    return bound;
}

QString describe(const QWidget* field)
{
    return QStringLiteral("%1 (%2)").arg(field->objectName(), QString::fromLatin1(field->metaObject()->className()));
}

// Each tab or stacked page that holds the field made the current one, as
// an engineer would open it.
void bringForward(QWidget* field, const QWidget* page)
{
    for (QWidget* child = field; child && child != page; child = child->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
    }
}

// The views of the page bound cell by cell.
QVector<QAbstractItemView*> cellViewsIn(const AwesomeTab& page)
{
    QVector<QAbstractItemView*> views;
    for (EditedFields* fields : EditedFields::registries()) {
        for (QAbstractItemView* view : fields->cellViews()) {
            if (page.isAncestorOf(view))
                views.append(view);
        }
    }
    return views;
}

// A cell of such a view that shows a value of the meter's.
struct ValueCell {
    const QAbstractItemView* view;
    int row;
    int column;
    bool operator==(const ValueCell& other) const
    {
        return view == other.view && row == other.row && column == other.column;
    }
};

uint qHash(const ValueCell& cell, uint seed = 0)
{
    return ::qHash(quintptr(cell.view), seed) ^ ::qHash(cell.row * 4096 + cell.column, seed);
}

QString describe(const ValueCell& cell)
{
    return QStringLiteral("%1 %2,%3 (%4)")
        .arg(cell.view->objectName())
        .arg(cell.row)
        .arg(cell.column)
        .arg(cell.view->model()->index(cell.row, cell.column).data().toString());
}

// The value cells of the page's cell views, each with whether it shows
// "Not read".
QHash<ValueCell, bool> valueCells(const AwesomeTab& page)
{
    QHash<ValueCell, bool> cells;
    for (const QAbstractItemView* view : cellViewsIn(page)) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (EditedFields::cellKey(view, index) >= 0)
                    cells.insert(ValueCell{view, row, column}, index.data().toString() == AwesomeTab::notReadText());
            }
        }
    }
    return cells;
}

// The value cells that show "Not read" where a value is due (`read`), or a
// value where "Not read" is.
QStringList cellsWrong(const AwesomeTab& page, bool read)
{
    QStringList wrong;
    const QHash<ValueCell, bool> cells = valueCells(page);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.value() == read)
            wrong << describe(it.key());
    }
    wrong.sort();
    return wrong;
}

// The widgets of the page an engineer could take for a meter's value, that
// no registry binds and the page does not declare its own control.
QStringList unbound(const AwesomeTab& page)
{
    QSet<const QWidget*> bound;
    for (const Bound& b : boundIn(page))
        bound.insert(b.binding.field);
    for (const QAbstractItemView* view : cellViewsIn(page))
        bound.insert(view);
    QStringList names;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        const bool view = qobject_cast<QAbstractItemView*>(widget) && !qobject_cast<QHeaderView*>(widget)
            && !widget->inherits("QComboBoxListView");
        const bool input = view || qobject_cast<QCheckBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
            || qobject_cast<QComboBox*>(widget)
            || (qobject_cast<QLineEdit*>(widget) && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget())
                && !qobject_cast<QComboBox*>(widget->parentWidget()));
        if (!input || bound.contains(widget) || EditedFields::isPageControl(widget))
            continue;
        // On a tab not shown, as well.
        if (!widget->isVisibleTo(&page))
            bringForward(widget, &page);
        if (!widget->isVisibleTo(&page))
            continue;
        names << describe(widget);
    }
    names.sort();
    return names;
}

// The texts a table, list or tree shows in its cells, its rows' children too.
QStringList cellsShown(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList cells;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QString text = model->index(row, column, parent).data(Qt::DisplayRole).toString();
            if (!text.trimmed().isEmpty())
                cells << text;
        }
        const QModelIndex first = model->index(row, 0, parent);
        if (model->hasChildren(first))
            cells << cellsShown(model, first);
    }
    return cells;
}

// A view or a label: a field that shows a value it never takes in.
bool showsOnly(const QWidget* field)
{
    return qobject_cast<const QAbstractItemView*>(field) || qobject_cast<const QLabel*>(field);
}

QStringList cellsShown(const QWidget* field)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(field);
    QStringList cells = view && view->model() ? cellsShown(view->model()) : QStringList();
    cells.sort();
    return cells;
}

// What each view shows before any read: the texts a model with fixed rows
// keeps (the names of its rows), which are no value of the meter's.
using FixedCells = QHash<const QWidget*, QStringList>;

FixedCells fixedCells(const QVector<Bound>& bound)
{
    FixedCells fixed;
    for (const Bound& b : bound)
        fixed.insert(b.binding.field, cellsShown(b.binding.field));
    return fixed;
}

// Not read, and nothing of an earlier value left: no rows but the fixed
// ones, no text.
bool notReadWholly(const QWidget* field, const FixedCells& fixed)
{
    return EditedFields::showsNotRead(field) && cellsShown(field) == fixed.value(field);
}

QStringList notReadNow(const QVector<Bound>& bound, const FixedCells& fixed)
{
    QStringList wrong;
    for (const Bound& b : bound) {
        if (!notReadWholly(b.binding.field, fixed))
            wrong << describe(b.binding.field);
    }
    return wrong;
}

// Before any read: each field not showing not read, and each view that
// shows other cells than before once the attribute is forgotten. `fixed`
// gets what the views showed before the forget (their fixed rows): taken
// after it, a view that keeps its cells through a forget would make them
// the baseline it is checked against.
QStringList shownBeforeRead(const QVector<Bound>& bound, FixedCells* fixed)
{
    QStringList wrong;
    *fixed = fixedCells(bound);
    for (const Bound& b : bound) {
        if (!EditedFields::showsNotRead(b.binding.field))
            wrong << describe(b.binding.field);
    }
    for (const Bound& b : bound)
        b.fields->forget(b.binding.attr);
    for (const Bound& b : bound) {
        const QStringList before = fixed->value(b.binding.field);
        const QStringList kept = cellsShown(b.binding.field);
        if (before != kept)
            wrong << QStringLiteral("%1 shows %2, not read it shows %3")
                         .arg(describe(b.binding.field), before.join(QLatin1String(" | ")),
                              kept.join(QLatin1String(" | ")));
    }
    return wrong;
}

// Where a widget sits in its page: the class and name of it and of each
// parent, with its place among its siblings alike.
QString placeOf(const QWidget* widget, const QWidget* page)
{
    QStringList parts;
    for (const QWidget* w = widget; w && w != page; w = w->parentWidget()) {
        int index = 0;
        if (const QWidget* parent = w->parentWidget()) {
            for (const QObject* sibling : parent->children()) {
                if (sibling == w)
                    break;
                if (sibling->metaObject() == w->metaObject() && sibling->objectName() == w->objectName())
                    ++index;
            }
        }
        parts.prepend(QStringLiteral("%1:%2#%3")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                          .arg(index));
    }
    return parts.join(QLatin1Char('/'));
}

// The values the page shows of the meter: texts of its fields and the cells
// its views show beyond their fixed rows. Flags, choices, short texts and 0
// or 1 are left out: any file holds such texts.
QSet<QString> valuesShown(const AwesomeTab& page, const QVector<Bound>& bound, const FixedCells& fixed)
{
    QStringList texts;
    const QHash<ValueCell, bool> cells = valueCells(page);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (!it.value())
            texts << it.key().view->model()->index(it.key().row, it.key().column).data().toString();
    }
    for (const Bound& b : bound) {
        const QWidget* field = b.binding.field;
        if (const auto* line = qobject_cast<const QLineEdit*>(field))
            texts << line->text();
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field))
            texts << spin->text();
        else if (const auto* label = qobject_cast<const QLabel*>(field))
            texts << label->text();
        const QStringList fixedRows = fixed.value(field);
        for (const QString& cell : cellsShown(field)) {
            if (!fixedRows.contains(cell))
                texts << cell;
        }
    }
    QSet<QString> values;
    for (QString text : qAsConst(texts)) {
        text = text.trimmed();
        bool number = false;
        const double value = text.toDouble(&number);
        if (text.size() < 4 || text == AwesomeTab::notReadText() || (number && (value == 0 || value == 1)))
            continue;
        values.insert(text);
    }
    return values;
}

// The texts a written file holds: each cell of a workbook, each value of a
// JSON document, else the text itself.
QStringList fileTexts(const QString& path)
{
    QStringList texts;
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        const TestSupport::XlsxDump book(path);
        if (!book.isValid())
            return {QStringLiteral("(unreadable workbook: %1)").arg(book.error())};
        for (int sheet = 0; sheet < book.sheetCount(); ++sheet) {
            texts << book.sheetNames().value(sheet);
            for (const QString& ref : book.cellRefs(sheet)) {
                const QVariant cell = book.cell(sheet, ref);
                texts << (cell.type() == QVariant::Double ? QString::number(cell.toDouble(), 'g', 15) : cell.toString());
            }
        }
        return texts;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (json.isNull())
        return {QString::fromUtf8(bytes)};
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                walk(it.value());
        } else if (value.isArray()) {
            for (const QJsonValue& element : value.toArray())
                walk(element);
        } else if (value.isDouble()) {
            texts << QString::number(value.toDouble(), 'g', 15);
        } else {
            texts << value.toVariant().toString();
        }
    };
    walk(json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array()));
    return texts;
}

// A text of the file that is a value shown before: the same text, or the
// same number.
bool holdsValue(const QStringList& texts, const QString& value)
{
    bool number = false;
    const double wanted = value.toDouble(&number);
    for (const QString& text : texts) {
        if (text.trimmed() == value)
            return true;
        bool isNumber = false;
        const double held = text.toDouble(&isNumber);
        if (number && isNumber && held == wanted)
            return true;
    }
    return false;
}

// The SETs of the object's attribute since the log was cleared.
int setsOf(SimDlmsServer& server, const DLMS::Obis& name, quint16 attr)
{
    int sets = 0;
    for (const SimDlmsServer::Request& request : server.requests()) {
        if ((request.service == SimDlmsServer::Service::Set || request.service == SimDlmsServer::Service::SetBlock)
            && request.logicalName == name && request.index == attr)
            ++sets;
    }
    return sets;
}

// Texts that differ from `text` by one character, kept in its form (a digit
// for a digit, a letter for a letter), then short ones.
QStringList otherTexts(const QString& text)
{
    QStringList texts;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        QString other = text;
        if (c.isDigit())
            other[i] = c == QLatin1Char('0') ? QLatin1Char('1') : QChar(c.unicode() - 1);
        else if (c.isLetter())
            other[i] = c.toLower() == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
        else
            continue;
        texts << other;
        if (texts.size() == 2)
            break;
    }
    texts << text + QLatin1Char('1') << QStringLiteral("1") << QStringLiteral("a");
    return texts;
}

QString labelText(const QLabel* label)
{
    return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}

bool holderOf(const QWidget* widget, const QWidget* field);

// Whether the field sits in the layout or one inside it, or in a plain
// widget there that holds it.
bool holds(QLayout* layout, const QWidget* field)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (holderOf(item->widget(), field) || (item->layout() && holds(item->layout(), field)))
            return true;
    }
    return false;
}

// The field, or a plain widget that holds it with what goes beside it (a
// secret's box that shows it).
bool holderOf(const QWidget* widget, const QWidget* field)
{
    return widget == field
        || (widget && widget->metaObject() == &QWidget::staticMetaObject && widget->isAncestorOf(field));
}

// The label beside the field in the layout that holds it (the nearest
// widget before it in its grid row, the label of its form row, the item
// before it in a row, past a stretch), or else beside the inner layout that
// holds it; none when there is none.
const QLabel* labelBeside(QLayout* layout, const QWidget* field)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout() ? !holds(item->layout(), field) : !holderOf(item->widget(), field))
            continue;
        if (item->layout()) {
            if (const QLabel* label = labelBeside(item->layout(), field))
                return label;
        }
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            // A spacer column, or a control of the page's own (how a secret
            // is shown), may stand between the label and the field.
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem* before = grid->itemAtPosition(row, c);
                if (before && before->widget() && !EditedFields::isPageControl(before->widget()))
                    return qobject_cast<QLabel*>(before->widget());
            }
            return nullptr;
        }
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::FieldRole;
            form->getItemPosition(i, &row, &role);
            QLayoutItem* before = role == QFormLayout::FieldRole ? form->itemAt(row, QFormLayout::LabelRole) : nullptr;
            return before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
        }
        // A stretch may stand between the label and the field.
        for (int before = i - 1; before >= 0; --before) {
            QLayoutItem* previous = layout->itemAt(before);
            if (!previous->spacerItem())
                return qobject_cast<QLabel*>(previous->widget());
        }
        return nullptr;
    }
    return nullptr;
}

// How the page names the field: its label's text.
QString labelOf(const QWidget* field)
{
    for (QWidget* parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        for (const QLabel* label : parent->findChildren<QLabel*>()) {
            if (label->buddy() == field)
                return labelText(label);
        }
        if (parent->layout()) {
            if (const QLabel* label = labelBeside(parent->layout(), field))
                return labelText(label);
        }
    }
    return QString();
}

// Every way the page names the field to the engineer: its label, the titles
// of the group boxes around it, the tabs that hold it.
QStringList namesOf(const QWidget* field, const QWidget* page)
{
    QStringList names;
    const QString label = labelOf(field);
    if (!label.isEmpty())
        names << label;
    for (const QWidget* child = field; child && child != page; child = child->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(child))
            names << group->title();
        if (auto* stack = qobject_cast<const QStackedWidget*>(child->parentWidget())) {
            if (const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
                names << tabs->tabText(tabs->indexOf(const_cast<QWidget*>(child)));
        }
    }
    for (QString& name : names)
        name = name.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    names.removeAll(QString());
    return names;
}

// One change an engineer makes to the field; false when the sweep has none
// for it (a text whose form only the page knows).
bool changeOnce(QWidget* field)
{
    field->setFocus();
    if (auto* box = qobject_cast<QCheckBox*>(field)) {
        // Where the box's indicator is: a right-to-left box has it on the right.
        const int x = box->layoutDirection() == Qt::RightToLeft ? box->width() - 8 : 8;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
        return true;
    }
    if (auto* moment = qobject_cast<QDateTimeEdit*>(field)) {
        if (moment->isReadOnly())
            return false;
        // A day or a minute on (back at the top of its range): a valid value
        // that differs.
        const bool dates = moment->displayedSections() & QDateTimeEdit::DateSections_Mask;
        const QDateTime shown = moment->dateTime();
        QDateTime next = dates ? shown.addDays(1) : shown.addSecs(60);
        if (next > moment->maximumDateTime() || (!dates && next.time() < shown.time()))
            next = dates ? shown.addDays(-1) : shown.addSecs(-60);
        moment->setDateTime(next);
        return moment->dateTime() != shown;
    }
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        if (line->isReadOnly())
            return false;
        const QString text = line->text();
        for (const QString& candidate : otherTexts(text)) {
            if (candidate.size() > line->maxLength())
                continue;
            if (const QValidator* validator = line->validator()) {
                QString checked = candidate;
                int at = 0;
                if (validator->validate(checked, at) != QValidator::Acceptable)
                    continue;
            }
            line->setText(candidate);
            if (line->text() != text && line->hasAcceptableInput())
                return true;
            line->setText(text);
        }
        return false;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        if (spin->isReadOnly())
            return false;
        const auto* whole = qobject_cast<QSpinBox*>(spin);
        const auto* real = qobject_cast<QDoubleSpinBox*>(spin);
        const auto* wide = qobject_cast<WideSpinBox*>(spin);
        const bool atTop = (whole && whole->value() == whole->maximum())
            || (real && real->value() == real->maximum())
            || (wide && (wide->isUnsigned() ? wide->unsignedValue() == wide->maximumValue()
                                            : wide->signedValue() >= 0
                                                  && quint64(wide->signedValue()) == wide->maximumValue()));
        QTest::keyClick(spin, atTop ? Qt::Key_Down : Qt::Key_Up);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        if (combo->count() < 2)
            return false;
        combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
        return true;
    }
    return false;
}

// One change as changeOnce makes it, then the field put back as it was: an
// edit that leaves the value shown.
bool changeAndBack(QWidget* field)
{
    if (qobject_cast<QCheckBox*>(field))
        return changeOnce(field) && changeOnce(field);
    if (auto* moment = qobject_cast<QDateTimeEdit*>(field)) {
        const QDateTime shown = moment->dateTime();
        if (!changeOnce(field))
            return false;
        moment->setDateTime(shown);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        const QString shown = line->text();
        if (!changeOnce(field))
            return false;
        line->setText(shown);
        return true;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        const QString shown = spin->text();
        if (!changeOnce(field))
            return false;
        QTest::keyClick(spin, Qt::Key_Down);
        if (spin->text() != shown) {
            QTest::keyClick(spin, Qt::Key_Up);
            QTest::keyClick(spin, Qt::Key_Up);
        }
        return spin->text() == shown;
    }
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        const int shown = combo->currentIndex();
        if (!changeOnce(field))
            return false;
        combo->setCurrentIndex(shown);
        return true;
    }
    return false;
}

// What a field shows: its text, a flag's state, a choice's item.
QString shownIn(const QWidget* field)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(field))
        return QString::number(box->checkState());
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field))
        return spin->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return QString::number(combo->currentIndex());
    return QString();
}

// What a field or a cell's editor shows, a moment's edit as the moment it
// holds: keys it did not take (a leading zero, a blank AM/PM section) show
// while it is typed into and are gone once it is left, the moment stays.
// At its special text (a placeholder), that text.
QString momentShown(const QWidget* field)
{
    const auto* moment = qobject_cast<const QDateTimeEdit*>(field);
    if (!moment || (!moment->specialValueText().isEmpty() && moment->text() == moment->specialValueText()))
        return shownIn(field);
    return moment->locale().toString(moment->dateTime(), moment->displayFormat());
}

// What the bound fields of the page show, field by field.
QStringList shownBy(const QVector<Bound>& bound)
{
    QStringList shown;
    for (const Bound& b : bound)
        shown << shownIn(b.binding.field);
    return shown;
}

// Each attribute of the meter's list as the meter holds it, by "logical
// name/attribute".
using Held = QMap<QString, DLMS::Variant>;

QByteArray bytesOf(const DLMS::Variant& value)
{
    const QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(value);
    return bytes ? *bytes : QByteArray("?");
}

QString hexOf(const DLMS::Variant& value)
{
    return QString::fromLatin1(bytesOf(value).toHex(' '));
}

// A value that is, or holds, an empty text, octet-string, bit-string or list.
bool holdsEmpty(const DLMS::Variant& value)
{
    if (value.isArray() || value.isStructure()) {
        if (value.count() == 0)
            return true;
        for (int i = 0; i < value.count(); ++i) {
            if (holdsEmpty(value.at(i)))
                return true;
        }
        return false;
    }
    const QByteArray bytes = bytesOf(value);
    const quint8 tag = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    const bool sized = tag == DLMS::OctetString || tag == DLMS::VisibleString || tag == DLMS::Utf8String
        || tag == DLMS::BitString;
    return sized && bytes.size() == 2 && bytes.at(1) == 0;
}

// The same tags all through, and the same counts; a list the engineer made
// longer or shorter holds elements of the form of those read.
bool sameTags(const DLMS::Variant& read, const DLMS::Variant& sent)
{
    if (read.type() != sent.type())
        return false;
    if (read.type() == DLMS::Array && read.count() > 0 && read.count() != sent.count()) {
        for (int i = 0; i < sent.count(); ++i) {
            if (!sameTags(read.at(0), sent.at(i)))
                return false;
        }
        return true;
    }
    if (read.count() != sent.count())
        return false;
    for (int i = 0; i < read.count(); ++i) {
        if (!sameTags(read.at(i), sent.at(i)))
            return false;
    }
    return true;
}

// A SET that ended: a plain one, or the block of one in blocks that brought
// its value whole (the last) or that the meter refused; the blocks before
// carry no value.
bool setEnded(const SimDlmsServer::Request& request)
{
    if (request.service == SimDlmsServer::Service::Set && request.blockNumber == 0)
        return true;
    return (request.service == SimDlmsServer::Service::Set || request.service == SimDlmsServer::Service::SetBlock)
        && (!request.parameter.isNull() || request.result != 0);
}

// The SETs since the log was cleared that send what was neither read nor
// entered: an attribute not edited in other bytes than read, the edited
// one in another type than read, and any the meter refused.
QStringList wrongSets(const SimDlmsServer& server, const Held& read, const QStringList& edited)
{
    QStringList wrong;
    for (const SimDlmsServer::Request& request : server.requests()) {
        if (!setEnded(request))
            continue;
        const QString key = RoundTripMeter::key(request.logicalName, request.index);
        const DLMS::Variant was = read.value(key);
        if (request.result != 0)
            wrong << QStringLiteral("%1 refused (%2): %3").arg(key).arg(request.result).arg(hexOf(request.parameter));
        else if (!edited.contains(key) && bytesOf(request.parameter) != bytesOf(was))
            wrong << QStringLiteral("%1 not edited, sent %2 (read %3)").arg(key, hexOf(request.parameter), hexOf(was));
        else if (edited.contains(key) && !sameTags(was, request.parameter))
            wrong << QStringLiteral("%1 edited, sent in another type: %2 (read %3)")
                         .arg(key, hexOf(request.parameter), hexOf(was));
    }
    return wrong;
}

// The SETs of the attribute since the log was cleared, with their values;
// `granted`: only those the meter granted.
QVector<DLMS::Variant> setsSent(const SimDlmsServer& server, const QString& key, bool granted = false)
{
    QVector<DLMS::Variant> sent;
    for (const SimDlmsServer::Request& request : server.requests()) {
        if (setEnded(request) && RoundTripMeter::key(request.logicalName, request.index) == key
            && (!granted || request.result == 0))
            sent << request.parameter;
    }
    return sent;
}

// Clicks the enabled button of that name, or every visible, enabled one
// with that text, at once: no answer of the meter's comes between. Whether
// one was clicked.
bool clickNow(AwesomeTab& page, const QString& name)
{
    if (auto* button = page.findChild<QPushButton*>(name)) {
        if (button->isEnabled())
            button->click();
        return button->isEnabled();
    }
    bool clicked = false;
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->text() == name && button->isVisibleTo(&page) && button->isEnabled()) {
            button->click();
            clicked = true;
        }
    }
    return clicked;
}


// A box that takes a number (no moment), open to entries.
QAbstractSpinBox* numberBox(QWidget* field)
{
    auto* box = qobject_cast<QAbstractSpinBox*>(field);
    return box && !qobject_cast<QDateTimeEdit*>(field) && !box->isReadOnly() ? box : nullptr;
}

// The number the box holds as decimal text in the C locale, with the box's
// places: what the engineer sees, without prefix, suffix or separators.
QString valueTextOf(const QAbstractSpinBox* box)
{
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(box))
        return QString::number(real->value(), 'f', real->decimals());
    if (const auto* whole = qobject_cast<const QSpinBox*>(box))
        return QString::number(whole->value());
    if (const auto* wide = qobject_cast<const WideSpinBox*>(box))
        return wide->valueText();
    return box->text();
}

// The text typed over what the box showed, key by key; whether the box
// holds it then.
bool typeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    return valueTextOf(box) == text;
}

// The box set to its top or its bottom, as far as its range lets it.
void toEnd(QAbstractSpinBox* box, bool top)
{
    box->setFocus();
    if (auto* real = qobject_cast<QDoubleSpinBox*>(box))
        real->setValue(top ? real->maximum() : real->minimum());
    else if (auto* whole = qobject_cast<QSpinBox*>(box))
        whole->setValue(top ? whole->maximum() : whole->minimum());
    else if (auto* wide = qobject_cast<WideSpinBox*>(box)) {
        if (top)
            wide->setUnsignedValue(wide->maximumValue());
        else
            wide->setSignedValue(wide->minimumValue());
    }
}

// The decimal text shown under `scaler` as the meter's whole number, digit
// by digit; null when it falls between two of the meter's steps.
QString rawText(QString shown, int scaler)
{
    const bool negative = shown.startsWith(QLatin1Char('-'));
    if (negative)
        shown.remove(0, 1);
    QString whole = shown.section(QLatin1Char('.'), 0, 0);
    QString fraction = shown.section(QLatin1Char('.'), 1);
    const int power = -scaler;
    if (power >= 0) {
        fraction = fraction.leftJustified(power, QLatin1Char('0'));
        whole += fraction.left(power);
        fraction.remove(0, power);
    } else {
        whole = whole.rightJustified(-power, QLatin1Char('0'));
        fraction.prepend(whole.right(-power));
        whole.chop(-power);
    }
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        return QString();
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return (negative && whole != QLatin1String("0") ? QStringLiteral("-") : QString()) + whole;
}

// The whole number a value holds, as decimal text.
QString numberText(const DLMS::Variant& value)
{
    return DLMS::Variant::isUnsignedType(value.type()) ? QString::number(value.toUInt64())
                                                       : QString::number(value.toInt64());
}

// The lowest and highest number of an integer type.
QPair<QString, QString> typeEnds(quint8 type)
{
    const QPair<qint64, quint64> range = DlmsNumbers::integerRange(type);
    return {QString::number(range.first), QString::number(range.second)};
}

// The window of the widget made the active one, as the engineer's is: focus
// moves within it, and a widget that loses the focus hears of it.
bool activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
}

// The bottom and the top of a number box as it shows them, with its places.
QPair<QString, QString> boxEnds(const QAbstractSpinBox* box)
{
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(box))
        return {QString::number(real->minimum(), 'f', real->decimals()),
                QString::number(real->maximum(), 'f', real->decimals())};
    if (const auto* whole = qobject_cast<const QSpinBox*>(box))
        return {QString::number(whole->minimum()), QString::number(whole->maximum())};
    if (const auto* wide = qobject_cast<const WideSpinBox*>(box))
        return {QString::number(wide->minimumValue()), QString::number(wide->maximumValue())};
    return {};
}

// What the engineer types beyond what a field or a cell's editor takes, key
// by key: into a number box, its top with a digit more, so its bottom below
// zero, and a sign before those digits where the type is unsigned; into a
// text, its text and characters past any validator; into a moment, nines
// in each section. None for a flag or a choice.
QStringList beyondEntries(const QWidget* editor, bool unsignedType)
{
    if (const auto* moment = qobject_cast<const QDateTimeEdit*>(editor)) {
        // A separator typed moves on to the next section; a tab would leave
        // a cell's editor.
        QString nines = moment->displayFormat();
        nines.replace(QRegularExpression(QStringLiteral("[A-Za-z]+")), QStringLiteral("99"));
        return {nines};
    }
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(editor)) {
        const QPair<QString, QString> ends = boxEnds(box);
        if (ends.second.isEmpty())
            return {};
        const QString top = ends.second + QLatin1Char('9');
        QStringList entries{top};
        if (ends.first.startsWith(QLatin1Char('-')))
            entries << ends.first + QLatin1Char('9');
        if (unsignedType || !ends.first.startsWith(QLatin1Char('-')))
            entries << QLatin1Char('-') + top << QLatin1Char('+') + top;
        return entries;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return {line->text() + QStringLiteral("9Fz.:-+")};
    return {};
}

// Whether a number of the meter's is of an unsigned type; for no number (a
// member of a structure), whether the box takes none below zero.
bool unsignedEntry(const QVariant& read, const QWidget* editor)
{
    switch (read.userType()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Double:
        return false;
    default:
        break;
    }
    const auto* box = qobject_cast<const QAbstractSpinBox*>(editor);
    return box && !boxEnds(box).first.startsWith(QLatin1Char('-'));
}

// The focus is in the widget, or in a widget inside it.
bool focusIn(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// A cell of a view by its place: in a tree, under the top row `parent`.
struct CellAt {
    int parent;
    int row;
    int column;
};

QModelIndex indexAt(const QAbstractItemModel* model, const CellAt& at)
{
    const QModelIndex parent = at.parent < 0 ? QModelIndex() : model->index(at.parent, 0);
    return model->index(at.row, at.column, parent);
}

QString cellText(const QAbstractItemView* view, const CellAt& at)
{
    return indexAt(view->model(), at).data().toString();
}

QString describe(const QAbstractItemView* view, const CellAt& at)
{
    return QStringLiteral("%1 cell %2%3,%4").arg(describe(static_cast<const QWidget*>(view)),
                                               at.parent < 0 ? QString() : QStringLiteral("%1/").arg(at.parent))
        .arg(at.row)
        .arg(at.column);
}

// The cells of the view an engineer can edit, row by row, a tree's rows
// under each top row after it; with `firstOfColumn` only the first of each
// column, at the top and under a top row.
QVector<CellAt> editableCells(const QAbstractItemView* view, bool firstOfColumn)
{
    QVector<CellAt> cells;
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !view->model())
        return cells;
    const QAbstractItemModel* model = view->model();
    QSet<QPair<bool, int>> columns;
    const auto add = [&](int parent, int row) {
        const QModelIndex index = indexAt(model, CellAt{parent, row, 0});
        for (int column = 0; column < model->columnCount(index.parent()); ++column) {
            const CellAt at{parent, row, column};
            if (!(indexAt(model, at).flags() & Qt::ItemIsEditable))
                continue;
            if (firstOfColumn && columns.contains(qMakePair(parent >= 0, column)))
                continue;
            columns.insert(qMakePair(parent >= 0, column));
            cells << at;
        }
    };
    // Only a tree shows rows under a row, whatever the model answers.
    const bool tree = qobject_cast<const QTreeView*>(view);
    for (int row = 0; row < model->rowCount(); ++row) {
        add(-1, row);
        const QModelIndex top = model->index(row, 0);
        for (int child = 0; tree && child < model->rowCount(top); ++child)
            add(row, child);
    }
    return cells;
}

// The editor of the cell, opened as the engineer opens it: the edit key,
// else a double click. Null when none opened.
QWidget* openEditor(QAbstractItemView* view, const CellAt& at)
{
    const QModelIndex index = indexAt(view->model(), at);
    if (QWidget* open = view->indexWidget(index))
        return open;
    view->setFocus(Qt::MouseFocusReason);
    // A row under a row shows once its row is expanded.
    if (auto* tree = qobject_cast<QTreeView*>(view); tree && index.parent().isValid())
        tree->expand(index.parent());
    view->scrollTo(index);
    view->setCurrentIndex(index);
    if (!view->indexWidget(index)) {
        const QPoint at = view->visualRect(index).center();
        if (view->editTriggers() & QAbstractItemView::EditKeyPressed) {
            QTest::keyClick(view, Qt::Key_F2);
        } else if (view->editTriggers() & QAbstractItemView::DoubleClicked) {
            // A double click as the window system gives it: a click, then a
            // second press that doubles it.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
    }
    return view->indexWidget(index);
}

// The five bytes of a date in a value of the meter's: an octet-string of a
// date or a date-time, or one under the meter's own date or date-time tag,
// whose month, day and day of the week are such (any weekday byte where
// `anyWeekday`: one the meter got is checked, not passed by); null for any
// other value.
QByteArray dateBytesOf(const DLMS::Variant& value, bool anyWeekday = false)
{
    const QByteArray bytes = bytesOf(value);
    QByteArray date;
    if (bytes.size() == 7 || bytes.size() == 14)
        date = quint8(bytes.at(0)) == 0x09 && quint8(bytes.at(1)) + 2 == bytes.size() ? bytes.mid(2, 5) : QByteArray();
    else if ((bytes.size() == 6 && quint8(bytes.at(0)) == DLMS::DateType)
             || (bytes.size() == 13 && quint8(bytes.at(0)) == DLMS::DateTimeType))
        date = bytes.mid(1, 5);
    if (date.isEmpty())
        return QByteArray();
    const auto in = [](quint8 value, int low, int high) { return value == 0xFF || (value >= low && value <= high); };
    const quint8 month = quint8(date.at(2));
    const quint8 day = quint8(date.at(3));
    if (!in(month, 1, 12) && month != 0xFD && month != 0xFE)
        return QByteArray();
    if (!in(day, 1, 31) && day != 0xFD && day != 0xFE)
        return QByteArray();
    return anyWeekday || in(quint8(date.at(4)), 1, 7) ? date : QByteArray();
}

// The date of five bytes as one calendar date; invalid for a pattern (any
// year, a month or day not specified, the last days of a month).
QDate calendarDate(const QByteArray& date)
{
    const quint16 year = quint16(quint8(date.at(0)) << 8 | quint8(date.at(1)));
    return year == 0xFFFF ? QDate() : QDate(year, quint8(date.at(2)), quint8(date.at(3)));
}

// The day of the week due for a date read as `was` and sent as `now`: a
// date not changed keeps its byte, and so does one the meter gave none; one
// calendar date takes its own; a pattern edited into another keeps the
// meter's, a calendar date made a pattern gets none.
quint8 weekdayDue(const QByteArray& was, const QByteArray& now)
{
    const quint8 held = quint8(was.at(4));
    if (now.left(4) == was.left(4) || held == 0xFF)
        return held;
    const QDate date = calendarDate(now);
    if (date.isValid())
        return quint8(date.dayOfWeek());
    return calendarDate(was).isValid() ? quint8(0xFF) : held;
}

// Each date the meter got beside the one it held at the same place whose
// day of the week is not the one due (weekdayDue).
QStringList weekdaysWrong(const DLMS::Variant& read, const DLMS::Variant& sent, const QString& where = QString())
{
    QStringList wrong;
    if ((read.isArray() && sent.isArray()) || (read.isStructure() && sent.isStructure())) {
        for (int i = 0; i < qMin(read.count(), sent.count()); ++i)
            wrong << weekdaysWrong(read.at(i), sent.at(i), QStringLiteral("%1/%2").arg(where).arg(i));
        return wrong;
    }
    const QByteArray was = dateBytesOf(read);
    const QByteArray now = dateBytesOf(sent, true);
    if (was.isEmpty() || now.isEmpty())
        return wrong;
    const quint8 due = weekdayDue(was, now);
    if (quint8(now.at(4)) != due)
        wrong << QStringLiteral("the date at %1 read %2 went as %3, its day of the week due %4")
                     .arg(where.isEmpty() ? QStringLiteral("/") : where, QString::fromLatin1(was.toHex(' ')),
                          QString::fromLatin1(now.toHex(' ')))
                     .arg(int(due), 2, 16, QLatin1Char('0'));
    return wrong;
}

// The value with a day of the week (Friday) in each date that gives none.
DLMS::Variant withWeekdays(DLMS::Variant value)
{
    if (value.isArray() || value.isStructure()) {
        for (int i = 0; i < value.count(); ++i)
            value.at(i) = withWeekdays(value.at(i));
        return value;
    }
    if (!value.isOctetString() || dateBytesOf(value).isEmpty() || quint8(dateBytesOf(value).at(4)) != 0xFF)
        return value;
    QByteArray bytes = value.toOctetString();
    bytes[4] = char(5);
    return DLMS::Variant(bytes);
}

// The parts of a date a table shows in cells of their own, by their headers.
enum class DatePart { None, Day, Month, Year };

DatePart datePartOf(const QAbstractItemView* view, int column)
{
    const QString header = view->model()->headerData(column, Qt::Horizontal).toString();
    if (header == QLatin1String("Day"))
        return DatePart::Day;
    if (header == QLatin1String("Month"))
        return DatePart::Month;
    if (header == QLatin1String("Year"))
        return DatePart::Year;
    return DatePart::None;
}

// Two entries of a cell, the first taken with Enter before the second is typed.
const QChar thenEntered(QLatin1Char('\n'));

// The texts typed over a part of a date that holds `now` (0: not specified):
// another day that every month has, another month, another year and any
// year; and a year typed, then the one held typed back (steps split by
// thenEntered).
QStringList datePartEntries(DatePart part, int now)
{
    switch (part) {
    case DatePart::Day:
        return {QString::number(now == 28 ? 27 : 28)};
    case DatePart::Month:
        return {QString::number(now == 6 ? 7 : 6)};
    case DatePart::Year:
        return now == 0 ? QStringList{QStringLiteral("2027"), QStringLiteral("2027") + thenEntered + QStringLiteral("0")}
                        : QStringList{QString::number(now + 1), QStringLiteral("0"),
                                      QStringLiteral("0") + thenEntered + QString::number(now)};
    default:
        return {};
    }
}

// The keys that type a day, a month or a year over a moment's edit at its
// placeholder, as its display format shows it: the first key shows the
// moment the placeholder stands for at its first section, and a separator
// typed moves on to the next, the sections passed left as they are. A year
// is typed as an engineer writes it, whatever the section's width: below
// 100 in two digits, else whole.
QString placeholderKeys(const QDateTimeEdit* edit, DatePart part, int value)
{
    static const QRegularExpression tokens(QStringLiteral("([A-Za-z])\\1*|[^A-Za-z]+"));
    const QLocale locale = edit->locale();
    const auto number = [value](int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };
    QString keys;
    QString separator;
    bool first = true;
    for (auto it = tokens.globalMatch(edit->displayFormat()); it.hasNext();) {
        const QString token = it.next().captured(0);
        if (!token.at(0).isLetter()) {
            separator = token.left(1);
            continue;
        }
        if (!first)
            keys += separator;
        first = false;
        const QChar letter = token.at(0);
        if (part == DatePart::Day && letter == QLatin1Char('d') && token.size() <= 2)
            return keys + number(token.size());
        if (part == DatePart::Month && letter == QLatin1Char('M'))
            return keys
                + (token.size() > 3 ? locale.monthName(value, QLocale::LongFormat)
                   : token.size() == 3 ? locale.monthName(value, QLocale::ShortFormat)
                                       : number(token.size()));
        if (part == DatePart::Year && letter == QLatin1Char('y'))
            return keys + number(value < 100 ? 2 : 4);
    }
    return QString();
}

// What a collection the engineer keeps adds to the object list for the
// disconnect control: its mode is an enumeration with a text for each value.
// Built from the list alone, the mode's choice would be empty.
void describeModes(Dictionary::DictionaryCollection& collection)
{
    for (Dictionary::Object& object : collection.objects()) {
        if (object.classId != 70 || !object.attributes.contains(4))
            continue;
        Dictionary::Attribute& mode = object.attributes[4];
        mode.type = DLMS::Enum;
        for (quint8 value = 0; value <= 6; ++value)
            mode.enumeration.insert(value, QStringLiteral("(%1)").arg(value));
    }
}

// Why changeOnce made no change to the field.
QString whyUnchanged(const QWidget* field)
{
    if (qobject_cast<const QAbstractItemView*>(field))
        return QStringLiteral("a table, whose cells the entry rows type into");
    if (qobject_cast<const QLabel*>(field))
        return QStringLiteral("a label");
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->count() == 0 ? QStringLiteral("an empty choice")
                                   : QStringLiteral("a choice of %1 item(s)").arg(combo->count());
    const auto* line = qobject_cast<const QLineEdit*>(field);
    const auto* box = qobject_cast<const QAbstractSpinBox*>(field);
    if ((line && line->isReadOnly()) || (box && box->isReadOnly()))
        return QStringLiteral("read-only");
    if (line)
        return QStringLiteral("takes none of the other texts tried");
    if (qobject_cast<const QDateTimeEdit*>(field))
        return QStringLiteral("takes no other moment");
    return QStringLiteral("no change is made to a ") + QString::fromLatin1(field->metaObject()->className());
}

// The method that sends an attribute's value where no SET does: the
// association's secret goes by its change-secret method.
quint8 methodSending(quint16 classId, quint16 attr)
{
    return classId == 15 && attr == 7 ? 2 : 0;
}

// The ACTIONs since the log was cleared of the method that sends the
// attribute, with another value than `read`.
int actionsSending(const SimDlmsServer& server, const DLMS::Obis& name, quint16 classId, quint16 attr,
                   const QByteArray& read)
{
    const quint8 method = methodSending(classId, attr);
    if (method == 0)
        return 0;
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                             [&](const SimDlmsServer::Request& request) {
                                 return request.service == SimDlmsServer::Service::Action
                                     && request.logicalName == name && request.index == method
                                     && bytesOf(request.parameter) != read;
                             }));
}

// A row of a view as it shows: a tree's rows under a top row with that
// row's place (`parent`), and the texts of its cells.
struct ShownRow {
    int parent;
    int row;
    QStringList cells;
};

QVector<ShownRow> rowsShown(const QAbstractItemView* view)
{
    QVector<ShownRow> rows;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return rows;
    const auto add = [&](int parent, int row) {
        const QModelIndex first = indexAt(model, CellAt{parent, row, 0});
        QStringList cells;
        for (int column = 0; column < model->columnCount(first.parent()); ++column)
            cells << first.siblingAtColumn(column).data().toString();
        rows << ShownRow{parent, row, cells};
    };
    const bool tree = qobject_cast<const QTreeView*>(view);
    for (int row = 0; row < model->rowCount(); ++row) {
        add(-1, row);
        for (int child = 0; tree && child < model->rowCount(model->index(row, 0)); ++child)
            add(row, child);
    }
    return rows;
}

// The columns that number the rows, before and after alike: a row's
// number follows where the row stands.
QSet<int> numberColumns(const QVector<ShownRow>& before, const QVector<ShownRow>& after)
{
    QSet<int> numbers;
    const int columns = before.isEmpty() ? 0 : before.first().cells.size();
    for (int column = 0; column < columns; ++column)
        numbers.insert(column);
    for (const QVector<ShownRow>* rows : {&before, &after}) {
        for (const ShownRow& row : *rows) {
            for (int column = 0; column < columns; ++column) {
                if (row.cells.value(column) != QString::number(row.row + 1))
                    numbers.remove(column);
            }
        }
    }
    return numbers;
}

QString describe(const ShownRow& row)
{
    return QStringLiteral("row %1%2 [%3]")
        .arg(row.parent < 0 ? QString() : QStringLiteral("%1/").arg(row.parent))
        .arg(row.row)
        .arg(row.cells.join(QLatin1String(" | ")));
}

// Two rows that show the same, but in a column of `fixed` (its number)
// where the row stands elsewhere now, and in the column `skipped`.
bool sameRow(const ShownRow& was, const ShownRow& now, const QSet<int>& fixed, int skipped = -1)
{
    if (was.parent != now.parent || was.cells.size() != now.cells.size())
        return false;
    for (int column = 0; column < was.cells.size(); ++column) {
        if (column == skipped || (fixed.contains(column) && was.row != now.row))
            continue;
        if (was.cells.at(column) != now.cells.at(column))
            return false;
    }
    return true;
}

// The rows a view shows after an entry into the cell `at` was written and
// read back, against those it showed before the entry: every row and every
// cell not edited shows as before, wherever the rows now stand (a row's
// number, in a column of `fixed`, follows its place). Empty when so.
QString rowsNotEdited(const QVector<ShownRow>& before, const QVector<ShownRow>& after, const CellAt& at,
                      const QSet<int>& fixed)
{
    QVector<bool> matched(after.size(), false);
    QVector<ShownRow> gone;
    for (const ShownRow& row : before) {
        // A row at its place first, then one that moved.
        int i = 0;
        while (i < after.size() && (matched.at(i) || !sameRow(row, after.at(i), {})))
            ++i;
        if (i == after.size()) {
            i = 0;
            while (i < after.size() && (matched.at(i) || !sameRow(row, after.at(i), fixed)))
                ++i;
        }
        if (i < after.size())
            matched[i] = true;
        else
            gone << row;
    }
    const auto entered = std::find_if(before.cbegin(), before.cend(), [&at](const ShownRow& row) {
        return row.parent == at.parent && row.row == at.row;
    });
    // The entered row may show another text in the cell entered, and only there.
    const auto asEntered = [&](const ShownRow& row) {
        return entered != before.cend() && sameRow(*entered, row, fixed, at.column);
    };
    bool enteredGone = false;
    QStringList wrong;
    for (const ShownRow& row : qAsConst(gone)) {
        if (entered != before.cend() && row.parent == entered->parent && row.row == entered->row)
            enteredGone = true;
        else
            wrong << QStringLiteral("%1 no longer shown").arg(describe(row));
    }
    bool enteredShown = false;
    for (int i = 0; i < after.size(); ++i) {
        if (matched.at(i))
            continue;
        if (enteredGone && !enteredShown && asEntered(after.at(i)))
            enteredShown = true;
        else
            wrong << QStringLiteral("%1 shown instead").arg(describe(after.at(i)));
    }
    return wrong.isEmpty() ? QString()
                           : QStringLiteral("cells not edited changed (cell %1%2,%3 entered): ")
                                 .arg(at.parent < 0 ? QString() : QStringLiteral("%1/").arg(at.parent))
                                 .arg(at.row)
                                 .arg(at.column)
            + wrong.join(QLatin1String("; "));
}

} // namespace

// Every page and editor an engineer can open, against the simulated meter:
// what the shared binding of meter values promises, field by field. No
// widget that may show a meter's value is left unbound, unless the page
// marks it its own control.
class BoundFieldsSweepTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;
    // The status lines since listen(), or since the last entry's Write.
    QStringList m_lines;
    // Mouse clicks on a Write that took no focus.
    QStringList m_unfocused;

    // The editors and pages the round trips leave out, as they write
    // nothing or nothing of a value read.
    static QMap<QString, RoundTripMeter::Pass> sweptOnly()
    {
        using namespace SimDefaultMeter;
        const auto editor = [](auto build) {
            return [build](DlmsApp::Core* core) -> AwesomeTab* { return build(core); };
        };
        const QStringList read{QStringLiteral("pushButtonRead")};
        return {
            {QStringLiteral("editor data"),
             {editor([](DlmsApp::Core* c) { return new EditorData(c, relayLock); }), {QStringLiteral("Read")},
              {QStringLiteral("Write")}}},
            {QStringLiteral("editor register"),
             {editor([](DlmsApp::Core* c) { return new EditorRegister(c, energy); }), read,
              {QStringLiteral("pushButtonWrite")}}},
            {QStringLiteral("editor register activation"),
             {editor([](DlmsApp::Core* c) { return new EditorRegisterActivation(c, registerActivation); }), read, {}}},
            {QStringLiteral("editor profile generic"),
             {editor([](DlmsApp::Core* c) { return new EditorProfileGeneric(c, loadProfile); }),
              {QStringLiteral("pushButtonReadCapturePeriod"), QStringLiteral("pushButtonProfileEntries"),
               QStringLiteral("pushButtonEntriesInUse"), QStringLiteral("pushButtonCaptureObjects")},
              {QStringLiteral("pushButtonWriteCapturePeriod")}}},
            {QStringLiteral("editor script table"),
             {editor([](DlmsApp::Core* c) { return new EditorScriptTable(c, tariffScripts); }), read, {}}},
            {QStringLiteral("editor image transfer"),
             {editor([](DlmsApp::Core* c) { return new EditorImageTransfer(c, imageTransfer); }), read, {}}},
            {QStringLiteral("editor local port setup"),
             {editor([](DlmsApp::Core* c) { return new EditorLocalPortSetup(c, localPortSetup); }), read, {}}},
            // The module's settings, which only the objects' tree opens.
            {QStringLiteral("editor module extended gsm settings"),
             {editor([](DlmsApp::Core* c) { return new EditorExtendedGSMSettings(c, moduleExtendedGsm); }), read,
              {QStringLiteral("pushButtonWrite")}}},
            {QStringLiteral("editor gsm diagnostic"),
             {editor([](DlmsApp::Core* c) { return new EditorGSMDiagnostic(c, gsmDiagnostic); }), read, {}}},
            {QStringLiteral("page service info"),
             {editor([](DlmsApp::Core* c) { return new WidgetServiceInfo(c); }), {QStringLiteral("pushButtonReadData")},
              {}}},
            {QStringLiteral("page device state"),
             {editor([](DlmsApp::Core* c) { return new WidgetDeviceState(c); }), read, {QStringLiteral("Write")}}},
            {QStringLiteral("page current values"),
             {editor([](DlmsApp::Core* c) { return new WidgetCurrentValues(c); }), read, {}}},
            {QStringLiteral("page current energy"),
             {editor([](DlmsApp::Core* c) { return new WidgetCurrentEnergy(c); }), {QStringLiteral("pushButton")}, {}}},
            {QStringLiteral("page diagrams"),
             {editor([](DlmsApp::Core* c) { return new WidgetDiagrams(c); }), read, {}}},
            // Its factors' table of the data object, which a meter without
            // the maker's calibration object shows (see sweepRow).
            {calibrationDataPass(),
             {editor([](DlmsApp::Core* c) { return new WidgetCalibration(c); }), read,
              {QStringLiteral("pushButtonWrite")}}},
        };
    }
    static QString calibrationDataPass() { return QStringLiteral("page calibration data object"); }
    // Pages that show no value of the meter's of their own: their sub-pages
    // are swept, or they hold what the engineer enters.
    static QMap<QString, QString> notSwept()
    {
        return {
            {QStringLiteral("WidgetConfigModules"), QStringLiteral("its module pages are swept")},
            {QStringLiteral("WidgetProfiles"), QStringLiteral("its profile editors are swept")},
            {QStringLiteral("WidgetMeasurementProfiles"), QStringLiteral("its profile editors are swept")},
            {QStringLiteral("WidgetAccessSetting"),
             QStringLiteral("its rows come one per association, each with its own binding and test")},
        };
    }

    static QMap<QString, RoundTripMeter::Pass> passes()
    {
        QMap<QString, RoundTripMeter::Pass> all = sweptOnly();
        const QMap<QString, RoundTripMeter::Pass> editors = RoundTripPasses::editors();
        for (auto it = editors.cbegin(); it != editors.cend(); ++it)
            all.insert(QStringLiteral("editor ") + it.key(), it.value());
        const QMap<QString, RoundTripMeter::Pass> pages = RoundTripPasses::pages();
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            all.insert(QStringLiteral("page ") + it.key(), it.value());
        return all;
    }
    static QMap<QString, RoundTripMeter::Pass> olderFirmwarePasses()
    {
        QMap<QString, RoundTripMeter::Pass> all;
        const QMap<QString, RoundTripMeter::Pass> pages = RoundTripPasses::pages();
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            all.insert(QStringLiteral("page ") + it.key(), it.value());
        all.insert(QStringLiteral("page tariff schedule"),
                   RoundTripMeter::Pass([](DlmsApp::Core* core) -> AwesomeTab* { return new WidgetTariffShedule(core); },
                                        {QStringLiteral("pushButtonReadData")}, {QStringLiteral("pushButtonWrite")}));
        return all;
    }

    void readAgain(const RoundTripMeter::Pass& p, AwesomeTab& page)
    {
        for (const QString& read : p.reads) {
            if (page.findChild<QPushButton*>(read))
                m_meter->press(page, read);
            else
                m_meter->pressAll(page, read);
        }
    }
    // Whether the Write can send what the registry binds, or an edit: a
    // Write of a page held in the page (a row of its own) sends only what
    // that row binds. The page's own Writes, and a row's that binds nothing,
    // can send anything.
    static bool mayReach(QPushButton* write, const AwesomeTab& page, const EditedFields* stake)
    {
        const AwesomeTab* row = nullptr;
        for (QWidget* widget = write->parentWidget(); widget && !row; widget = widget->parentWidget())
            row = qobject_cast<const AwesomeTab*>(widget);
        if (!row || row == &page)
            return true;
        const QVector<Bound> bound = boundIn(*row);
        return bound.isEmpty() || std::any_of(bound.cbegin(), bound.cend(), [stake](const Bound& b) {
                   return b.fields == stake || b.fields->isEdited(b.binding.attr);
               });
    }

    // The Writes nearest the field: a row's own, else the page's.
    static QList<QPushButton*> nearestWrites(const RoundTripMeter::Pass& p, AwesomeTab& page, const QWidget* field)
    {
        for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
            QList<QPushButton*> writes;
            for (QPushButton* button : w->findChildren<QPushButton*>()) {
                if ((p.writes.contains(button->objectName()) || p.writes.contains(button->text()))
                    && button->isVisibleTo(&page))
                    writes << button;
            }
            if (!writes.isEmpty() || w == &page)
                return writes;
        }
        return {};
    }

    // With the boxes the pass answers, and no answer left for a later box.
    // Of the buttons a pass names by text, those that can send what the
    // registry binds (the system settings' rows, each with its Write).
    // `confirmed`: the engineer who made the entry says Yes to the page's
    // question before it goes (the integration period's), as declined the
    // entry would never go.
    // With an `entry`, as the engineer writes what was typed there: the
    // Writes nearest it first, each clicked with the mouse.
    void writeAll(const RoundTripMeter::Pass& p, AwesomeTab& page, const EditedFields* stake, bool confirmed = false,
                  const QWidget* entry = nullptr)
    {
        m_meter->m().boxes.forgetExpected();
        if (p.prepare)
            p.prepare(*m_meter, page);
        if (confirmed) {
            m_meter->m().boxes.expect([](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box && box->button(QMessageBox::Yes))
                    box->button(QMessageBox::Yes)->click();
                else
                    TestSupport::ModalAnswerer::cancel()(modal);
            });
        }
        QSet<const QPushButton*> clicked;
        if (entry) {
            m_meter->setClick([this](AwesomeTab& on, QPushButton* button) { clickWithMouse(on, button); });
            QList<QPointer<QPushButton>> nearest;
            for (QPushButton* button : nearestWrites(p, page, entry))
                nearest << button;
            for (const QPointer<QPushButton>& button : qAsConst(nearest)) {
                if (button && button->isEnabled() && mayReach(button, page, stake)) {
                    clicked.insert(button);
                    m_meter->click(page, button);
                }
            }
        }
        for (const QString& write : p.writes) {
            if (auto* button = page.findChild<QPushButton*>(write)) {
                if (!clicked.contains(button))
                    m_meter->press(page, write);
            } else {
                m_meter->pressAll(page, write, [&page, stake, &clicked](QPushButton* button) {
                    return !clicked.contains(button) && mayReach(button, page, stake);
                });
            }
        }
        m_meter->setClick({});
        m_meter->settle(page);
        m_meter->m().boxes.forgetExpected();
    }

    // A click of the engineer's: the window active, the button brought
    // forward, and the press takes the focus (which ends an entry in a field
    // or a cell's editor) before the release clicks.
    void clickWithMouse(AwesomeTab& page, QPushButton* button)
    {
        bringForward(button, &page);
        activate(&page);
        if (!TypedEntry::clickTakingFocus(button))
            m_unfocused << describe(button) + QStringLiteral(" clicked with the mouse took no focus");
    }

    // The attributes setUnshowableValues() gives values their fields cannot
    // show, "logical name/attribute".
    static QSet<QString> unshowable()
    {
        using namespace SimDefaultMeter;
        return {RoundTripMeter::key(extendedGsmSettings, 5), RoundTripMeter::key(moduleExtendedGsm, 5),
                RoundTripMeter::key(SimDefaultMeter::clock, 3), RoundTripMeter::key(SimDefaultMeter::clock, 7),
                RoundTripMeter::key(discreteIO, 2),           RoundTripMeter::key(rfSetting, 2),
                RoundTripMeter::key(rfNetworkSetting, 2)};
    }
    static QString keyOf(const Bound& b)
    {
        const IDlmsBaseObject* object = b.fields->followedObject();
        return object ? RoundTripMeter::key(object->object()->logicalName(), b.binding.attr) : QString();
    }

    // Each number box that shows a whole number the meter sent as its
    // attribute's whole value: the number the meter holds, a register's
    // value or a limiter's threshold moved by its scaler's power of ten.
    QStringList numbersShownAsAnother(AwesomeTab& page) const
    {
        // The digits and the sign, without the decimal point and the zeros
        // a power of ten adds or takes.
        const auto digits = [](const QString& number) {
            QString text = QString(number).remove(QLatin1Char('.'));
            const bool negative = text.startsWith(QLatin1Char('-'));
            text.remove(QLatin1Char('-'));
            while (text.startsWith(QLatin1Char('0')))
                text.remove(0, 1);
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            return (negative ? QStringLiteral("-") : QString()) + text;
        };
        QStringList wrong;
        for (const Bound& b : boundIn(page)) {
            const QAbstractSpinBox* box = numberBox(b.binding.field);
            if (!box || !b.fields->followedObject() || !b.binding.member.isEmpty() || !b.fields->isRead(b.binding.attr)
                || EditedFields::showsNotRead(b.binding.field) || EditedFields::holdsUnshown(b.binding.field)
                || b.fields->isEdited(b.binding.attr))
                continue;
            const DLMS::Variant value = storedValue(b);
            if (!value.isNumber() || !DlmsNumbers::isWholeNumber(value.type()))
                continue;
            const QString shown = DlmsNumbers::detail::shiftDecimal(valueTextOf(box), 0);
            const bool same = scaled(b) ? digits(shown) == digits(numberText(value)) : shown == numberText(value);
            if (!same)
                wrong << QStringLiteral("%1 [%2 held as %3] shows %4")
                             .arg(describe(b.binding.field), keyOf(b), hexOf(value), box->text());
        }
        wrong.sort();
        return wrong;
    }

    // Read from a meter that holds values its fields cannot show: each such
    // attribute has a field that shows not read, never another value, and a
    // Write with no edit leaves it as it was.
    void checkUnshown(const RoundTripMeter::Pass& p, AwesomeTab& page)
    {
        RoundTripMeter& rt = *m_meter;
        const QSet<QString> awkward = unshowable();
        QSet<QString> present;
        QSet<QString> held;
        QStringList shownWrong;
        for (const Bound& b : boundIn(page)) {
            const QString key = keyOf(b);
            if (awkward.contains(key))
                present.insert(key);
            if (EditedFields::holdsUnshown(b.binding.field)) {
                held.insert(key);
                if (!EditedFields::showsNotRead(b.binding.field))
                    shownWrong << describe(b.binding.field);
            }
        }
        QVERIFY2(shownWrong.isEmpty(), qPrintable(QStringLiteral("unshown, yet shows a value: ") + shownWrong.join(", ")));
        QStringList asAnother;
        for (const QString& key : qAsConst(present)) {
            if (!held.contains(key))
                asAnother << key;
        }
        asAnother.sort();
        QVERIFY2(asAnother.isEmpty(),
                 qPrintable(QStringLiteral("a value no field can show, shown as another: ") + asAnother.join(", ")));
        const RoundTripMeter::Snapshot before = rt.snapshot();
        writeAll(p, page, nullptr);
        QVERIFY(rt.settle(page));
        QStringList changed;
        for (const QString& line : rt.changedSince(before)) {
            if (held.contains(line.section(QLatin1Char(':'), 0, 0)))
                changed << line;
        }
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("not edited, changed: ") + changed.join(", ")));
    }

    // Each read the page sends refused in turn: every value cell shows "Not
    // read" after the refusal of the read that fills it, and a value again
    // once read.
    void checkRefusedCells(const RoundTripMeter::Pass& p, AwesomeTab& page)
    {
        RoundTripMeter& rt = *m_meter;
        SimDlmsServer& server = rt.server();
        const QHash<ValueCell, bool> cells = valueCells(page);
        if (cellViewsIn(page).isEmpty())
            return;
        QVERIFY2(!cells.isEmpty(), "a page bound cell by cell shows no value cell");
        server.clearLog();
        readAgain(p, page);
        QVERIFY(rt.settle(page));
        QSet<QPair<DLMS::Obis, quint8>> reads;
        for (const SimDlmsServer::Request& request : server.requests()) {
            if (request.service == SimDlmsServer::Service::Get)
                reads.insert(qMakePair(request.logicalName, request.index));
        }
        QSet<ValueCell> notReadOnRefusal;
        for (const auto& read : qAsConst(reads)) {
            server.refuseRead(read.first, read.second, 3);
            readAgain(p, page);
            QVERIFY(rt.settle(page));
            server.refuseRead(read.first, read.second, 3, 0);
            const QHash<ValueCell, bool> now = valueCells(page);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (it.value())
                    notReadOnRefusal.insert(it.key());
            }
        }
        QStringList kept;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            if (!notReadOnRefusal.contains(it.key()))
                kept << describe(it.key());
        }
        kept.sort();
        QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("its read refused, still shown: ") + kept.join(", ")));
        readAgain(p, page);
        QVERIFY(rt.settle(page));
        const QStringList unshown = cellsWrong(page, true);
        QVERIFY2(unshown.isEmpty(), qPrintable(QStringLiteral("read again, yet not shown: ") + unshown.join(", ")));
    }

    void run(const RoundTripMeter::Pass& p, bool awkward = false)
    {
        RoundTripMeter& rt = *m_meter;
        SimDlmsServer& server = rt.server();
        std::unique_ptr<AwesomeTab> page(p.make(rt.core()));
        page->show();
        QVERIFY(rt.settle(*page));

        // 1. Nothing of the meter's shows before it is read (another meter
        // was, see connectAfterAnotherMeter), nor after a new connection with
        // the window open.
        // A page may build its fields anew on activation: taken again after each.
        QVector<Bound> bound = boundIn(*page);
        FixedCells fixed;
        QStringList wrong = shownBeforeRead(bound, &fixed);
        const QHash<QString, QStringList> neverRead = cellsByPlace(*page, fixed);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("shown before a read: ") + wrong.join(", ")));
        wrong = cellsWrong(*page, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("cells shown before a read: ") + wrong.join(", ")));
        if (p.prepare)
            p.prepare(rt, *page);
        rt.m().boxes.forgetExpected();
        readAgain(p, *page);
        QVERIFY(rt.settle(*page));
        const QStringList left = unbound(*page);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("not bound: ") + left.join(", ")));
        // A table, list, tree or label shows what the read brought.
        QStringList unshownRead;
        for (const Bound& b : boundIn(*page)) {
            if (showsOnly(b.binding.field) && b.fields->isRead(b.binding.attr) && EditedFields::showsNotRead(b.binding.field)
                && !EditedFields::holdsUnshown(b.binding.field))
                unshownRead << describe(b.binding.field);
        }
        QVERIFY2(unshownRead.isEmpty(), qPrintable(QStringLiteral("read, yet not shown: ") + unshownRead.join(", ")));
        unshownRead = cellsWrong(*page, true);
        QVERIFY2(unshownRead.isEmpty(), qPrintable(QStringLiteral("cells read, yet not shown: ") + unshownRead.join(", ")));
        const QStringList another = numbersShownAsAnother(*page);
        QVERIFY2(another.isEmpty(), qPrintable(QStringLiteral("a number read, shown as another: ") + another.join(", ")));
        if (awkward) {
            checkUnshown(p, *page);
            if (QTest::currentTestFailed())
                return;
        }
        rt.m().setReady(false);
        rt.m().setReady(true);
        QVERIFY(rt.settle(*page));
        bound = boundIn(*page);
        addNeverRead(p, *page, bound, neverRead, &fixed);
        wrong = notReadNow(bound, fixed);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("shown after a new connection: ") + wrong.join(", ")));
        wrong = cellsWrong(*page, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("cells shown after a new connection: ") + wrong.join(", ")));
        checkRefusedCells(p, *page);
        if (QTest::currentTestFailed())
            return;

        QStringList lines;
        const QMetaObject::Connection said = connect(PageStatus::instance(), &PageStatus::message, this,
                                                     [&lines](AwesomeTab*, const QString& text) { lines << text; });

        // 2. Each attribute's re-read refused: its fields show not read (a
        // table without its rows), and a Write sends nothing for it. A table
        // that an unedited Write sends is held back under its name.
        QSet<QPair<EditedFields*, quint16>> attributes;
        int refused = 0;
        for (const Bound& b : bound) {
            if (b.fields->followedObject())
                attributes.insert(qMakePair(b.fields, b.binding.attr));
        }
        for (const auto& attribute : qAsConst(attributes)) {
            const DLMS::Obis name = attribute.first->followedObject()->object()->logicalName();
            const QString where = RoundTripMeter::key(name, attribute.second);
            readAgain(p, *page);
            QVERIFY(rt.settle(*page));
            QVector<const QWidget*> views;
            for (const Bound& b : bound) {
                if (b.fields == attribute.first && b.binding.attr == attribute.second
                    && qobject_cast<const QAbstractItemView*>(b.binding.field))
                    views << b.binding.field;
            }
            bool sentWhole = false;
            if (!views.isEmpty() && attribute.first->followedObject()->isWritable(attribute.second)) {
                server.clearLog();
                writeAll(p, *page, attribute.first);
                QVERIFY(rt.settle(*page));
                sentWhole = setsOf(server, name, attribute.second) > 0;
                readAgain(p, *page);
                QVERIFY(rt.settle(*page));
            }
            // Every read of it in the re-read: a page may show one object in
            // two rows, each with a read of its own.
            server.refuseRead(name, quint8(attribute.second), 3);
            readAgain(p, *page);
            QVERIFY(rt.settle(*page));
            server.refuseRead(name, quint8(attribute.second), 3, 0);
            QStringList shown;
            for (const Bound& b : bound) {
                if (b.fields == attribute.first && b.binding.attr == attribute.second
                    && !notReadWholly(b.binding.field, fixed))
                    shown << describe(b.binding.field);
            }
            QVERIFY2(shown.isEmpty(), qPrintable(where + QStringLiteral(" refused, still shown: ") + shown.join(", ")));
            server.clearLog();
            lines.clear();
            const int boxesBefore = rt.m().boxes.seen().size();
            writeAll(p, *page, attribute.first);
            QVERIFY(rt.settle(*page));
            QVERIFY2(setsOf(server, name, attribute.second) == 0, qPrintable(where + QStringLiteral(" written unread")));
            ++refused;
            if (!sentWhole)
                continue;
            QStringList names;
            for (const QWidget* view : qAsConst(views))
                names << namesOf(view, page.get());
            const bool named = heldBackNaming(lines, boxesBefore, names);
            QVERIFY2(named, qPrintable(where + QStringLiteral(" refused, held back without its name: ")
                                       + lines.join(QLatin1String(" | ")) + QStringLiteral(" (named as: ")
                                       + names.join(", ") + ")"));
        }

        disconnect(said);

        // 3. One change to a field, and Write sends its attribute, or says
        // why it held it back (a box, or the page's status line).
        const Changes changes = changeEachField(p, *page, bound);
        QVERIFY2(changes.wrong.isEmpty(), qPrintable(changes.wrong.join(QLatin1String("\n"))));
        if (refused == 0 || changes.changed == 0)
            QSKIP(qPrintable(QStringLiteral("%1 attributes' re-reads refused, %2 fields changed and written: %3")
                                 .arg(refused)
                                 .arg(changes.changed)
                                 .arg(refused == 0 ? QStringLiteral("no bound field of the page follows an object")
                                                   : changes.none())));
        qInfo("%d attributes' re-reads refused, %d fields changed and written", refused, changes.changed);
    }

    // What one change to each field found: the faults, the fields changed
    // and written, and why each field of an attribute the meter lets write
    // was not changed.
    struct Changes {
        QStringList wrong;
        int changed = 0;
        int writable = 0;
        QStringList unchanged;
        QString none() const
        {
            return writable == 0 ? QStringLiteral("no field of the page shows an attribute the meter lets write")
                                 : QStringLiteral("no field of the page that shows an attribute the meter lets write "
                                                  "takes a change: ")
                    + unchanged.join(QLatin1String("; "));
        }
    };
    // Each field of an attribute the meter lets write changed once, and
    // Write sends its attribute (by a SET, or by the method that sends it
    // with the entry), or says why it held it back (a box, or the page's
    // status line) by a name the page shows.
    Changes changeEachField(const RoundTripMeter::Pass& p, AwesomeTab& page, const QVector<Bound>& bound)
    {
        RoundTripMeter& rt = *m_meter;
        SimDlmsServer& server = rt.server();
        const QMetaObject::Connection said = listen();
        Changes c;
        // The fields of the attribute the last Write sent, as they showed at
        // it, read back by the next read of the page.
        QVector<FieldShown> sentShown;
        QString sentWhat;
        DLMS::Variant got;
        const auto readBack = [&] {
            if (!sentShown.isEmpty())
                c.wrong << readBackWrong(page, sentShown, sentWhat, got);
            sentShown.clear();
        };
        for (const Bound& b : bound) {
            IDlmsBaseObject* object = b.fields->followedObject();
            if (!object || !object->isWritable(b.binding.attr))
                continue;
            ++c.writable;
            QWidget* field = b.binding.field;
            if (showsOnly(field)) {
                c.unchanged << describe(field) + QStringLiteral(": ") + whyUnchanged(field);
                continue;
            }
            const auto offered = [&] {
                bringForward(field, &page);
                return field->isEnabled() && field->isVisibleTo(&page);
            };
            // A field a refused read left not read may be enabled once read
            // again.
            const bool readFirst = !offered() && field->isVisibleTo(&page) && EditedFields::showsNotRead(field);
            if (readFirst || offered()) {
                readAgain(p, page);
                if (!rt.settle(page)) {
                    c.wrong << describe(field) + QStringLiteral(": the page never settled");
                    break;
                }
                readBack();
            }
            if (!offered()) {
                c.unchanged << describe(field) + (field->isEnabled() ? QStringLiteral(": hidden") : QStringLiteral(": disabled"));
                continue;
            }
            // A value the field could not show, and a text or moment typed,
            // are sent, or held back under the field's own name.
            const bool unshown = EditedFields::holdsUnshown(field);
            const bool typed = qobject_cast<QLineEdit*>(field) || qobject_cast<QDateTimeEdit*>(field);
            const QByteArray read = bytesOf(storedValue(b));
            if (!changeOnce(field)) {
                c.unchanged << describe(field) + QStringLiteral(": ") + whyUnchanged(field);
                continue;
            }
            if (!b.fields->isEdited(b.binding.attr)) {
                c.wrong << describe(field) + QStringLiteral(" not an edit");
                continue;
            }
            const DLMS::Obis name = object->object()->logicalName();
            const QString key = RoundTripMeter::key(name, b.binding.attr);
            const QVector<FieldShown> atWrite = attributeShown(page, b);
            server.clearLog();
            m_lines.clear();
            const int boxes = rt.m().boxes.seen().size();
            writeAll(p, page, b.fields);
            if (!rt.settle(page)) {
                c.wrong << describe(field) + QStringLiteral(": the page never settled after its Write");
                break;
            }
            // A field of the attribute named: a record held back for one
            // member names the member that stops it. A flag, a choice or a
            // number stepped is named as the page names it too: by a label
            // of the attribute's, its group or tab, or the attribute.
            const QStringList names = typed || unshown ? labelsOf(page, b) : unlabelledNames(page, b);
            // Written: a SET the meter granted, whose value the field reads
            // back as it showed (the value read too, where the field shows
            // it so), or the method that sends it. A SET refused is none.
            const QVector<DLMS::Variant> granted = setsSent(server, key, true);
            const bool setSent = !granted.isEmpty();
            const bool sent =
                setSent || actionsSending(server, name, object->object()->classId(), b.binding.attr, read) > 0;
            if (!sent && !heldBackNaming(m_lines, boxes, names)) {
                QStringList refusals;
                for (const SimDlmsServer::Request& request : server.requests()) {
                    if (setEnded(request) && RoundTripMeter::key(request.logicalName, request.index) == key)
                        refusals << QStringLiteral("%1 (%2)").arg(hexOf(request.parameter)).arg(request.result);
                }
                c.wrong << describe(field) + QStringLiteral(" changed, neither written nor held back: ")
                        + saidSince(m_lines, boxes).join(QLatin1String(" | ")) + QStringLiteral(" (named as: ")
                        + names.join(", ") + ")"
                        + (refusals.isEmpty() ? QString()
                                              : QStringLiteral(" [its SETs refused: %1]").arg(refusals.join(", ")));
            }
            if (setSent) {
                sentShown = atWrite;
                sentWhat = describe(field) + QStringLiteral(" changed: ");
                got = granted.last();
            }
            ++c.changed;
        }
        if (!sentShown.isEmpty()) {
            readAgain(p, page);
            if (rt.settle(page))
                readBack();
            else
                c.wrong << sentWhat + QStringLiteral("the page never settled as it was read back");
        }
        disconnect(said);
        return c;
    }


    // What the meter holds now, attribute by attribute.
    Held held()
    {
        Held values;
        const auto& objects = m_meter->m().collection().objects();
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            for (const Dictionary::Attribute& attribute : object->attributes)
                values.insert(RoundTripMeter::key(object.key(), attribute.number),
                              m_meter->server().value(object.key(), quint8(attribute.number)));
        }
        return values;
    }
    // The meter holds again what it held.
    void restore(const Held& values)
    {
        // Values a reader makes (the clock's time, a profile's buffer) are
        // not the meter's to keep.
        const Held now = held();
        SimDlmsServer& server = m_meter->server();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const DLMS::Obis name(it.key().section(QLatin1Char('/'), 0, 0));
            const quint8 attr = quint8(it.key().section(QLatin1Char('/'), 1).toInt());
            if (server.storedAttributes(name).contains(attr) && bytesOf(now.value(it.key())) != bytesOf(it.value()))
                server.setValue(name, attr, it.value());
        }
    }

    // The meter set up, connected after another one behind the port
    // (another serial number, other values, the same objects) was, and a
    // page of the pass read from it: what a page built after shows of the
    // meter before is caught.
    bool connectAfterAnotherMeter(const RoundTripMeter::Pass& p)
    {
        SimDlmsServer& server = m_meter->server();
        QVector<std::tuple<DLMS::Obis, quint8, DLMS::Variant>> own;
        for (const DLMS::Obis& name : server.objectNames()) {
            for (quint8 index : server.storedAttributes(name))
                own.append(std::make_tuple(name, index, server.value(name, index)));
        }
        SimObjects::becomeOtherMeter(server, SimObjects::OtherMeter::Values);
        if (!m_meter->connect() || !openRead(p))
            return false;
        for (const auto& value : qAsConst(own))
            server.setValue(std::get<0>(value), std::get<1>(value), std::get<2>(value));
        return m_meter->m().reconnectSameObjects();
    }
    // The sweep's meter, its collection describing what the object list
    // does not (see describeModes).
    static std::unique_ptr<RoundTripMeter> newMeter(const QString& firmware)
    {
        auto meter = std::make_unique<RoundTripMeter>(firmware, QString());
        meter->m().setDescribe(describeModes);
        return meter;
    }
    // The meter of the usual rows in the start mode, not connected yet;
    // `setUp` changes it.
    void buildMeter(const QString& pass, AppSettings::StartMode mode, const std::function<void(SimDlmsServer&)>& setUp)
    {
        AppSettings::instance()->setStartModeForTests(mode);
        m_meter = newMeter(QStringLiteral("2.0.0"));
        RoundTripPasses::addEditorObjects(m_meter->server());
        RoundTripPasses::addPageObjects(m_meter->server());
        if (pass == calibrationDataPass())
            m_meter->server().removeObject(SimDefaultMeter::calibration);
        // No row skips a field because this meter holds it read-only or
        // switched off.
        RoundTripPasses::makeWritable(m_meter->server());
        if (setUp)
            setUp(m_meter->server());
    }
    // The meter of the usual rows, connected; `setUp` changes it before.
    bool connectMeter(const QString& pass, const std::function<void(SimDlmsServer&)>& setUp = {})
    {
        buildMeter(pass, AppSettings::Normal, setUp);
        return m_meter->connect();
    }
    // The cells of the page's fields by where each sits (placeOf).
    static QHash<QString, QStringList> cellsByPlace(const AwesomeTab& page, const FixedCells& cells)
    {
        QHash<QString, QStringList> byPlace;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            byPlace.insert(placeOf(it.key(), &page), it.value());
        return byPlace;
    }
    // The fixed cells of the views the page built anew (on activation): what
    // the view at the same place showed before any read (`neverRead`), or a
    // page of the pass opened beside it that never read shows there. Taken
    // from the page itself after it forgot, a view would be checked against
    // the cells it kept.
    void addNeverRead(const RoundTripMeter::Pass& p, AwesomeTab& page, const QVector<Bound>& bound,
                      QHash<QString, QStringList> neverRead, FixedCells* fixed)
    {
        const bool unknown = std::any_of(bound.cbegin(), bound.cend(), [&](const Bound& b) {
            return !fixed->contains(b.binding.field) && !neverRead.contains(placeOf(b.binding.field, &page));
        });
        if (unknown) {
            std::unique_ptr<AwesomeTab> fresh(p.make(m_meter->core()));
            fresh->show();
            m_meter->settle(*fresh);
            for (const Bound& b : boundIn(*fresh)) {
                const QString place = placeOf(b.binding.field, fresh.get());
                if (!neverRead.contains(place))
                    neverRead.insert(place, cellsShown(b.binding.field));
            }
            fresh.reset();
            m_meter->settle(page);
        }
        for (const Bound& b : bound) {
            if (!fixed->contains(b.binding.field))
                fixed->insert(b.binding.field, neverRead.value(placeOf(b.binding.field, &page)));
        }
    }

    // The row's page, shown, ready to read.
    std::unique_ptr<AwesomeTab> open(const RoundTripMeter::Pass& p)
    {
        std::unique_ptr<AwesomeTab> page(p.make(m_meter->core()));
        page->show();
        m_meter->settle(*page);
        if (p.prepare)
            p.prepare(*m_meter, *page);
        m_meter->m().boxes.forgetExpected();
        return page;
    }
    // The row's page opened and read again; null when it did not settle.
    std::unique_ptr<AwesomeTab> openRead(const RoundTripMeter::Pass& p)
    {
        std::unique_ptr<AwesomeTab> page = open(p);
        readAgain(p, *page);
        if (!m_meter->settle(*page))
            return nullptr;
        return page;
    }
    // The bound fields an engineer can change and whose attribute the meter
    // lets write.
    // A bound field with guards: a page may build its fields and registries
    // anew on a read.
    struct Guarded {
        Bound b;
        QPointer<QWidget> field;
        QPointer<EditedFields> fields;
        bool alive() const { return field && fields; }
    };
    static QVector<Guarded> writable(AwesomeTab& page)
    {
        QVector<Guarded> fields;
        for (const Bound& b : boundIn(page)) {
            IDlmsBaseObject* object = b.fields->followedObject();
            if (!object || !object->isWritable(b.binding.attr))
                continue;
            bringForward(b.binding.field, &page);
            if (b.binding.field->isEnabled() && b.binding.field->isVisibleTo(&page))
                fields << Guarded{b, b.binding.field, b.fields};
        }
        return fields;
    }
    // Whether the page shows the field, or would on another tab: not one it
    // hides, nor one of a stack showing another form of the value.
    static bool onItsTab(const QWidget* field, const QWidget* page)
    {
        for (const QWidget* w = field; w && w != page; w = w->parentWidget()) {
            if (!w->isHidden())
                continue;
            const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
            if (!stack || !qobject_cast<const QTabWidget*>(stack->parentWidget()))
                return false;
        }
        return true;
    }
    // A field whose attribute was read that shows not read, yet names no
    // value it could not show: a value read shown as none.
    static QStringList readShownAsNone(AwesomeTab& page)
    {
        QStringList wrong;
        for (const Bound& b : boundIn(page)) {
            // A field of one member may have none to show (a third number
            // of two): only whole attributes are asked.
            if (b.fields->followedObject() && b.binding.member.isEmpty() && b.fields->isRead(b.binding.attr)
                && onItsTab(b.binding.field, &page)
                && EditedFields::showsNotRead(b.binding.field) && !EditedFields::holdsUnshown(b.binding.field))
                wrong << describe(b.binding.field) + QStringLiteral(" [%1]").arg(keyOf(b));
        }
        wrong.sort();
        return wrong;
    }
    // Write with no edit: nothing sent.
    QStringList sentUnedited(const RoundTripMeter::Pass& p, AwesomeTab& page)
    {
        const RoundTripMeter::Snapshot before = m_meter->snapshot();
        m_meter->server().clearLog();
        writeAll(p, page, nullptr);
        m_meter->settle(page);
        QStringList wrong;
        QStringList sets = m_meter->sets();
        for (const QString& whole : p.written)
            sets.removeAll(whole);
        if (!sets.isEmpty())
            wrong << QStringLiteral("written with no edit: ") + sets.join(QLatin1String(", "));
        const QStringList changed = m_meter->changedSince(before);
        if (!changed.isEmpty())
            wrong << QStringLiteral("changed with no edit: ") + changed.join(QLatin1String(", "));
        return wrong;
    }
    // What a field of an attribute showed at a Write.
    struct FieldShown {
        QPointer<QWidget> field;
        QString place;
        QString what;
        bool notRead = false;
        QString text;
    };
    // The fields of the field's attribute that show its value as one text (a
    // flag, a text, a number or moment, a choice), as they show now;
    // `others`: all but the field itself.
    static QVector<FieldShown> attributeShown(AwesomeTab& page, const Bound& field, bool others = false)
    {
        QVector<FieldShown> shown;
        for (const Bound& b : boundIn(page)) {
            QWidget* w = b.binding.field;
            if (b.fields != field.fields || b.binding.attr != field.binding.attr
                || (others && w == field.binding.field))
                continue;
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                || qobject_cast<QComboBox*>(w))
                shown << FieldShown{w, placeOf(w, &page), describe(w), EditedFields::showsNotRead(w), shownIn(w)};
        }
        return shown;
    }
    // Two percents of the RF page's power box that are one power code (the
    // code is a third of the percent, rounded down): the page may show any of
    // them for the code read back.
    static bool samePower(const QWidget* field, const QString& one, const QString& other)
    {
        const QWidget* page = field->parentWidget();
        while (page && !page->inherits("WidgetConfigurationRF"))
            page = page->parentWidget();
        bool ok = false;
        bool otherOk = false;
        const int percent = one.toInt(&ok);
        const int percentOther = other.toInt(&otherOk);
        return page && field->objectName().startsWith(QLatin1String("spinBoxPower")) && ok && otherOk
            && 33 * percent / 100 == 33 * percentOther / 100;
    }
    // Read back after a Write the meter granted (`got`, its last SET): each
    // field shows as it showed at the Write; one that showed not read, not
    // read still (a value neither read nor entered went).
    static QStringList readBackWrong(AwesomeTab& page, const QVector<FieldShown>& atWrite, const QString& what,
                                     const DLMS::Variant& got)
    {
        const auto state = [](bool notRead, const QString& text) {
            return notRead ? QStringLiteral("not read") : QStringLiteral("\"%1\"").arg(text);
        };
        QStringList wrong;
        for (const FieldShown& was : atWrite) {
            // A read may build the page's fields anew.
            QWidget* field = was.field;
            for (const Bound& b : boundIn(page)) {
                if (!field && placeOf(b.binding.field, &page) == was.place)
                    field = b.binding.field;
            }
            if (!field) {
                wrong << what + was.what + QStringLiteral(" gone once read back");
                continue;
            }
            const bool notRead = EditedFields::showsNotRead(field);
            const QString text = shownIn(field);
            const bool same = notRead == was.notRead
                && (notRead || sameShown(field, was.text, text) || samePower(field, was.text, text));
            if (!same)
                wrong << what
                        + QStringLiteral("%1 showed %2 at the Write, the meter got %3, read back it shows %4")
                              .arg(was.what, state(was.notRead, was.text), hexOf(got), state(notRead, text));
        }
        return wrong;
    }
    // Each writable field changed and put back, then changed once, each time
    // followed by a Write: the first sends the bytes read, the second the
    // entry in the type read and the bytes read of all else. `tried` counts
    // the Writes; `passedBy` gets the fields no entry was written into, and
    // why.
    QStringList sentAsReadOrEntered(const RoundTripMeter::Pass& p, AwesomeTab& page, bool andBack = true,
                                    int* tried = nullptr, QStringList* passedBy = nullptr)
    {
        RoundTripMeter& rt = *m_meter;
        QStringList wrong;
        for (const Guarded& g : writable(page)) {
            const Bound& b = g.b;
            for (const bool back : {true, false}) {
                if (back && !andBack)
                    continue;
                readAgain(p, page);
                rt.settle(page);
                if (!g.alive())
                    break;
                // A flag clicked twice is an edit the page sends as shown,
                // though a route of several shows as one.
                if (back && (EditedFields::showsNotRead(b.binding.field) || EditedFields::holdsUnshown(b.binding.field)
                             || qobject_cast<QCheckBox*>(b.binding.field)))
                    continue;
                // An entry into a field not read has no type of the meter's.
                if (!b.fields->isRead(b.binding.attr)) {
                    if (passedBy)
                        *passedBy << describe(b.binding.field) + QStringLiteral(": its attribute not read");
                    break;
                }
                const QStringList shown = shownBy(boundIn(page));
                if (!(back ? changeAndBack(b.binding.field) : changeOnce(b.binding.field)))
                    continue;
                // A change that moved another field (a box that unticks the
                // others) is no way back.
                if (back && shownBy(boundIn(page)) != shown)
                    continue;
                const Held before = held();
                const QString what = describe(b.binding.field)
                    + (back ? QStringLiteral(" changed and put back: ") : QStringLiteral(" changed: "));
                const QString key = back ? QString() : keyOf(b);
                const QVector<FieldShown> atWrite = attributeShown(page, b);
                rt.server().clearLog();
                writeAll(p, page, b.fields);
                rt.settle(page);
                for (const QString& line : wrongSets(rt.server(), before, QStringList{key}))
                    wrong << what + line;
                // The bytes read went back exactly (above); an entry granted
                // is read back.
                const QVector<DLMS::Variant> granted =
                    back ? QVector<DLMS::Variant>() : setsSent(rt.server(), key, true);
                if (!granted.isEmpty()) {
                    readAgain(p, page);
                    rt.settle(page);
                    wrong << readBackWrong(page, atWrite, what, granted.last());
                }
                if (tried)
                    ++*tried;
                restore(before);
            }
        }
        wrong.removeDuplicates();
        return wrong;
    }
    // A field of a data object's number that shows another number than the
    // meter holds (a factor of a register's).
    QStringList numbersShownScaled(AwesomeTab& page)
    {
        QStringList wrong;
        for (const Bound& b : boundIn(page)) {
            const IDlmsBaseObject* object = b.fields->followedObject();
            if (!object || object->object()->classId() != 1 || !b.binding.member.isEmpty()
                || !b.fields->isRead(b.binding.attr) || EditedFields::showsNotRead(b.binding.field))
                continue;
            const DLMS::Variant value =
                m_meter->server().value(object->object()->logicalName(), quint8(b.binding.attr));
            if (!value.isNumber() || value.type() == DLMS::Float32 || value.type() == DLMS::Float64)
                continue;
            double shown = 0;
            if (const auto* whole = qobject_cast<const QSpinBox*>(b.binding.field))
                shown = whole->value();
            else if (const auto* real = qobject_cast<const QDoubleSpinBox*>(b.binding.field))
                shown = real->value();
            else
                continue;
            if (shown != double(value.toInt64()))
                wrong << QStringLiteral("%1 shows %2, the meter holds %3").arg(describe(b.binding.field)).arg(shown).arg(value.toInt64());
        }
        return wrong;
    }
    // Whether a box or a line about what a Write held back, since `boxesBefore`
    // and since the lines were cleared, names the field. An empty name names
    // nothing: every text holds it. A question asked before anything goes
    // (whether to go on) says nothing of what was held back.
    bool heldBackNaming(const QStringList& lines, int boxesBefore, const QStringList& names) const
    {
        const auto naming = [&names](const QString& text) {
            return std::any_of(names.cbegin(), names.cend(), [&text](const QString& n) {
                return !n.trimmed().isEmpty() && text.contains(n.trimmed(), Qt::CaseInsensitive);
            });
        };
        const QVector<TestSupport::ModalSeen>& seen = m_meter->m().boxes.seen();
        return std::any_of(seen.cbegin() + boxesBefore, seen.cend(),
                           [&naming](const TestSupport::ModalSeen& box) {
                               return box.icon != QMessageBox::Question && naming(box.text);
                           })
            || std::any_of(lines.cbegin(), lines.cend(), [&naming](const QString& line) {
                   return (line.contains(QLatin1String("nothing was written"))
                           || line.contains(QLatin1String("written to the meter, except"))
                           || line.contains(QLatin1String("Not sent")))
                       && naming(line);
               });
    }
    // The lines since they were cleared and the boxes since `boxesBefore`.
    QStringList saidSince(const QStringList& lines, int boxesBefore) const
    {
        QStringList said = lines;
        const QVector<TestSupport::ModalSeen>& seen = m_meter->m().boxes.seen();
        for (auto box = seen.cbegin() + boxesBefore; box != seen.cend(); ++box)
            said << box->text;
        return said;
    }
    // How the page names the fields of the attribute.
    static QStringList labelsOf(AwesomeTab& page, const Bound& field)
    {
        QStringList labels;
        for (const Bound& other : boundIn(page)) {
            const QString label = other.fields == field.fields && other.binding.attr == field.binding.attr
                ? labelOf(other.binding.field)
                : QString();
            if (!label.isEmpty())
                labels << label;
        }
        return labels;
    }
    // How the page may name a field without a label of its own: the labels
    // of the attribute's fields, the groups and tabs around it, and the
    // attribute as a report names it (its text and its object's name).
    static QStringList unlabelledNames(AwesomeTab& page, const Bound& field)
    {
        QStringList names = labelsOf(page, field) + namesOf(field.binding.field, &page);
        if (const IDlmsBaseObject* object = field.fields->followedObject()) {
            const Dictionary::DictionaryHelper* helper = page.core()->dictionaryHelper();
            const DLMS::Obis name = object->object()->logicalName();
            names << QStringLiteral("%1 (%2)").arg(helper->attributeText(name, quint8(field.binding.attr)),
                                                   helper->objectName(name));
        }
        names.removeAll(QString());
        names.removeDuplicates();
        return names;
    }

    void edgesRow(bool edges, SimObjects::Edge edge = SimObjects::Edge::Zero)
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass));
        if (edges)
            SimObjects::setEdgeValues(m_meter->server(), edge);
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QStringList wrong = readShownAsNone(*page);
        if (!wrong.isEmpty())
            wrong.prepend(QStringLiteral("read, yet shown as none:"));
        int tried = 0;
        QStringList passedBy;
        wrong << sentUnedited(p, *page) << sentAsReadOrEntered(p, *page, true, &tried, &passedBy);
        if (!passedBy.isEmpty())
            qInfo("no entry written: %s", qPrintable(passedBy.join(QLatin1String("; "))));
        endSweep({}, wrong, tried, "no field of the page an engineer can write took an entry",
                 "Writes after an entry or one put back");
    }

    // Every export the page offers, taken: none writes a file that holds
    // the serial number or a value shown of the meter before. `read` counts
    // the files read back; `noFile` gets the exports that wrote none.
    QStringList exportedOfBefore(AwesomeTab& page, const QSet<QString>& before, const QString& serialBefore, int* read,
                                 QStringList* noFile)
    {
        QStringList wrong;
        QTemporaryDir dir;
        if (!dir.isValid())
            return {QStringLiteral("no directory for the exports")};
        TestSupport::ModalAnswerer& boxes = m_meter->m().boxes;
        QList<QPushButton*> buttons;
        for (QPushButton* button : page.findChildren<QPushButton*>()) {
            const QString name = button->objectName();
            if (name == QLatin1String("pushButtonExcelExport") || name == QLatin1String("pushButtonExport"))
                buttons << button;
        }
        int taken = 0;
        for (QPushButton* button : qAsConst(buttons)) {
            bringForward(button, &page);
            if (!button->isEnabled() || !button->isVisibleTo(&page))
                continue;
            const QString path = dir.filePath(QStringLiteral("export%1").arg(++taken));
            QString chosen;
            // A question first (whether to keep a secret read) is declined;
            // the file dialog gets a path of the test's own.
            const TestSupport::ModalAnswerer::Answer answer = [path, &chosen](QWidget* modal) {
                if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                    const QString filter = dialog->selectedNameFilter();
                    const QString suffix = filter.contains(QLatin1String("xlsx")) ? QStringLiteral(".xlsx")
                        : filter.contains(QLatin1String("json"))                 ? QStringLiteral(".json")
                                                                                 : QString();
                    chosen = path + suffix;
                    TestSupport::ModalAnswerer::saveAs(chosen)(modal);
                } else {
                    TestSupport::ModalAnswerer::cancel()(modal);
                }
            };
            for (int i = 0; i < 3; ++i)
                boxes.expect(answer);
            const int seenBefore = boxes.seen().size();
            button->click();
            boxes.forgetExpected();
            const QString what = describe(button) + QStringLiteral(": ");
            for (int i = seenBefore; i < boxes.seen().size(); ++i) {
                const TestSupport::ModalSeen& seen = boxes.seen().at(i);
                if (!serialBefore.isEmpty() && seen.text.contains(serialBefore))
                    wrong << what + QStringLiteral("offered under the serial number before: ") + seen.text;
            }
            if (chosen.isEmpty() || !QFileInfo::exists(chosen)) {
                *noFile << describe(button);
                continue;
            }
            ++*read;
            const QStringList texts = fileTexts(chosen);
            for (const QString& text : texts) {
                if (!serialBefore.isEmpty() && text.contains(serialBefore))
                    wrong << what + QStringLiteral("the serial number before exported: ") + text;
            }
            QStringList values;
            for (const QString& value : before) {
                if (holdsValue(texts, value))
                    values << value;
            }
            values.sort();
            if (!values.isEmpty())
                wrong << what + QStringLiteral("values of the meter before exported: ") + values.join(QLatin1String(", "));
        }
        return wrong;
    }

    void otherMeterRow(SimObjects::OtherMeter other)
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass));
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = open(p);
        FixedCells fixed = fixedCells(boundIn(*page));
        const QHash<QString, QStringList> neverRead = cellsByPlace(*page, fixed);
        readAgain(p, *page);
        QVERIFY(rt.settle(*page));
        const QSet<QString> before = valuesShown(*page, boundIn(*page), fixed);
        const QString serialBefore = rt.core()->serialNumber();

        SimObjects::becomeOtherMeter(rt.server(), other);
        if (other == SimObjects::OtherMeter::Types) {
            for (const DLMS::Obis& name : rt.server().objectNames()) {
                for (quint8 index : rt.server().storedAttributes(name))
                    rt.server().setStrictType(name, index);
            }
        }
        QVERIFY(rt.m().reconnect());
        QVERIFY(rt.settle(*page));
        const QVector<Bound> bound = boundIn(*page);
        addNeverRead(p, *page, bound, neverRead, &fixed);
        QStringList wrong;
        const QStringList shown = notReadNow(bound, fixed) + cellsWrong(*page, false);
        if (!shown.isEmpty())
            wrong << QStringLiteral("the meter before shown: ") + shown.join(QLatin1String(", "));
        for (const QString& line : sentUnedited(p, *page))
            wrong << QStringLiteral("before a read: ") + line;
        int exports = 0;
        QStringList noFile;
        wrong << exportedOfBefore(*page, before, serialBefore, &exports, &noFile);
        QVERIFY(rt.settle(*page));
        readAgain(p, *page);
        QVERIFY(rt.settle(*page));
        const QStringList none = readShownAsNone(*page);
        if (!none.isEmpty())
            wrong << QStringLiteral("read, yet shown as none: ") + none.join(QLatin1String(", "));
        int written = 0;
        QStringList passedBy;
        wrong << numbersShownScaled(*page) << sentUnedited(p, *page)
              << sentAsReadOrEntered(p, *page, false, &written, &passedBy);
        if (!passedBy.isEmpty())
            qInfo("no entry written: %s", qPrintable(passedBy.join(QLatin1String("; "))));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        const QString exported = noFile.isEmpty()
            ? QString()
            : QStringLiteral(" (no file written by %1)").arg(noFile.join(QLatin1String(", ")));
        // The fields and cells asked whether they show the meter before.
        const int shownAsked = bound.size() + valueCells(*page).size();
        if (shownAsked == 0 && exports == 0 && written == 0)
            QSKIP(qPrintable(QStringLiteral("the page shows no field or cell of the meter's, writes no file of "
                                            "it%1 and writes no field")
                                 .arg(exported)));
        qInfo("%d fields and cells shown, %d exports read back%s, %d fields written", shownAsked, exports,
              qPrintable(exported), written);
    }

    // Each writable field: its attribute's re-read refused, then an entry:
    // a Write sends the entry, or holds it back under the field's name. An
    // entry, then its re-read refused: a Write never sends the value read
    // before.
    void refusedReReadRow()
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass));
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QStringList lines;
        const QMetaObject::Connection said = connect(PageStatus::instance(), &PageStatus::message, this,
                                                     [&lines](AwesomeTab*, const QString& text) { lines << text; });
        QStringList wrong;
        int tried = 0;
        // Fields whose Write was asked nothing (their passes are not counted).
        QStringList unasked;
        for (const Guarded& g : writable(*page)) {
            const Bound& b = g.b;
            if (!g.alive())
                continue;
            const DLMS::Obis name = b.fields->followedObject()->object()->logicalName();
            const quint8 attr = quint8(b.binding.attr);
            const QString key = keyOf(b);
            const QStringList labels = labelsOf(*page, b) + namesOf(b.binding.field, page.get());
            for (const bool entryFirst : {false, true}) {
                readAgain(p, *page);
                QVERIFY(rt.settle(*page));
                if (!g.alive())
                    break;
                const QStringList unentered = shownBy({b});
                if (entryFirst && (!changeOnce(b.binding.field) || shownBy({b}) == unentered))
                    continue;
                rt.server().refuseRead(name, attr, 3);
                readAgain(p, *page);
                QVERIFY(rt.settle(*page));
                rt.server().refuseRead(name, attr, 3, 0);
                if (!g.alive())
                    break;
                // An entry the field did not take (a box in a group kept
                // disabled) is none.
                const QStringList notRead = shownBy({b});
                if (!entryFirst && (!changeOnce(b.binding.field) || shownBy({b}) == notRead))
                    continue;
                const Held before = held();
                rt.server().clearLog();
                lines.clear();
                const int boxes = rt.m().boxes.seen().size();
                // A Write the page keeps disabled says itself that nothing goes.
                const QList<QPushButton*> writes = nearestWrites(p, *page, b.binding.field);
                const bool canWrite = std::any_of(writes.cbegin(), writes.cend(),
                                                  [](const QPushButton* button) { return button->isEnabled(); });
                const QString when = describe(b.binding.field)
                    + (entryFirst ? QStringLiteral(" entered, then its re-read refused: ")
                                  : QStringLiteral(" its re-read refused, then entered: "));
                // The attribute's parts not entered.
                const QVector<FieldShown> parts = attributeShown(*page, b, true);
                writeAll(p, *page, b.fields);
                QVERIFY(rt.settle(*page));
                const QVector<DLMS::Variant> sent = setsSent(rt.server(), key);
                const QVector<DLMS::Variant> granted = setsSent(rt.server(), key, true);
                const bool partsAsked = !parts.isEmpty() && !granted.isEmpty();
                if (partsAsked) {
                    readAgain(p, *page);
                    QVERIFY(rt.settle(*page));
                    wrong << readBackWrong(*page, parts, when, granted.last());
                }
                // A flag or a choice has few values: an entry made once the
                // re-read was refused may be the old one; one made before
                // it was read differs from it.
                const bool few = qobject_cast<QCheckBox*>(b.binding.field) || qobject_cast<QComboBox*>(b.binding.field);
                const bool oldValueAsked = !few || entryFirst;
                for (const DLMS::Variant& value : sent) {
                    if (oldValueAsked && bytesOf(value) == bytesOf(before.value(key)))
                        wrong << when + QStringLiteral("the value read before sent: ") + hexOf(value);
                }
                // A Read asked for after an entry takes the entry back, as
                // one that brings a value would: that it brings none sends
                // nothing of the old value, but nothing is due.
                // As for any change: a text or a number typed is named by
                // its label; a flag, a choice, a field without a label of its
                // own or one member of a value may be named by its group or
                // the value.
                const bool typed = qobject_cast<QLineEdit*>(b.binding.field)
                    || qobject_cast<QDateTimeEdit*>(b.binding.field)
                    || qobject_cast<QAbstractSpinBox*>(b.binding.field);
                const QStringList names = !typed || labelOf(b.binding.field).isEmpty() || !b.binding.member.isEmpty()
                    ? unlabelledNames(*page, b)
                    : labels;
                const bool named = heldBackNaming(lines, boxes, names);
                const bool reportAsked = !entryFirst && canWrite;
                if (sent.isEmpty() && reportAsked && !named)
                    wrong << when + QStringLiteral("neither sent nor held back by name: ")
                            + saidSince(lines, boxes).join(QLatin1String(" | ")) + QStringLiteral(" (named as: ")
                            + names.join(QLatin1String(", ")) + ")";
                // Counted where something was asked of the Write.
                if (oldValueAsked || reportAsked || partsAsked)
                    ++tried;
                else
                    unasked << describe(b.binding.field);
                restore(before);
            }
        }
        unasked.removeDuplicates();
        const QString none = unasked.isEmpty()
            ? QStringLiteral("no field of the page an engineer can write took an entry")
            : QStringLiteral("no entry's Write could be asked anything: a flag or a choice entered once its re-read "
                             "was refused, its Write disabled: ")
                + unasked.join(QLatin1String(", "));
        endSweep(said, wrong, tried, qPrintable(none), "entries written with their re-read refused");
    }

    // Write pressed while the page's read is still out: before any value
    // came, nothing is sent; after an entry, the entry or nothing, and
    // nothing else but the bytes read.
    void writeDuringReadRow()
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass));
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = open(p);
        // A Write the page keeps disabled while its read is out asks nothing.
        bool writeClicked = false;
        const auto readAndWriteAtOnce = [&] {
            if (p.prepare)
                p.prepare(rt, *page);
            clickNow(*page, p.reads.first());
            writeClicked = false;
            for (const QString& write : p.writes)
                writeClicked = clickNow(*page, write) || writeClicked;
            const bool settled = rt.settle(*page);
            rt.m().boxes.forgetExpected();
            return settled;
        };
        QStringList wrong;
        rt.server().clearLog();
        QVERIFY2(readAndWriteAtOnce(), "the page never settled");
        // A read may capture (a profile's buffer grows): only SETs count.
        if (!rt.sets().isEmpty())
            wrong << QStringLiteral("written before anything was read: ") + rt.sets().join(QLatin1String(", "));
        readAgain(p, *page);
        QVERIFY(rt.settle(*page));
        int tried = 0;
        QStringList unclicked;
        for (const Guarded& g : writable(*page)) {
            const Bound& b = g.b;
            readAgain(p, *page);
            QVERIFY(rt.settle(*page));
            if (!g.alive() || !changeOnce(b.binding.field))
                continue;
            const Held values = held();
            const QString what = describe(b.binding.field);
            const QString key = keyOf(b);
            const QVector<FieldShown> atWrite = attributeShown(*page, b);
            rt.server().clearLog();
            QVERIFY2(readAndWriteAtOnce(), qPrintable(what + " the page never settled"));
            const QString when = what + QStringLiteral(" changed, Write during a read: ");
            for (const QString& line : wrongSets(rt.server(), values, QStringList{key}))
                wrong << when + line;
            const QVector<DLMS::Variant> granted = setsSent(rt.server(), key, true);
            if (!granted.isEmpty()) {
                readAgain(p, *page);
                QVERIFY(rt.settle(*page));
                wrong << readBackWrong(*page, atWrite, when, granted.last());
            }
            if (writeClicked)
                ++tried;
            else
                unclicked << what;
            restore(values);
        }
        const QString none = unclicked.isEmpty()
            ? QStringLiteral("no field of the page an engineer can write took an entry")
            : QStringLiteral("the page's Write is disabled while its read is out, after an entry in: ")
                + unclicked.join(QLatin1String(", "));
        endSweep({}, wrong, tried, qPrintable(none), "entries written during a read");
    }

private slots:
    void cleanup()
    {
        m_meter.reset();
        m_unfocused.clear();
    }

    // Every page of the main window's tree, its sub-pages, and every editor
    // of the objects' tree is swept, or said why not: a new page cannot
    // skip the binding.
    void everyPageIsSwept()
    {
        m_meter = newMeter(QStringLiteral("2.0.0"));
        RoundTripPasses::addEditorObjects(m_meter->server());
        RoundTripPasses::addPageObjects(m_meter->server());
        QVERIFY(m_meter->connect());
        const auto classesIn = [](QWidget* top) {
            QSet<QString> names;
            QList<AwesomeTab*> tabs = top->findChildren<AwesomeTab*>();
            if (auto* tab = qobject_cast<AwesomeTab*>(top))
                tabs.prepend(tab);
            for (const AwesomeTab* tab : qAsConst(tabs))
                names.insert(QString::fromLatin1(tab->metaObject()->className()));
            return names;
        };
        QSet<QString> swept;
        const QMap<QString, RoundTripMeter::Pass> all = passes();
        for (const RoundTripMeter::Pass& p : all) {
            std::unique_ptr<AwesomeTab> page(p.make(m_meter->core()));
            swept += classesIn(page.get());
        }
        const QMap<QString, RoundTripMeter::Pass> older = olderFirmwarePasses();
        for (const RoundTripMeter::Pass& p : older) {
            std::unique_ptr<AwesomeTab> page(p.make(m_meter->core()));
            swept += classesIn(page.get());
        }
        QSet<QString> shown;
        {
            MainWindow window(m_meter->core());
            for (AwesomeTab* page : window.pages())
                shown += classesIn(page);
        }
        for (quint16 id : WidgetObjectSelector::editorClassIds()) {
            std::unique_ptr<QWidget> editor(WidgetObjectSelector::buildEditor(id, m_meter->core(), DLMS::Obis()));
            shown += classesIn(editor.get());
        }
        QStringList left;
        for (const QString& name : qAsConst(shown)) {
            if (!swept.contains(name) && !notSwept().contains(name))
                left << name;
        }
        left.sort();
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("not swept: ") + left.join(", ")));
    }

    void cleanupTestCase() { AppSettings::instance()->setStartModeForTests(AppSettings::Normal); }

    void sweep_data() { RoundTripMeter::addRows(passes().keys()); }
    void sweep() { sweepRow(false); }

    // The maker's firmware 1.17.0 in the update mode: the pages whose form
    // depends on the firmware, and the tariff schedule page it alone offers.
    void sweepOlderFirmware_data() { RoundTripMeter::addRows(olderFirmwarePasses().keys()); }
    void sweepOlderFirmware() { sweepOlderFirmwareRow(false); }

    // The same rows, the meter holding values the fields cannot show.
    void sweepAwkward_data() { sweep_data(); }
    void sweepAwkward() { sweepRow(true); }
    void sweepOlderFirmwareAwkward_data() { sweepOlderFirmware_data(); }
    void sweepOlderFirmwareAwkward() { sweepOlderFirmwareRow(true); }

    // The same rows in the develop start mode, which shows more fields.
    void sweepDevelop_data() { sweep_data(); }
    void sweepDevelop() { sweepRow(false, AppSettings::Develop); }

    // One change to each field, and one put back: the SET holds the bytes
    // read of all that was not edited, and the entry in the type read.
    void sweepSetBytes_data() { sweep_data(); }
    void sweepSetBytes() { edgesRow(false); }
    // The meter holding the edges of each value's type.
    void sweepEdgesZero_data() { sweep_data(); }
    void sweepEdgesZero() { edgesRow(true, SimObjects::Edge::Zero); }
    void sweepEdgesMaximum_data() { sweep_data(); }
    void sweepEdgesMaximum() { edgesRow(true, SimObjects::Edge::Maximum); }
    void sweepEdgesMinimum_data() { sweep_data(); }
    void sweepEdgesMinimum() { edgesRow(true, SimObjects::Edge::Minimum); }
    // Another meter comes while the page stays open.
    void sweepAnotherMaker_data() { sweep_data(); }
    void sweepAnotherMaker() { otherMeterRow(SimObjects::OtherMeter::Maker); }
    void sweepAnotherFirmware_data() { sweep_data(); }
    void sweepAnotherFirmware() { otherMeterRow(SimObjects::OtherMeter::OlderFirmware); }
    void sweepAnotherTypes_data() { sweep_data(); }
    void sweepAnotherTypes() { otherMeterRow(SimObjects::OtherMeter::Types); }
    void sweepRefusedReRead_data() { sweep_data(); }
    void sweepRefusedReRead() { refusedReReadRow(); }
    void sweepWriteDuringRead_data() { sweep_data(); }
    void sweepWriteDuringRead() { writeDuringReadRow(); }
    // The meter sends a narrower type than its collection's.
    void sweepNarrowerTypes_data() { sweep_data(); }
    void sweepNarrowerTypes() { narrowerRow(); }
    // Registers under scaler +1 and +2.
    void sweepScalerTens_data() { sweep_data(); }
    void sweepScalerTens() { positiveScalerRow(1); }
    void sweepScalerHundreds_data() { sweep_data(); }
    void sweepScalerHundreds() { positiveScalerRow(2); }
    // Registers of 64 bits under scaler -2, their boxes at each end.
    void sweepLong64Ends_data() { sweep_data(); }
    void sweepLong64Ends() { wideEndsRow(DLMS::Long64); }
    void sweepLong64UnsignedEnds_data() { sweep_data(); }
    void sweepLong64UnsignedEnds() { wideEndsRow(DLMS::Long64Unsigned); }
    void sweepTwoEditsOneHeldBack_data() { sweep_data(); }
    void sweepTwoEditsOneHeldBack() { twoEditsRow(); }
    void sweepEmptyValues_data() { sweep_data(); }
    void sweepEmptyValues() { emptyValuesRow(); }
    // Every entry widget, a number box, a text, a moment or a table's cell:
    // an entry beyond what it takes typed key by key, then Write clicked;
    // the meter holding the usual values, then awkward ones.
    void sweepTypedBeyond_data() { addEveryRow(); }
    void sweepTypedBeyond() { typedBeyondRow(false); }
    void sweepTypedBeyondAwkward_data() { addEveryRow(); }
    void sweepTypedBeyondAwkward() { typedBeyondRow(true); }
    // Every entry widget passed through with Tab, a table's cells with Enter
    // and Escape too, unchanged, then Write clicked.
    void sweepTabbedThrough_data() { addEveryRow(); }
    void sweepTabbedThrough() { tabbedThroughRow(false); }
    void sweepTabbedThroughAwkward_data() { addEveryRow(); }
    void sweepTabbedThroughAwkward() { tabbedThroughRow(true); }
    // The check of the days of the week the meter got catches a byte due
    // neither to the date nor to the meter's rule, one that names no day of
    // the week at all too.
    void weekdaysWrongCatches_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("caught");
        // 16 December 2026 is a Wednesday, 17 a Thursday.
        QTest::newRow("its own") << QByteArray("07EA0C1003") << QByteArray("07EA0C1104") << false;
        QTest::newRow("the one read, for another date") << QByteArray("07EA0C1003") << QByteArray("07EA0C1103") << true;
        QTest::newRow("00 for another date") << QByteArray("07EA0C1003") << QByteArray("07EA0C1100") << true;
        QTest::newRow("08 for another date") << QByteArray("07EA0C1003") << QByteArray("07EA0C1108") << true;
        QTest::newRow("00 for the date read") << QByteArray("07EA0C1003") << QByteArray("07EA0C1000") << true;
        QTest::newRow("a pattern's kept") << QByteArray("FFFF03FE07") << QByteArray("FFFF04FE07") << false;
        QTest::newRow("00 for a pattern") << QByteArray("FFFF03FE07") << QByteArray("FFFF04FE00") << true;
        QTest::newRow("00 in a date-time") << QByteArray("07EA0C100300000000800000")
                                           << QByteArray("07EA0C110000000000800000") << true;
    }
    void weekdaysWrongCatches()
    {
        QFETCH(QByteArray, read);
        QFETCH(QByteArray, sent);
        QFETCH(bool, caught);
        const QStringList wrong =
            weekdaysWrong(DLMS::Variant(QByteArray::fromHex(read)), DLMS::Variant(QByteArray::fromHex(sent)));
        QVERIFY2(wrong.isEmpty() != caught, qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The sweep's own checks shown able to fail: a fault planted in the page
    // at its Write (see plantAtWrite), and the check the sweep runs on that
    // page catches it.

    // The disconnect control's mode, now a choice: the mode next to the one
    // chosen written, an edit put back included.
    void plantedModeIsCaught_data()
    {
        RoundTripMeter::addRows({QStringLiteral("editor disconnect control"), QStringLiteral("page disconnect control")});
    }
    void plantedModeIsCaught()
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass));
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QComboBox* modes = page->findChild<QComboBox*>(QStringLiteral("comboBoxControlMode"));
        QVERIFY(modes);
        QVERIFY2(modes->count() > 1, "the collection gives the mode no values to choose from");
        plantAtWrite(p, *page, [modes] {
            const int index = modes->currentIndex();
            const QVariant mode = modes->itemData(index);
            modes->setItemData(index, mode.toInt() + 1);
            return [modes, index, mode] { modes->setItemData(index, mode); };
        });
        int tried = 0;
        const QStringList wrong = sentAsReadOrEntered(p, *page, true, &tried);
        QVERIFY(tried > 0);
        const QString notEdited = RoundTripMeter::key(SimDefaultMeter::relay, 4) + QStringLiteral(" not edited, sent 16 ");
        QVERIFY2(caught(wrong, notEdited), qPrintable(QStringLiteral("not caught: ") + wrong.join(QLatin1String("\n"))));
    }

    // The IPv4 setup's mode sent as an item past the one chosen, by the
    // Writes after an entry (the set bytes, edges and other meters' rows)
    // and by one change to each field (step 3 of a row): read back, the
    // choice shows another than at the Write.
    void plantedChoiceIsCaught_data()
    {
        QTest::addColumn<bool>("eachField");
        QTest::newRow("Writes after an entry") << false;
        QTest::newRow("one change to each field") << true;
    }
    void plantedChoiceIsCaught()
    {
        QFETCH(bool, eachField);
        const QString pass = QStringLiteral("editor ipv4 setup");
        QVERIFY(connectMeter(pass));
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        auto* modes = page->findChild<QComboBox*>(QStringLiteral("comboBoxMode"));
        QVERIFY(modes);
        const auto bound = boundIn(*page);
        const auto mode =
            std::find_if(bound.cbegin(), bound.cend(), [modes](const Bound& b) { return b.binding.field == modes; });
        QVERIFY(mode != bound.cend());
        const QPointer<EditedFields> fields = mode->fields;
        const quint16 attr = mode->binding.attr;
        // The page sends the index chosen: one more item, chosen at the
        // press of a Write after an entry of the mode, is a mode the meter's
        // choice has no item for.
        plantAtWrite(p, *page, [modes, fields, attr]() -> std::function<void()> {
            if (!fields || !fields->isEdited(attr))
                return {};
            const int chosen = modes->currentIndex();
            modes->addItem(QStringLiteral("planted"));
            modes->setCurrentIndex(modes->count() - 1);
            return [modes, chosen] {
                modes->setCurrentIndex(chosen);
                modes->removeItem(modes->count() - 1);
            };
        });
        QStringList wrong;
        if (eachField) {
            const Changes changes = changeEachField(p, *page, boundIn(*page));
            QVERIFY2(changes.changed > 0, qPrintable(changes.none()));
            wrong = changes.wrong;
        } else {
            int tried = 0;
            wrong = sentAsReadOrEntered(p, *page, true, &tried);
            QVERIFY(tried > 0);
        }
        QVERIFY2(caught(wrong, QStringLiteral("comboBoxMode (QComboBox) showed")),
                 qPrintable(QStringLiteral("not caught: ") + wrong.join(QLatin1String("\n"))));
    }

    // One change to each field (step 3 of a row) on the usual rows' meter,
    // whose rights are those of the other rows': the register's Write sends
    // nothing; the association's change of secret sends the secret read,
    // not the one entered.
    void plantedChangeIsCaught_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("field");
        QTest::newRow("editor register, its Write sending nothing") << "editor register" << "";
        QTest::newRow("editor association, the secret read sent") << "editor association" << "lineEditSecrete";
    }
    void plantedChangeIsCaught()
    {
        QFETCH(QString, pass);
        QFETCH(QString, field);
        QVERIFY(connectSweepMeter(pass, AppSettings::Normal, false));
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        if (field.isEmpty()) {
            for (QPushButton* button : page->findChildren<QPushButton*>()) {
                if (p.writes.contains(button->objectName()))
                    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            }
        } else {
            auto* line = page->findChild<QLineEdit*>(field);
            QVERIFY(line);
            const QString read = line->text();
            QVERIFY(!read.isEmpty());
            plantAtWrite(p, *page, [line, read] {
                const QString entered = line->text();
                line->setText(read);
                return [line, entered] { line->setText(entered); };
            });
        }
        const Changes changes = changeEachField(p, *page, boundIn(*page));
        QVERIFY2(changes.changed > 0, qPrintable(changes.none()));
        QVERIFY2(caught(changes.wrong, QStringLiteral("neither written nor held back")),
                 qPrintable(QStringLiteral("not caught: ") + changes.wrong.join(QLatin1String("\n"))));
    }

    // A table typed into is checked whole: the special days' Write changes
    // the last row's day id, whatever cell was typed into.
    void plantedTableRowIsCaught()
    {
        const QString pass = QStringLiteral("editor special days");
        QVERIFY(connectMeter(pass));
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QVERIFY2(activate(page.get()), "the page's window does not become the active one");
        QAbstractItemModel* days = nullptr;
        for (const Bound& b : boundIn(*page)) {
            if (const auto* view = qobject_cast<const QAbstractItemView*>(b.binding.field))
                days = view->model();
        }
        QVERIFY(days);
        QVERIFY(days->rowCount() > 2);
        plantAtWrite(p, *page, [days] {
            const QModelIndex last = days->index(days->rowCount() - 1, 1);
            const QStringList names = last.data(Qt::UserRole + 1).toStringList();
            for (const QString& name : names) {
                if (name != last.data().toString() && days->setData(last, name))
                    break;
            }
            return std::function<void()>();
        });
        const QMetaObject::Connection said = listen();
        int tried = 0;
        const QStringList wrong = datesTypedOver(p, *page, &tried);
        disconnect(said);
        QVERIFY(tried > 0);
        QVERIFY2(caught(wrong, QStringLiteral("cells not edited changed")),
                 qPrintable(QStringLiteral("not caught: ") + wrong.join(QLatin1String("\n"))));
    }

    // A row that finds nothing to ask skips, naming why; one that does, not.
    void nothingToCheckSkips_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("nothing");
        QTest::newRow("empty values, a register") << "editor register"
                                                  << "no field of the page shows a value the meter holds empty";
        QTest::newRow("empty values, the ipv4 setup's texts") << "editor ipv4 setup" << "";
    }
    void nothingToCheckSkips()
    {
        QFETCH(QString, pass);
        QFETCH(QString, nothing);
        QString said = QStringLiteral("(not said)");
        emptyValuesChecked(pass, &said);
        QCOMPARE(said, nothing);
    }

    // A part of each date an engineer can write typed over, key by key; and
    // a part of a repeating daylight saving date the clock editor shows at
    // its placeholder.
    void sweepDatesTypedOver_data()
    {
        addEveryRow();
        const QMap<QString, PatternEntry> patterns = patternEntries();
        for (auto it = patterns.cbegin(); it != patterns.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void sweepDatesTypedOver()
    {
        QFETCH(QString, pass);
        if (patternEntries().contains(pass))
            patternTypedOverRow(patternEntries().value(pass));
        else
            datesTypedOverRow();
    }
    // A second window: the object's editor from the device objects window
    // beside the row's page (or a second editor). A Write in the page, then
    // an edit and a Write in the editor: the editor sends nothing the page's
    // Write changed.
    void sweepSecondWindow_data() { sweep_data(); }
    void sweepSecondWindow() { secondWindowRow(false); }
    // The same, the page closed while its Write is on the line: the grant
    // that comes after reaches the editor all the same.
    void sweepSecondWindowClosed_data() { sweep_data(); }
    void sweepSecondWindowClosed() { secondWindowRow(true); }

    // The connection page's fields that name the peer, each typed key by key
    // with the meter's loopback address zero-padded, as meters and modems
    // show it, then Open clicked: the meter's listener gets the first frame,
    // not the decoy where an octal reading of the text lands.
    void sweepPeerTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meterAt");
        QTest::addColumn<QString>("octalAt");
        QTest::newRow("lineEditIpAddress") << "lineEditIpAddress" << "127.000.000.010" << "127.0.0.10" << "127.0.0.8";
    }
    void sweepPeerTyped() { peerTypedRow(); }

private:
    void sweepRow(bool awkward, AppSettings::StartMode mode = AppSettings::Normal)
    {
        QFETCH(QString, pass);
        QVERIFY(connectSweepMeter(pass, mode, awkward));
        run(passes().value(pass), awkward);
    }
    // The meter of sweepRow, connected after another meter; writable as the
    // other rows' meter, so that step 3 reaches every field.
    bool connectSweepMeter(const QString& pass, AppSettings::StartMode mode, bool awkward)
    {
        buildMeter(pass, mode, [awkward](SimDlmsServer& server) {
            if (awkward)
                SimObjects::setUnshowableValues(server);
        });
        return connectAfterAnotherMeter(passes().value(pass));
    }
    void sweepOlderFirmwareRow(bool awkward)
    {
        QFETCH(QString, pass);
        const RoundTripMeter::Pass p = olderFirmwarePasses().value(pass);
        QVERIFY(connectOlderFirmware(awkward, {}, &p));
        run(p, awkward);
    }
    // The maker's firmware 1.17.0 in the update mode, connected; `setUp`
    // changes the meter before; with `readFirst`, after another meter.
    bool connectOlderFirmware(bool awkward = false, const std::function<void(SimDlmsServer&)>& setUp = {},
                              const RoundTripMeter::Pass* readFirst = nullptr)
    {
        AppSettings::instance()->setStartModeForTests(AppSettings::Update);
        m_meter = newMeter(QStringLiteral("1.17.0"));
        RoundTripPasses::addPageObjects(m_meter->server());
        SimObjects::setTariffDayTables(m_meter->server(), SimDefaultMeter::activityCalendar);
        if (awkward)
            SimObjects::setUnshowableValues(m_meter->server());
        if (setUp)
            setUp(m_meter->server());
        return readFirst ? connectAfterAnotherMeter(*readFirst) : m_meter->connect();
    }
    static QString olderFirmware() { return QStringLiteral("older firmware "); }
    // The older firmware's passes, and the tariff schedule of the passive
    // calendar, whose table the engineer edits (see connectRow).
    static QString tariffPassive() { return QStringLiteral("page tariff schedule passive"); }
    static QMap<QString, RoundTripMeter::Pass> olderFirmwareEntryPasses()
    {
        QMap<QString, RoundTripMeter::Pass> all = olderFirmwarePasses();
        RoundTripMeter::Pass passive = all.value(QStringLiteral("page tariff schedule"));
        passive.prepare = [](RoundTripMeter&, AwesomeTab& page) {
            page.findChild<QComboBox*>(QStringLiteral("comboBoxArea"))->setCurrentIndex(1);
        };
        all.insert(tariffPassive(), passive);
        return all;
    }
    // A row for each pass, and for each of the older firmware.
    static void addEveryRow()
    {
        QStringList rows = passes().keys();
        for (const QString& pass : olderFirmwareEntryPasses().keys())
            rows << olderFirmware() + pass;
        RoundTripMeter::addRows(rows);
    }
    // The meter of such a row connected, and its pass; `awkward`, holding
    // the values meters send that are awkward to show and to keep.
    bool connectRow(const QString& row, RoundTripMeter::Pass* p, bool awkward)
    {
        const auto values = [awkward](SimDlmsServer& server) {
            // What some meter lets the engineer write is writable here, and
            // switched on: no field skips for this meter's sake (the usual
            // meter is made so by connectMeter).
            RoundTripPasses::makeWritable(server);
            if (awkward)
                SimObjects::setAwkwardValues(server);
        };
        if (!row.startsWith(olderFirmware())) {
            *p = passes().value(row);
            return connectMeter(row, values);
        }
        const QString pass = row.mid(olderFirmware().size());
        *p = olderFirmwareEntryPasses().value(pass);
        // The schedule's cells take entries where the meter lets write the
        // active day table too: the model asks that attribute for both.
        return connectOlderFirmware(false, [&pass, &values](SimDlmsServer& server) {
            values(server);
            if (pass == tariffPassive())
                server.setAccess(SimDefaultMeter::activityCalendar, 5, SimDlmsServer::ReadWrite);
        });
    }

    // What one Write did after an entry: the SETs of each attribute entered,
    // whether a held-back report named the field, and the SETs that sent
    // what was neither read nor entered.
    struct Outcome {
        bool entered = false;
        QVector<DLMS::Variant> sent;
        bool named = false;
        QStringList wrong;
        QString said;
        Held before;
        // A view's rows as shown before the entry into one of its cells.
        QVector<ShownRow> rows;
    };
    // The page read again, `enter` makes the entries (false: none made),
    // then every Write. `names` are how the page may name the field held
    // back; with a `reason`, a line or box that names it says that too.
    // With an `entry` widget, the Writes are clicked as writeAll() says.
    Outcome writeEntry(const RoundTripMeter::Pass& p, AwesomeTab& page, const Guarded& g,
                       const std::function<bool()>& enter, const QStringList& edited, const QString& reason = {},
                       const QWidget* entry = nullptr)
    {
        RoundTripMeter& rt = *m_meter;
        Outcome o;
        readAgain(p, page);
        rt.settle(page);
        if (!g.alive() || !g.b.fields->isRead(g.b.binding.attr) || EditedFields::showsNotRead(g.b.binding.field))
            return o;
        QStringList labels = labelsOf(page, g.b) + namesOf(g.b.binding.field, &page);
        if (labels.isEmpty())
            labels = unlabelledNames(page, g.b);
        // A cell's entry may break what another table of the object refers
        // to (a day a week names): the report may name that table.
        const auto* view = entry ? qobject_cast<const QAbstractItemView*>(g.b.binding.field) : nullptr;
        if (view) {
            for (const Bound& other : boundIn(page)) {
                if (other.fields == g.b.fields && qobject_cast<const QAbstractItemView*>(other.binding.field))
                    labels << namesOf(other.binding.field, &page);
            }
        }
        o.before = held();
        if (view)
            o.rows = rowsShown(view);
        if (!enter())
            return o;
        o.entered = true;
        // The cell entered may be named by its row (the name in its first
        // column) and its column.
        if (view) {
            const QModelIndex cell = view->currentIndex();
            for (const QVariant& name : {cell.column() > 0 ? cell.siblingAtColumn(0).data() : QVariant(),
                                         view->model()->headerData(cell.row(), Qt::Vertical),
                                         view->model()->headerData(cell.column(), Qt::Horizontal)}) {
                // A row's number names nothing.
                bool number = false;
                name.toString().toDouble(&number);
                if (!name.toString().trimmed().isEmpty() && !number)
                    labels << name.toString().trimmed();
            }
        }
        rt.server().clearLog();
        m_lines.clear();
        const int boxes = rt.m().boxes.seen().size();
        writeAll(p, page, g.b.fields, true, entry);
        rt.settle(page);
        o.sent = setsSent(rt.server(), keyOf(g.b));
        o.wrong = wrongSets(rt.server(), o.before, edited);
        QStringList said = m_lines;
        if (!reason.isEmpty()) {
            said.clear();
            for (const QString& line : qAsConst(m_lines)) {
                if (line.contains(reason))
                    said << line;
            }
        }
        o.named = heldBackNaming(said, boxes, labels);
        if (!reason.isEmpty() && !o.named) {
            const QVector<TestSupport::ModalSeen>& seen = rt.m().boxes.seen();
            o.named = std::any_of(seen.cbegin() + boxes, seen.cend(), [&](const TestSupport::ModalSeen& box) {
                return box.text.contains(reason) && std::any_of(labels.cbegin(), labels.cend(), [&](const QString& l) {
                           return box.text.contains(l, Qt::CaseInsensitive);
                       });
            });
        }
        o.said = m_lines.join(QLatin1String(" | "));
        return o;
    }

    // What the simulated meter holds in the field's attribute.
    DLMS::Variant storedValue(const Bound& b) const
    {
        return m_meter->server().value(b.fields->followedObject()->object()->logicalName(), quint8(b.binding.attr));
    }

    // The number boxes of the page an engineer can write whose attribute is
    // one of `keys` (all, when empty).
    QVector<Guarded> numberFields(AwesomeTab& page, const QSet<QString>& keys = {})
    {
        QVector<Guarded> fields;
        for (const Guarded& g : writable(page)) {
            if (numberBox(g.b.binding.field) && (keys.isEmpty() || keys.contains(keyOf(g.b))))
                fields << g;
        }
        return fields;
    }

    // A box that shows a register's value or a limiter's threshold: a number
    // under the register's scaler.
    static bool scaled(const Bound& b)
    {
        const IDlmsBaseObject* object = b.fields->followedObject();
        const quint16 classId = object ? object->object()->classId() : 0;
        return (classId == 3 && b.binding.attr == 2) || (classId == 71 && b.binding.attr >= 3 && b.binding.attr <= 5);
    }

    QSet<QString> keysOf(const QList<QPair<DLMS::Obis, quint8>>& attributes)
    {
        QSet<QString> keys;
        for (const auto& attribute : attributes)
            keys.insert(RoundTripMeter::key(attribute.first, attribute.second));
        return keys;
    }

    // Each number box of an attribute the meter sends in a narrower type:
    // one step within it goes in that type, exactly; the box at its top and
    // at its bottom goes exactly as shown, or is held back by name, and
    // nothing of it is sent.
    void narrowerRow()
    {
        QFETCH(QString, pass);
        QList<QPair<DLMS::Obis, quint8>> narrowed;
        QVERIFY(connectMeter(pass, [&narrowed](SimDlmsServer& server) { narrowed = SimObjects::setNarrowerTypes(server); }));
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        const QMetaObject::Connection said = listen();
        QStringList wrong;
        QStringList notShown;
        int tried = 0;
        int heldBack = 0;
        const QVector<Guarded> fields = numberFields(*page, keysOf(narrowed));
        for (const Guarded& g : fields) {
            const Bound& b = g.b;
            const QString key = keyOf(b);
            auto* box = numberBox(b.binding.field);
            const DLMS::Variant read = storedValue(b);
            const bool atTop = numberText(read) == typeEnds(read.type()).second;
            for (int entry = 0; entry < 3; ++entry) {
                QString entered;
                const Outcome o = writeEntry(p, *page, g, [&] {
                    const QString shown = valueTextOf(box);
                    if (entry == 0)
                        QTest::keyClick(box, atTop ? Qt::Key_Down : Qt::Key_Up);
                    else
                        toEnd(box, entry == 1);
                    entered = valueTextOf(box);
                    return entered != shown && b.fields->isEdited(b.binding.attr);
                }, {key});
                if (!g.alive())
                    break;
                if (!o.entered) {
                    if (entry == 0 && (!b.fields->isRead(b.binding.attr) || EditedFields::showsNotRead(b.binding.field)))
                        notShown << describe(b.binding.field) + QStringLiteral(" [%1]").arg(key);
                    if (entry == 0)
                        break;
                    continue;
                }
                ++tried;
                const QString what = QStringLiteral("%1 [%2 read as %3] entered %4: ")
                                         .arg(describe(b.binding.field), key, hexOf(read), entered);
                for (const QString& line : o.wrong)
                    wrong << what + line;
                if (o.sent.isEmpty()) {
                    if (entry == 0)
                        wrong << what + QStringLiteral("an entry within the type read not sent: ") + o.said;
                    else if (!o.named)
                        wrong << what + QStringLiteral("neither sent nor held back by name: ") + o.said;
                    else
                        ++heldBack;
                } else {
                    // What went is what was entered: the box shows it read back.
                    readAgain(p, *page);
                    rt.settle(*page);
                    if (g.alive() && valueTextOf(box) != entered)
                        wrong << what + QStringLiteral("sent %1, read back as %2")
                                            .arg(hexOf(o.sent.last()), valueTextOf(box));
                }
                restore(o.before);
            }
        }
        disconnect(said);
        if (!notShown.isEmpty())
            qInfo("narrower type not shown, not tried: %s", qPrintable(notShown.join(QLatin1String(", "))));
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        if (tried == 0)
            QSKIP(qPrintable(QStringLiteral("no number box of the page an engineer can write shows an attribute "
                                            "the meter can send narrower (%1 such boxes)")
                                 .arg(fields.size())));
        qInfo("%d entries tried, %d held back", tried, heldBack);
    }

    // The meter's collection describes every register under that scaler, as
    // the meter does, from the next identification on.
    void describeScalers(qint8 scaler)
    {
        m_meter->m().setReady(false);
        auto& objects = m_meter->m().collection().objects();
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            if (it->classId == 3)
                it->scalar = scaler;
        }
        m_meter->m().setReady(true);
    }

    // Each box of a register's value or a limiter's threshold under a
    // positive scaler: an entry on one of the meter's steps goes exactly; one
    // between two steps is held back by name, never rounded.
    void positiveScalerRow(qint8 scaler)
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass, [scaler](SimDlmsServer& server) { SimObjects::setRegisterScalers(server, scaler); }));
        describeScalers(scaler);
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        const QMetaObject::Connection said = listen();
        QStringList wrong;
        int tried = 0;
        for (const Guarded& g : numberFields(*page)) {
            const Bound& b = g.b;
            if (!scaled(b))
                continue;
            const QString key = keyOf(b);
            auto* box = numberBox(b.binding.field);
            const DLMS::Variant read = storedValue(b);
            if (!DlmsNumbers::isWholeNumber(read.type()) || read.type() == DLMS::Enum)
                continue;
            // One step up from what was read, or down at the type's top.
            const bool atTop = numberText(read) == typeEnds(read.type()).second;
            qint64 power = 1;
            for (int i = 0; i < scaler; ++i)
                power *= 10;
            const qint64 raw = read.toInt64();
            const QString onStep = QString::number((raw + (atTop ? -1 : 1)) * power);
            const QString between = QString::number(raw * power + (raw < 0 ? -1 : 1));
            if (valueTextOf(box) != QString::number(raw * power)) {
                wrong << QStringLiteral("%1 [%2 read as %3, scaler %4] shows %5, not %6")
                             .arg(describe(b.binding.field), key, hexOf(read))
                             .arg(scaler)
                             .arg(valueTextOf(box))
                             .arg(raw * power);
                continue;
            }
            DlmsNumbers::Entry fault;
            fault.fault = DlmsNumbers::Entry::BetweenSteps;
            const QString reason = EditedFields::entryReason(fault, read.type(), scaler);
            for (const QString& entry : {onStep, between}) {
                bool took = true;
                const Outcome o = writeEntry(p, *page, g, [&] {
                    took = typeInto(box, entry);
                    return took;
                }, {key}, entry == between ? reason : QString());
                if (!g.alive())
                    break;
                const QString what = QStringLiteral("%1 [%2 read as %3, scaler %4] entered %5: ")
                                         .arg(describe(b.binding.field), key, hexOf(read))
                                         .arg(scaler)
                                         .arg(entry);
                if (!took) {
                    wrong << what + QStringLiteral("the box shows %1 instead").arg(valueTextOf(box));
                    restore(o.before);
                    continue;
                }
                if (!o.entered)
                    break;
                ++tried;
                for (const QString& line : o.wrong)
                    wrong << what + line;
                if (entry == onStep) {
                    const QString raw = rawText(entry, scaler);
                    if (o.sent.isEmpty())
                        wrong << what + QStringLiteral("a step of the meter's not sent: ") + o.said;
                    for (const DLMS::Variant& value : o.sent) {
                        if (numberText(value) != raw)
                            wrong << what + QStringLiteral("sent %1, not %2").arg(hexOf(value), raw);
                    }
                } else {
                    for (const DLMS::Variant& value : o.sent)
                        wrong << what + QStringLiteral("between two steps, yet sent %1").arg(hexOf(value));
                    if (!o.named)
                        wrong << what + QStringLiteral("not held back by name as \"%1\": ").arg(reason) + o.said;
                }
                restore(o.before);
            }
        }
        disconnect(said);
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        if (tried == 0)
            QSKIP("no box of the page an engineer can write shows a register's value or a limiter's threshold");
    }

    // Each box of a register's value or a limiter's threshold, the register
    // in a 64-bit type under scaler -2, at its top and at its bottom: what
    // the box shows goes exactly, or is held back by name.
    void wideEndsRow(quint8 type)
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass, [type](SimDlmsServer& server) { SimObjects::setRegisterScalers(server, -2, type); }));
        describeScalers(-2);
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        const QMetaObject::Connection said = listen();
        QStringList wrong;
        int tried = 0;
        for (const Guarded& g : numberFields(*page)) {
            const Bound& b = g.b;
            if (!scaled(b))
                continue;
            const QString key = keyOf(b);
            auto* box = numberBox(b.binding.field);
            const DLMS::Variant read = storedValue(b);
            if (read.type() != type)
                continue;
            for (const bool top : {true, false}) {
                QString shown;
                const Outcome o = writeEntry(p, *page, g, [&] {
                    const QString before = valueTextOf(box);
                    toEnd(box, top);
                    shown = valueTextOf(box);
                    return shown != before && b.fields->isEdited(b.binding.attr);
                }, {key});
                if (!g.alive())
                    break;
                if (!o.entered)
                    continue;
                ++tried;
                const QString what = QStringLiteral("%1 [%2 read as %3] at its %4, showing %5: ")
                                         .arg(describe(b.binding.field), key, hexOf(read),
                                              top ? QStringLiteral("top") : QStringLiteral("bottom"), shown);
                for (const QString& line : o.wrong)
                    wrong << what + line;
                // The number shown, as the meter holds it; none where the type cannot.
                const QString raw = rawText(shown, -2);
                bool inType = false;
                if (DLMS::Variant::isUnsignedType(type))
                    raw.toULongLong(&inType);
                else
                    raw.toLongLong(&inType);
                inType = inType && !(DLMS::Variant::isUnsignedType(type) && raw.startsWith(QLatin1Char('-')));
                for (const DLMS::Variant& value : o.sent) {
                    if (!inType || numberText(value) != raw)
                        wrong << what + QStringLiteral("sent %1").arg(hexOf(value));
                }
                if (o.sent.isEmpty() && !o.named)
                    wrong << what + QStringLiteral("neither sent nor held back by name: ") + o.said;
                restore(o.before);
            }
        }
        disconnect(said);
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        if (tried == 0)
            QSKIP("no box of the page an engineer can write shows a register's value or a limiter's threshold");
    }

    // Two edits in one Write, the meter sending narrower types: a number box
    // beyond its type, and a field of another attribute changed once. The
    // held-back attribute is not sent, the other goes, the report names the
    // first. Each end of a box is written alone first: one the type holds
    // pairs with nothing, so a page whose boxes never pass their type costs a
    // Write per end, not one per end and partner.
    void twoEditsRow()
    {
        QFETCH(QString, pass);
        QList<QPair<DLMS::Obis, quint8>> narrowed;
        QVERIFY(connectMeter(pass, [&narrowed](SimDlmsServer& server) { narrowed = SimObjects::setNarrowerTypes(server); }));
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        const QMetaObject::Connection said = listen();
        QStringList wrong;
        bool pairTried = false;
        int ends = 0;
        const QVector<Guarded> all = writable(*page);
        // Partners the page never sends, even changed alone (the start
        // currents of a meter that holds three): they show nothing of a pair.
        QSet<const QWidget*> neverSent;
        for (const Guarded& g : numberFields(*page, keysOf(narrowed))) {
            const QString key = keyOf(g.b);
            auto* box = numberBox(g.b.binding.field);
            for (const bool top : {true, false}) {
                // A page may build its fields anew on a read.
                if (pairTried || !g.alive())
                    break;
                QString entered;
                const auto toTheEnd = [&] {
                    const QString shown = valueTextOf(box);
                    toEnd(box, top);
                    entered = valueTextOf(box);
                    return entered != shown && g.b.fields->isEdited(g.b.binding.attr);
                };
                const Outcome alone = writeEntry(p, *page, g, toTheEnd, {key});
                if (!g.alive())
                    break;
                if (!alone.entered)
                    continue;
                ++ends;
                if (!alone.sent.isEmpty()) {
                    // Within the type after all: it went as entered, or was cut.
                    readAgain(p, *page);
                    rt.settle(*page);
                    if (g.alive() && valueTextOf(box) != entered)
                        wrong << QStringLiteral("%1 [%2] entered %3: sent %4, read back as %5")
                                     .arg(describe(g.b.binding.field), key, entered, hexOf(alone.sent.last()),
                                          valueTextOf(box));
                    restore(alone.before);
                    continue;
                }
                restore(alone.before);
                for (const Guarded& other : all) {
                    if (pairTried || !g.alive())
                        break;
                    if (!other.alive() || keyOf(other.b).isEmpty() || keyOf(other.b) == key
                        || qobject_cast<QCheckBox*>(other.b.binding.field) || neverSent.contains(other.field))
                        continue;
                    const Outcome o = writeEntry(p, *page, g, [&] {
                        if (!other.alive() || !other.b.fields->isRead(other.b.binding.attr)
                            || EditedFields::showsNotRead(other.b.binding.field))
                            return false;
                        return toTheEnd() && changeOnce(other.b.binding.field)
                            && other.b.fields->isEdited(other.b.binding.attr);
                    }, {key, keyOf(other.b)});
                    if (!g.alive())
                        break;
                    if (!o.entered)
                        continue;
                    const QVector<DLMS::Variant> otherSent = setsSent(rt.server(), keyOf(other.b));
                    const QString what = QStringLiteral("%1 [%2] entered %3 with %4 [%5] changed: ")
                                             .arg(describe(g.b.binding.field), key, entered,
                                                  describe(other.b.binding.field), keyOf(other.b));
                    restore(o.before);
                    if (otherSent.isEmpty()) {
                        const Outcome partner = writeEntry(p, *page, g, [&] {
                            return other.alive() && changeOnce(other.b.binding.field)
                                && other.b.fields->isEdited(other.b.binding.attr);
                        }, {keyOf(other.b)});
                        const bool goesAlone = !setsSent(rt.server(), keyOf(other.b)).isEmpty();
                        restore(partner.before);
                        if (!goesAlone) {
                            neverSent.insert(other.field);
                            continue;
                        }
                    }
                    pairTried = true;
                    for (const QString& line : o.wrong)
                        wrong << what + line;
                    for (const DLMS::Variant& value : o.sent)
                        wrong << what + QStringLiteral("held back alone, yet sent beside another edit: ") + hexOf(value);
                    if (!o.named)
                        wrong << what + QStringLiteral("held back without its name: ") + o.said;
                    if (otherSent.isEmpty())
                        wrong << what + QStringLiteral("the other attribute, which holds nothing held back, not sent: ") + o.said;
                }
            }
        }
        disconnect(said);
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        if (!pairTried)
            QSKIP(qPrintable(QStringLiteral("no number box of the page holds an entry beyond the narrower type read "
                                            "beside another edit (%1 box ends tried alone)")
                                 .arg(ends)));
    }

    // The meter sends empty values (texts, octet-strings, bit-strings,
    // arrays, the secret): every field they fill looks read, and a Write with
    // no edit sends nothing.
    void emptyValuesRow()
    {
        QFETCH(QString, pass);
        QString nothing;
        emptyValuesChecked(pass, &nothing);
        if (!QTest::currentTestFailed() && !nothing.isEmpty())
            QSKIP(qPrintable(nothing));
    }
    // The checks of emptyValuesRow; `nothing` says why none was asked of a
    // field read empty, empty when one was.
    void emptyValuesChecked(const QString& pass, QString* nothing)
    {
        QVERIFY(connectMeter(pass));
        RoundTripMeter& rt = *m_meter;
        SimObjects::setEmptyValues(rt.server());
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QStringList wrong;
        int asked = 0;
        for (const Bound& b : boundIn(*page)) {
            const IDlmsBaseObject* object = b.fields->followedObject();
            if (!object || !b.fields->isRead(b.binding.attr) || !onItsTab(b.binding.field, page.get()))
                continue;
            const DLMS::Variant value = rt.server().value(object->object()->logicalName(), quint8(b.binding.attr));
            // A member of a list read empty has nothing to show: nothing is
            // asked of it.
            if (!b.binding.member.isEmpty() && value.type() == DLMS::Array && value.count() == 0)
                continue;
            if (holdsEmpty(value))
                ++asked;
            if (!EditedFields::showsNotRead(b.binding.field) || EditedFields::holdsUnshown(b.binding.field))
                continue;
            wrong << QStringLiteral("read empty, yet shown as not read: %1 [%2 read as %3]")
                         .arg(describe(b.binding.field), keyOf(b), hexOf(value));
        }
        wrong.sort();
        wrong << sentUnedited(p, *page);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        *nothing = asked > 0 ? QString() : QStringLiteral("no field of the page shows a value the meter holds empty");
        if (asked > 0)
            qInfo("%d fields of a value read empty", asked);
    }

    // The field made ready for keys as the engineer makes it: its tab
    // brought forward, its window active, the focus put in by Tab; for a
    // view, the cell's editor opened. Null when the field takes no keys, and
    // with why in `problem` when it should.
    QWidget* enterField(AwesomeTab& page, QWidget* field, const CellAt& at, QString* problem)
    {
        bringForward(field, &page);
        activate(&page);
        if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
            QWidget* editor = openEditor(view, at);
            if (!editor) {
                // A cell its delegate has no editor for (a row's number)
                // takes no entry; one that has, the engineer must open.
                const QModelIndex index = indexAt(view->model(), at);
                view->edit(index);
                if (QWidget* opened = view->indexWidget(index)) {
                    *problem = describe(view, at) + QStringLiteral(": the engineer's keys or clicks open no editor");
                    QTest::keyClick(opened, Qt::Key_Escape);
                }
                return nullptr;
            }
            if (!focusIn(editor)) {
                *problem = describe(view, at) + QStringLiteral(": its editor takes no focus");
                return nullptr;
            }
            return editor;
        }
        const auto* line = qobject_cast<const QLineEdit*>(field);
        const auto* box = qobject_cast<const QAbstractSpinBox*>(field);
        if ((line && line->isReadOnly()) || (box && box->isReadOnly()))
            return nullptr;
        field->setFocus(Qt::TabFocusReason);
        if (!focusIn(field)) {
            *problem = describe(field) + QStringLiteral(": Tab puts no focus in it");
            return nullptr;
        }
        return field;
    }

    // What the field shows, or the cell of a view.
    static QString shownAt(const QWidget* field, const CellAt& at)
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(field);
        return view ? cellText(view, at) : shownIn(field);
    }

    // What the cell's editor shows, opened on the cell as the engineer opens
    // it and left with Escape: what a cell shows, in the terms its editor
    // showed an entry in. Null when it opens no editor.
    QString editorShownAt(AwesomeTab& page, QAbstractItemView* view, const CellAt& at)
    {
        QString problem;
        QWidget* editor = enterField(page, view, at, &problem);
        if (!editor)
            return QString();
        const QString shown = shownIn(editor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return shown;
    }

    // After an entry's Write: what the meter got is what the field or cell
    // showed when Write was clicked (`atClick`; a cell's, what its editor
    // showed, compared with what its editor shows opened on it again) and
    // shows after the Write (read back, it shows the same), or nothing of it
    // went and the report named the field. No editor stays open.
    QStringList shownIsSent(const RoundTripMeter::Pass& p, AwesomeTab& page, const Guarded& g, const CellAt& at,
                            const Outcome& o, const QString& what, const QString& atClick,
                            const QPersistentModelIndex& clicked = {}, const QString& atOpen = {})
    {
        QStringList wrong;
        for (const QString& line : qAsConst(o.wrong))
            wrong << what + line;
        auto* cells = qobject_cast<QAbstractItemView*>(g.field.data());
        if (cells) {
            if (QWidget* editor = cells->indexWidget(indexAt(cells->model(), at))) {
                wrong << what + QStringLiteral("its editor still open after the Write");
                QTest::keyClick(editor, Qt::Key_Escape);
            }
        }
        // The click compared with what the field shows, or the cell's editor:
        // the cell clicked (`clicked`, which follows its row where the rows
        // are sorted anew), else the cell at its place.
        // Nothing recorded at the click, or a cell that opens no editor
        // again, shows nothing as clicked.
        const auto asClicked = [&](const QString& shown, const QPersistentModelIndex& cell) {
            if (atClick.isNull())
                return false;
            if (!cells)
                return sameShown(g.field, atClick, shown);
            const CellAt place = cell.isValid()
                ? CellAt{cell.parent().isValid() ? cell.parent().row() : -1, cell.row(), cell.column()}
                : at;
            const QString inEditor = editorShownAt(page, cells, place);
            return !inEditor.isNull() && sameCellShown(atClick, inEditor);
        };
        const QString afterWrite = shownAt(g.field, at);
        bool changedOnClick = !asClicked(afterWrite, clicked);
        // An entry the cell's model refused as the editor closed, the cell
        // left as it opened: named here, not counted (a fault of its own).
        bool refusedOnClose = false;
        if (cells && changedOnClick && !atOpen.isNull() && !sameCellShown(atClick, atOpen)) {
            const QString inEditor = editorShownAt(page, cells, clicked.isValid()
                ? CellAt{clicked.parent().isValid() ? clicked.parent().row() : -1, clicked.row(), clicked.column()} : at);
            refusedOnClose = sameCellShown(inEditor, atOpen);
        }
        if (refusedOnClose) {
            qWarning("%s", qPrintable(what + QStringLiteral("the cell took no entry, showing %1 again").arg(atOpen)));
            changedOnClick = false;
        }
        readAgain(p, page);
        m_meter->settle(page);
        if (!g.alive())
            return wrong;
        const QString readBack = shownAt(g.field, at);
        // The table typed into is checked whole.
        if (cells && !o.rows.isEmpty()) {
            const QVector<ShownRow> after = rowsShown(cells);
            const QString kept = rowsNotEdited(o.rows, after, at, numberColumns(o.rows, after));
            if (!kept.isEmpty())
                wrong << what + kept;
        }
        const QString shown = (atClick.isNull() ? QString() : QStringLiteral("showed %1 when Write was clicked, ").arg(atClick))
            + QStringLiteral("shows %1 after it, ").arg(afterWrite);
        if (!o.sent.isEmpty() && (changedOnClick || readBack != afterWrite))
            wrong << what + shown + QStringLiteral("the meter got %1, read back as %2").arg(hexOf(o.sent.last()), readBack);
        const bool dropped = readBack != afterWrite || (!refusedOnClose && !asClicked(readBack, {}));
        if (o.sent.isEmpty() && !o.named && dropped)
            wrong << what + shown + QStringLiteral("the meter holds %1, not held back by name: %2").arg(readBack, o.said);
        return wrong;
    }

    // Two texts of a cell's editor that show the same: the same text, or the
    // same number with or without its sign or leading zeros.
    static bool sameCellShown(const QString& one, const QString& other)
    {
        if (one == other)
            return true;
        const QString first = DlmsNumbers::detail::shiftDecimal(one.trimmed(), 0);
        return !first.isNull() && first == DlmsNumbers::detail::shiftDecimal(other.trimmed(), 0);
    }

    // Two texts of the field that show the same: for a number box the same
    // number, with or without its prefix, suffix, sign or leading zeros.
    static bool sameShown(const QWidget* field, const QString& one, const QString& other)
    {
        if (one == other)
            return true;
        // A line that takes hex pairs shows the same bytes however they are spaced.
        if (const auto* line = qobject_cast<const QLineEdit*>(field); line && line->validator()) {
            static const QRegularExpression pairs(QStringLiteral("^[0-9A-Fa-f ]*$"));
            if (pairs.match(one).hasMatch() && pairs.match(other).hasMatch())
                return QString(one).remove(QLatin1Char(' ')).compare(QString(other).remove(QLatin1Char(' ')),
                                                                    Qt::CaseInsensitive)
                    == 0;
        }
        const auto* box = qobject_cast<const QAbstractSpinBox*>(field);
        if (!box || qobject_cast<const QDateTimeEdit*>(field))
            return false;
        const auto number = [box](QString text) {
            QString prefix, suffix;
            if (const auto* whole = qobject_cast<const QSpinBox*>(box)) {
                prefix = whole->prefix();
                suffix = whole->suffix();
            } else if (const auto* real = qobject_cast<const QDoubleSpinBox*>(box)) {
                prefix = real->prefix();
                suffix = real->suffix();
            }
            if (!prefix.isEmpty() && text.startsWith(prefix))
                text.remove(0, prefix.size());
            if (!suffix.isEmpty() && text.endsWith(suffix))
                text.chop(suffix.size());
            return DlmsNumbers::detail::shiftDecimal(text.trimmed(), 0);
        };
        const QString first = number(one);
        return !first.isNull() && first == number(other);
    }

    // The row's meter connected, its page open, read again and settled, the
    // page's window the active one, as the engineer has it before typing.
    void openActive(bool awkward, RoundTripMeter::Pass* p, std::unique_ptr<AwesomeTab>* page)
    {
        QFETCH(QString, pass);
        QVERIFY(connectRow(pass, p, awkward));
        *page = open(*p);
        readAgain(*p, **page);
        QVERIFY(m_meter->settle(**page));
        const QStringList another = numbersShownAsAnother(**page);
        QVERIFY2(another.isEmpty(), qPrintable(QStringLiteral("a number read, shown as another: ") + another.join(", ")));
        QVERIFY2(activate(page->get()), "the page's window does not become the active one");
    }

    // Each entry widget of the page, its attribute read, and the first cell
    // of each column of a table that takes entries: an entry beyond what it
    // takes typed key by key, then Write clicked with the mouse.
    void typedBeyondRow(bool awkward)
    {
        RoundTripMeter::Pass p;
        std::unique_ptr<AwesomeTab> page;
        openActive(awkward, &p, &page);
        if (QTest::currentTestFailed())
            return;
        const QMetaObject::Connection said = listen();
        m_unfocused.clear();
        QStringList wrong;
        int tried = 0;
        for (const Guarded& g : writable(*page)) {
            auto* view = qobject_cast<QAbstractItemView*>(g.field.data());
            const QVector<CellAt> cells = view ? editableCells(view, true) : QVector<CellAt>{CellAt{-1, -1, -1}};
            for (const CellAt& at : cells) {
                QStringList entries;
                for (int i = 0; i == 0 || i < entries.size(); ++i) {
                    QString problem;
                    QString what;
                    QString atClick;
                    QString atOpen;
                    QPersistentModelIndex clicked;
                    const Outcome o = writeEntry(p, *page, g, [&] {
                        QWidget* editor = enterField(*page, g.field, at, &problem);
                        if (!editor)
                            return false;
                        if (i == 0) {
                            const QVariant read = view ? indexAt(view->model(), at).data(Qt::EditRole) : QVariant();
                            const DLMS::Variant stored = storedValue(g.b);
                            const bool unsignedType = !view && stored.isNumber() && DlmsNumbers::isWholeNumber(stored.type())
                                ? DLMS::Variant::isUnsignedType(stored.type())
                                : unsignedEntry(read, editor);
                            entries = beyondEntries(editor, unsignedType);
                        }
                        if (i >= entries.size()) {
                            if (view)
                                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                            return false;
                        }
                        what = QStringLiteral("%1 [%2] typed %3: ")
                                   .arg(view ? describe(view, at) : describe(g.field.data()), keyOf(g.b), entries.at(i));
                        if (view)
                            atOpen = shownIn(editor);
                        QTest::keyClicks(QApplication::focusWidget(), entries.at(i));
                        // A cell, as a field: what its editor shows at the click, a
                        // moment as the moment it holds.
                        atClick = momentShown(editor);
                        if (view)
                            clicked = QPersistentModelIndex(indexAt(view->model(), at));
                        return true;
                    }, {keyOf(g.b)}, {}, g.field);
                    if (!problem.isEmpty())
                        wrong << problem;
                    if (!g.alive() || !o.entered)
                        break;
                    ++tried;
                    wrong << shownIsSent(p, *page, g, at, o, what, atClick, clicked, atOpen);
                    restore(o.before);
                }
            }
        }
        endSweep(said, wrong, tried, "no field of the page an engineer can write takes keys", "entries typed");
    }

    // The field passed through with Tab: in and out again, a moment's edit
    // section by section; a view cell by cell, each editor opened (by the
    // Tab from the cell before, else the edit key) and left with Tab, then
    // each opened again and left with Enter, then with Escape. A cell shows
    // what it showed before its editor opened.
    bool passThrough(AwesomeTab& page, QWidget* field, QString* problem)
    {
        if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
            bool any = false;
            using Leave = QPair<Qt::Key, const char*>;
            for (const Leave& leave : {Leave(Qt::Key_Tab, "Tab"), Leave(Qt::Key_Return, "Enter"),
                                       Leave(Qt::Key_Escape, "Escape")}) {
                for (const CellAt& at : editableCells(view, false)) {
                    const QStringList before = cellsShown(view->model());
                    // A cell without an editor is passed by.
                    if (!enterField(page, view, at, problem)) {
                        if (!problem->isEmpty())
                            return false;
                        continue;
                    }
                    QTest::keyClick(QApplication::focusWidget(), leave.first);
                    any = true;
                    // Enter commits and closes once the editor has taken the key.
                    const QModelIndex index = indexAt(view->model(), at);
                    if (leave.first == Qt::Key_Return && !QTest::qWaitFor([&] { return !view->indexWidget(index); })) {
                        *problem = describe(view, at) + QStringLiteral(": Enter does not close its editor");
                        return false;
                    }
                    // Left with Tab, the next cell's editor is open: what this
                    // one holds is in the model already.
                    const QStringList after = cellsShown(view->model());
                    if (after != before) {
                        *problem = describe(view, at) + QStringLiteral(" left with %1: the view shows %2, not %3")
                                                            .arg(QLatin1String(leave.second), after.join(QLatin1String(" | ")),
                                                                 before.join(QLatin1String(" | ")));
                        return false;
                    }
                }
            }
            return any;
        }
        if (!enterField(page, field, CellAt{-1, -1, -1}, problem))
            return false;
        // A moment's edit takes a Tab for each of its sections.
        for (int i = 0; i < 16 && focusIn(field); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusIn(field))
            *problem = describe(field) + QStringLiteral(": Tab does not take the focus out");
        return true;
    }

    // Each entry widget of the page, its attribute read, passed through with
    // Tab (a cell with Enter and Escape too) and left unchanged, then Write
    // clicked with the mouse: nothing is sent, and it shows what it showed.
    void tabbedThroughRow(bool awkward)
    {
        RoundTripMeter::Pass p;
        std::unique_ptr<AwesomeTab> page;
        openActive(awkward, &p, &page);
        if (QTest::currentTestFailed())
            return;
        const QMetaObject::Connection said = listen();
        m_unfocused.clear();
        QStringList wrong;
        int tried = 0;
        for (const Guarded& g : writable(*page)) {
            const auto shown = [&g] {
                const auto* view = qobject_cast<const QAbstractItemView*>(g.field.data());
                return view ? cellsShown(view->model()) : QStringList{shownIn(g.field)};
            };
            QStringList before;
            QString problem;
            const Outcome o = writeEntry(p, *page, g, [&] {
                before = shown();
                return passThrough(*page, g.field, &problem);
            }, {}, {}, g.field);
            if (!problem.isEmpty())
                wrong << problem;
            if (!g.alive() || !o.entered)
                continue;
            ++tried;
            const QString what = QStringLiteral("%1 [%2] passed through with Tab%3: ")
                                     .arg(describe(g.field.data()), keyOf(g.b),
                                          qobject_cast<QAbstractItemView*>(g.field.data()) ? QStringLiteral(", Enter and Escape")
                                                                                            : QString());
            for (const QString& line : o.wrong)
                wrong << what + line;
            // Nothing changed, nothing goes: no SET but of what the page
            // writes whole on every Write.
            QStringList sets = m_meter->sets();
            for (const QString& whole : p.written)
                sets.removeAll(whole);
            if (!sets.isEmpty())
                wrong << what + QStringLiteral("written with nothing changed: ") + sets.join(QLatin1String(", "));
            if (shown() != before)
                wrong << what + QStringLiteral("shows %1 after the Write, not %2")
                                    .arg(shown().join(QLatin1String(" | ")), before.join(QLatin1String(" | ")));
            restore(o.before);
        }
        endSweep(said, wrong, tried, "no field of the page an engineer can write takes the focus",
                 "fields passed through");
    }

    // Each date of the page an engineer can write, its attribute read: a
    // part of it typed over key by key (a day, a month, a year, any year;
    // in a moment's edit its date sections, in a table the date's cells),
    // then Write clicked with the mouse. What the field showed at the click
    // is what the meter got and reads back as, and the day of the week of
    // each date the meter got is the date's own, or none where due.
    void datesTypedOverRow()
    {
        QFETCH(QString, pass);
        // Every date the meter holds gives a day of the week: an edit that
        // keeps it for another date shows.
        const auto weekdays = [](SimDlmsServer& server) {
            for (const DLMS::Obis& name : server.objectNames()) {
                for (const quint8 attr : server.storedAttributes(name)) {
                    const DLMS::Variant value = server.value(name, attr);
                    const DLMS::Variant given = withWeekdays(value);
                    if (bytesOf(given) != bytesOf(value))
                        server.setValue(name, attr, given);
                }
            }
        };
        RoundTripMeter::Pass p;
        if (pass.startsWith(olderFirmware())) {
            const QString older = pass.mid(olderFirmware().size());
            p = olderFirmwareEntryPasses().value(older);
            QVERIFY(connectOlderFirmware(false, [&](SimDlmsServer& server) {
                weekdays(server);
                if (older == tariffPassive())
                    server.setAccess(SimDefaultMeter::activityCalendar, 5, SimDlmsServer::ReadWrite);
            }));
        } else {
            p = passes().value(pass);
            QVERIFY(connectMeter(pass, weekdays));
        }
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QVERIFY2(activate(page.get()), "the page's window does not become the active one");
        const QMetaObject::Connection said = listen();
        m_unfocused.clear();
        int tried = 0;
        QStringList skipped;
        const QStringList wrong = datesTypedOver(p, *page, &tried, &skipped);
        for (const QString& line : qAsConst(skipped))
            qInfo("skipped: %s", qPrintable(line));
        const QByteArray none = skipped.isEmpty()
            ? QByteArrayLiteral("the page shows no date an engineer can write")
            : QStringLiteral("no part of a date typed over; skipped: %1").arg(skipped.join(QLatin1String("; "))).toUtf8();
        endSweep(said, wrong, tried, none.constData(), "date parts typed over");
    }
    // The dates of datesTypedOverRow typed over on the page, read and
    // active; `tried` counts the Writes, `skipped` says what was not typed.
    QStringList datesTypedOver(const RoundTripMeter::Pass& p, AwesomeTab& page, int* triedOut,
                               QStringList* skipped = nullptr)
    {
        QStringList wrong;
        int& tried = *triedOut;
        QStringList notTyped;
        for (const Guarded& g : writable(page)) {
            auto* view = qobject_cast<QAbstractItemView*>(g.field.data());
            auto* moment = qobject_cast<QDateTimeEdit*>(g.field.data());
            QVector<QPair<CellAt, DatePart>> parts;
            if (view) {
                for (const CellAt& at : editableCells(view, false)) {
                    const DatePart part = datePartOf(view, at.column);
                    if (part != DatePart::None && at.parent < 0 && at.row < 2)
                        parts << qMakePair(at, part);
                }
            } else if (moment && !moment->isReadOnly()
                       && (moment->displayedSections() & QDateTimeEdit::DateSections_Mask)
                       && !moment->specialValueText().isEmpty() && moment->text() == moment->specialValueText()) {
                wrong << placeholderYearsTypedOver(p, page, g, moment, &tried);
                notTyped << describe(moment) + QStringLiteral(" at its placeholder: its day and month (the rows of "
                                                              "its repeating dates type them)");
            } else if (moment && !moment->isReadOnly()
                       && (moment->displayedSections() & QDateTimeEdit::DateSections_Mask)) {
                for (const DatePart part : {DatePart::Day, DatePart::Month, DatePart::Year})
                    parts << qMakePair(CellAt{-1, -1, -1}, part);
            }
            for (const auto& entry : qAsConst(parts)) {
                const CellAt at = entry.first;
                const DatePart part = entry.second;
                QStringList entries;
                for (int i = 0; i == 0 || i < entries.size(); ++i) {
                    QString problem;
                    QString what;
                    QString atClick;
                    QPersistentModelIndex clicked;
                    const Outcome o = writeEntry(p, page, g, [&] {
                        QWidget* editor = enterField(page, g.field, at, &problem);
                        if (!editor)
                            return false;
                        int now = 0;
                        if (view) {
                            now = indexAt(view->model(), at).data(Qt::EditRole).toInt();
                        } else {
                            // A moment at its placeholder reads back as the
                            // placeholder: its own test types over it.
                            if (!moment->specialValueText().isEmpty() && moment->text() == moment->specialValueText())
                                return false;
                            const QDate shown = moment->date();
                            now = part == DatePart::Day ? shown.day()
                                : part == DatePart::Month ? shown.month() : shown.year();
                            moment->setSelectedSection(part == DatePart::Day ? QDateTimeEdit::DaySection
                                                       : part == DatePart::Month ? QDateTimeEdit::MonthSection
                                                                                 : QDateTimeEdit::YearSection);
                        }
                        if (i == 0)
                            entries = datePartEntries(part, now);
                        // Any year is no entry a moment's edit takes, nor are steps.
                        if (i >= entries.size()
                            || (!view && (entries.at(i) == QLatin1String("0") || entries.at(i).contains(thenEntered)))) {
                            if (view)
                                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                            else if (i < entries.size())
                                notTyped << describe(moment) + QStringLiteral(": any year, and a year typed back in "
                                                                              "steps (no entry its sections take)");
                            return false;
                        }
                        if (auto* box = qobject_cast<QAbstractSpinBox*>(editor); box && view)
                            box->selectAll();
                        else if (auto* line = qobject_cast<QLineEdit*>(editor))
                            line->selectAll();
                        QString typed = entries.at(i);
                        if (!view && part != DatePart::Year)
                            typed = typed.rightJustified(2, QLatin1Char('0'));
                        what = QStringLiteral("%1 [%2] typed %3: ")
                                   .arg(view ? describe(view, at) : describe(g.field.data()), keyOf(g.b),
                                        QString(typed).replace(thenEntered, QLatin1String(", Enter, then ")));
                        const QStringList steps = typed.split(thenEntered);
                        for (int step = 0; step < steps.size(); ++step) {
                            if (step > 0) {
                                // The delegate takes the entry once the event loop runs.
                                QTest::keyClick(editor, Qt::Key_Return);
                                const QPersistentModelIndex cell(indexAt(view->model(), at));
                                if (!QTest::qWaitFor([&] { return !view->indexWidget(cell); })) {
                                    problem = what + QStringLiteral("Enter leaves its editor open");
                                    return false;
                                }
                                editor = enterField(page, g.field, at, &problem);
                                if (!editor)
                                    return false;
                                if (auto* box = qobject_cast<QAbstractSpinBox*>(editor))
                                    box->selectAll();
                                else if (auto* line = qobject_cast<QLineEdit*>(editor))
                                    line->selectAll();
                            }
                            QTest::keyClicks(QApplication::focusWidget(), steps.at(step));
                        }
                        // A cell, as a field: what its editor shows at the click, a
                        // moment as the moment it holds.
                        atClick = momentShown(editor);
                        if (view)
                            clicked = QPersistentModelIndex(indexAt(view->model(), at));
                        return true;
                    }, {keyOf(g.b)}, {}, g.field);
                    if (!problem.isEmpty())
                        wrong << problem;
                    if (!g.alive() || !o.entered)
                        break;
                    ++tried;
                    // A part of a date is an entry the cell takes: one it
                    // drops at the click is no refusal (no `atOpen`).
                    wrong << shownIsSent(p, page, g, at, o, what, atClick, clicked);
                    for (const DLMS::Variant& sent : o.sent) {
                        for (const QString& line : weekdaysWrong(o.before.value(keyOf(g.b)), sent))
                            wrong << what + line;
                    }
                    restore(o.before);
                }
            }
        }
        if (skipped) {
            notTyped.removeDuplicates();
            *skipped = notTyped;
        }
        return wrong;
    }

    // The keys typed key by key into a moment's edit showing its
    // placeholder, then Write clicked with the mouse; `problem` says why
    // none were typed.
    Outcome typedAtPlaceholder(const RoundTripMeter::Pass& p, AwesomeTab& page, const Guarded& g, const QString& keys,
                               const QString& what, QString* problem)
    {
        auto* moment = qobject_cast<QDateTimeEdit*>(g.field.data());
        return writeEntry(p, page, g, [&] {
            if (!moment || moment->specialValueText().isEmpty() || moment->text() != moment->specialValueText()) {
                *problem = what + QStringLiteral("shows %1, not its placeholder").arg(shownIn(g.field));
                return false;
            }
            if (!enterField(page, g.field, CellAt{-1, -1, -1}, problem))
                return false;
            for (const QChar key : keys)
                QTest::keyClicks(QApplication::focusWidget(), QString(key));
            return true;
        }, {keyOf(g.b)}, {}, g.field);
    }

    // A moment at its placeholder for a date and time the meter holds with
    // parts not specified, its year typed there key by key as an engineer
    // types it: whole, and in two digits, which a year of four does not take
    // (the field shows the year it held again, and that goes). Then Write
    // clicked with the mouse: the meter gets the year due, and every other
    // byte as it held them (the day of the week, the parts not specified).
    QStringList placeholderYearsTypedOver(const RoundTripMeter::Pass& p, AwesomeTab& page, const Guarded& g,
                                          QDateTimeEdit* moment, int* tried)
    {
        const QByteArray held = bytesOf(storedValue(g.b));
        // The year after an octet-string's tag and length, or the date-time's tag.
        const int at = held.size() == 14 ? 2 : held.size() == 13 ? 1 : -1;
        if (at < 0)
            return {describe(moment) + QStringLiteral(" shows its placeholder for %1, no date and time")
                                           .arg(QString::fromLatin1(held.toHex(' ')))};
        const quint16 heldYear = quint16(quint8(held.at(at)) << 8 | quint8(held.at(at + 1)));
        // Another year than the placeholder stands for.
        const int year = (heldYear == 0xFFFF ? QDate::currentDate().year() : int(heldYear)) + 1;
        QByteArray typedWhole = held;
        typedWhole[at] = char(year >> 8);
        typedWhole[at + 1] = char(year & 0xFF);
        const QVector<QPair<int, QByteArray>> typings{{year, typedWhole}, {year % 100, held}};
        QStringList wrong;
        for (const auto& typing : typings) {
            const QString keys = placeholderKeys(moment, DatePart::Year, typing.first);
            const QString what = QStringLiteral("%1 [%2 held as %3] typed \"%4\" at its placeholder: ")
                                     .arg(describe(moment), keyOf(g.b), QString::fromLatin1(held.mid(at).toHex(' ')), keys);
            if (keys.isEmpty()) {
                wrong << what + QStringLiteral("shows no year: ") + moment->displayFormat();
                continue;
            }
            QString problem;
            const Outcome o = typedAtPlaceholder(p, page, g, keys, what, &problem);
            if (!problem.isEmpty())
                wrong << problem;
            if (!g.alive())
                break;
            if (!o.entered)
                continue;
            ++*tried;
            for (const QString& line : o.wrong)
                wrong << what + line;
            const QString due = QString::fromLatin1(typing.second.mid(at).toHex(' '));
            for (const DLMS::Variant& sent : o.sent) {
                if (bytesOf(sent) != typing.second)
                    wrong << what + QStringLiteral("the meter got %1, due %2")
                                        .arg(QString::fromLatin1(bytesOf(sent).mid(at).toHex(' ')), due);
            }
            const QByteArray holds = bytesOf(storedValue(g.b));
            if (holds != typing.second)
                wrong << what + QStringLiteral("the meter holds %1, due %2: %3")
                                    .arg(QString::fromLatin1(holds.mid(at).toHex(' ')), due, o.said);
            restore(o.before);
        }
        return wrong;
    }

    // A repeating date of the clock editor's meter, both daylight saving
    // dates holding it: the keys typed at the placeholder, and the five
    // bytes of the date due.
    struct PatternEntry {
        QByteArray held;
        DatePart part;
        int value;
        QByteArray due;
    };
    static QMap<QString, PatternEntry> patternEntries()
    {
        return {
            {QStringLiteral("editor clock the last Sunday of March, its month typed over"),
             {QByteArray::fromHex("FFFF03FE0702000000800000"), DatePart::Month, 10, QByteArray::fromHex("FFFF0AFE07")}},
            {QStringLiteral("editor clock the Sunday from the 25th, its day typed over"),
             {QByteArray::fromHex("FFFF03190702000000800000"), DatePart::Day, 26, QByteArray::fromHex("FFFF031A07")}},
            // A shorter month clamps the day the placeholder shows: the day
            // was not typed, the last days stay the last days.
            {QStringLiteral("editor clock the last Sunday of March, moved to April"),
             {QByteArray::fromHex("FFFF03FE0702000000800000"), DatePart::Month, 4, QByteArray::fromHex("FFFF04FE07")}},
            {QStringLiteral("editor clock the last Sunday of October, moved to September"),
             {QByteArray::fromHex("FFFF0AFE0703000000800000"), DatePart::Month, 9, QByteArray::fromHex("FFFF09FE07")}},
            {QStringLiteral("editor clock the second last Sunday of October, moved to February"),
             {QByteArray::fromHex("FFFF0AFD0703000000800000"), DatePart::Month, 2, QByteArray::fromHex("FFFF02FD07")}},
        };
    }

    // Each daylight saving date of the clock editor at its placeholder for
    // the pattern the meter holds: the keys typed at it, then Set clicked
    // with the mouse. The meter gets the pattern with the part typed over
    // and its day of the week kept.
    void patternTypedOverRow(const PatternEntry& entry)
    {
        const QString pass = QStringLiteral("editor clock");
        QVERIFY(connectMeter(pass, [&entry](SimDlmsServer& server) {
            for (const quint8 attr : {quint8(5), quint8(6)})
                server.setValue(SimDefaultMeter::clock, attr, DLMS::Variant(entry.held));
        }));
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        QVERIFY2(activate(page.get()), "the page's window does not become the active one");
        const QMetaObject::Connection said = listen();
        m_unfocused.clear();
        const QSet<QString> dates{RoundTripMeter::key(SimDefaultMeter::clock, 5),
                                  RoundTripMeter::key(SimDefaultMeter::clock, 6)};
        QStringList wrong;
        int tried = 0;
        for (const Guarded& g : writable(*page)) {
            auto* moment = qobject_cast<QDateTimeEdit*>(g.field.data());
            if (!moment || !dates.contains(keyOf(g.b)))
                continue;
            const QString keys = placeholderKeys(moment, entry.part, entry.value);
            if (keys.isEmpty()) {
                wrong << describe(moment) + QStringLiteral(" shows no such part: ") + moment->displayFormat();
                continue;
            }
            const QString what = QStringLiteral("%1 [%2 held as %3] typed \"%4\": ")
                                     .arg(describe(g.field.data()), keyOf(g.b),
                                          QString::fromLatin1(entry.held.toHex(' ')), keys);
            QString problem;
            const Outcome o = typedAtPlaceholder(p, *page, g, keys, what, &problem);
            if (!problem.isEmpty())
                wrong << problem;
            if (!g.alive() || !o.entered)
                continue;
            ++tried;
            for (const QString& line : o.wrong)
                wrong << what + line;
            if (o.sent.isEmpty())
                wrong << what + QStringLiteral("not sent: ") + o.said;
            for (const DLMS::Variant& sent : o.sent) {
                if (dateBytesOf(sent) != entry.due)
                    wrong << what + QStringLiteral("the meter got %1, its date due %2")
                                        .arg(hexOf(sent), QString::fromLatin1(entry.due.toHex(' ')));
                for (const QString& line : weekdaysWrong(o.before.value(keyOf(g.b)), sent))
                    wrong << what + line;
            }
            restore(o.before);
        }
        if (tried != dates.size())
            wrong << QStringLiteral("%1 of the %2 daylight saving dates typed over").arg(tried).arg(dates.size());
        endSweep(said, wrong, tried, "no daylight saving date typed over", "patterns typed over");
    }

    // The end of a page's sweep: every fault found, or a skip saying why
    // nothing could be tried.
    void endSweep(const QMetaObject::Connection& said, QStringList wrong, int tried, const char* none,
                  const char* counted)
    {
        disconnect(said);
        wrong << m_unfocused;
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        if (tried == 0)
            QSKIP(none);
        qInfo("%d %s", tried, counted);
    }

    // Whether a check said what a planted fault makes it say; said, so that
    // the log shows what the sweep reports of it.
    static bool caught(const QStringList& wrong, const QString& text)
    {
        const auto line = std::find_if(wrong.cbegin(), wrong.cend(), [&text](const QString& l) { return l.contains(text); });
        if (line == wrong.cend())
            return false;
        qInfo("caught: %s", qPrintable(*line));
        return true;
    }

    // A fault planted in the page for a test of the sweep's own: `plant`
    // runs as a Write of the pass is pressed, before the page hears its
    // click, and what it returns once the page heard it.
    static void plantAtWrite(const RoundTripMeter::Pass& p, AwesomeTab& page,
                             const std::function<std::function<void()>()>& plant)
    {
        for (QPushButton* button : page.findChildren<QPushButton*>()) {
            if (!p.writes.contains(button->objectName()) && !p.writes.contains(button->text()))
                continue;
            auto undo = std::make_shared<std::function<void()>>();
            connect(button, &QPushButton::pressed, &page, [plant, undo] { *undo = plant(); });
            connect(button, &QPushButton::clicked, &page, [undo] {
                if (*undo)
                    (*undo)();
                *undo = {};
            });
        }
    }

    QMetaObject::Connection listen()
    {
        m_lines.clear();
        return connect(PageStatus::instance(), &PageStatus::message, this,
                       [this](AwesomeTab*, const QString& text) { m_lines << text; });
    }

    // The editor pass of the editor class the device objects window opens
    // for the object, if it has one: of the round trips' editors or of those
    // only swept (data, register, profile).
    static bool editorPassOf(QWidget* editor, RoundTripMeter::Pass* pass, DlmsApp::Core* core)
    {
        const QMap<QString, RoundTripMeter::Pass> all = passes();
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("editor ")))
                continue;
            const RoundTripMeter::Pass& p = it.value();
            std::unique_ptr<AwesomeTab> made(p.make(core));
            if (made && QString::fromLatin1(made->metaObject()->className())
                            == QString::fromLatin1(editor->metaObject()->className())) {
                *pass = p;
                return true;
            }
        }
        return false;
    }

    // One change an engineer makes to a field, or to the first cell of a
    // view that takes one, its editor left for the view.
    static bool changeField(QWidget* field)
    {
        auto* view = qobject_cast<QAbstractItemView*>(field);
        if (!view)
            return changeOnce(field);
        // The editor left as the engineer leaves it: the focus moves only
        // within the active window.
        activate(view);
        for (const CellAt& at : editableCells(view, true)) {
            const QString before = cellText(view, at);
            QWidget* editor = openEditor(view, at);
            if (!editor)
                continue;
            const bool changed = changeOnce(editor);
            view->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            if (changed && view->model() && cellText(view, at) != before)
                return true;
        }
        return false;
    }

    // The page's first Write, clicked as writeAll() clicks them, after which
    // the meter heard a SET of the object; null when none sent one.
    QPushButton* writeSetting(const RoundTripMeter::Pass& p, AwesomeTab& page, const EditedFields* stake,
                              const DLMS::Obis& name)
    {
        RoundTripMeter& rt = *m_meter;
        rt.m().boxes.forgetExpected();
        if (p.prepare)
            p.prepare(rt, page);
        const auto setsOfObject = [&rt, &name] {
            return std::count_if(rt.server().requests().cbegin(), rt.server().requests().cend(),
                                 [&name](const SimDlmsServer::Request& request) {
                                     return setEnded(request) && request.logicalName == name;
                                 });
        };
        QPointer<QPushButton> found;
        for (const QString& write : p.writes) {
            QList<QPointer<QPushButton>> buttons;
            if (auto* button = page.findChild<QPushButton*>(write)) {
                buttons << button;
            } else {
                for (QPushButton* button : page.findChildren<QPushButton*>()) {
                    if (button->text() == write && button->isVisibleTo(&page) && mayReach(button, page, stake))
                        buttons << button;
                }
            }
            for (const QPointer<QPushButton>& button : qAsConst(buttons)) {
                if (found || !button || !button->isEnabled())
                    continue;
                const auto before = setsOfObject();
                rt.click(page, button);
                if (setsOfObject() > before)
                    found = button;
            }
        }
        rt.settle(page);
        rt.m().boxes.forgetExpected();
        return found;
    }

    // The SETs of the object the page's proxies submitted and that have not
    // ended: what its Write has on the line.
    static QVector<QSharedPointer<DlmsCommand>> onTheLine(AwesomeTab& page, const DLMS::Obis& name)
    {
        QVector<QSharedPointer<DlmsCommand>> commands;
        for (const Bound& b : boundIn(page)) {
            IDlmsBaseObject* object = b.fields->followedObject();
            if (!object || object->object()->logicalName() != name)
                continue;
            for (const QSharedPointer<DlmsCommand>& command : object->object()->submitted()) {
                if (command->type() == DlmsCommand::Set && !commands.contains(command))
                    commands << command;
            }
        }
        return commands;
    }

    // Whether each command ended, and everything its end posted to the
    // windows was delivered: a queued end heard after those of the program.
    bool ended(const QVector<QSharedPointer<DlmsCommand>>& commands)
    {
        auto left = std::make_shared<int>(commands.size());
        QObject context;
        for (const QSharedPointer<DlmsCommand>& command : commands) {
            const auto end = [left] { --*left; };
            if (command->status() != DlmsCommand::Pending) {
                QMetaObject::invokeMethod(&context, end, Qt::QueuedConnection);
                continue;
            }
            // Each once: a command ends one way.
            connect(command.data(), &DlmsCommand::executeSuccess, &context, end, Qt::QueuedConnection);
            connect(command.data(), &DlmsCommand::executeFail, &context, end, Qt::QueuedConnection);
            connect(command.data(), &DlmsCommand::executeCancel, &context, end, Qt::QueuedConnection);
        }
        return editorWait([&left] { return *left <= 0; });
    }

    // `closing`: the page is closed while its Write is on the line, the
    // grant comes after.
    void secondWindowRow(bool closing)
    {
        QFETCH(QString, pass);
        QVERIFY(connectMeter(pass));
        RoundTripMeter& rt = *m_meter;
        const RoundTripMeter::Pass p = passes().value(pass);
        std::unique_ptr<AwesomeTab> page = openRead(p);
        QVERIFY(page);
        // The objects the page writes that have an editor of their own.
        QMap<QString, QPair<DLMS::Obis, quint16>> objects;
        for (const Guarded& g : writable(*page)) {
            const IDlmsBaseObject* object = g.b.fields->followedObject();
            const quint16 classId = object->object()->classId();
            if (WidgetObjectSelector::editorClassIds().contains(classId))
                objects.insert(object->object()->logicalName().toString(), qMakePair(object->object()->logicalName(), classId));
        }
        QStringList wrong;
        int tried = 0;
        // Writes that ended in their click, the page still there: none left a
        // SET on the line, nor went the page in an answer's turn.
        QStringList notClosed;
        // Editors that took no change after the page's Write.
        QStringList unchanged;
        for (const auto& o : qAsConst(objects)) {
            std::unique_ptr<AwesomeTab> editor(
                qobject_cast<AwesomeTab*>(WidgetObjectSelector::buildEditor(o.second, rt.core(), o.first)));
            RoundTripMeter::Pass e;
            if (!editor || !editorPassOf(editor.get(), &e, rt.core()))
                continue;
            editor->show();
            QVERIFY(rt.settle(*editor));
            // The editor shows what its pass shows before it reads, as the
            // page does (the passive calendar): both windows on one attribute.
            if (e.prepare)
                e.prepare(rt, *editor);
            // One field of the object in the page whose Write sends it.
            for (const Guarded& g : writable(*page)) {
                if (!g.alive() || g.b.fields->followedObject()->object()->logicalName() != o.first)
                    continue;
                const auto readBoth = [&] {
                    readAgain(p, *page);
                    readAgain(e, *editor);
                    return rt.settle(*page) && rt.settle(*editor);
                };
                QVERIFY(readBoth());
                if (!g.alive() || !changeField(g.b.binding.field))
                    continue;
                const Held values = held();
                rt.server().clearLog();
                // Each Write on its own, once the one before has ended.
                QPointer<QPushButton> sending;
                if (closing)
                    sending = writeSetting(p, *page, g.b.fields, o.first);
                else
                    writeAll(p, *page, g.b.fields);
                QVERIFY(rt.settle(*page));
                QStringList changed;
                for (const QString& set : rt.sets()) {
                    if (set.startsWith(o.first.toString() + QLatin1Char('/')))
                        changed << set;
                }
                if (changed.isEmpty()) {
                    restore(values);
                    continue;
                }
                const QString what = describe(g.b.binding.field);
                if (closing) {
                    // The same edit again, its Write clicked and the page
                    // closed before the meter answered.
                    restore(values);
                    QVERIFY(readBoth());
                    if (!g.alive() || !sending || !changeField(g.b.binding.field))
                        continue;
                    rt.server().clearLog();
                    rt.m().boxes.forgetExpected();
                    if (p.prepare)
                        p.prepare(rt, *page);
                    // A Write the page waits for in its click: the page goes
                    // in the turn the answer to its first SET comes, before
                    // it hears of it, and sends no step after. Else the page
                    // goes with the SETs on the line after the click.
                    const QPointer<AwesomeTab> writing = page.release();
                    writing->setAttribute(Qt::WA_DeleteOnClose);
                    bool closedOnTheLine = false;
                    {
                        const CloseInAnswersTurn closer(rt.m(), writing, o.first, 1);
                        sending->click();
                        QVector<QSharedPointer<DlmsCommand>> commands;
                        if (writing) {
                            commands = onTheLine(*writing, o.first);
                            delete writing;
                        }
                        QVERIFY2(ended(commands), qPrintable(what + QStringLiteral(": its Write never ended")));
                        closedOnTheLine = !commands.isEmpty() || closer.closed();
                    }
                    if (!closedOnTheLine)
                        notClosed << what;
                    QVERIFY(rt.settle(*editor));
                    rt.m().boxes.forgetExpected();
                    // What the meter granted the page gone.
                    const QStringList done = rt.sets();
                    QStringList granted;
                    for (const QString& set : qAsConst(changed)) {
                        if (closedOnTheLine && done.contains(set))
                            granted << set;
                    }
                    changed = granted;
                    page = openRead(p);
                    QVERIFY(page);
                    if (changed.isEmpty()) {
                        restore(values);
                        continue;
                    }
                }
                // Each field of the editor changed, then its Write: an entry
                // the editor will not send (a table made invalid) keeps no
                // other from going. A pair in which the editor changed
                // nothing asked nothing.
                int editorChanged = 0;
                QStringList why;
                for (const Guarded& f : writable(*editor)) {
                    if (!f.alive() || !changeField(f.b.binding.field)) {
                        const auto* cells = qobject_cast<const QAbstractItemView*>(f.field.data());
                        if (f.alive())
                            why << describe(f.field) + QStringLiteral(": ")
                                    + (!cells ? whyUnchanged(f.field)
                                       : EditedFields::showsNotRead(f.field)
                                           ? QStringLiteral("not read once the page wrote the object: no cell")
                                           : QStringLiteral("no cell of it took a change"));
                        continue;
                    }
                    ++editorChanged;
                    rt.server().clearLog();
                    writeAll(e, *editor, nullptr);
                    QVERIFY(rt.settle(*editor));
                    for (const QString& set : rt.sets()) {
                        if (changed.contains(set))
                            wrong << what
                                    + (closing ? QStringLiteral(" written in the page, closed before the meter granted "
                                                                "it, then the editor wrote it back: ")
                                               : QStringLiteral(" written in the page, then the editor wrote it back: "))
                                    + set + QStringLiteral(" (the editor's ") + describe(f.b.binding.field) + QStringLiteral(" changed)");
                    }
                }
                restore(values);
                if (editorChanged == 0) {
                    unchanged << describe(editor.get()) + QStringLiteral(" [") + o.first.toString()
                            + QStringLiteral("]: ")
                            + (why.isEmpty() ? QStringLiteral("no field of it an engineer can write")
                                             : why.join(QLatin1String(", ")));
                    break;
                }
                ++tried;
                break;
            }
        }
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
        if (tried == 0 && !unchanged.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the page wrote the object, but its editor in the second window took no "
                                            "change: ")
                             + unchanged.join(QLatin1String("; "))));
        if (tried == 0 && !notClosed.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the page's Write ended with no SET on the line after the click, nor "
                                            "one whose answer's turn the page could go in: ")
                             + notClosed.join(QLatin1String(", "))));
        if (tried == 0)
            QSKIP("no edit the page's Write sent is of an object with an editor in the device objects window");
        qInfo("%d objects written in two windows", tried);
    }

    void peerTypedRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, meterAt);
        QFETCH(QString, octalAt);
        const std::unique_ptr<MeterHarness> h = MeterHarness::withSimulatedMeter();
        QVERIFY(h);
        TestSupport::ModalAnswerer boxes;
        WidgetConnection page(h->core);
        page.show();
        bool reached = false;
        {
            PeerListeners listeners(*h, meterAt, octalAt);
            QVERIFY(listeners.isValid());
            QVERIFY(typePeer(page, field, typed, h->meter.port()));
            page.findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
            auto* address = page.findChild<QLineEdit*>(QStringLiteral("lineEditAddress"));
            address->clear();
            QTest::keyClicks(address, QStringLiteral("0011"));
            QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("pushButtonOpen")), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(listeners.decoyReached() > 0 || !h->meter.framesReceived().isEmpty(), 30000);
            reached = listeners.decoyReached() == 0;
            // Close ends whatever is under way, the opening or the association.
            auto* close = page.findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
            QTRY_VERIFY(close->isEnabled());
            close->click();
            QVERIFY(connectionPageIdle(*h, page));
        }
        QVERIFY2(reached, qPrintable(describe(page.findChild<QWidget*>(field)) + QStringLiteral(": \"") + typed
                                     + QStringLiteral("\" went to ") + octalAt + QStringLiteral(", not ") + meterAt));
    }
};

KALVIO_TEST_PER_ROW(BoundFieldsSweepTest)
#include "tst_BoundFieldsSweepTest.moc"
