#pragma once

class QLabel;
class QWidget;

// While the entry box has the keyboard focus its caption turns #0088FF and the underline
// shows; without the focus the caption is black and the underline hidden.
void highlightWhileFocused(QWidget* box, QLabel* caption, QWidget* underline);
