// Build tool: renders an SVG picture into a square PNG.
//   zel-render-icon IN.svg SIZE OUT.png
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zel-render-icon IN.svg SIZE OUT.png\n");
        return 2;
    }
    // std::atoi gives 0 for text that is no number, so such a SIZE fails the check below along
    // with zero and negative sizes.
    const int Size = std::atoi(argv[2]);
    QSvgRenderer Renderer(QString::fromLocal8Bit(argv[1]));
    if (!Renderer.isValid() || Size <= 0) {
        std::fprintf(stderr, "zel-render-icon: %s: not a picture, or a wrong size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // save reads it.
        QPainter Painter(&Image);
        Painter.setRenderHint(QPainter::Antialiasing);
        Renderer.render(&Painter);
    }
    if (!Image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "zel-render-icon: %s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
