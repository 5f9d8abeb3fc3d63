#pragma once
// Beep and message box: the two things the program does to the desktop outside its windows.
// The window reaches them only through this interface, so tests can count beeps and
// answer message boxes without blocking.
#include <QString>

namespace kvx {

class Desktop {
public:
    enum class Icon { Critical, Exclamation, Information };
    virtual ~Desktop() = default;
    virtual void beep() = 0;
    // A modal box with one OK button; returns when the user has closed it.
    // `detail` is shown in smaller print under the text, when not empty.
    virtual void messageBox(Icon icon, const QString& title, const QString& text, const QString& detail = {}) = 0;

    // The desktop in use; a quiet one (no sound, no box) until one is installed.
    static Desktop& current();
    // Installs `desktop` (not owned) as the current one; nullptr restores the quiet one.
    static void install(Desktop* desktop);
};

} // namespace kvx
