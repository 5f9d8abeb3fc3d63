/*
 * Builds the help page as HTML from three constant tables and shows it in a modeless dialog beside
 * the owner window. The first ShowHelp creates the dialog; later calls reuse it and refill its
 * title and text, since closing merely hides it. An event filter on the owner runs the same
 * placement step as ShowHelp, so an open help window follows the owner when that moves or changes
 * size.
 */
#include "toolkit/ui/HelpProvider.h"

#include "toolkit/AppDescriptor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kvx {
namespace {

// Both strings are plain UTF-8 text; table() escapes them, so markup written here would be shown
// literally.
struct Entry {
    const char* term;
    const char* meaning;
};

// The Indicator row says "codes below", so helpHtml must keep the Indicators table after this one.
const Entry Rows[] = {
    {"Destinations", "The origin (first box) and up to eleven destinations, each a three-letter city or airport "
                     "code such as OSL. A destination opens once the point before it is complete, and each "
                     "completed destination opens the next column."},
    {"Indicator", "How the destination to its upper left is used (codes below). A surface leg, 2 or 3, closes "
                  "the date, airline, class and global-routing boxes of the leg that leaves it."},
    {"Date", "The travel date of the leg that arrives at the destination above it. A date is yellow while its "
             "destination is filled and the date is not complete."},
    {"Airline", "Two-character airline code of the leg, such as LH."},
    {"Class", "One-letter booking class of the leg, such as C."},
    {"Global Routing", "Two-letter global-routing code of the leg, such as PO. Tick Global Routing to show the "
                       "row; unticking it empties the row."},
    {"Point of Sale", "Three-letter code of the place of sale, such as FRA."},
    {"Point of Ticketing", "Three-letter code of the place of ticketing, such as CPH. It opens when the point of "
                           "sale is complete."},
    {"Discount", "A discount code typed or chosen from the list; several codes are separated by *, such as "
                 "CH*ZZ*IN."},
    {"Keep Image", "Keeps the window open after the command is sent."},
    {"Mirror Return", "Adds the return from the last destination, with the same airlines and classes."},
};

const Entry Indicators[] = {
    {"1", "Stop"}, {"2", "Surface"}, {"3", "Stop + Surface"}, {"B", "FareBreakPoint"}, {"T", "Turnaround"},
};

// Descriptive text that binds no key, so it has to be kept in step with the key handling by hand.
const Entry Keys[] = {
    {"Arrow keys", "Move to the neighbouring box of the grid; within the date, airline, class and "
                   "global-routing rows one closed box is stepped over."},
    {"Home", "Back to the origin, from anywhere in the window."},
    {"Tab, Shift+Tab", "Next or previous open box."},
    {"Enter", "Presses OK once the request is ready (origin, first destination and every required date "
              "complete)."},
    {"Esc", "Cancel: closes the window without sending; what was typed is kept, unsent, as the newest earlier "
            "request."},
    {"Page Up, Page Down", "The last 20 requests, newest first, each brought back as at the start; the status "
                           "bar says which one and when it was sent."},
    {"Alt+O", "OK: checks and sends the request; only beeps while OK is disabled."},
    {"Alt+E", "Encode: look up the code of a city or airport for the code box last left."},
    {"Alt+C", "Clear: empties the whole request and starts again from the origin."},
    {"Alt+K, Alt+M, Alt+G", "Tick or untick Keep Image, Mirror Return, Global Routing."},
    {"F1", "This help."},
};

QString table(const Entry* begin, const Entry* end)
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    // The two-argument arg() fills both places in one pass, so a %2 inside a term would stay as
    // text.
    for (const Entry* e = begin; e != end; ++e)
        html += QStringLiteral("<tr><td valign=\"top\"><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(e->term).toHtmlEscaped(), QString::fromUtf8(e->meaning).toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

// N comes from the array itself, so a new row needs no count: Indicators gives 5, and entries + 5
// is where the loop stops.
template <std::size_t N> QString table(const Entry (&entries)[N]) { return table(entries, entries + N); }

} // namespace

HelpProvider::HelpProvider(QWidget* owner) : QObject(owner), m_owner(owner) { owner->installEventFilter(this); }

// The event is passed on after the placing, so the owner still handles it. A hidden help window is
// left alone because ShowHelp places it again before showing it.
bool HelpProvider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_window
        && m_window->isVisible())
        placeBesideOwner();
    return QObject::eventFilter(watched, event);
}

// The dialog is a child of the owner, not of this object, and would otherwise remain when the
// provider goes first.
HelpProvider::~HelpProvider() { delete m_window; }

QString HelpProvider::helpHtml(const AppDescriptor& app)
{
    const QString title = app.title.toHtmlEscaped();
    QString html = QStringLiteral("<h2>%1 - Informative Pricing</h2>").arg(title);
    html += QStringLiteral("<p>Type one itinerary and its pricing options. OK checks the request and sends the "
                           "pricing command to the terminal session.</p>");
    html += QStringLiteral("<h3>The rows</h3>") + table(Rows);
    html += QStringLiteral("<p>Yellow marks a box that is required but not complete; grey a box that does not "
                           "apply.</p>");
    html += QStringLiteral("<h3>Indicator codes</h3>") + table(Indicators);
    html += QStringLiteral("<p>A two-character indicator is a digit followed by B or T, such as 1B. B and T "
                           "may not both be used in one request.</p>");
    html += QStringLiteral("<h3>Dates</h3><p>Two digits for the day and the first three letters of the month "
                           "in English: <b>01SEP</b>, <b>24DEC</b>.</p>");
    html += QStringLiteral("<h3>Keyboard</h3>") + table(Keys);
    // One arg() call for all four values keeps a %1 in the path from being replaced.
    html += QStringLiteral("<hr><p>%1, version %2<br>%3 in %4</p>")
                .arg(title, app.version.toHtmlEscaped(), app.exeName.toHtmlEscaped(), app.path.toHtmlEscaped());
    return html;
}

void HelpProvider::ShowHelp(const AppDescriptor& app)
{
    if (!m_window) {
        m_window = new QDialog(m_owner);
        m_window->setObjectName(QStringLiteral("KVXHelp"));
        m_window->setModal(false);
        m_text = new QTextBrowser(m_window);
        m_text->setObjectName(QStringLiteral("helpText"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_window);
        connect(buttons, &QDialogButtonBox::rejected, m_window, &QDialog::hide);
        auto* layout = new QVBoxLayout(m_window);
        layout->addWidget(m_text);
        layout->addWidget(buttons);
    }
    m_window->setWindowTitle(QStringLiteral("%1 Help").arg(app.title));
    m_text->setHtml(helpHtml(app));
    placeBesideOwner();
    m_window->show();
    // show() changes nothing for a window already open; these two calls bring it forward when help
    // is asked for again.
    m_window->raise();
    m_window->activateWindow();
}

void HelpProvider::placeBesideOwner()
{
    // Beside the owner, never over it: right where the screen has room, else left, else
    // on the wider side, narrowed to fit.
    constexpr int Gap = 8;
    const QRect owner = m_owner->frameGeometry();
    const QRect room = m_owner->screen()->availableGeometry();
    // QRect::right() is the last pixel inside: with the screen ending at 1919, the owner at 999
    // and a gap of 8, 912 pixels remain, 1008 to 1919.
    const int rightRoom = room.right() - owner.right() - Gap;
    const int leftRoom = owner.left() - room.left() - Gap;
    const int wanted = PreferredSize.width();
    // With 600 wanted, 200 free on the right and 400 on the left, the left wins; a tie goes right.
    const bool right = rightRoom >= wanted || (leftRoom < wanted && rightRoom >= leftRoom);
    // MinimumWidth outranks the free room, so on a cramped screen the window may reach past the
    // edge instead of covering the owner.
    const int width = std::min(wanted, std::max(right ? rightRoom : leftRoom, MinimumWidth));
    const int x = right ? owner.right() + 1 + Gap : owner.left() - Gap - width;
    const int height = std::min(PreferredSize.height(), room.height());
    // On a screen from 0 to 1079, a height of 700 allows a top of at most 380, which fills rows
    // 380 to 1079. Limiting the height first keeps this upper bound from falling below room.top(),
    // as std::clamp requires.
    const int y = std::clamp(owner.top(), room.top(), room.bottom() - height + 1);
    m_window->resize(width, height);
    m_window->move(x, y);
}

} // namespace kvx
