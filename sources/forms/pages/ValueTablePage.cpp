#include "ValueTablePage.h"
#include "FitLayouts.h"

#include "AwesomeTab.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

void bindValueTable(AwesomeTab* page, RegisterAndDataViewModel* model, QTableView* view, QPushButton* read,
                    QPushButton* exportButton)
{
    view->setModel(model);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A long name wraps onto a row of its height.
    rowsFollowWrappedText(view);
    QObject::connect(read, &QPushButton::clicked, model, &RegisterAndDataViewModel::readValues);
    QObject::connect(model, &RegisterAndDataViewModel::readinessChange, read, &QPushButton::setEnabled);
    QObject::connect(model, &RegisterAndDataViewModel::readinessChange, exportButton, &QPushButton::setEnabled);
    QObject::connect(exportButton, &QPushButton::clicked, page,
                     [page, model] { page->exportModel(model, page->title()); });
}

void connectValueTable(AwesomeTab* page, RegisterAndDataViewModel* model)
{
    for (DlmsData* object : model->objects())
        page->connectObject(object);
}
