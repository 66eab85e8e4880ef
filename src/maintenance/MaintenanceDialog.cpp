/*
 * Implements the shared base of the maintenance dialogs. The constructor fixes the size, title and
 * modality, with window flags that give a title bar but no close box. reject is left empty, so
 * only a subclass's own call to done ends exec. A font change makes fitControls run again through
 * fitUnderNewFont. The static builders name each control and place it at a fixed rectangle. The
 * two helpers that end in "Said" show a message and tell the caller whether to close its panel.
 */
#include "maintenance/MaintenanceDialog.h"

#include "app/ShownRows.h"
#include "app/mdlGlobal.h"
#include "platform/TextFit.h"
#include "platform/Ui.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

MaintenanceDialog::MaintenanceDialog(const QString &objectName, const QString &title, const QSize &size,
                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setFixedSize(size);
    setModal(true);
}

void MaintenanceDialog::runModal()
{
    // exec runs its own event loop and returns only when done is called, since reject does
    // nothing.
    exec();
}

void MaintenanceDialog::reject()
{
    // Only the close button ends the dialog.
}

void MaintenanceDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitUnderNewFont(*this, [this] { fitControls(); });
    }
}

void MaintenanceDialog::fitControls()
{
    fitTexts(*this);
}

void MaintenanceDialog::makeNoButtonDefault()
{
    // findChildren searches the whole tree, so buttons inside group boxes are reached too; buttons
    // made after this call are not.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QPushButton *MaintenanceDialog::addButton(QWidget *parent, const char *name, const QString &caption,
                                          const QRect &rect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    return button;
}

QLabel *MaintenanceDialog::addLabel(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so a name that looks like markup is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(rect);
    return label;
}

QLineEdit *MaintenanceDialog::addTextField(QWidget *parent, const char *name, const QRect &rect)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    // No length limit: QLineEdit's own default is 32767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setGeometry(rect);
    return field;
}

QGroupBox *MaintenanceDialog::addGroupBox(QWidget *parent, const char *name, const QString &caption,
                                          const QRect &rect)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(rect);
    return group;
}

void MaintenanceDialog::setOpen(QWidget *panel, bool open)
{
    panel->setVisible(open);
    panel->setEnabled(open);
}

bool MaintenanceDialog::nothingLoadedSaid()
{
    Ui::instance().message(QStringLiteral("選択された項目を読み込めなかったため、完了できません。"));
    return false;
}

bool MaintenanceDialog::chosenRowGoneSaid()
{
    // A failed read leaves the error set on KakeiboDB and has shown its own message already, so
    // nothing more is said here.
    if (KakeiboDB->error()) {
        return false;
    }
    Ui::instance().message(changedChoiceMessage());
    return true;
}
