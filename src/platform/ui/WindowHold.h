#pragma once

class QWidget;

namespace alv {

// Switches the hold of windows during nested waits on; the program does it as
// it starts, before its first window. From then on:
// - While a nested wait runs (NestedWait), a window that was there when the
//   innermost running wait began, and so may have a handler suspended in it,
//   is not deleted when asked to go, by DeleteWhenIdle or by a deleteLater()
//   of its own (WA_DeleteOnClose's too): it is marked as going, hidden, its
//   own controls and commands answering nothing (the windows it owns, a box of
//   its own among them, go on answering), and deleted by this layer once the
//   waits it was there for have ended and their caller is back in its event
//   loop. A window made since that wait began has no handler in it and is
//   deleted as before.
// - A window closed for deletion (WA_DeleteOnClose) reads as going from the
//   moment its close is accepted, though Qt deletes it only later.
void HoldWindowsDuringWaits();

// Deletes the window now, or marks it as going while the hold keeps it (see
// above). A window that is going already is left to that delete.
void DeleteWhenIdle(QWidget* window);

} // namespace alv
