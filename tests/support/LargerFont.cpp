/*
 * Test helpers for windows shown under a larger application font. ApplicationFontScope swaps the
 * application font for its lifetime, and deliverFontChange flushes the posted events that carry
 * the change to open windows. misfitControls walks a window's named, visible, non-window
 * descendants and reports each one that leaves its parent's rectangle, sits under a group box's
 * title, or is smaller than its text measured with QFontMetrics. The listing functions turn the
 * named widgets into strings of geometry, pixel size, font family and table row height, which
 * tests can compare directly.
 */
#include "support/LargerFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

namespace {

// A line edit keeps a pixel above and below its line.
constexpr int kLineMargin = 1;

std::string describe(const QWidget &control, const QString &reason)
{
    // Reads parentWidget() without a check, so the widget must have a parent; misfitControls only
    // passes non-window descendants of the window.
    const QRect g = control.geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5 in %6): %7")
        .arg(control.objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(control.parentWidget()->objectName(), reason)
        .toStdString();
}

// Why the control's text is not whole in it, or nothing.
QString textProblem(const QWidget &control)
{
    const QFontMetrics metrics(control.font());
    const QSize room = control.size();
    // The frame of a button's face, a field and a popup, on each side.
    const int frame = control.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    QSize needed;
    // The radio case comes before the general button case because QRadioButton is itself a
    // QAbstractButton. A radio needs room for its indicator and the label spacing beside the text,
    // but no frame.
    if (const auto *radio = qobject_cast<const QRadioButton *>(&control)) {
        const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                              radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        needed = metrics.size(Qt::TextShowMnemonic, radio->text()) + QSize(indicator, 0);
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(&control)) {
        // Other buttons need the text plus one frame width on each side, in both directions.
        needed = metrics.size(Qt::TextShowMnemonic, button->text()) + QSize(2 * frame, 2 * frame);
    } else if (qobject_cast<const QLineEdit *>(&control)) {
        // Fields and popups are checked only for height, since their required width is 0. With a
        // 20 px line and a 2 px frame, a field needs 20 + 4 + 2 = 26 px and a popup needs 24 px.
        needed = QSize(0, metrics.height() + 2 * frame + 2 * kLineMargin);
    } else if (qobject_cast<const QComboBox *>(&control)) {
        needed = QSize(0, metrics.height() + 2 * frame);
    } else if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        // An empty label is measured as one space, so it still needs a line's height. Flags 0 let
        // line breaks in the text count as extra lines.
        needed = metrics.size(0, label->text().isEmpty() ? QStringLiteral(" ") : label->text());
    } else {
        // Widgets of other kinds have no text requirement here.
        return {};
    }
    // Falling short in either dimension makes the control a misfit.
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return QStringLiteral("its text needs %1x%2").arg(needed.width()).arg(needed.height());
    }
    return {};
}

bool isControl(const QWidget &widget)
{
    // These are the same kinds textProblem measures; radios are included through QAbstractButton.
    return qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QLineEdit *>(&widget) ||
           qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QLabel *>(&widget);
}

bool named(const QWidget &widget)
{
    // Leaves out unnamed widgets and those whose names carry the qt_ prefix, such as Qt's own
    // internal children.
    return !widget.objectName().isEmpty() && !widget.objectName().startsWith(QLatin1String("qt_"));
}

// The named controls of the window, in the order they were made.
std::vector<const QWidget *> namedControls(const QWidget &window)
{
    std::vector<const QWidget *> controls;
    // findChildren searches recursively, so controls inside group boxes and other containers are
    // included. Widgets of any type count, which lets listRowHeights find table views.
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (named(*widget) && !widget->isWindow()) {
            controls.push_back(widget);
        }
    }
    return controls;
}

} // namespace

// The previous font is captured in the initializer list, before setFont replaces it, so the
// destructor can restore it.
ApplicationFontScope::ApplicationFontScope(const ThemeFont &font) : m_previous(QApplication::font())
{
    QApplication::setFont(QFont(QString::fromLatin1(font.family), font.points));
}

ApplicationFontScope::~ApplicationFontScope()
{
    QApplication::setFont(m_previous);
}

void deliverFontChange()
{
    // With no arguments, this delivers every posted event for every object, including the
    // font-change events Qt posted when the application font was set.
    QCoreApplication::sendPostedEvents();
}

std::vector<std::string> misfitControls(const QWidget &window)
{
    std::vector<std::string> misfits;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        // isVisibleTo asks whether the widget would show when the window does, so a control inside
        // a hidden container is skipped too.
        if (!named(*widget) || widget->isWindow() || !widget->isVisibleTo(&window)) {
            continue;
        }
        const QWidget *parent = widget->parentWidget();
        // Both rectangles are in the parent's coordinates, so a control that reaches even one
        // pixel past its parent is reported.
        if (!parent->rect().contains(widget->geometry())) {
            misfits.push_back(describe(*widget, QStringLiteral("reaches past its frame")));
            // Each widget gets at most one line: the first failing check is reported and the rest
            // are skipped.
            continue;
        }
        const auto *group = qobject_cast<const QGroupBox *>(parent);
        // A control whose top lies above the group font's line height overlaps the title. With a
        // 17 px line, a control at y = 10 is a misfit.
        if (group && !group->title().isEmpty() && widget->y() < QFontMetrics(group->font()).height()) {
            misfits.push_back(describe(*widget, QStringLiteral("lies under the title of its group")));
            continue;
        }
        if (isControl(*widget)) {
            if (const QString problem = textProblem(*widget); !problem.isEmpty()) {
                misfits.push_back(describe(*widget, problem));
            }
        }
    }
    return misfits;
}

std::vector<std::string> controlGeometries(const QWidget &window)
{
    std::vector<std::string> lines;
    // Every named widget is listed, not only those isControl accepts. QFontInfo gives the pixel
    // size of the font actually matched.
    for (const QWidget *widget : namedControls(window)) {
        const QRect g = widget->geometry();
        lines.push_back(QStringLiteral("%1 %2,%3 %4x%5 %6px")
                            .arg(widget->objectName())
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())
                            .arg(QFontInfo(widget->font()).pixelSize())
                            .toStdString());
    }
    return lines;
}

std::vector<std::string> fontFamilies(const QWidget &window)
{
    std::vector<std::string> lines;
    for (const QWidget *widget : namedControls(window)) {
        // QFontInfo reports the family actually used, which can differ from the one requested.
        lines.push_back((widget->objectName() + u' ' + QFontInfo(widget->font()).family()).toStdString());
    }
    return lines;
}

std::vector<std::string> listRowHeights(const QWidget &window)
{
    std::vector<std::string> lines;
    for (const QWidget *widget : namedControls(window)) {
        // Reports the vertical header's default section size, not the height of any particular
        // row.
        if (const auto *list = qobject_cast<const QTableView *>(widget)) {
            lines.push_back(QStringLiteral("%1 rows %2px")
                                .arg(list->objectName())
                                .arg(list->verticalHeader()->defaultSectionSize())
                                .toStdString());
        }
    }
    return lines;
}

std::vector<std::string> controlFonts(const QWidget &window)
{
    std::vector<std::string> lines = controlGeometries(window);
    // The three listings are joined in a fixed order: geometries, then families, then row heights.
    for (const auto &more : {fontFamilies(window), listRowHeights(window)}) {
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}
