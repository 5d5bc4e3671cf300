#pragma once

#include <QDialog>

class Ui_DialogAbout;

// Product name, version, build time, maker and legal notice over a picture.
class DialogAbout : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAbout(QWidget* parent = nullptr);
    ~DialogAbout() override;

    // The light background is asked for with "/p" among the program's arguments.
    static bool alternativeBackground(const QStringList& arguments);

private:
    Ui_DialogAbout* ui;
};
