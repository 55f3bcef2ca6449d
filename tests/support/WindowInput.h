// Keyboard input as the platform delivers it to a window: keys with the text the X server
// gives along with them, and text an input method commits to the focus object.
#pragma once

#include <QString>

class QWindow;

namespace quorvex::test {

// Types text key by key, one key per character; characters outside the 16-bit range come
// as one key whose text is a surrogate pair.
void Type(QWindow* window, const QString& text);

// Backspace and Delete, with the control characters X gives as their text.
void Backspace(QWindow* window);
void Delete(QWindow* window);

// Text an input method commits, as the platform's input context delivers it: a dead key
// followed by a letter, for one, commits the composed character.
void Compose(const QString& committed);

}  // namespace quorvex::test
