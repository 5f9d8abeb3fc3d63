#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorReporter.h"
#include "FormFixture.h"
#include "grid/MirrorReturn.h"
#include "TestEnvironment.h"
#include "validation/Validation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <memory>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

// Set KVX_TYPING_SEED to replay a run; without it every run tries new sequences.
quint32 seedForRun()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("KVX_TYPING_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

constexpr int Sequences = 6;
constexpr int StepsPerSequence = 450;

// Indicator characters come more often, so that legs turn surface and back, before and
// after their destinations and dates.
const QString Characters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789123bt23");

struct Move {
    Qt::Key key;
    const char* name;
};
const Move Moves[] = {
    {Qt::Key_Left, "Left"},       {Qt::Key_Right, "Right"},          {Qt::Key_Up, "Up"},
    {Qt::Key_Down, "Down"},       {Qt::Key_Home, "Home"},            {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backspace, "Bksp"},  {Qt::Key_Delete, "Del"},           {Qt::Key_Return, "Enter"},
};

// A segment's boxes are open exactly when the request sends them, whatever order its
// indicator, destination and date came in: the first box that disagrees.
QString boxDisagreeingWithRequest(frmKVX& form)
{
    for (int k = 0; k < ColumnCount; ++k) {
        if (!form.pricingInput().destComplete(k))
            continue;
        for (TextBox* box : {form.grid.txtDate[k], form.grid.txtAir[k], form.grid.txtClass[k]})
            if (box->isEnabled() != form.pricingInput().segmentSent(k))
                return box->objectName();
    }
    return {};
}

// The request as the window shows it, read from the boxes alone: the text of every open
// box, nothing of a closed one.
PricingRequest shownRequest(frmKVX& form)
{
    PricingRequest shown;
    const auto open = [](const TextBox* box) { return box->isEnabled() ? box->text() : QString(); };
    shown.origin = form.grid.txtOrigin->text();
    for (int k = 0; k < ColumnCount; ++k) {
        PricingSegment& s = shown.segments[static_cast<std::size_t>(k)];
        s.dest = form.grid.txtDest[k]->text();
        s.ind = open(form.grid.txtInd[k]);
        s.date = open(form.grid.txtDate[k]);
        s.air = open(form.grid.txtAir[k]);
        s.cls = open(form.grid.txtClass[k]);
        s.gr = form.grid.txtGlobalRouting[k]->isHidden() ? QString() : open(form.grid.txtGlobalRouting[k]);
    }
    shown.sales = form.options.txtSales->text();
    shown.ticket = form.options.txtTicket->isEnabled() ? form.options.txtTicket->text() : QString();
    shown.discount = form.options.cboDisc->currentText();
    return shown;
}

// Runs OK's checks without leaving a trace: a check that fails focuses the offending box,
// so the focus goes back where the typing left it.
bool passesChecks(frmKVX& form)
{
    QWidget* had = QApplication::focusWidget();
    bool passes = true;
    try {
        Validation(form.grid, form.options, form.pricingInput()).CheckAll();
    } catch (const KvxError&) {
        passes = false;
    }
    if (had && QApplication::focusWidget() != had)
        had->setFocus();
    return passes;
}

QString commandOf(const PricingInput& input)
{
    try {
        return input.GetCommand();
    } catch (const KvxError& e) {
        return QStringLiteral("<error %1: %2>").arg(e.number).arg(e.description);
    }
}

// The command a fresh pricing input renders after the window hands it every field, as OK
// with Keep Image does.
QString retransferredCommand(frmKVX& form)
{
    PricingInput fresh;
    try {
        MirrorReturn(form.grid, form.options, form.pricingInput()).ReassignValues(fresh);
        return commandOf(fresh);
    } catch (const KvxError& e) {
        return QStringLiteral("<re-transfer error %1: %2>").arg(e.number).arg(e.detail);
    }
}

} // namespace

class TestRandomTyping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Long random sequences of keys and clicks on Clear: the window never goes away on its
    // own, a segment's boxes are open just when the request sends them, and whenever the
    // request would pass OK's checks, the command it would send is the one a fresh input
    // renders from the fields on screen, and the rendering of what the open boxes show.
    void liveInputMatchesTheFields()
    {
        const quint32 seed = seedForRun();
        qInfo("random typing seed %u (replay with KVX_TYPING_SEED=%u)", seed, seed);
        QRandomGenerator random(seed);
        int compared = 0;

        for (int sequence = 0; sequence < Sequences; ++sequence) {
            auto fx = std::make_unique<FormFixture>();
            QVERIFY(fx->load());
            // Keep Image keeps the window after Enter reaches OK, so the typing goes on.
            fx->form().options.chkRedisplay->setChecked(true);
            // Random keys seldom make a request that passes the checks; edits of a full
            // one often do.
            QVERIFY(fx->typeFields(test::ThreeLegs));
            QStringList trail;

            for (int step = 0; step < StepsPerSequence; ++step) {
                frmKVX& form = fx->form();
                QWidget* target = fx->focused();
                if (!target || target->window() != &form) {
                    form.activateWindow();
                    QApplication::setActiveWindow(&form);
                    target = fx->focused();
                }
                const auto where = [&] { return QStringLiteral("seed %1, sequence %2, step %3").arg(seed).arg(sequence).arg(step); };
                QVERIFY2(target, qPrintable(where() + ": nothing has the focus"));

                const quint32 roll = random.bounded(100);
                if (roll < 2) {
                    trail << QStringLiteral("[Clear]");
                    QTest::mouseClick(form.CmdClear, Qt::LeftButton);
                    QVERIFY(fx->fill(test::OneLeg));
                } else if (roll < 50) {
                    const QChar c = Characters.at(random.bounded(Characters.size()));
                    trail << QString(c);
                    fx->type(QString(c));
                } else {
                    Move move = Moves[random.bounded(int(std::size(Moves)))];
                    // Enter on a focused button other than OK would open the encode
                    // dialog or end the window; those are not typing.
                    if (move.key == Qt::Key_Return && qobject_cast<QPushButton*>(target) && target != form.CmdOK)
                        move = {Qt::Key_Tab, "Tab"};
                    trail << QString::fromLatin1(move.name);
                    fx->key(move.key);
                }
                if (trail.size() > 40)
                    trail.removeFirst();

                QVERIFY2(!form.isUnloaded(), qPrintable(where() + ": the window closed after " + trail.join(' ')));
                QVERIFY2(form.options.chkRedisplay->isChecked(), qPrintable(where() + ": Keep Image lost"));
                const QString odd = boxDisagreeingWithRequest(form);
                QVERIFY2(odd.isEmpty(), qPrintable(QStringLiteral("%1: %2 is open or closed against the request\nkeys:  %3")
                                                       .arg(where(), odd, trail.join(' '))));
                if (!passesChecks(form))
                    continue;
                ++compared;
                const QString live = commandOf(form.pricingInput());
                const QString fresh = retransferredCommand(form);
                QVERIFY2(live == fresh, qPrintable(QStringLiteral("%1\nlive:  %2\nfresh: %3\nkeys:  %4")
                                                       .arg(where(), live, fresh, trail.join(' '))));
                // What is sent is what the window shows, closed boxes left out.
                const QString shown = renderCommand(shownRequest(form), false);
                QVERIFY2(live == shown, qPrintable(QStringLiteral("%1\nsent:  %2\nshown: %3\nkeys:  %4")
                                                       .arg(where(), live, shown, trail.join(' '))));
            }
        }
        qInfo("%d requests that pass the checks compared", compared);
    }
};

KVX_TEST_MAIN(TestRandomTyping)
#include "tst_randomtyping.moc"
