#pragma once
// Fontconfig reads its configuration files and font caches the first time any program
// asks it for a font: on a desktop, as long as building the whole window. Nothing of it
// needs the display, so a window can have it read on a second core while the display is
// being opened, before Qt's font database asks for it.
#include <thread>

namespace kvx {

class FontConfigPreload {
public:
    FontConfigPreload();            // starts reading on a thread of its own
    ~FontConfigPreload();           // waits for it
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Blocks until the configuration is read; call before the first text is laid out, so
    // that Qt does not read it a second time on its own.
    void wait();

private:
    std::thread m_reader;
};

} // namespace kvx
