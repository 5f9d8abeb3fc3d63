#pragma once
// The main window, loaded as at start-up, shown and active, with beeps and message boxes
// recorded, against a real kvx-host session of its own.
#include "HostFixture.h"
#include "RecordingDesktop.h"
#include "toolkit/ui/BusyWait.h"
#include "grid/TextBox.h"
#include "shell/frmKVX.h"

#include <QTest>
#include <memory>

namespace kvx::test {

class FormFixture {
public:
    // A window starts from an empty settings store, so a request an earlier test sent
    // does not come back; tests of the store itself keep what they put there.
    enum class Store { Emptied, Kept };
    explicit FormFixture(Store store = Store::Emptied);
    ~FormFixture();

    // Runs the start-up; true when the window stayed loaded and became active.
    bool load();
    [[nodiscard]] frmKVX& form() { return *m_form; }
    frmKVX* operator->() { return m_form.get(); }

    // Types `keys` one by one as a person would: each press goes to the control with the
    // focus, and its release to the control that has the focus after the press.
    void type(const QString& keys);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    [[nodiscard]] QWidget* focused() const;
    [[nodiscard]] QString focusedName() const;

    HostFixture host;   // the session starts before the window and stops after it
    RecordingDesktop desktop;
    BusyWait busyWait;   // waits for the session as the program does

private:
    std::unique_ptr<frmKVX> m_form;
};

} // namespace kvx::test
