#pragma once
// The windows place their controls at fixed positions and sizes, chosen for the default font.
// Under a larger application font (a desktop theme's setting) a control's text may no longer be
// whole inside it: these draw such a control in a smaller font, the largest that lets its text
// stand whole inside it, so every caption, field and title stays readable where it was. A control
// whose text fits keeps its font untouched, so at the default font nothing changes.
//
// Usage, once a window has made its controls:
//     fitTexts(*this);                                    // every control of the window
//     fitText(*label, {"支出費目", "収入費目"});          // one control, for each text it will show
// A control fitted again starts from its own font before the first fitting, so a shorter caption
// gets its larger font back. When the application font changes while a window is open, its
// changeEvent fits it again under the new font, each font given by setSizedFont made again:
//     setSizedFont(*label, 10);                           // when the window is made
//     fitUnderNewFont(*this, [this] { fitControls(); });  // on QEvent::FontChange

#include <QFont>
#include <QStringList>

#include <functional>

class QWidget;

// Fits the control's font: a caption inside a button's or a radio's face, a label's text inside
// the label, a line of text inside a field or a popup, a group box's title above its first
// control. texts are the texts it will show besides its present one.
void fitText(QWidget &control, const QStringList &texts = {});

// Fits every control of the window: group box titles first, then the controls inside them.
// Lists and other item views keep their own fonts.
void fitTexts(QWidget &window);

// Takes back what fitting did to the window's controls: each one fitted has the font again that
// it had before its first fitting (its container's, when it had none of its own), and a group
// box's controls follow the group's font again.
void unfitTexts(QWidget &window);

// Gives the control a font of its own: the application font at pixels (kApplicationFontSize:
// at its own size, every property the control's, so a group box's font does not reach it).
// The size stays with the control, so that fitUnderNewFont makes the font again.
inline constexpr int kApplicationFontSize = 0;
void setSizedFont(QWidget &control, int pixels = kApplicationFontSize);

// The application font changed while the window is open: what fitting did is taken back, each
// font given by setSizedFont is made again from the new application font (the other fonts
// follow it by themselves), and fit fits the window again as it does when the window is made
// (fitTexts(window) when none is given). The window then stands as one made under the new font.
void fitUnderNewFont(QWidget &window, const std::function<void()> &fit = {});

// The largest font no larger than font (in whole pixels) for which fits holds; font itself when
// it does, the smallest tried when none does.
QFont largestFittingFont(const QFont &font, const std::function<bool(const QFont &)> &fits);
