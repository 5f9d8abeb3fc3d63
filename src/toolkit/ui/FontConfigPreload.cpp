#include "toolkit/ui/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

namespace kvx {

// FcInit keeps the configuration it reads as the process's current one, and Qt's font
// database takes that one; it is safe to call from any thread.
FontConfigPreload::FontConfigPreload()
    : m_reader([] { FcInit(); })
{
}

FontConfigPreload::~FontConfigPreload() { wait(); }

void FontConfigPreload::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace kvx
