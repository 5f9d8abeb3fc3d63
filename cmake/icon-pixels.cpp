// Build tool: writes a C++ source that holds the window icon's pictures as pixels, so that
// the window sets its icon without decoding an image at every start. Qt's image reader
// first looks through its format plugins, and loads some, which cost more than the
// decoding itself.
// Usage: icon-pixels <output.cpp> <square png>...
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: icon-pixels <output.cpp> <square png>...\n", stderr);
        return 2;
    }
    QString text;
    QTextStream out(&text);
    out << "// Made by cmake/icon-pixels.cpp from the icon's PNG files; not to be edited.\n"
           "#include \"shell/WindowIconPixels.h\"\n\n"
           "namespace kvx::WindowIconPixels {\nnamespace {\n";
    QStringList table;
    for (int i = 2; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        QImage image(path);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "icon-pixels: %s is not a square picture\n", argv[i]);
            return 1;
        }
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        const QString name = QStringLiteral("pixels%1").arg(image.width());
        out << "const quint32 " << name << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out << (x % 8 ? " " : "\n    ") << "0x" << QString::number(line[x], 16).rightJustified(8, u'0') << ',';
        }
        out << "\n};\n";
        table << QStringLiteral("    {%1, %2},\n").arg(image.width()).arg(name);
    }
    out << "const Picture all[] = {\n" << table.join(QString()) << "};\n} // namespace\n\n"
           "std::span<const Picture> pictures() { return all; }\n\n} // namespace kvx::WindowIconPixels\n";
    out.flush();

    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) != text.toUtf8().size()) {
        std::fprintf(stderr, "icon-pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
