#pragma once

class QWidget;

namespace lhc {

// Sizes the main window's figure labels, its name column and its status texts for the largest
// values they can show, measured from their fonts.
void fitMainWindowWidths(QWidget *window);
// Measures again after a setting that shapes the figures (decimals, odds, rebate) changed.
void refitMainWindowWidths(QWidget *window);

} // namespace lhc
