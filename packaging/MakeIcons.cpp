// kivo-make-icons <logo.svg> <folder> <size>...: the menu icon in the usual sizes, as
// <folder>/<size>x<size>/apps/kivo.png. The logo is taller than wide: it is drawn at the full
// height and centred on a square, transparent canvas, as icon themes expect.
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>

namespace {

QImage SquareIcon(const QString& svgPath, int size)
{
    QImageReader reader(svgPath);
    const QSize natural = reader.size();
    reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
    const QImage logo = reader.read();
    if (logo.isNull())
        return {};
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((size - logo.width()) / 2, (size - logo.height()) / 2, logo);
    return square;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kivo-make-icons <logo.svg> <folder> <size>...\n");
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QImage icon = SquareIcon(QString::fromLocal8Bit(argv[1]), size);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (icon.isNull() || !QDir().mkpath(folder) || !icon.save(folder + QStringLiteral("/kivo.png"))) {
            std::fprintf(stderr, "kivo-make-icons: cannot make the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
