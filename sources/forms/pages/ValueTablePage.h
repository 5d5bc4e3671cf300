#pragma once

#include "RegisterAndDataViewModel.h"

class AwesomeTab;
class QPushButton;
class QTableView;

// The wiring the two value-table pages share: the model in the view, one read
// of every object, both buttons following the model's readiness, and the
// export of the rows as they stand under the page's title.
void bindValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, QTableView* view, QPushButton* read,
                    QPushButton* exportButton);

// Connects every object of the model to the page, so that the meter's
// refusals of a read reach the page's one box.
void connectValueTable(AwesomeTab* page, RegisterAndDataViewModel* model);
