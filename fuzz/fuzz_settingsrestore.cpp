// A stored request the window did not write: any text for each of the 70 fields, then the
// start-up and OK. OK either shows a message and keeps every field as it was, or saves the
// request and sends it as one command line. Nothing else may happen.
//
// The input is one value per line, in the store's field order (origin, the six grid rows
// column by column, point of sale, point of ticketing, discount); missing lines are empty
// fields. A 71st line ticks Keep Image when it holds a K and Mirror Return when it holds an M.
#include "shell/FieldSettings.h"
#include "FieldStore.h"
#include "FuzzInput.h"
#include "HostFixture.h"
#include "RecordingDesktop.h"
#include "TestEnvironment.h"
#include "toolkit/ui/TextBox.h"
#include "shell/frmKVX.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace kvx;
using fuzz::require;

namespace {

// What the window needs around it: an application and a session, made once, in folders of
// their own; every input opens a new window on them. The desk lives as long as the process
// (libFuzzer ends it with exit(), where tearing Qt down is not safe); the folders go at exit.
struct Desk {
    int argc = 1;
    char name[22] = "fuzz_settingsrestore";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    test::HostFixture host;
    test::RecordingDesktop desktop;
};
Desk* desk = nullptr;

QStringList fieldTexts(frmKVX& form) { return FieldSettings(form.grid, form.options).texts(); }

QStringList storedTexts(frmKVX& form)
{
    test::FieldStore store;
    QStringList texts;
    for (const QString& key : FieldSettings(form.grid, form.options).keys())
        texts.append(store.value(key).toString());
    return texts;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

void checkSent(frmKVX& form, const QStringList& before, bool keepImage, const QJsonObject& entry)
{
    const QString command = entry.value(QStringLiteral("command")).toString();
    require(command.size() <= 162, "a sent command fits the session's line", command);
    require(!hasControlCharacter(command), "a sent command is one line", command);
    // Whether the session can read it is its own business: the checks look at lengths and
    // forms, not at every character, so a value that could not have been typed goes out as
    // it stands and the session answers with its format error.
    require(!entry.value(QStringLiteral("answer")).toString().isEmpty(), "the session answers every command sent");
    require(storedTexts(form) == before, "what is sent is what is saved for the next start", command);
    require(form.isUnloaded() != keepImage, "the window closes after a send unless Keep Image is ticked");
    if (keepImage)
        require(fieldTexts(form) == before, "Keep Image keeps the request as it was sent", command);
}

void checkRefused(frmKVX& form, const QStringList& before)
{
    const test::RecordedBox& box = desk->desktop.boxes.constFirst();
    require(!form.isUnloaded() && form.isVisible(), "a refused request leaves the window open", box.text);
    require(fieldTexts(form) == before, "a refused request keeps every field", box.text);
}

} // namespace

// Each input builds and frees a whole window. With AddressSanitizer's usual 256 MB of freed
// memory held back, the allocator's footprint kept growing over a long run until it passed
// the run's memory limit; a smaller hold-back still catches use after free within an input.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns on every raise() and size hint; only failures matter here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
    static test::TestEnvironment environment;
    desk = new Desk;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = fuzz::text(data, size).split(QLatin1Char('\n'));
    const QString options = lines.value(70);
    const bool keepImage = options.contains(QLatin1Char('K'));

    test::FieldStore::remove();
    auto form = std::make_unique<frmKVX>();
    {
        test::FieldStore store;
        qsizetype i = 0;
        for (const QString& key : FieldSettings(form->grid, form->options).keys())
            store.setValue(key, lines.value(i++));
    }
    desk->host.clearLog();
    desk->desktop.reset();

    require(form->Form_Load(), "any stored request opens the window", desk->desktop.boxes.value(0).text);
    require(desk->desktop.boxes.isEmpty(), "a stored request opens without a message", desk->desktop.boxes.value(0).text);
    form->options.chkRedisplay->setChecked(keepImage);
    form->options.chkMirrrorImage->setChecked(options.contains(QLatin1Char('M')));
    const QStringList before = fieldTexts(*form);

    form->CmdOK_Click();

    const QList<QJsonObject> sent = desk->host.entries(QStringLiteral("pricing"));
    const qsizetype messages = desk->desktop.boxes.size();
    require(sent.size() + messages == 1, "OK either sends one command or shows one message",
            QStringLiteral("%1 sent, %2 messages").arg(sent.size()).arg(messages));
    if (sent.isEmpty())
        checkRefused(*form, before);
    else
        checkSent(*form, before, keepImage, sent.constFirst());

    if (!form->isUnloaded())
        form->Form_Unload();
    form.reset();
    // No event loop runs between inputs: what the window left for later goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
