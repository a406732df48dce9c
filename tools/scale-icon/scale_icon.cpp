// Writes the program icon at one of the icon theme's sizes.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    // The tool needs exactly three arguments: input, output and size.
    if (argc != 4) {
        std::fputs("usage: kestrane-scale-icon <in.png> <out.png> <size>\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    bool number = false;
    // toInt sets number only when the whole argument parses; zero and negative sizes are refused
    // as well.
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&number);
    if (icon.isNull() || !number || size <= 0) {
        std::fprintf(stderr, "cannot read %s or size %s\n", argv[1], argv[3]);
        return 1;
    }
    // An icon already at the size is saved unchanged. Otherwise KeepAspectRatio makes a non-square
    // input come out smaller than size in one dimension.
    const QImage scaled =
        icon.size() == QSize(size, size)
            ? icon
            : icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
