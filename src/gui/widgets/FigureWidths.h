#pragma once

#include "exposure/FigureRange.h"

#include <QStringList>

#include <functional>

class QAbstractButton;
class QFont;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace lhc {

// Widths that show figures and captions whole, measured from the control's own font, and kept
// so when the font changes (fonts that follow the window's size).

// The face of figure boxes and grids: `base` narrowed a little, so that four columns of the
// largest figures, the risk grid and the name list fit side by side in the smallest window.
QFont figureFont(const QFont &base);

// The whole pixels `text` takes in `font` as it is drawn (fractional advances rounded up).
int textWidth(const QFont &font, const QString &text);
// `text` in `font` with every digit as wide as the font's widest digit, in whole pixels.
int widestDigitsWidth(const QFont &font, const QString &text);
// The widest figure of `kind` (after `caption`, if any).
int figureTextWidth(const QFont &font, FigureKind kind, const QString &caption = {});

// A line edit's width that shows `textWidth` pixels of text without scrolling.
int lineEditWidthFor(const QLineEdit *box, int textWidth);
// A button's width that shows `textWidth` pixels of caption.
int buttonWidthFor(const QAbstractButton *button, int textWidth);
// What a grid cell's width must add to its text: the style's text margins and the grid line.
int gridCellPadding(const QTableView *grid);

enum class Fit { AtLeast, Exactly };
// Keeps `widget` as wide as `need` computes from it (or wider), now and whenever its font
// changes. Such a widget's width is its own: font scaling leaves it alone.
void keepWideEnough(QWidget *widget, std::function<int(const QWidget *)> need, Fit fit = Fit::AtLeast);
// Measures again every width kept under `root` (after a setting that shapes the figures changed).
void refitWidths(QWidget *root);
// Whether keepWideEnough looks after the widget's width.
bool widthFollowsFont(const QWidget *widget);

// The usual cases of keepWideEnough.
void fitFigures(QLineEdit *box, FigureKind kind);
void fitFigures(QLabel *label, const QString &caption, FigureKind kind);
// A button or label exactly as wide as the widest of `captions`.
void fitCaptions(QAbstractButton *button, const QStringList &captions);
void fitCaptions(QLabel *label, const QStringList &captions);

} // namespace lhc
