/*
 * Keeps one unowned pointer to the desktop in use, so an installed object must outlive its use or
 * be replaced first.
 */
#include "toolkit/Desktop.h"

namespace kvx {
namespace {
class QuietDesktop final : public Desktop {
public:
    void beep() override {}
    void messageBox(Icon, const QString&, const QString&, const QString&) override {}
};
QuietDesktop quiet;
Desktop* installed = nullptr;
} // namespace

Desktop& Desktop::current() { return installed ? *installed : quiet; }
void Desktop::install(Desktop* desktop) { installed = desktop; }

} // namespace kvx
