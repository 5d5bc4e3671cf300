#pragma once

#include "RegisterAndDataViewModel.h"

class AwesomeTab;
class EditedFields;
class QAbstractItemModel;
class QPushButton;
class QTableView;

// The wiring the two value-table pages share: one row per object, its value
// bound by the page's fields (key: the row), one read of every object, both
// buttons following the model's readiness. The view shows `shown`, a model
// of the same rows over the model (the model itself when null); the
// answer is what the view shows through the binding, for an export.
QAbstractItemModel* bindValueTable(RegisterAndDataViewModel* model, EditedFields* fields, QTableView* view,
                                   QAbstractItemModel* shown, QPushButton* read, QPushButton* exportButton);

// The key of a cell of the table's rows: the row's, for the value column.
int valueTableKey(int row, int column);

// Saves the rows as the page shows them (those of `rows`, a model of the
// same rows over the model), a value not read marked so; with no value read
// it saves nothing and says so.
void exportValueTable(AwesomeTab* page, EditedFields* fields, QAbstractItemModel* rows);

// Connects every object of the model to the page, so that the meter's
// refusals of a read reach the page's one box, and binds its row.
void connectValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, EditedFields* fields);
