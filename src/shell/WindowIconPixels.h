#pragma once
// The window icon's pictures, built in as pixels (premultiplied ARGB32, in the machine's
// byte order) from the PNG files the package installs for the launcher. The build makes
// them (cmake/icon-pixels.cpp), so the window never decodes an image to set its icon.
#include <QtGlobal>

#include <span>

namespace kvx::WindowIconPixels {

struct Picture {
    int size; // width and height in pixels
    const quint32* pixels;
};

// Every size the window icon carries, as listed in the build.
std::span<const Picture> pictures();

} // namespace kvx::WindowIconPixels
