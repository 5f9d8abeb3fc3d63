/*
 * Checks how errors are raised, handed on and shown. A handler calls the reporter from inside its
 * catch block: an error raised through the reporter leaves unchanged, while any other exception
 * becomes a general one that keeps the first text as its detail. The box tests set up a recording
 * desktop before the error is shown and then read back what it collected. The last test fixes the
 * limits of the component number range.
 */
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/AppInfo.h"
#include "RecordingDesktop.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace kvx;

class TestErrorReporter : public QObject {
    Q_OBJECT
    ErrorReporter& reporter() { return ErrorDefinitions::Reporter(); }

    // A procedure following the handler convention around `body`.
    template <typename F> void conventional(F body)
    {
        try {
            body();
        } catch (...) {
            // This has to run inside the catch block, since the outcome depends on the exception
            // being handled.
            reporter().PassOn(err::General, err::GeneralText);
        }
    }

private Q_SLOTS:
    void pendingOnlyWhileHandlingAReportedError()
    {
        QCOMPARE(reporter().PendingError(), 0u);
        try {
            reporter().RaiseError(err::Airline, "src", "desc");
        } catch (...) {
            QCOMPARE(reporter().PendingError(), err::Airline);
        }
        // After the airline error has been handled nothing of it lingers: a foreign exception
        // counts as no pending error, number 0.
        try {
            throw std::runtime_error("other");
        } catch (...) {
            QCOMPARE(reporter().PendingError(), 0u);
        }
    }

    void conventionPassesAPendingErrorOnUnchanged()
    {
        try {
            conventional([&] { reporter().RaiseError(err::Date, err::DateFormatSource, err::DateDigitsText); });
            QFAIL("no error");
        } catch (const KvxError& e) {
            QCOMPARE(e.number, err::Date);
            QCOMPARE(e.source, err::DateFormatSource);
            QCOMPARE(e.description, err::DateDigitsText);
        }
    }

    void conventionReplacesAnythingElseKeepingTheCause()
    {
        try {
            // Only the text of this exception survives, as the detail; number, source and
            // description are all replaced.
            conventional([] { throw ComponentError(0x80004005u, "The session closed."); });
            QFAIL("no error");
        } catch (const KvxError& e) {
            QCOMPARE(e.number, err::General);
            QCOMPARE(e.source, AppInfo::exeName());
            QCOMPARE(e.description, err::GeneralText);
            QCOMPARE(e.detail, QStringLiteral("The session closed."));
        }
    }

    void showErrorPresentsThePendingErrorInACriticalBox()
    {
        test::RecordingDesktop desktop;
        try {
            reporter().RaiseError(err::CommandTooLong, "kvx", err::CommandTooLongText);
        } catch (...) {
            reporter().ShowError();
        }
        QCOMPARE(desktop.boxes.size(), 1);
        QCOMPARE(desktop.boxes[0].icon, Desktop::Icon::Critical);
        QCOMPARE(desktop.boxes[0].title, AppInfo::title());
        QCOMPARE(desktop.boxes[0].text, err::CommandTooLongText);
        // The detail holds the number in hexadecimal and the source, which the box text leaves
        // out.
        QVERIFY(desktop.boxes[0].detail.contains("0x80040007"));
        QVERIFY(desktop.boxes[0].detail.contains("kvx"));
    }

    // The description and detail may quote the session; its format and control characters
    // show spelled out, and the detail keeps its own lines.
    void showErrorSpellsOutWhatCouldHideOrReorder()
    {
        test::RecordingDesktop desktop;
        reporter().ShowError(err::General, "kvx", QStringLiteral("Not usable: \"OSL\u202EEGASSEM EKAF\"."),
                             QStringLiteral("first\nthe host got \"A\u2066B\x1b\u200BC\""));
        QCOMPARE(desktop.boxes.size(), 1);
        QCOMPARE(desktop.boxes[0].text, QStringLiteral("Not usable: \"OSL<U+202E>EGASSEM EKAF\"."));
        // The closing line feed shows that the caller's detail ends its own line before the
        // reporter's lines follow.
        QVERIFY2(desktop.boxes[0].detail.startsWith(QStringLiteral("first\nthe host got \"A<U+2066>B<U+001B><U+200B>C\"\n")),
                 qPrintable(desktop.boxes[0].detail));
    }

    void componentNumberRange_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<bool>("component");
        // The base is excluded and the range runs up to 0xFFFFFFFF, so 0x80004005 falls below it
        // despite its high bit.
        QTest::newRow("base itself") << 0x80040000u << false;
        QTest::newRow("just above base") << 0x80040001u << true;
        QTest::newRow("minus one") << 0xFFFFFFFFu << true;
        QTest::newRow("zero") << 0u << false;
        QTest::newRow("below base") << 0x80004005u << false;
        QTest::newRow("positive") << 5u << false;
    }
    void componentNumberRange()
    {
        QFETCH(quint32, number);
        QFETCH(bool, component);
        QCOMPARE(err::isComponentNumber(number), component);
    }
};

KVX_TEST_MAIN(TestErrorReporter)
#include "tst_errorreporter.moc"
