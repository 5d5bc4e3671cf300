#pragma once

#include <QItemDelegate>
#include <QWidget>

namespace Ui {
class WidgetQueComands;
}

namespace DlmsApp {
class Core;
}

// Paints a waiting command as a sentence: service, object, attribute or
// method, class.
class CommandDeligate : public QItemDelegate
{
    Q_OBJECT
public:
    CommandDeligate(DlmsApp::Core* core, QObject* parent = nullptr);
    ~CommandDeligate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What paint writes for a row.
    QString rowText(const QModelIndex& index) const;

private:
    DlmsApp::Core* m_core;
};

// The commands waiting in the DLMS core's queue, with "Cancel all".
class WidgetQueComands : public QWidget
{
    Q_OBJECT
public:
    WidgetQueComands(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetQueComands() override;

private:
    void cancelAll();

    Ui::WidgetQueComands* ui;
    DlmsApp::Core* m_core;
    CommandDeligate* m_delegate;
};
