#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/ui/EventGuard.h"
#include "RecordingDesktop.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace kvx;
using kvx::test::RecordingDesktop;

namespace {
void fail() { ErrorDefinitions::Reporter().RaiseError(err::CityCode, QStringLiteral("kvx"), err::CityCodeText); }
} // namespace

class TestEventGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A modal dialog opened from a reaction runs its own event loop: its reactions must
    // present their errors there, and the opener's nesting resumes when the loop ends.
    void nestedLoopPresentsItsOwnErrors()
    {
        RecordingDesktop desktop;
        bool passedUp = false;
        EventGuard::run([&] {
            {
                EventGuard::NestedLoop loop;
                EventGuard::run(fail);
            }
            QCOMPARE(desktop.boxes.size(), 1);
            try {
                EventGuard::run(fail);
            } catch (const KvxError&) {
                passedUp = true;
            }
        });
        QVERIFY(passedUp);
        QCOMPARE(desktop.boxes.size(), 1);
    }
};

KVX_TEST_MAIN(TestEventGuard)
#include "tst_eventguard.moc"
