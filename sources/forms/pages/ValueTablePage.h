#pragma once

#include "RegisterAndDataViewModel.h"

class AwesomeTab;
class QAbstractItemModel;
class QPushButton;
class QTableView;

// The wiring the two value-table pages share: the model in the view, one read
// of every object, both buttons following the model's readiness, and the
// export of the rows as they stand under the page's title.
void bindValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, QTableView* view, QPushButton* read,
                    QPushButton* exportButton);

// Saves the rows (those of the view given, or the model's own), then one row
// per object of the page whose value was not read, marked so; with no value
// read it saves nothing and says so.
void exportValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, QAbstractItemModel* rows);

// Connects every object of the model to the page, so that the meter's
// refusals of a read reach the page's one box.
void connectValueTable(AwesomeTab* page, RegisterAndDataViewModel* model);
